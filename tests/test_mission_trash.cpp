// Trash sorting: the conveyor, carrying pieces, the bins and the black bin.
#include <gtest/gtest.h>

#include "mission_util.h"
#include "missions/trash.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

constexpr double kBelt = 734.4;

void quiet_trash_mission(Harness& h, int index = 1) {
    enter_mission(h, 0, index);
    h.settle();
    h.c().world.destroy_all(Kind::oTrash);
    h.c().counterA = -1e9;
}

oTrash& piece(Harness& h, double x, int frame, double y = kBelt) {
    oTrash& t = create_trash(h.c(), x, y);
    t.yFloor = kBelt;
    t.image_index = frame;
    t.scale = 1;
    return t;
}

// Press on a point, drag to another over a frame, release there.
void drag(Harness& h, double x0, double y0, double x1, double y1) {
    h.move(x0, y0);
    h.down();
    h.step();
    h.move(x1, y1);
    h.step();
    h.up();
    h.step();
}

}  // namespace

TEST(MissionTrash, BinsStandInARowCentredOnTheMiddle) {
    ASSERT_EQ(trash_bin_count(), 3);
    EXPECT_DOUBLE_EQ(trash_bin_position(0).x, 1008 - 378);
    EXPECT_DOUBLE_EQ(trash_bin_position(1).x, 1008);
    EXPECT_DOUBLE_EQ(trash_bin_position(2).x, 1008 + 378);
    EXPECT_DOUBLE_EQ(trash_bin_position(2).y, 383.4);
}

TEST(MissionTrash, FirstSpawnPerDifficulty) {
    struct Case {
        int index, interval;
        double speed;
    } cases[] = {{1, 90, 2}, {4, 72, 3}, {7, 54, 4}};
    for (const Case& k : cases) {
        Harness h;
        enter_mission(h, 0, k.index);
        h.steps(k.interval - 1);
        EXPECT_EQ(h.c().world.count(Kind::oTrash), 0) << k.index;
        h.step();
        ASSERT_EQ(h.c().world.count(Kind::oTrash), 1) << k.index;
        h.c().world.each<oTrash>([&](oTrash& t) {
            EXPECT_EQ(t.hsp, k.speed);
            EXPECT_DOUBLE_EQ(t.x, 211.2);
            EXPECT_DOUBLE_EQ(t.y, kBelt);
            EXPECT_EQ(t.yFloor, kBelt);
        });
    }
}

TEST(MissionTrash, SortingIntoTheRightAndAWrongBin) {
    struct Case {
        int frame, bin;
        double score, life;
        int sound;
    } cases[] = {{4, 1, 1, 3, snd_trashplace}, {4, 0, 0, 2, snd_losehealth}, {6, 0, 1, 3, snd_trashplace},
                 {2, 2, 1, 3, snd_trashplace}};
    for (const Case& k : cases) {
        Harness h;
        quiet_trash_mission(h);
        oTrash& t = piece(h, 800, k.frame);
        const int id = t.id;
        const Vec2 bin = trash_bin_position(k.bin);
        drag(h, 800, kBelt, bin.x + 100, bin.y + 90);  // within 140 of the bin
        EXPECT_FALSE(h.c().world.exists(id));
        EXPECT_EQ(h.c().stage_score, k.score) << k.frame << " into " << k.bin;
        EXPECT_EQ(h.c().stage_life, k.life);
        EXPECT_TRUE(h.playing(k.sound));
        EXPECT_EQ(h.c().trash_selected, NONE);
    }
}

