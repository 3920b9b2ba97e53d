// Animal rescue: animals and their rings of fires, flare-ups, rescue bookkeeping, taps and the
// time bonus that turns a fast rescue into stars.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "mission_util.h"
#include "missions/fire.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

constexpr double kNoAnimal = -1, kTrapped = NONE, kRescued = 1;
constexpr Vec2 kSpots[5] = {{1150, 620}, {1560, 630}, {1220, 870}, {320, 820}, {790, 880}};

std::vector<double>& states(Harness& h) { return std::get<std::vector<double>>(h.c().openVariableA); }
std::vector<IdList>& slots(Harness& h) { return std::get<std::vector<IdList>>(h.c().openVariableC); }
std::vector<int>& slots_of(Harness& h, int spot) { return slots(h)[static_cast<std::size_t>(spot)].v; }

// Mission index of difficulty d: 2, 5, 8.
void enter(Harness& h, int d, int status = 1) { enter_mission(h, 2, 2 + 3 * d, status); }

int fire_at(Harness& h, double x, double y) {
    oFire& f = create_fire(h.c(), x, y);
    f.scale = 1;
    return f.id;
}

// Replaces the whole field: no fires but the ones the fixture makes.
void clear_field(Harness& h) {
    h.c().world.destroy_all(Kind::oFire);
    states(h) = std::vector<double>(5, kNoAnimal);
    slots(h) = std::vector<IdList>(5);
    h.c().counterA = 0;
}

}  // namespace

TEST(SaRescue, AnimalsAndTheirRingsOfFires) {
    for (int d = 0; d < 3; ++d) {
        for (std::uint64_t seed : {1u, 7u, 42u, 1234u}) {
            Harness h(seed);
            enter(h, d);
            int animals = 0, fires = 0;
            for (int i = 0; i < 5; ++i) {
                const double s = states(h)[static_cast<std::size_t>(i)];
                const auto& ids = slots_of(h, i);
                if (s == kNoAnimal) {
                    EXPECT_TRUE(ids.empty());
                    continue;
                }
                EXPECT_EQ(s, kTrapped);
                ++animals;
                EXPECT_GE(ids.size(), 3u);
                EXPECT_LE(ids.size(), static_cast<std::size_t>(4 + d));
                for (int id : ids) {
                    const oFire* f = h.c().world.find_as<oFire>(id);
                    ASSERT_NE(f, nullptr);
                    ++fires;
                    EXPECT_GE(f->x, kSpots[i].x - 160);
                    EXPECT_LE(f->x, kSpots[i].x + 160);
                    EXPECT_GE(f->y, kSpots[i].y);
                    EXPECT_LE(f->y, kSpots[i].y + 128);
                }
            }
            EXPECT_EQ(animals, 3 + d) << "seed " << seed;
            EXPECT_EQ(h.c().stage_score_max, 3 + d);
            EXPECT_EQ(h.c().world.count(Kind::oFire), fires);
        }
    }
}

TEST(SaRescue, FlareUpGoesToTheLowestTrappedAnimalsLowestEmptySlot) {
    Harness h(3);
    enter(h, 2);
    clear_field(h);
    // Spot 0 is rescued (never refilled), spot 1 is full, spot 3 has two empty slots, spot 4 one.
    states(h) = {kRescued, kTrapped, kNoAnimal, kTrapped, kTrapped};
    slots_of(h, 0) = {NONE, NONE};
    slots_of(h, 1) = {fire_at(h, 1150, 700), fire_at(h, 1200, 700)};
    slots_of(h, 3) = {fire_at(h, 300, 850), NONE, NONE};
    slots_of(h, 4) = {NONE, fire_at(h, 800, 900)};
    const auto expect_empty = [&](int spot, std::vector<bool> empty) {
        for (std::size_t k = 0; k < empty.size(); ++k)
            EXPECT_EQ(slots_of(h, spot)[k] == NONE, empty[k]) << "spot " << spot << " slot " << k;
    };

    h.c().counterA = 2 * FPS - 1;
    h.step();
    expect_empty(3, {false, true, true});  // not yet: 2 s have not passed
    h.step();
    expect_empty(3, {false, false, true});
    const oFire* f = h.c().world.find_as<oFire>(slots_of(h, 3)[1]);
    ASSERT_NE(f, nullptr);
    EXPECT_GE(f->x, 320 - 160);
    EXPECT_LE(f->x, 320 + 160);
    EXPECT_GE(f->y, 820);
    EXPECT_LE(f->y, 820 + 128);
    EXPECT_EQ(h.c().counterA, 1);

    h.c().counterA = 2 * FPS;
    h.step();
    expect_empty(3, {false, false, false});
    expect_empty(4, {true, false});
    h.c().counterA = 2 * FPS;
    h.step();
    expect_empty(4, {false, false});
    expect_empty(0, {true, true});

    // Everything full: a try every 10 frames that changes nothing.
    h.c().counterA = 2 * FPS;
    const int fires = h.c().world.count(Kind::oFire);
    h.step();
    EXPECT_EQ(h.c().counterA, 2 * FPS - 10 + 1);
    EXPECT_EQ(h.c().world.count(Kind::oFire), fires);
}

