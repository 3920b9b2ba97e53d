#include "platform/sdl_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <string>

#include "core/audio.h"
#include "core/catalog.h"
#include "platform/asset_dir.h"
#include "platform/real_window.h"
#include "core/helpers.h"
#include "core/utf8.h"

namespace eco {

namespace {

// Mesa's software OpenGL draws with one thread a core. On a machine of few cores our own threads
// (the game's, the decoders', the sound's) then hold up one of them now and then, and the frame
// waits for it: on two cores a full-screen blend took 6 ms or 10 at random, and 5 to 6 ms every
// time with two threads a core. A player's own choice stands.
void share_software_gl_cores() {
#if defined(__linux__)
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    const int threads = software_gl_threads(CPU_COUNT(&set));
    if (threads > 0) setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
#endif
}

Key map_key(SDL_Keycode k, Uint16 mod, bool& known) {
    known = true;
    switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return (mod & KMOD_ALT) ? Key::F11 : Key::Enter;  // Alt+Enter: fullscreen
        case SDLK_TAB: return (mod & KMOD_SHIFT) ? Key::TabBack : Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_F11: return Key::F11;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_HOME: return Key::Home;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_F1: return Key::F1;
        case SDLK_F12: return Key::F12;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: known = false; return Key::Enter;
    }
}

Key map_pad_button(Uint8 b, bool& known) {
    known = true;
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
        default: known = false; return Key::PadA;
    }
}

}  // namespace

int software_gl_threads(int cores) { return cores >= 1 && cores <= 4 ? 2 * cores : 0; }

SdlPlatform::SdlPlatform(Mode mode, std::string save_dir)
    : PlatformBase(std::move(save_dir)), mode_(mode), pictures_(*this), draw_(pictures_), audio_(*this) {
    lists_ = true;
}

SdlPlatform::SdlPlatform(Mode mode, std::string save_dir, bool start_fullscreen)
    : SdlPlatform(mode, std::move(save_dir)) {
    open(start_fullscreen);
}

