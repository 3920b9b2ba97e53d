// The real renderer's picture cache and draw list: pictures stay within their budget, pictures
// asked for ahead are there when first drawn, and draws hidden under a full-canvas opaque
// picture are left out. The guide's lines and the sounds decode off the drawing thread; a
// platform closed mid-way leaves nothing behind.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>

#include <sched.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/catalog.h"
#include "harness.h"
#include "platform/sdl_platform.h"

using namespace eco;
using eco::test::TempDir;

namespace {

struct Renderer {
    TempDir save;
    SdlPlatform p{SdlPlatform::Mode::Offscreen, save.str(), false};
    Renderer() { p.echo_log = false; }
    void draw(int sprite, int frame, double x = 0, double y = 0, double alpha = 1) {
        p.begin_draw_frame();
        p.draw_sprite(sprite, frame, x, y, 1, 1, 0, c_white, alpha);
        p.present();
    }
};

const int kFacts[3] = {spr_trivia_bg_asia_fact, spr_trivia_bg_na_fact, spr_trivia_bg_sa_fact};

bool same_pixels(const std::string& png_a, const std::string& png_b) {
    SDL_Surface* a = IMG_Load(png_a.c_str());
    SDL_Surface* b = IMG_Load(png_b.c_str());
    const bool same = a && b && a->h * a->pitch == b->h * b->pitch &&
                      std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->h * a->pitch)) == 0;
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
    return same;
}

}  // namespace

TEST(PictureCache, ManyFullScreenPicturesStayWithinTheBudgetReleasingTheOldest) {
    Renderer r;
    ASSERT_TRUE(r.p.ok()) << r.p.error();
    std::size_t drawn = 0;
    for (int s : kFacts)
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) {
            r.draw(s, f);
            drawn += 1920u * 1080 * 4;
            EXPECT_LE(r.p.picture_bytes(), SdlPlatform::kPictureBudget) << s << " " << f;
        }
    ASSERT_GT(drawn, SdlPlatform::kPictureBudget) << "the fixture must overflow the budget";
    EXPECT_GT(r.p.pictures_released(), 0);
    // the last one is still there; the first went first and comes back by a fresh decode
    const long long late = r.p.pictures_loaded_late();
    r.draw(spr_trivia_bg_sa_fact, Catalog::global().sprite(spr_trivia_bg_sa_fact).frames - 1);
    EXPECT_EQ(r.p.pictures_loaded_late(), late);
    r.draw(spr_trivia_bg_asia_fact, 0);
    EXPECT_EQ(r.p.pictures_loaded_late(), late + 1);
}

TEST(PictureCache, PicturesAskedForAheadAreReadyAndKeptUntilShown) {
    Renderer r;
    ASSERT_TRUE(r.p.ok()) << r.p.error();
    r.p.preload_sprite(spr_bg_lobby);
    r.p.preload_sprite(spr_bg_game_na, 1);  // one frame of three
    r.p.finish_loading();
    const long long late = r.p.pictures_loaded_late();
    // a budget's worth of other pictures in between does not push them out
    for (int s : kFacts)
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) r.draw(s, f);
    const long long after_facts = r.p.pictures_loaded_late();
    r.draw(spr_bg_lobby, 0);
    r.draw(spr_bg_game_na, 1);
    EXPECT_EQ(r.p.pictures_loaded_late(), after_facts);
    r.draw(spr_bg_game_na, 0);  // not asked for
    EXPECT_EQ(r.p.pictures_loaded_late(), after_facts + 1);
    EXPECT_GT(after_facts, late);
}

