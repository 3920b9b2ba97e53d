// Tap targets: per-type set-up, easing by taps left, fading out, the hit area and its shape.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"
#include "missions/game_object.h"

using namespace eco;
using eco::test::Harness;

TEST(TapTargets, CloudSetUp) {
    Harness h(7);
    std::set<int> frames, clicks;
    // Sixty clouds are enough, with the fixed seed, for every picture frame and every number of
    // taps to come up.
    for (int i = 0; i < 60; ++i) {
        oGame& g = create_game_object(h.c(), 900, 540, oGame::TYPE_CLOUD);
        EXPECT_EQ(g.type, 0);
        EXPECT_EQ(g.sprite_index, spr_polluted_cloud);
        EXPECT_EQ(g.clicksMax, 3);
        EXPECT_EQ(g.scale, 0);
        // Alpha starts at 1 whatever the taps left; the updates then bring it down to match them.
        EXPECT_EQ(g.alpha, 1);
        EXPECT_EQ(g.xTo, 900);
        EXPECT_EQ(g.yTo, 540);
        frames.insert(g.frame());
        clicks.insert(g.clicks);
    }
    EXPECT_EQ(clicks, (std::set<int>{1, 2, 3}));
    const int n = Catalog::global().sprite(spr_polluted_cloud).frames;
    // As many different frames as the sprite has, all within range, means that each was used.
    EXPECT_EQ(static_cast<int>(frames.size()), n);
    EXPECT_GE(*frames.begin(), 0);
    EXPECT_LT(*frames.rbegin(), n);
}

TEST(TapTargets, FillInfoIgnoresNullAndUnknownTypes) {
    Harness h;
    // Null goes in and null comes out; with a real object the same pointer is returned, even for
    // an unknown type.
    EXPECT_EQ(game_object_fill_info(h.c(), nullptr, 0), nullptr);
    oGame& g = create_game_object(h.c(), 10, 20, 7);
    EXPECT_EQ(g.type, 7);
    // An unknown type gets no picture and keeps the defaults for taps and scale.
    EXPECT_EQ(g.sprite_index, -1);
    EXPECT_EQ(g.clicks, 3);
    EXPECT_EQ(g.scale, 1);
    EXPECT_EQ(game_object_fill_info(h.c(), &g, 5), &g);
    EXPECT_EQ(g.sprite_index, -1);
    // An unknown type neither moves nor dies.
    g.xTo = 500;
    h.steps(5);
    EXPECT_EQ(g.x, 10);
    EXPECT_TRUE(h.c().world.exists(g.id));
}

TEST(TapTargets, CloudGlidesAndSettlesAtItsTapsLeft) {
    Harness h;
    for (int left = 1; left <= 3; ++left) {
        oGame& g = create_game_object(h.c(), 900, 540, oGame::TYPE_CLOUD);
        g.clicks = left;
        g.xTo = 190;
        g.yTo = 320;
        h.step();
        // A tenth of the distance in one update: 710 units to go, so x moves from 900 to 829.
        EXPECT_DOUBLE_EQ(g.x, 900 + (190 - 900) * 0.1);
        EXPECT_DOUBLE_EQ(g.scale, 0.1);
        // After 201 updates about 0.9^201 of the way is left, under a millionth of a unit from
        // 710, which the tolerance just allows.
        h.steps(200);
        EXPECT_NEAR(g.alpha, left / 3.0, 1e-9);
        EXPECT_NEAR(g.x, 190, 1e-6);
        EXPECT_NEAR(g.y, 320, 1e-6);
        EXPECT_NEAR(g.scale, 1, 1e-6);
        h.c().world.destroy(g);
    }
}

TEST(TapTargets, LastTapFadesForSixUpdates) {
    Harness h;
    oGame& g = create_game_object(h.c(), 900, 540, oGame::TYPE_CLOUD);
    g.clicks = 1;
    // The fade is counted from the resting alpha of 1/3, so the cloud has to settle there first.
    h.steps(300);
    // Kept because g must not be used once the cloud is destroyed.
    const int id = g.id;
    g.clicks = 0;
    for (int i = 1; i <= 5; ++i) {
        h.step();
        ASSERT_TRUE(h.c().world.exists(id)) << "update " << i;
    }
    h.step();
    EXPECT_FALSE(h.c().world.exists(id));
}

TEST(TapTargets, CropFramesAndSizeFollowTapsDone) {
    const int n = Catalog::global().sprite(spr_seed_crop).frames;
    struct Case {
        int clicksMax;
    } cases[] = {{3}, {4}, {5}};
    for (const Case& k : cases) {
        Harness h;
        oGame& g = create_game_object(h.c(), 800, 700, oGame::TYPE_CROP);
        EXPECT_EQ(g.sprite_index, spr_seed_crop);
        EXPECT_EQ(g.scale, 0.6);
        g.clicks = g.clicksMax = k.clicksMax;
        // Runs up to and including no taps left, the fully grown crop.
        for (int done = 0; done <= k.clicksMax; ++done) {
            g.clicks = k.clicksMax - done;
            h.step();
            // Integer division rounds down, yet the last tap reaches exactly n - 1. With five
            // frames and three taps the steps would be 0, 1, 2, 4.
            EXPECT_EQ(g.frame(), (n - 1) * done / k.clicksMax) << k.clicksMax << " taps, " << done << " done";
        }
        EXPECT_EQ(g.frame(), n - 1);
        h.steps(200);
        EXPECT_NEAR(g.scale, 1, 1e-6);
        // Unlike a cloud, a crop with no taps left is not removed.
        EXPECT_TRUE(h.c().world.exists(g.id));  // a grown crop stays
    }
}

TEST(TapTargets, HitAreaIsTheFullSizeOutline) {
    Harness h;
    oGame& g = create_game_object(h.c(), 900, 540, oGame::TYPE_CLOUD);
    // Freshly made: drawn at scale 0, yet hit over the whole full-size picture.
    const Rect b = g.bbox();
    EXPECT_EQ(g.scale, 0);
    EXPECT_EQ(game_object_at(h.c(), g.x, g.y), &g);
    // Shows that the bounds ignore the current scale, which would shrink them to nothing here.
    EXPECT_GT(b.right - b.left, 100);
    EXPECT_EQ(game_object_at(h.c(), b.right + 2, g.y), nullptr);
    EXPECT_EQ(game_object_at(h.c(), g.x, b.top - 2), nullptr);
    // The outline, not the rectangle: a corner of the bounds is empty sky.
    EXPECT_EQ(game_object_at(h.c(), b.left + 1, b.top + 1), nullptr);
    // Fading does not affect the hit test either, so a nearly gone cloud still catches presses.
    g.alpha = 0.2;
    EXPECT_EQ(game_object_at(h.c(), g.x, g.y), &g);
}

TEST(TapTargets, OverlappingTargetsGiveTheNewest) {
    Harness h;
    oGame& a = create_game_object(h.c(), 900, 540, oGame::TYPE_CLOUD);
    oGame& b = create_game_object(h.c(), 910, 540, oGame::TYPE_CLOUD);
    // The point lies on both clouds, and the one made last wins.
    EXPECT_EQ(game_object_at(h.c(), 905, 540), &b);
    // With the newer cloud gone, the same point finds the one beneath it.
    h.c().world.destroy(b);
    EXPECT_EQ(game_object_at(h.c(), 905, 540), &a);
}