void SdlPlatform::open(bool start_fullscreen) {
    using clk = std::chrono::steady_clock;
    const auto t0 = clk::now();
    auto ms_since = [&](clk::time_point t) {
        return static_cast<int>(std::chrono::duration<double, std::milli>(clk::now() - t).count());
    };
#if defined(__GLIBC__)
    // Pictures come and go in blocks of megabytes; with a fixed threshold they are mapped and
    // given back to the system when released, instead of staying in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    const Catalog& cat = load_catalog();
    if (mode_ == Mode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    else share_software_gl_cores();  // read when OpenGL starts
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
    // Gamepads are a way to play, not a need: without the subsystem the keys and mouse remain.
    if (mode_ == Mode::Window && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log(std::string("no gamepads: ") + SDL_GetError());
    std::string font_err;
    if (!load_fonts(cat.dir(), font_err)) log(font_err);

    if (mode_ == Mode::Offscreen) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, CANVAS_W, CANVAS_H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        real_clock = false;
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Opening straight into the saved mode saves a costly switch right after.
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (start_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fullscreen_ = start_fullscreen;
        // The frame is not known before the window is shown: the usable screen alone for now.
        SDL_Rect usable{0, 0, CANVAS_W, CANVAS_H};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        const WindowFit fit = window_that_fits(usable.w, usable.h, 0, 0);
        window_ = SDL_CreateWindow("EcoCaptain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.w, fit.h, flags);
        if (window_ && !start_fullscreen) fit_window();
        fit_until_ms_ = SDL_GetTicks64() + 3000;
        if (window_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!renderer_) {
                log(std::string("accelerated renderer unavailable (") + SDL_GetError() + "), using software");
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
        }
        real_clock = true;
    }
    if (!renderer_) {
        error_ = std::string("no renderer: ") + SDL_GetError();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    redraw_changes_ = mode_ == Mode::Window && SDL_RenderTargetSupported(renderer_);
    {
        SDL_RendererInfo info;
        // OpenGL's scissor leaves the pixels inside it as they were; the software renderer's clip
        // moves the sampling of scaled pictures
        exact_clip_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") != 0;
        // OpenGL copies the window's pixels into the copy kept aside without a trip through memory
        if (exact_clip_ && std::strcmp(info.name, "opengl") == 0) {
            gl_.blit = reinterpret_cast<decltype(gl_.blit)>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
            gl_.bind = reinterpret_cast<decltype(gl_.bind)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
            gl_.get = reinterpret_cast<decltype(gl_.get)>(SDL_GL_GetProcAddress("glGetIntegerv"));
            gl_.is_enabled = reinterpret_cast<decltype(gl_.is_enabled)>(SDL_GL_GetProcAddress("glIsEnabled"));
            gl_.enable = reinterpret_cast<decltype(gl_.enable)>(SDL_GL_GetProcAddress("glEnable"));
            gl_.disable = reinterpret_cast<decltype(gl_.disable)>(SDL_GL_GetProcAddress("glDisable"));
            if (!gl_.blit || !gl_.bind || !gl_.get || !gl_.is_enabled || !gl_.enable || !gl_.disable) gl_ = {};
        }
    }
    update_transform();
    pictures_.start(renderer_, mode_ == Mode::Window);
    draw_.start(renderer_);
    const int video_ms = ms_since(t0);
    const auto t_warm = clk::now();
    if (mode_ == Mode::Window) warm_up();
    const int warm_ms = ms_since(t_warm);
    const auto t1 = clk::now();
    load_sound_lengths(cat.dir());

    if (mode_ == Mode::Window) {
        audio_.open(cat.dir());
        const int audio_ms = ms_since(t1);
        const auto t2 = clk::now();
        SDL_StartTextInput();
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info);
        log(std::string("renderer ") + info.name + ": video " + std::to_string(video_ms) + " ms, warm-up " +
            std::to_string(warm_ms) + " ms, audio " +
            std::to_string(audio_ms) + " ms, text input " + std::to_string(ms_since(t2)) + " ms");
    }
    ok_ = true;
}

SdlPlatform::~SdlPlatform() {
    pictures_.close();
    if (canvas_) SDL_DestroyTexture(canvas_);
    drop_scene();
    draw_.close();
    audio_.close();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

void SdlPlatform::update_transform() {
    if (mode_ == Mode::Offscreen) {
        win_w_ = CANVAS_W;
        win_h_ = CANVAS_H;
    } else {
        SDL_GetRendererOutputSize(renderer_, &win_w_, &win_h_);
    }
    fit_to_window(win_w_, win_h_);
    planner_.redraw_all();
    show_ = true;
    // asked again: a driver may swap buffers in fullscreen and copy in a window
    window_keeps_ = redraw_changes_ && (mode_ == Mode::Offscreen || window_keeps_pixels());
    // a canvas kept aside is the canvas alone; it goes into the window beside the bars
    org_x_ = redraw_changes_ && !window_keeps_ ? 0 : off_x_;
    org_y_ = redraw_changes_ && !window_keeps_ ? 0 : off_y_;
    target_.fit = {scale_, org_x_, org_y_};
    if (window_keeps_ && canvas_) {
        SDL_DestroyTexture(canvas_);
        canvas_ = nullptr;
    }
}

bool SdlPlatform::poll_events() {
    audio_.take_loaded();
    bool running = true;
    SDL_Event e;
    auto to_canvas = [&](int px, int py) {
        // mouse events arrive in window points; the renderer may have more pixels (high DPI)
        int ww = 0, wh = 0;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        const Vec2 p = pointer_on_canvas(px, py, ww, wh, win_w_, win_h_);
        input_.mouse_x = p.x;
        input_.mouse_y = p.y;
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) update_transform();
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: whole_left_ = kWholeFramesAfterShow; break;
                    default: break;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    focus_lost_ = true;
                break;
            case SDL_MOUSEMOTION: {
                to_canvas(e.motion.x, e.motion.y);
                // A window that goes fullscreen or moves under a still mouse reports motion too;
                // only a mouse that moved on the screen is the player taking it up again.
                int gx = 0, gy = 0;
                SDL_GetGlobalMouseState(&gx, &gy);
                if (gx != mouse_gx_ || gy != mouse_gy_) input_.pointer_moved = true;
                mouse_gx_ = gx;
                mouse_gy_ = gy;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                to_canvas(e.button.x, e.button.y);
                input_.pointer_moved = true;
                int idx = -1;
                if (e.button.button == SDL_BUTTON_LEFT) idx = 0;
                if (e.button.button == SDL_BUTTON_X1) idx = 1;
                if (e.button.button == SDL_BUTTON_X2) idx = 2;
                if (idx < 0) break;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (down && !input_.held[static_cast<std::size_t>(idx)]) input_.pressed[static_cast<std::size_t>(idx)] = true;
                if (!down && input_.held[static_cast<std::size_t>(idx)]) input_.released[static_cast<std::size_t>(idx)] = true;
                input_.held[static_cast<std::size_t>(idx)] = down;
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool known = false;
                const Key k = map_key(e.key.keysym.sym, e.key.keysym.mod, known);
                if (!known) break;
                const auto ki = static_cast<std::size_t>(k);
                if (e.type == SDL_KEYUP && (k == Key::Tab || k == Key::TabBack)) {
                    // Shift may have been let go first: both halves of the key come up
                    input_.key_held[static_cast<std::size_t>(Key::Tab)] = false;
                    input_.key_held[static_cast<std::size_t>(Key::TabBack)] = false;
                } else if (e.type == SDL_KEYUP && (k == Key::Enter || k == Key::F11) &&
                           e.key.keysym.sym != SDLK_F11) {
                    input_.key_held[static_cast<std::size_t>(Key::Enter)] = false;
                    input_.key_held[static_cast<std::size_t>(Key::F11)] = false;
                }
                if (e.type == SDL_KEYDOWN) {
                    if (!e.key.repeat) input_.key_pressed[ki] = true;
                    input_.key_held[ki] = true;
                    if (k == Key::Backspace) utf8::pop_back(kb_string_);
                } else {
                    input_.key_held[ki] = false;
                }
                break;
            }
            case SDL_TEXTINPUT:
                type_text(e.text.text);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // opened for its events; SDL closes it when it goes
                if (SDL_IsGameController(e.cdevice.which)) SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                bool known = false;
                const Key k = map_pad_button(e.cbutton.button, known);
                if (!known) break;
                const auto ki = static_cast<std::size_t>(k);
                if (e.type == SDL_CONTROLLERBUTTONDOWN && !input_.key_held[ki]) input_.key_pressed[ki] = true;
                input_.key_held[ki] = e.type == SDL_CONTROLLERBUTTONDOWN;
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                const double v = std::clamp(e.caxis.value / 32767.0, -1.0, 1.0);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input_.stick_x = v;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) input_.stick_y = v;
                break;
            }
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                planner_.redraw_all();  // what the kept picture held is lost
                show_ = true;
                break;
            default: break;
        }
    }
    check_window();
    // The window manager tells its frame once the window is on screen: fitted again then, once.
    if (fit_until_ms_ && window_) {
        int top = 0, left = 0, bottom = 0, right = 0;
        const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                            top + left + bottom + right > 0;
        if (framed && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) fit_window();
        if (framed || SDL_GetTicks64() > fit_until_ms_) fit_until_ms_ = 0;
    }
    return running;
}

