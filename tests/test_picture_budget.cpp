// The rule every backend follows to keep decoded pictures within their memory.
#include <gtest/gtest.h>

#include <string>

#include "platform/picture_budget.h"

using namespace eco;

TEST(PictureBudget, OneNumberPerKindOfMachine) {
    struct Case {
        double gb;
        std::size_t mb;
    };
    // a browser that does not say is taken for a small phone; 8 is the most any browser says
    const Case cases[] = {{0, 96}, {-1, 96}, {0.25, 48}, {0.5, 48}, {1, 48}, {2, 96}, {4, 160}, {8, 200}};
    for (const Case& c : cases) {
        const PictureBudget b = browser_picture_budget(c.gb);
        EXPECT_EQ(b.budget, c.mb << 20) << c.gb << " GB";
        EXPECT_GT(b.ceiling, b.budget) << c.gb << " GB";
    }
    EXPECT_EQ(desktop_picture_budget().budget, 128u << 20);
    EXPECT_EQ(desktop_picture_budget().ceiling, 136u << 20);
}

TEST(PictureBudget, WhatMayGoAndWhatGoesFirst) {
    const long long now = 1000;
    auto use = [](long long used, long long shown, long long hold = 0, long long asked = 0, bool pinned = false) {
        PictureUse u;
        u.used = used;
        u.shown = shown;
        u.hold = hold;
        u.asked = asked;
        u.pinned = pinned;
        return u;
    };
    struct Case {
        const char* what;
        PictureUse p;
        bool below, past;  // may go below the ceiling, past it
    };
    const Case cases[] = {
        {"drawn long ago", use(10, 10), true, true},
        {"on show last frame", use(now - 1, now - 1), false, false},
        {"uploaded last frame, never drawn", use(now - 1, -2), false, true},
        {"asked for ahead, held", use(10, 10, now + 5), false, true},
        {"held until a frame gone by", use(10, 10, now - 1), true, true},
        {"an atlas page", use(10, 10, 0, 0, true), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(may_release(c.p, now, false), c.below) << c.what;
        EXPECT_EQ(may_release(c.p, now, true), c.past) << c.what;
    }
    // below the ceiling the least lately drawn (or uploaded) goes first
    EXPECT_TRUE(goes_before(use(5, 5), use(6, 6), false));
    EXPECT_FALSE(goes_before(use(6, 6), use(5, 5), false));
    // past it, uploading early does not count against a picture, asking does for it
    EXPECT_TRUE(goes_before(use(900, 5), use(6, 6), true));
    const PictureUse asked_late = use(10, 10, 10 + kPictureHoldFrames + 50, 7);
    EXPECT_TRUE(goes_before(use(20, 20), asked_late, true));
    // asked for in the same round: the one asked for last goes first (a screen asks first for
    // what it shows first)
    const PictureUse first = use(0, -2, now + 100, 3), second = use(0, -2, now + 100, 4);
    EXPECT_TRUE(goes_before(second, first, true));
    EXPECT_FALSE(goes_before(first, second, true));
}

// The time and bytes a frame gives uploads follow the frame before it: most after one that drew
// nothing, little after a busy one (drawn whole, from the copy, or under a fade or veil that moved).
TEST(PictureBudget, UploadsFollowTheFrameBefore) {
    const UploadPolicy p = desktop_upload_policy();
    struct Case {
        LastFrame last;
        double ms;
        std::size_t bytes;
    };
    const Case cases[] = {
        {{false, 0, false}, p.calm_ms, 0},
        {{false, 0.5, false}, p.calm_ms * 0.5, 0},
        {{false, 0.9, false}, p.busy_ms, 0},  // never less time than after a busy frame
        {{true, 0, false}, p.busy_ms, p.busy_bytes},
        {{false, 0.1, true}, p.busy_ms, p.busy_bytes},  // a veil moving over a scene drawn in part
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.last.whole) + " " + std::to_string(c.last.screens) + " " + std::to_string(c.last.fading);
        EXPECT_DOUBLE_EQ(upload_time(p, c.last), c.ms) << at;
        EXPECT_EQ(upload_bytes(p, c.last), c.bytes) << at;
    }
    // a full-screen picture goes up over a few busy frames, in whole bands
    EXPECT_GE(p.busy_bytes, p.band);
    EXPECT_LT(p.busy_bytes, std::size_t{1920} * 1080 * 4);
}