TEST(DrawList, OnlyAnOpaqueDrawOverTheWholeCanvasHidesWhatCameBefore) {
    Renderer r;
    ASSERT_TRUE(r.p.ok()) << r.p.error();
    struct Case {
        const char* what;
        std::function<void(SdlPlatform&)> cover;
        bool hides;
    };
    const Case cases[] = {
        {"opaque picture at 1:1", [](SdlPlatform& p) { p.draw_sprite(spr_bg_title, 0, 0, 0, 1, 1, 0, c_white, 1); }, true},
        {"the same, tinted", [](SdlPlatform& p) { p.draw_sprite(spr_bg_title, 0, 0, 0, 1, 1, 0, c_orange, 1); }, true},
        {"the same, enlarged", [](SdlPlatform& p) { p.draw_sprite(spr_bg_title, 0, -10, -10, 1.1, 1.1, 0, c_white, 1); }, true},
        {"faded a little", [](SdlPlatform& p) { p.draw_sprite(spr_bg_title, 0, 0, 0, 1, 1, 0, c_white, 0.98); }, false},
        {"one unit off", [](SdlPlatform& p) { p.draw_sprite(spr_bg_title, 0, 1, 0, 1, 1, 0, c_white, 1); }, false},
        {"turned", [](SdlPlatform& p) { p.draw_sprite(spr_bg_title, 0, 0, 0, 1, 1, 5, c_white, 1); }, false},
        {"picture with see-through parts", [](SdlPlatform& p) { p.draw_sprite(spr_tutorial_bg, 0, 960, 540, 20, 20, 0, c_white, 1); }, false},
        {"black rectangle", [](SdlPlatform& p) { p.draw_rect(0, 0, CANVAS_W, CANVAS_H, c_black, 1, false); }, true},
        {"dimming rectangle", [](SdlPlatform& p) { p.draw_rect(0, 0, CANVAS_W, CANVAS_H, c_black, 0.5, false); }, false},
        {"outline", [](SdlPlatform& p) { p.draw_rect(0, 0, CANVAS_W, CANVAS_H, c_black, 1, true); }, false},
    };
    for (const Case& c : cases) {
        const long long before = r.p.hidden_draws();
        r.p.begin_draw_frame();
        r.p.draw_rect(10, 10, 200, 200, c_orange, 1, false);
        r.p.draw_circle(500, 500, 50, c_white, 1, false);
        c.cover(r.p);
        r.p.present();
        EXPECT_EQ(r.p.hidden_draws() - before, c.hides ? 2 : 0) << c.what;
    }
}

// Small pictures live on atlas pages: a hint for a frame brings its page, and the budget never
// lets a page go (a late page would cost the drawing thread far more than one small picture).
TEST(PictureCache, AHintedFrameBringsItsPageWhichOutlastsTheBudget) {
    Renderer r;
    ASSERT_TRUE(r.p.ok()) << r.p.error();
    const AtlasFrame* a = Catalog::global().atlas_frame(spr_heart, 0);
    ASSERT_NE(a, nullptr) << "small pictures are packed";
    ASSERT_EQ(Catalog::global().atlas_frame(spr_bg_title, 0), nullptr) << "full-screen pictures are not";
    r.p.preload_sprite(spr_heart, 0);
    r.p.finish_loading();
    const long long late = r.p.pictures_loaded_late();
    r.draw(spr_heart, 0, 100, 100);
    EXPECT_EQ(r.p.pictures_loaded_late(), late);
    for (int s : kFacts)
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) r.draw(s, f);
    EXPECT_GT(r.p.pictures_released(), 0);
    const long long after = r.p.pictures_loaded_late();
    r.draw(spr_heart, 0, 100, 100);
    EXPECT_EQ(r.p.pictures_loaded_late(), after);
    // every frame on that page came with it
    for (int s = 0; s < SPRITE_COUNT; ++s)
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) {
            const AtlasFrame* o = Catalog::global().atlas_frame(s, f);
            if (!o || o->page != a->page) continue;
            r.draw(s, f, 500, 500);
            EXPECT_EQ(r.p.pictures_loaded_late(), after) << Catalog::global().sprite(s).name << " " << f;
        }
}

TEST(PictureCache, PicturesAskedForAheadGoPastTheCeilingButNotThoseOnShow) {
    Renderer r;
    ASSERT_TRUE(r.p.ok()) << r.p.error();
    std::size_t asked = 0;
    for (int s : kFacts) {
        r.p.preload_sprite(s);
        asked += static_cast<std::size_t>(Catalog::global().sprite(s).frames) * 1920u * 1080 * 4;
    }
    ASSERT_GT(asked, SdlPlatform::kPictureCeiling) << "the fixture must ask for more than the ceiling";
    r.p.finish_loading();
    EXPECT_LE(r.p.picture_bytes(), SdlPlatform::kPictureCeiling);
    EXPECT_GT(r.p.picture_bytes(), SdlPlatform::kPictureBudget);  // held ones above the budget stay
    // the one on show stays whatever comes after it within the frame
    r.p.begin_draw_frame();
    r.p.draw_sprite(spr_trivia_bg_asia_fact, 0, 0, 0, 1, 1, 0, c_white, 1);
    const long long late = r.p.pictures_loaded_late();
    for (int s : {spr_trivia_bg_na_quiz, spr_trivia_bg_sa_quiz, spr_bg_lobby, spr_bg_title})
        r.p.draw_sprite(s, 0, 0, 0, 1, 1, 0, c_white, 1);
    r.p.draw_sprite(spr_trivia_bg_asia_fact, 0, 0, 0, 1, 1, 0, c_white, 1);
    EXPECT_EQ(r.p.pictures_loaded_late(), late + 4);
    r.p.present();
}