void SdlPlatform::check_window() {
    if (!window_) return;
    // A question to the display server: a few times a second is enough.
    const Uint64 now = SDL_GetTicks64();
    if (now - last_window_check_ms_ < 100) return;
    last_window_check_ms_ = now;
    int rw = 0, rh = 0, sw = 0, sh = 0;
    if (!real_window_size(window_, rw, rh) || rw <= 0 || rh <= 0) return;
    SDL_GetWindowSize(window_, &sw, &sh);
    if (!size_watch_.parted(sw, sh, rw, rh, static_cast<double>(now))) return;
    // SDL draws for a size the window does not have: the canvas came out cropped and shifted and
    // presses landed beside what they were aimed at. The real size is the one to draw for.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        log("the window stayed " + std::to_string(rw) + " x " + std::to_string(rh) +
            " instead of going fullscreen: it stays a window");
        SDL_SetWindowFullscreen(window_, 0);
    }
    SDL_SetWindowSize(window_, rw, rh);
    update_transform();
}

bool SdlPlatform::is_fullscreen() const {
    if (!window_) return fullscreen_;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) return false;
    // Asked for, but a window manager may not have carried it out (yet).
    int rw = 0, rh = 0;
    SDL_Rect display{};
    if (!real_window_size(window_, rw, rh) ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0)
        return true;
    return rw >= display.w && rh >= display.h;
}

