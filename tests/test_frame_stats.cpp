// The frame-time tool's arithmetic: percentiles, the slow-frame count and the table's rows.
#include <gtest/gtest.h>

#include "platform/frame_stats.h"

using namespace eco;

TEST(FrameStats, NearestRankPercentiles) {
    struct Case {
        std::vector<double> v;
        double pct, want;
    };
    const Case cases[] = {
        {{}, 50, 0},
        {{7}, 99, 7},
        {{5, 1, 4, 2, 3}, 50, 3},       // unsorted input
        {{1, 2, 3, 4}, 50, 2},          // even count: the lower middle, a sample that happened
        {{1, 2, 3, 4}, 0, 1},
        {std::vector<double>(99, 1.0), 99, 1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile(c.v, c.pct), c.want) << c.v.size() << " @" << c.pct;
    // one slow frame in a hundred is the 99th percentile's business, two are not hidden by it
    std::vector<double> v(100, 2.0);
    v[3] = 50;
    EXPECT_DOUBLE_EQ(percentile(v, 99), 2);
    v[4] = 60;
    EXPECT_DOUBLE_EQ(percentile(v, 99), 50);
}

TEST(FrameStats, RowsPerPlaceWithSlowFramesAndPeaks) {
    FrameStats st;
    st.add_bare(2);
    st.add_bare(4);
    st.add("screen lobby", 3, 10 << 20, 100 << 20);
    st.add("mission asia-fire", 40, 30 << 20, 150 << 20);
    st.add("screen lobby", 34, 20 << 20, 120 << 20);
    st.add("screen lobby", 33, 5 << 20, 90 << 20);  // exactly two frame times is not slow
    st.add("screen lobby", 50, 5 << 20, 90 << 20, true);  // a fade: counts, but not outside fades
    EXPECT_EQ(st.slow_frames(), 3);
    const std::string t = st.table();
    const auto bare = t.find("| bare clear and present | 2 | 2.00 |");
    const auto lobby = t.find("| screen lobby | 4 | 33.00 | 50.00 | 16.50 | 2 | 20 | 120 | 33.00 | 34.00 | 16.50 |");
    const auto fire = t.find("| mission asia-fire | 1 | 40.00 | 40.00 | 20.00 | 1 | 30 | 150 | 40.00 | 40.00 | 20.00 |");
    const auto whole = t.find("| **whole run** | 5 |");
    ASSERT_NE(bare, std::string::npos) << t;
    ASSERT_NE(lobby, std::string::npos) << t;
    ASSERT_NE(fire, std::string::npos) << t;
    ASSERT_NE(whole, std::string::npos) << t;
    EXPECT_LT(bare, lobby);
    EXPECT_LT(lobby, fire);  // in the order first seen
    EXPECT_LT(fire, whole);
}

TEST(FrameStats, LoopPassesOverOneAndTwoFrameTimesPerPlace) {
    FrameStats st;
    // drawn or not, every pass counts: a player feels the gap, not what was drawn in it
    for (double ms : {1.0, 2.0, 16.0, 17.0, 40.0, 3.0, 3.0, 3.0, 3.0, 3.0}) st.add_pass("screen lobby", ms);
    st.add_pass("mission asia-fire", 16.6);  // within a frame time
    st.add("screen lobby", 3, 0, 0);
    const std::string t = st.table();
    EXPECT_NE(t.find("| 10 | 2 (20.00 %) | 1 (10.00 %) |"), std::string::npos) << t;
    // a place seen only in passes not drawn still gets its row
    EXPECT_NE(t.find("| mission asia-fire | 0 |"), std::string::npos) << t;
    EXPECT_NE(t.find("| 1 | 0 (0.00 %) | 0 (0.00 %) |"), std::string::npos) << t;
    EXPECT_NE(t.find("| 11 | 2 (18.18 %) | 1 (9.09 %) |"), std::string::npos) << t;  // the whole run
}