TEST(SaRescue, FlareUpBeforeTheBookkeepingCanSaveTheFire) {
    // The animal's last fire is removed in this frame's update; its other slot is already empty.
    struct Case {
        int counterA;
        bool rescued;
    } cases[] = {{0, true}, {2 * FPS, false}};
    for (const Case& k : cases) {
        Harness h(3);
        enter(h, 0);
        clear_field(h);
        states(h) = {kTrapped, kNoAnimal, kNoAnimal, kNoAnimal, kNoAnimal};
        oFire& dying = create_fire(h.c(), 1150, 650);
        dying.life = 0;
        dying.scale = 0.05;
        slots_of(h, 0) = {NONE, dying.id};
        h.c().counterA = k.counterA;
        h.step();
        EXPECT_EQ(states(h)[0] == kRescued, k.rescued) << k.counterA;
        EXPECT_EQ(h.c().stage_score, k.rescued ? 1 : 0);
        EXPECT_EQ(slots_of(h, 0)[1], NONE);
        EXPECT_EQ(slots_of(h, 0)[0] != NONE, !k.rescued);
    }
}

TEST(SaRescue, PutOutFireKeepsItsSlotUntilRemoved) {
    Harness h(3);
    enter(h, 0, 2);
    clear_field(h);
    states(h) = {kNoAnimal, kNoAnimal, kNoAnimal, kTrapped, kNoAnimal};
    const int id = fire_at(h, 320, 860);
    slots_of(h, 3) = {id};
    h.c().audio.audio_stop(snd_firesplash);
    for (int i = 0; i < 3; ++i) h.tap(320, 860);
    EXPECT_TRUE(h.playing(snd_firesplash));
    ASSERT_NE(h.c().world.find_as<oFire>(id), nullptr);
    EXPECT_EQ(h.c().world.find_as<oFire>(id)->life, 0);
    EXPECT_EQ(states(h)[3], kTrapped);
    EXPECT_EQ(h.c().stage_score, 0);  // putting a fire out scores nothing by itself

    h.c().audio.audio_stop(snd_game_planted);
    for (int i = 0; i < 30 && states(h)[3] == kTrapped; ++i) h.step();
    EXPECT_EQ(h.c().world.find_as<oFire>(id), nullptr);
    EXPECT_EQ(states(h)[3], kRescued);
    EXPECT_EQ(slots_of(h, 3)[0], NONE);
    EXPECT_EQ(h.c().stage_score, 1);
    EXPECT_TRUE(h.playing(snd_game_planted));
}

TEST(SaRescue, NoTapNoRescueWhilePaused) {
    Harness h(3);
    enter(h, 0);
    clear_field(h);
    // Running, spot 1 would get a flare-up and spot 2 would be rescued.
    states(h) = {kTrapped, kTrapped, kTrapped, kNoAnimal, kNoAnimal};
    const int id = fire_at(h, 1150, 650);
    slots_of(h, 0) = {id};
    slots_of(h, 1) = {NONE};
    slots_of(h, 2) = {NONE};
    h.c().counterA = 2 * FPS;
    // The pause overlay: paused and an overlay open.
    h.c().paused = true;
    h.c().screenB = overlay::pause;
    h.tap(1150, 650);
    EXPECT_EQ(h.c().world.find_as<oFire>(id)->life, 3);
    EXPECT_EQ(slots_of(h, 1)[0], NONE);  // no flare-up
    EXPECT_EQ(states(h)[2], kTrapped);   // and no rescue
    EXPECT_EQ(h.c().stage_score, 0);
}

TEST(SaRescue, TimeBonusSetsTheLifeAndTheStars) {
    struct Case {
        double seconds_left, life;
        int stars;
    } cases[] = {{45, 75, 3}, {30, 50, 2}, {10, 100.0 / 6, 1}, {0, 0, 0}};
    for (const Case& k : cases) {
        Harness h(3);
        enter(h, 0, 2);  // 60 s, already completed: the win opens the result at once
        h.c().world.destroy_all(Kind::oFire);
        h.c().stage_timer = k.seconds_left * FPS;
        h.step();
        EXPECT_EQ(h.c().stage_score, 3);
        EXPECT_NEAR(h.c().stage_life, k.life, 1e-9) << k.seconds_left;
        EXPECT_EQ(h.c().screenB, overlay::complete) << k.seconds_left;  // even with no time left
        EXPECT_EQ(h.c().star_progress_sa[2], k.stars) << k.seconds_left;
    }
}

TEST(SaRescue, EasyMissionPlayedThroughByTapping) {
    Harness h(21);
    enter(h, 0);
    int frames = 0;
    while (h.c().screenB == NONE && frames < 60 * FPS) {
        const oFire* target = nullptr;
        h.c().world.each<oFire>([&](oFire& f) {
            if (!target && f.life > 0) target = &f;
        });
        if (target) {
            h.tap(target->x, target->y);
            frames += 2;
        } else {
            h.step();
            ++frames;
        }
    }
    // A first clear: the fact page, or the result it hands on to.
    EXPECT_TRUE(h.c().screenB == overlay::mission_fact || h.c().screenB == overlay::complete) << h.c().screenB;
    EXPECT_EQ(h.c().stage_score, 3);
    // The time ran on once after the winning frame set the life.
    EXPECT_NEAR(h.c().stage_life, (h.c().stage_timer + 1) / h.c().stage_timer_max * 100, 1e-9);
    EXPECT_LT(h.c().stage_life, 100);
}