void SdlPlatform::begin_draw_frame() {
    pictures_.next_frame();
    // A frame much like the last one is likely: after one drawn whole, little time for uploads;
    // after one that drew little or nothing, most of it (a frame not drawn at all counts as calm).
    // a frame dimmed over the scene kept aside costs a full-screen copy at least
    LastFrame last;
    last.whole = frames_whole_ > seen_whole_ || frames_dimmed_ > seen_dimmed_;
    if (frames_part_ > seen_part_) last.screens = static_cast<double>(pixels_part_ - seen_part_px_) / (CANVAS_W * CANVAS_H);
    last.fading = planner_.dim_moving();
    const double ms = upload_time(SdlPictures::kUploads, last);
    // Past the turn of a fade the new screen's pictures are in place (it was drawn, hidden, under
    // the black): what still comes is for later, and these frames cost most already.
    const bool fading_in = planner_.after_turn() && (frames_whole_ > seen_whole_ || frames_dimmed_ > seen_dimmed_);
    seen_whole_ = frames_whole_;
    seen_dimmed_ = frames_dimmed_;
    seen_part_ = frames_part_;
    seen_part_px_ = pixels_part_;
    black_turn_ = false;
    if (!fading_in) pictures_.upload_ahead(ms, upload_bytes(SdlPictures::kUploads, last));
    start_list();  // a frame drawn but never shown
}

void SdlPlatform::set_redraw_changes_only(bool on) {
    if (on && !SDL_RenderTargetSupported(renderer_)) on = false;
    redraw_changes_ = on;
    update_transform();
}

bool SdlPlatform::ensure_canvas() {
    const int w = static_cast<int>(std::lround(CANVAS_W * scale_)), h = static_cast<int>(std::lround(CANVAS_H * scale_));
    if (canvas_ && w == canvas_w_ && h == canvas_h_) return true;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = make_target(std::max(w, 1), std::max(h, 1));
    canvas_w_ = w;
    canvas_h_ = h;
    planner_.redraw_all();
    show_ = true;
    if (!canvas_) {
        log(std::string("no picture to draw into (") + SDL_GetError() + "): every frame is drawn whole");
        redraw_changes_ = false;
        update_transform();
        return false;
    }
    return true;
}

SDL_Texture* SdlPlatform::make_target(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    // copied 1:1 over what is there
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// The renderer's first draw of each kind into each kind of target compiles code for it (Mesa's
// llvmpipe takes 5 to 20 ms a kind on two threads). Drawn here once and tiny, before the first
// frame, that time is not taken from the first fade or the first overlay that opens.
void SdlPlatform::warm_up() {
    const Uint32 white[9] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                             0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // with and without alpha, a side of a power of two (atlas pages) and not (most pictures):
    // the compiled code differs for each
    SDL_Texture* pics[4] = {SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2),
                            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, 2, 2),
                            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 3, 3),
                            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, 3, 3)};
    SDL_Texture* aside = redraw_changes_ ? make_target(15, 9) : nullptr;  // like the scene kept aside
    const SDL_Rect clip{0, 0, 8, 8};
    const SDL_FRect box{1, 1, 3, 3};
    std::vector<SDL_Texture*> targets{nullptr};
    if (aside) targets.push_back(aside);
    for (SDL_Texture* target : targets) {
        if (SDL_SetRenderTarget(renderer_, target) != 0) continue;
        for (const bool clipped : {false, true}) {
            SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
            for (const SDL_BlendMode b : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
                SDL_SetRenderDrawBlendMode(renderer_, b);
                SDL_SetRenderDrawColor(renderer_, 10, 20, 30, 128);
                SDL_RenderFillRectF(renderer_, &box);
                SDL_RenderDrawRectF(renderer_, &box);
                SDL_RenderDrawLineF(renderer_, 0, 0, 4, 3);
                SDL_Vertex v[3] = {{{0, 0}, {10, 20, 30, 128}, {0, 0}},
                                   {{4, 0}, {10, 20, 30, 128}, {1, 0}},
                                   {{0, 4}, {10, 20, 30, 128}, {0, 1}}};
                SDL_RenderGeometry(renderer_, nullptr, v, 3, nullptr, 0);
                for (SDL_Texture* t : pics) {
                    if (!t) continue;
                    int w = 0;
                    SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr);
                    SDL_UpdateTexture(t, nullptr, white, w * 4);
                    SDL_SetTextureBlendMode(t, b);
                    SDL_SetTextureColorMod(t, 200, 200, 200);
                    SDL_SetTextureAlphaMod(t, 128);
                    for (const SDL_ScaleMode m : {SDL_ScaleModeNearest, SDL_ScaleModeLinear}) {
                        SDL_SetTextureScaleMode(t, m);
                        SDL_RenderCopyF(renderer_, t, nullptr, &box);
                        SDL_RenderCopyExF(renderer_, t, nullptr, &box, 10, nullptr, SDL_FLIP_NONE);
                        SDL_RenderGeometry(renderer_, t, v, 3, nullptr, 0);
                    }
                }
            }
            // SDL keeps the window's clip while a texture is the target and puts it back after:
            // cleared only once in the texture, the window stayed clipped to the probe's corner
            // and the first whole frames showed nothing but that corner.
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (redraw_changes_) {  // the copy kept aside: taken from the window, copied back plain and darkened
        SDL_Texture* const kept = scene_;
        scene_ = gl_.blit ? make_target(15, 9) : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 15, 9);
        if (scene_) {
            SDL_SetTextureBlendMode(scene_, SDL_BLENDMODE_NONE);
            keep_in_copy({Box{0, 0, 15, 9}});
            const SDL_Rect to{1, 1, 3, 3};
            copy_in(&to);
            copy_darkened(100);
            SDL_DestroyTexture(scene_);
        }
        scene_ = kept;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Uint32 px = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);  // waits for it all
    for (SDL_Texture* t : pics)
        if (t) SDL_DestroyTexture(t);
    if (aside) SDL_DestroyTexture(aside);
    planner_.redraw_all();
}

