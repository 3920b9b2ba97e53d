// The mission screen frame: entry frame, header, timer, win and loss, pause button.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "mission_util.h"

using namespace eco;
using eco::test::Harness;
using eco::test::enter_mission;

TEST(MissionFrame, EntryFrameStartsTheMission) {
    Harness h;
    enter_mission(h, 0, 0);
    EXPECT_EQ(h.c().screenA, screen::mission);
    EXPECT_EQ(h.c().stage_life, 100);
    EXPECT_EQ(h.c().stage_score_max, 8);
    EXPECT_NE(h.button(9), nullptr);
    EXPECT_TRUE(h.playing(music_gameplay));
}