// A full-screen picture asked for ahead goes up a band of rows a frame; drawn before its last
// band it is finished then, not decoded again, and looks the same as one loaded in one piece.
TEST(PictureCache, APictureUploadedInBandsIsWholeWhenDrawnHalfWay) {
    TempDir shots;
    const std::string banded = (shots.path / "banded.png").string(), whole = (shots.path / "whole.png").string();
    {
        Renderer r;
        ASSERT_TRUE(r.p.ok()) << r.p.error();
        r.p.set_upload_cap(0);
        r.p.preload_sprite(spr_bg_lobby);
        r.p.wait_decoded();
        for (int i = 0; i < 20 && r.p.bytes_uploaded() == 0; ++i) {
            r.p.begin_draw_frame();
            r.p.present();
        }
        r.p.begin_draw_frame();  // a second band
        r.p.present();
        const long long part = r.p.bytes_uploaded();
        ASSERT_GT(part, 0) << "never decoded";
        ASSERT_EQ(r.p.textures_loaded(), 0) << "a band a frame: not finished yet";
        r.draw(spr_bg_lobby, 0);
        EXPECT_EQ(r.p.pictures_loaded_late(), 0);
        EXPECT_EQ(r.p.textures_loaded(), 1);
        EXPECT_GT(r.p.bytes_uploaded(), part);
        EXPECT_EQ(static_cast<std::size_t>(r.p.bytes_uploaded()), r.p.picture_bytes()) << "each row once";
        ASSERT_TRUE(r.p.save_png(banded));
    }
    Renderer r;
    r.draw(spr_bg_lobby, 0);
    EXPECT_EQ(r.p.pictures_loaded_late(), 1);
    ASSERT_TRUE(r.p.save_png(whole));
    EXPECT_TRUE(same_pixels(banded, whole));
}

// Past the budget, the texture of a released picture of the same size is taken over by the
// next one going up: it must show only the new picture, every row of it.
TEST(PictureCache, AReleasedTextureTakenOverShowsOnlyTheNewPicture) {
    TempDir shots;
    const std::string taken = (shots.path / "taken.png").string(), fresh = (shots.path / "fresh.png").string();
    {
        Renderer r;
        ASSERT_TRUE(r.p.ok()) << r.p.error();
        for (int s : kFacts)
            for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) r.draw(s, f);
        ASSERT_GT(r.p.pictures_released(), 0) << "the fixture must fill the budget";
        const long long late = r.p.pictures_loaded_late(), released = r.p.pictures_released();
        r.p.preload_sprite(spr_bg_lobby);
        const long long up = r.p.bytes_uploaded();
        for (int i = 0; i < 200 && r.p.bytes_uploaded() - up < 1920LL * 1080 * 4; ++i) {
            r.p.wait_decoded();
            r.p.begin_draw_frame();
            r.p.present();
        }
        EXPECT_GT(r.p.pictures_released(), released) << "room was made for it";
        r.draw(spr_bg_lobby, 0);
        EXPECT_EQ(r.p.pictures_loaded_late(), late) << "it was ready";
        ASSERT_TRUE(r.p.save_png(taken));
    }
    Renderer r;
    r.draw(spr_bg_lobby, 0);
    ASSERT_TRUE(r.p.save_png(fresh));
    EXPECT_TRUE(same_pixels(taken, fresh));
}