bool SdlPlatform::window_keeps_pixels() {
    if (mode_ != Mode::Window) return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Two frames of their own colours: where buffers are swapped, not copied, what is read after
    // the second is the first one's colour (or what some older frame left), never the second's.
    for (const Uint8 g : {2, 5}) {
        SDL_SetRenderDrawColor(renderer_, 3, g, 7, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }
    Uint32 px[4] = {0, 0, 0, 0};
    const SDL_Rect probe{std::max(win_w_ / 2 - 1, 0), std::max(win_h_ / 2 - 1, 0), 2, 2};
    const bool kept = SDL_RenderReadPixels(renderer_, &probe, SDL_PIXELFORMAT_ARGB8888, px, 8) == 0 &&
                      std::all_of(px, px + 4, [](Uint32 p) { return (p & 0xFFFFFFu) == 0x030507u; });
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    return kept;
}

void SdlPlatform::copy_canvas_to_window() {
    const SDL_Rect dst{static_cast<int>(std::lround(off_x_)), static_cast<int>(std::lround(off_y_)), canvas_w_,
                       canvas_h_};
    // only the bars beside the canvas need clearing; the canvas is copied over the rest
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (dst.x > 0 || dst.y > 0 || dst.x + dst.w < win_w_ || dst.y + dst.h < win_h_) SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, canvas_, nullptr, &dst);
}

// Draws what the frame recorded, from the last opaque draw that hides the whole canvas on.
bool SdlPlatform::draw_recorded() {
    if (whole_left_ > 0) {
        --whole_left_;
        planner_.redraw_all();
        show_ = true;
    }
    if (!redraw_changes_ || (!window_keeps_ && !ensure_canvas())) {
        planner_.drawing_whole();  // every frame drawn whole: uploads as after any such frame
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Only the black bars beside the canvas are left to clear when a picture hides it all.
        if (!list_.covered() || off_x_ > 0 || off_y_ > 0) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        run_all(list_);
        list_.clear();
        return true;
    }
    // Where the window keeps its pixels it is the kept picture itself; else the canvas is kept
    // aside and copied in.
    SDL_Texture* const target = window_keeps_ ? nullptr : canvas_;
    FramePlanner::Frame frame;
    frame.bounds = window_keeps_ ? Box{0, 0, win_w_, win_h_} : Box{0, 0, canvas_w_, canvas_h_};
    frame.kept_copy = window_keeps_ && !copy_failed_;
    frame.exact_clip = exact_clip_;
    frame.black_turn = black_turn_;
    const auto measure = [this](std::size_t i) { return PlatformBase::measure(i); };
    FramePlan plan = planner_.plan(list_.looks(), frame, measure);
    const bool wants_copy = plan.kind == FramePlan::Kind::Aside || !plan.keep.empty() || plan.from_copy > 0;
    if (wants_copy && !ensure_copy(frame.bounds)) {
        copy_failed_ = true;  // not tried again: every frame would pay for the attempt
        if (plan.kind == FramePlan::Kind::Aside || plan.from_copy > 0)
            plan = planner_.aside_failed(list_.looks(), frame, measure);
        planner_.copy_lost();
        plan.keep.clear();
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);  // whatever set one last, a frame is drawn unclipped
    if (plan.kind == FramePlan::Kind::Aside) {
        draw_dimmed(plan);
        ++frames_dimmed_;
        if (check_) check_against_whole(frame.bounds.x1, frame.bounds.y1, true);
        planner_.shown(list_.looks());
        last_list_.swap(list_);
        list_.clear();
        show_ = false;
        return true;
    }
    if (plan.kind == FramePlan::Kind::Whole) {
        const bool bars = window_keeps_ && (off_x_ > 0 || off_y_ > 0);
        if (!list_.covered() || bars) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        run_all(list_);
        ++frames_whole_;
    } else if (plan.kind == FramePlan::Kind::Boxes) {
        if (plan.from_copy > 0)
            boxes_from_copy(plan.boxes, plan.from_copy);
        else
            redraw_boxes(plan.boxes, list_.size());
        for (const Box& b : plan.boxes) pixels_part_ += b.area();
        ++frames_part_;
    } else {
        ++frames_same_;
    }
    keep_in_copy(plan.keep);
    if (check_ && plan.kind != FramePlan::Kind::Whole) check_against_whole(frame.bounds.x1, frame.bounds.y1);
    SDL_SetRenderTarget(renderer_, nullptr);
    const bool changed = plan.kind != FramePlan::Kind::Same;
    planner_.shown(list_.looks());
    last_list_.swap(list_);
    list_.clear();
    if (!changed && !show_) return false;
    if (!window_keeps_) copy_canvas_to_window();
    show_ = false;
    return true;
}

