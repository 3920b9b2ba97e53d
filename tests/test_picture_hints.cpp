// What the game asks the renderer to decode ahead: a screen reached in a cut, with no fade to
// decode it in, must be asked for while the screen before it is still on show.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/catalog.h"
#include "core/control.h"
#include "game/picture_hints.h"
#include "harness.h"
#include "tutorial/tutorial.h"

using namespace eco;
using eco::test::TempDir;

namespace {

struct Recorder : HeadlessPlatform {
    using HeadlessPlatform::HeadlessPlatform;
    std::set<int> asked;
    void preload_sprite(int sprite, int) override { asked.insert(sprite); }
};

}  // namespace

TEST(PictureHints, WhatFollowsInACutIsAskedForWhileTheScreenBeforeIsShown) {
    load_catalog();
    struct Case {
        const char* what;
        int screen, overlay, stage;
        bool named;
        int sprite;  // asked for or not
        bool asked;
        int lesson = NONE;
    };
    const Case cases[] = {
        {"pause menu: quit goes to mission select", screen::mission, overlay::pause, 3, true, spr_screen_07, true},
        {"mission lost: menu goes to mission select", screen::mission, overlay::failed, 3, true, spr_stage_preview_overlay, true},
        {"last mission won: back to mission select", screen::mission, overlay::complete, 8, true, spr_screen_07, true},
        {"a mission won before the last: the next one follows", screen::mission, overlay::complete, 3, true, spr_screen_07, false},
        {"playing: nothing of mission select", screen::mission, NONE, 3, true, spr_screen_07, false},
        {"first run: the lobby opens the introduction", screen::lobby, NONE, 0, false, spr_tutorial_bg, true},
        {"a known captain: no introduction", screen::lobby, NONE, 0, true, spr_tutorial_bg, false},
        // after the introduction, mission select opens the first lesson, steps further on
        {"mission select moves the lesson on", screen::stageselect, NONE, 0, true, tutorial_picture(4), true, 101},
    };
    ASSERT_NE(tutorial_picture(4), NONE) << "the fixture needs the first lesson's picture";
    ASSERT_EQ(tutorial_picture(101), NONE);
    for (const Case& k : cases) {
        TempDir dir;
        Recorder p(dir.str());
        p.echo_log = false;
        GameOptions o;
        o.seeded = true;
        oControl c(p, o);
        c.screenA = c.screenA_to = k.screen;
        c.screenB = k.overlay;
        c.stage_selected = k.stage;
        c.player_name = k.named ? "Ana" : "";
        c.tutorial_progress = k.lesson;
        p.asked.clear();
        hint_screen_pictures(c, k.screen);
        EXPECT_EQ(p.asked.count(k.sprite) == 1, k.asked) << k.what;
    }
}