// A window on SDL's dummy drivers: sound is opened only with a window.
struct WithSound {
    struct Drivers {
        Drivers() {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
    } drivers;  // first: set before the platform opens
    TempDir save;
    SdlPlatform p{SdlPlatform::Mode::Window, save.str(), false};
    WithSound() { p.echo_log = false; }
};

// The desktop decodes a line of the guide on a thread of its own (a fact's line takes 20 to 30 ms,
// asked for on the frame its overlay opens). Asked for, it counts as said at once, so what follows
// it waits; stopped or replaced before it is ready, it never sounds.
TEST(VoiceLines, ALineCountsAsSaidWhileDecodedAndOneStoppedFirstNeverSounds) {
    WithSound w;
    SdlPlatform& p = w.p;
    ASSERT_TRUE(p.ok()) << p.error();
    const std::string line = "voice_fact_asia_0";  // some 19 s of speech
    auto settle = [&] {
        p.finish_sound_loading();
        p.poll_events();
    };

    p.voice_play(line);
    EXPECT_TRUE(p.voice_is_playing()) << "asked for, not decoded yet";
    settle();
    EXPECT_TRUE(p.voice_is_playing()) << "decoded, now sounding";

    p.voice_stop();
    EXPECT_FALSE(p.voice_is_playing());
    p.voice_play("voice_fact_asia_1");
    p.voice_stop();
    settle();
    EXPECT_FALSE(p.voice_is_playing()) << "stopped while decoded: it must not start later";

    // a line asked for again is kept decoded: it sounds at once
    p.voice_play(line);
    EXPECT_TRUE(p.voice_is_playing());
    p.voice_stop();

    p.take_log();
    p.voice_play("voice_no_such_line");
    settle();
    EXPECT_FALSE(p.voice_is_playing());
    bool logged = false;
    for (const std::string& l : p.take_log()) logged = logged || l.find("voice line missing") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Sounds are loaded on a thread of their own from the start, the other music last. One played
// before it is loaded starts once it is; one stopped before then never starts.
TEST(Sounds, APlayedSoundStartsOnceDecodedAndOneStoppedFirstNever) {
    WithSound w;
    SdlPlatform& p = w.p;
    ASSERT_TRUE(p.ok()) << p.error();
    // The decoders are registered before the loaders start: the mixer's list of them has no
    // lock, and a loader adding to it while the other reads it crashed a run.
    const int music_decoders = Mix_GetNumMusicDecoders(), chunk_decoders = Mix_GetNumChunkDecoders();
    EXPECT_TRUE(Mix_HasMusicDecoder("MP3"));
    // Asked for at once, these are most likely not loaded yet; either way the outcome is the same.
    p.sound_play(music_lobby, true);
    p.sound_stop(music_lobby);
    p.sound_play(music_gameplay, true);  // last of all
    p.finish_sound_loading();
    EXPECT_NE(Mix_PlayingMusic(), 0) << "loaded, it starts";
    EXPECT_TRUE(p.sound_is_playing(music_gameplay));
    EXPECT_FALSE(p.sound_is_playing(music_lobby)) << "stopped before it was loaded";
    p.sound_stop(music_gameplay);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // once decoded, a sound starts on the frame it is played
    p.sound_play(snd_click, false);
    EXPECT_NE(Mix_Playing(snd_click), 0);
    p.voice_play("voice_fact_asia_0");
    p.finish_sound_loading();
    EXPECT_EQ(Mix_GetNumMusicDecoders(), music_decoders) << "a loader registered a decoder";
    EXPECT_EQ(Mix_GetNumChunkDecoders(), chunk_decoders) << "a loader registered a decoder";
}

// Closed in the middle of its work (a picture half up, another decoded and waiting, the music
// and a line still decoding), a platform lets go of all of it before its renderer and mixer
// close; the next one finds none of it waiting and loads what it draws itself.
TEST(Closing, APlatformClosedMidWayLeavesNothingBehind) {
    {
        Renderer r;
        ASSERT_TRUE(r.p.ok()) << r.p.error();
        r.p.set_upload_cap(0);
        r.p.preload_sprite(spr_bg_lobby);
        r.p.preload_sprite(kFacts[0], 0);
        r.p.wait_decoded();
        for (int i = 0; i < 20 && r.p.bytes_uploaded() == 0; ++i) {
            r.p.begin_draw_frame();
            r.p.present();
        }
        ASSERT_GT(r.p.bytes_uploaded(), 0) << "never decoded";
        ASSERT_EQ(r.p.textures_loaded(), 0) << "the fixture must close with a picture half up";
    }
    {
        Renderer r;
        r.draw(spr_bg_lobby, 0);
        r.draw(kFacts[0], 0);
        EXPECT_EQ(r.p.pictures_loaded_late(), 2) << "a picture decoded for the closed platform was taken";
        EXPECT_EQ(static_cast<std::size_t>(r.p.bytes_uploaded()), r.p.picture_bytes());
    }
    {
        WithSound w;
        ASSERT_TRUE(w.p.ok()) << w.p.error();
        w.p.sound_play(music_gameplay, true);  // decoded last of all
        w.p.voice_play("voice_fact_asia_0");
    }
    WithSound w;
    w.p.sound_play(music_gameplay, true);
    w.p.finish_sound_loading();
    EXPECT_TRUE(w.p.sound_is_playing(music_gameplay));
    EXPECT_NE(Mix_PlayingMusic(), 0);
}

// Mesa's software OpenGL draws with two threads a core on a machine of up to four cores (with one
// a core, our own threads held one up and the frame waited for it); a count the player set stays.
TEST(SoftwareGl, TwoThreadsACoreOnFewCoresAndThePlayersOwnCountStays) {
    for (const auto& [cores, threads] : std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 4}, {4, 8}, {5, 0}, {64, 0}})
        EXPECT_EQ(software_gl_threads(cores), threads) << cores << " cores";

    cpu_set_t all, two;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&two);
    for (int c = 0, n = 0; c < CPU_SETSIZE && n < 2; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &two);
            ++n;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    ::unsetenv("LP_NUM_THREADS");
    {
        WithSound w;
        ASSERT_TRUE(w.p.ok()) << w.p.error();
        ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "4") << "two cores";
    }
    ::setenv("LP_NUM_THREADS", "3", 1);
    {
        WithSound w;
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
    }
    ::unsetenv("LP_NUM_THREADS");
    sched_setaffinity(0, sizeof all, &all);
}