bool SdlPlatform::ensure_copy(const Box& bounds) {
    int w = 0, h = 0;
    if (scene_ && (SDL_QueryTexture(scene_, nullptr, nullptr, &w, &h) != 0 || w != bounds.x1 || h != bounds.y1)) drop_scene();
    if (scene_) return true;
    // It shares the pictures' room: those drawn least lately make way for it, as for a picture;
    // the screen asks again for what it still needs.
    pictures_.make_room(static_cast<std::size_t>(bounds.area()) * 4);
    scene_ = gl_.blit ? make_target(bounds.x1, bounds.y1)
                      : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bounds.x1, bounds.y1);
    if (!scene_) return false;
    SDL_SetTextureBlendMode(scene_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(scene_, SDL_ScaleModeNearest);
    return true;
}

// The copy takes the window's own pixels: drawn into a texture, some edges of lines and shapes
// would fall a row apart from the window's.
void SdlPlatform::keep_in_copy(const std::vector<Box>& boxes) {
    if (boxes.empty()) return;
    if (gl_.blit) {
        // From the window into the copy's framebuffer, without a trip through memory. OpenGL's
        // rows run from the bottom in the window and from the top in a texture SDL draws into.
        int h = 0;
        SDL_QueryTexture(scene_, nullptr, nullptr, nullptr, &h);
        if (SDL_SetRenderTarget(renderer_, scene_) != 0) {
            planner_.copy_lost();
            return;
        }
        SDL_RenderFlush(renderer_);
        int fbo = 0;
        gl_.get(0x8CA6, &fbo);  // GL_DRAW_FRAMEBUFFER_BINDING: the copy's
        const bool scissor = gl_.is_enabled(0x0C11) != 0;  // GL_SCISSOR_TEST
        if (scissor) gl_.disable(0x0C11);
        gl_.bind(0x8CA8, 0);  // GL_READ_FRAMEBUFFER: the window
        for (const Box& b : boxes)
            if (!b.empty()) gl_.blit(b.x0, h - b.y0, b.x1, h - b.y1, b.x0, b.y0, b.x1, b.y1, 0x4000, 0x2600);
        gl_.bind(0x8CA8, static_cast<unsigned>(fbo));
        if (scissor) gl_.enable(0x0C11);
        SDL_SetRenderTarget(renderer_, nullptr);
        return;
    }
    for (const Box& b : boxes) {
        if (b.empty()) continue;
        const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        keep_px_.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, keep_px_.data(), r.w * 4) != 0) {
            planner_.copy_lost();
            return;
        }
        // a window without an alpha channel may read back any alpha; the copy is opaque
        for (std::uint32_t& px : keep_px_) px |= 0xFF000000u;
        SDL_UpdateTexture(scene_, &r, keep_px_.data(), r.w * 4);
    }
}

void SdlPlatform::copy_in(const SDL_Rect* box) { SDL_RenderCopy(renderer_, scene_, box, box); }

