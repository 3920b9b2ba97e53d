// The desktop's keys and gamepad as SDL delivers them, turned into the keys the game names.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "harness.h"
#include "platform/sdl_platform.h"

using namespace eco;
using eco::test::TempDir;

namespace {

// Pushes made-up SDL events into SDL's own queue and checks what the platform makes of them, so
// the whole way from raw event to the game's key is covered. A round begins an input frame, queues
// its events, polls, and reads the result from the input state. A key's modifier travels inside
// its event.
void key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(KeyEvents, ModifiersNamesAndTheGamepadArriveAsTheGameKnowsThem) {
    load_catalog();
    TempDir save;
    SdlPlatform p(SdlPlatform::Mode::Offscreen, save.str(), false);
    ASSERT_TRUE(p.ok()) << p.error();
    p.echo_log = false;
    auto pressed = [&](Key k) { return p.input().key_pressed[static_cast<std::size_t>(k)]; };
    auto held = [&](Key k) { return p.input().key_held[static_cast<std::size_t>(k)]; };
    struct Case {
        const char* what;
        SDL_Keycode sym;
        Uint16 mod;
        Key is;
        Key is_not;
    };
    const Case cases[] = {
        {"tab", SDLK_TAB, KMOD_NONE, Key::Tab, Key::TabBack},
        {"shift+tab", SDLK_TAB, KMOD_LSHIFT, Key::TabBack, Key::Tab},
        {"alt+enter is fullscreen, not a press", SDLK_RETURN, KMOD_LALT, Key::F11, Key::Enter},
        {"enter", SDLK_RETURN, KMOD_NONE, Key::Enter, Key::F11},
        {"space", SDLK_SPACE, KMOD_NONE, Key::Space, Key::Enter},
        {"f11", SDLK_F11, KMOD_NONE, Key::F11, Key::Enter},
        {"d", SDLK_d, KMOD_NONE, Key::D, Key::Right},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        p.begin_input_frame();
        key(SDL_KEYDOWN, k.sym, k.mod);
        p.poll_events();
        EXPECT_TRUE(pressed(k.is));
        EXPECT_FALSE(pressed(k.is_not));
        // The release carries no modifier. For shift+tab a plain tab therefore goes up, and it is
        // TabBack that must no longer be held.
        key(SDL_KEYUP, k.sym);  // the modifier may be let go first
        p.begin_input_frame();
        p.poll_events();
        EXPECT_FALSE(held(k.is));
    }

    // a gamepad's button and stick
    p.begin_input_frame();
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    SDL_PushEvent(&e);
    // The event is a union, so it is emptied before it serves for another type; the button's
    // fields would otherwise show through in those of the axis.
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The lowest value a stick can send. Divided by 32767 it would give slightly less than -1, and
    // the check below wants -1.
    e.caxis.value = -32768;
    SDL_PushEvent(&e);
    p.poll_events();
    EXPECT_TRUE(pressed(Key::PadRightShoulder));
    EXPECT_DOUBLE_EQ(p.input().stick_x, -1);
    EXPECT_FALSE(p.input().pointer_moved);

    // the mouse moving is what hides the keys' pointer
    p.begin_input_frame();
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 10;
    SDL_PushEvent(&e);
    p.poll_events();
    EXPECT_TRUE(p.input().pointer_moved);
}