TEST(MissionTrash, LetGoBetweenTheBinsFallsBackAndRidesOn) {
    Harness h;
    quiet_trash_mission(h);
    oTrash& t = piece(h, 800, 0);
    drag(h, 800, kBelt, 819, 500);
    ASSERT_TRUE(h.c().world.exists(t.id));
    EXPECT_EQ(t.state, 1);
    h.steps(40);
    EXPECT_EQ(t.vsp, 0);
    // it comes to rest where a step would pass the belt, so within a step of it
    EXPECT_LT(t.y, kBelt + 1);
    EXPECT_GT(t.y, kBelt - 32);
    EXPECT_NEAR(t.x, 819 + 2.0 * 40, 1e-9);  // rides on from where it was let go
    EXPECT_EQ(h.c().stage_life, 3);
}

TEST(MissionTrash, CarriedPieceStaysAboveTheBeltAndRightOfItsStart) {
    Harness h;
    quiet_trash_mission(h);
    oTrash& t = piece(h, 800, 0);
    h.move(800, kBelt);
    h.down();
    h.step();
    ASSERT_EQ(h.c().trash_selected, t.id);
    EXPECT_TRUE(h.playing(snd_trashclick));
    h.move(100, 1000);
    h.step();
    EXPECT_DOUBLE_EQ(t.x, 211.2);
    EXPECT_DOUBLE_EQ(t.y, kBelt);
    // carried past the drop-off line it is not dropped...
    h.move(1900, 900);
    h.steps(3);
    EXPECT_EQ(t.state, 1);
    // ...until it is let go there
    h.up();
    h.step();
    h.step();
    EXPECT_EQ(t.state, 0);
    EXPECT_EQ(t.yFloor, 1026);
}

TEST(MissionTrash, BlackBinCostsAHeartAQuarterSecondAfterLanding) {
    Harness h;
    quiet_trash_mission(h, 4);
    oTrash& t = piece(h, 1740, 0);
    const int id = t.id;
    // The countdown runs on the updates that start at rest: one just after the drop-off, the
    // rest once it has come down in the black bin. The 15th costs the heart.
    int resting_updates = 0, touched_down = -1;
    for (int f = 0; f < 200; ++f) {
        const bool resting = t.state == 0 && t.vsp == 0;
        const bool falling = t.state == 0 && t.vsp > 0;
        h.step();
        if (resting) ++resting_updates;
        if (!h.c().world.exists(id)) {
            EXPECT_EQ(resting_updates, FPS / 4);
            EXPECT_GE(touched_down, 0);
            EXPECT_LE(f - touched_down, FPS / 2);
            break;
        }
        if (falling && t.vsp == 0 && touched_down < 0) touched_down = f;
        ASSERT_EQ(h.c().stage_life, 3) << "update " << f;
        ASSERT_LT(resting_updates, FPS / 4);
    }
    EXPECT_FALSE(h.c().world.exists(id));
    EXPECT_EQ(h.c().stage_life, 2);
    EXPECT_TRUE(h.playing(snd_losehealth));
}

TEST(MissionTrash, DroppedPiecesCannotBePickedUpAndNeverTakeLifeBelowZero) {
    Harness h;
    quiet_trash_mission(h);
    oTrash& t = piece(h, 1800, 0, 900);
    t.state = 0;
    t.yFloor = 1026;
    h.move(t.x, t.y);
    h.down();
    h.step();
    EXPECT_EQ(h.c().trash_selected, NONE);
    h.up();
    h.c().stage_life = 0.5;  // a dropped piece only moves life toward 0
    const int id = t.id;
    h.steps(60);
    EXPECT_FALSE(h.c().world.exists(id));
    EXPECT_EQ(h.c().stage_life, 0);
}

TEST(MissionTrash, ThreeWrongBinsLoseWhateverTheScore) {
    Harness h;
    quiet_trash_mission(h);
    h.c().stage_score = 9;
    const Vec2 bin0 = trash_bin_position(0);
    for (int i = 0; i < 3; ++i) {
        piece(h, 800, 1);
        drag(h, 800, kBelt, bin0.x, bin0.y);
    }
    EXPECT_EQ(h.c().stage_life, 0);
    EXPECT_EQ(h.c().screenB, overlay::failed);
}