void SdlPlatform::boxes_from_copy(const std::vector<Box>& boxes, std::size_t from) {
    for (const Box& b : boxes) {
        const SDL_Rect clip{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        SDL_RenderSetClipRect(renderer_, &clip);
        copy_in(&clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (std::size_t i = from; i < list_.size(); ++i)
            if (overlaps(list_.looks()[i].box, b)) run(list_[i]);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPlatform::draw_dimmed(const FramePlan& plan) {
    if (plan.fill)
        pixels_scene_ += Box{0, 0, win_w_, win_h_}.area();
    else
        for (const Box& b : plan.scene_boxes) pixels_scene_ += b.area();
    if (plan.fill) {
        // The scene is drawn whole anyway: the copy takes it, and the black layer goes over it as
        // in the frame drawn whole, a plain fill where darkening the copy in would blend a picture.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (std::size_t i = 0; i < plan.split; ++i) run(list_[i]);
        keep_in_copy(plan.keep);
        for (std::size_t i = plan.split; i < list_.size(); ++i) run(list_[i]);
        return;
    }
    // the scene brought up to date in the window, where the copy takes it
    redraw_boxes(plan.scene_boxes, plan.split);
    keep_in_copy(plan.keep);
    copy_darkened(plan.dim);
    for (std::size_t i = plan.split + 1; i < list_.size(); ++i) run(list_[i]);
}

void SdlPlatform::copy_darkened(int dim) {
    SDL_Texture* const t = scene_;
    // Black at opacity a over a pixel leaves (255 - a) / 255 of it. The blender scales it, as it
    // does under the black layer: a tint in the shader rounds some colours a step apart.
    static const SDL_BlendMode scaled =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    const Uint8 keep = static_cast<Uint8>(255 - dim);
    if (SDL_SetTextureBlendMode(t, scaled) == 0) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, keep);
    } else {  // a renderer without such blending (the software one tints exactly)
        SDL_SetTextureColorMod(t, keep, keep, keep);
        SDL_SetTextureAlphaMod(t, 255);
    }
    copy_in(nullptr);
    // as plain a copy as it was: the copy also goes into boxes unchanged
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
}

void SdlPlatform::redraw_boxes(const std::vector<Box>& boxes, std::size_t n) {
    for (const Box& b : boxes) {
        const SDL_Rect clip{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);  // a clear would ignore the clip
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (std::size_t i = 0; i < n; ++i)
            if (overlaps(list_.looks()[i].box, b)) run(list_[i]);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPlatform::drop_scene() {
    if (scene_) SDL_DestroyTexture(scene_);
    scene_ = nullptr;
}

void SdlPlatform::check_against_whole(int w, int h, bool dimmed) {
    // The frame is drawn whole over the same target: a window and a texture may round lines
    // and filtering differently. Its pictures are drawn whole too, so the pieces are proved as well.
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<Uint32> kept(n), whole(n);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, kept.data(), w * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    draw_.set_pieces(false);
    run_all(list_);
    draw_.set_pieces(true);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, whole.data(), w * 4);
    // only the colour is seen; a window without an alpha channel reads back opaque
    for (std::size_t i = 0; i < n; ++i) {
        kept[i] |= 0xFF000000u;
        whole[i] |= 0xFF000000u;
    }
    ++(dimmed ? dimmed_checks_ : checks_);
    if (kept != whole) {
        ++(dimmed ? dimmed_mismatches_ : mismatches_);
        std::size_t i = 0, n_diff = 0;
        while (kept[i] == whole[i]) ++i;
        int worst = 0;
        for (std::size_t k = i; k < n; ++k)
            if (kept[k] != whole[k]) {
                ++n_diff;
                for (int sh = 0; sh < 24; sh += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((kept[k] >> sh) & 255) -
                                                     static_cast<int>((whole[k] >> sh) & 255)));
            }
        if (dimmed) dimmed_worst_ = std::max(dimmed_worst_, static_cast<long long>(n_diff));
        char hex[64];
        std::snprintf(hex, sizeof hex, " (%06X, not %06X)", kept[i] & 0xFFFFFFu, whole[i] & 0xFFFFFFu);
        log("drawn in part differs from drawn whole at " + std::to_string(i % static_cast<std::size_t>(w)) + "," +
            std::to_string(i / static_cast<std::size_t>(w)) + hex + ": " + std::to_string(n_diff) +
            " pixels, by up to " + std::to_string(worst));
    }
}

void SdlPlatform::restore_window() {
    if (!redraw_changes_) return;
    if (window_keeps_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        run_all(last_list_);
        planner_.restored();
    } else if (canvas_) {
        copy_canvas_to_window();
    }
    show_ = false;
    // The renderer works behind the calls; reading a pixel waits until it is done, so none of
    // this is left to slow the next frame down.
    Uint32 px = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

void SdlPlatform::present() {
    // nothing changed and the window still shows it: the present can be left out too
    if (draw_recorded() && mode_ == Mode::Window) SDL_RenderPresent(renderer_);
}

void SdlPlatform::present_bare() {
    list_.clear();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (mode_ == Mode::Window) SDL_RenderPresent(renderer_);
    show_ = true;
    if (window_keeps_) planner_.redraw_all();  // the window was the kept picture
}

void SdlPlatform::prefetch(const std::vector<int>& sprites) { SdlPictures::prefetch(sprites); }

void SdlPlatform::preload_sprite(int sprite, int frame) { pictures_.preload(sprite, frame); }

bool SdlPlatform::picture_source(int sprite, int frame, PictureSource& out) {
    return pictures_.source(sprite, frame, out);
}

void SdlPlatform::covered_by_black() {
    pictures_.upload_ahead(SdlPictures::kUploads.dark_ms);
    black_turn_ = true;
    planner_.set_turn();
}

void SdlPlatform::run_all(const DrawList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) run(list[i]);
}

void SdlPlatform::run(const DrawCmd& c) { draw_.run(c, target_.fit, text_); }

std::size_t SdlPlatform::texture_bytes() const {
    int w = 0, h = 0;
    if (scene_) SDL_QueryTexture(scene_, nullptr, nullptr, &w, &h);
    return pictures_.bytes() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

void SdlPlatform::sound_play(int s, bool loop) {
    PlatformBase::sound_play(s, loop);
    audio_.play(s, loop);
}

void SdlPlatform::sound_stop(int s) {
    PlatformBase::sound_stop(s);
    audio_.stop(s);
}

bool SdlPlatform::sound_is_playing(int s) {
    const std::optional<bool> p = audio_.playing(s);
    if (!p) return PlatformBase::sound_is_playing(s);
    if (!*p) tracks_[static_cast<std::size_t>(s)].playing = false;
    return *p;
}

void SdlPlatform::sound_set_gain(int s, double gain) {
    PlatformBase::sound_set_gain(s, gain);
    audio_.set_gain(s);
}

void SdlPlatform::voice_play(std::string_view clip) {
    PlatformBase::voice_play(clip);
    audio_.voice_play(clip);
}


void SdlPlatform::finish_sound_loading() { audio_.finish_loading(); }

bool SdlPlatform::voice_speak(std::string_view words) { return audio_.voice_speak(words); }

void SdlPlatform::voice_stop() {
    PlatformBase::voice_stop();
    audio_.voice_stop();
}

bool SdlPlatform::voice_is_playing() {
    const std::optional<bool> p = audio_.voice_playing();
    if (!p) return PlatformBase::voice_is_playing();
    if (!*p) voice_playing_ = false;
    return *p;
}

void SdlPlatform::voice_set_gain(double gain) {
    PlatformBase::voice_set_gain(gain);
    audio_.set_voice_gain(gain);
}

void SdlPlatform::set_fullscreen(bool on) {
    const bool was = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    fullscreen_ = on;
    if (window_ && was != on) {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on) fit_window();  // a window that opened fullscreen never had its frame measured
        if (!on && !fit_until_ms_) fit_until_ms_ = SDL_GetTicks64() + 3000;
        update_transform();
    }
}

void SdlPlatform::fit_window() {
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return;
    // The window manager's frame: known once the window is on screen, zero without one.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const WindowFit fit = window_that_fits(usable.w, usable.h, left + right, top + bottom);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= fit.w && h <= fit.h) return;
    SDL_SetWindowSize(window_, fit.w, fit.h);
    SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - fit.w) / 2,
                          usable.y + top + (usable.h - top - bottom - fit.h) / 2);
}

void SdlPlatform::close_window_now() {
    audio_.halt_all();
    if (window_) SDL_HideWindow(window_);
}

bool SdlPlatform::save_png(const std::string& path, bool with_alpha) {
    if (!list_.empty()) draw_recorded();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The window's own pixels are gone once presented; the kept picture is not.
    const bool kept = redraw_changes_ && !window_keeps_ && canvas_;
    if (kept) {
        w = canvas_w_;
        h = canvas_h_;
        SDL_SetRenderTarget(renderer_, canvas_);
    }
    const Uint32 format = with_alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, with_alpha ? 32 : 24, format);
    bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, format, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (kept) SDL_SetRenderTarget(renderer_, nullptr);
    if (s) SDL_FreeSurface(s);
    return ok;
}

bool SdlPlatform::screenshot(const std::string& path) { return save_png(path); }

}  // namespace eco
