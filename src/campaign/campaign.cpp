/*
 * Supplies the rules of the nine missions on each continent, from fixed tables to recorded wins.
 * stage_reset prepares a mission by loading its time, life and target into oControl, while
 * stage_complete turns the remaining life into stars, unlocks what follows and saves. Both work on
 * the continent and stage_selected held in oControl, so these must be set first. A win has to be
 * recorded before stage_reset, which refills the life the stars are counted from.
 */
#include "campaign/campaign.h"

#include <cmath>

#include "campaign/save.h"
#include "core/control.h"
#include "core/button.h"
#include "core/helpers.h"

namespace eco {

namespace {

// time (s), life, target per mission index
constexpr StageParams kAsia[9] = {{60, 100, 8},  {9999, 3, 10}, {9999, 3, 10}, {45, 100, 10}, {9999, 3, 15},
                                  {9999, 3, 15}, {35, 100, 15}, {9999, 3, 20}, {9999, 3, 20}};
// The index is difficulty * 3 + kind, whatever the line breaks: entry 5 is medium, kind 2, with 45
// s, 100 life and target 10.
constexpr StageParams kNorthAmerica[9] = {{60, 100, 3}, {60, 100, 3}, {60, 100, 8},  {50, 100, 3}, {50, 100, 3},
                                          {45, 100, 10}, {40, 100, 3}, {40, 100, 3}, {35, 100, 15}};
constexpr StageParams kSouthAmerica[9] = {{60, 100, 5}, {60, 100, 4}, {60, 100, 3},  {40, 100, 8}, {50, 100, 6},
                                          {45, 100, 4}, {30, 100, 12}, {40, 100, 8}, {40, 100, 5}};

}  // namespace

const char* goal_word(int continent, int kind) {
    static constexpr const char* kGoal[kContinents][kKinds] = {
        {"EXTINGUISH", "RECYCLE", "SAVE"},
        {"SAVE", "CLEAN", "EXTINGUISH"},
        {"PLANT", "BUILD", "RESCUE"},
    };
    // Both indexes are brought into range, so a mission index also works as kind: 5 reads column
    // 2.
    return kGoal[continent_row(continent)][stage_kind(kind)];
}

StageParams stage_params(int continent, int index) {
    const StageParams* const tables[kContinents] = {kAsia, kNorthAmerica, kSouthAmerica};
    const StageParams* t = tables[continent_row(continent)];
    if (index < 0 || index > 8) index = 0;
    return t[index];
}

void stage_fill_info(oControl& c) {
    const StageParams p = stage_params(c.continent, c.stage_selected);
    // Seconds become logic frames: 45 s gives 2700.
    c.stage_timer = static_cast<double>(p.time_s) * FPS;
    c.stage_timer_max = c.stage_timer;
    c.stage_life = p.life;
    c.stage_life_max = p.life;
    c.stage_score = 0;
    c.stage_score_max = p.target;
}

int calculate_star(oControl& c) {
    // Rounding up grants a star for each third begun: 34 of 100 life gives 1.02, so 2 stars.
    const int stars = static_cast<int>(std::ceil(c.stage_life / c.stage_life_max * 3));
    const int clamped = stars < 0 ? 0 : (stars > 3 ? 3 : stars);
    c.log("stars: " + std::to_string(clamped));
    return clamped;
}

void stage_complete(oControl& c) {
    const int i = c.stage_selected;
    const int cont = c.continent;
    if (i < 0 || i > 8) return;
    StageList& status = c.status_list(cont);
    StageList& stars = c.star_list(cont);
    status[static_cast<std::size_t>(i)] = 2;
    // Opens only a locked successor (0), so replaying a mission never turns a completed 2 back
    // into 1.
    if (i < 8 && status[static_cast<std::size_t>(i + 1)] == 0) status[static_cast<std::size_t>(i + 1)] = 1;
    const int s = calculate_star(c);
    if (stars[static_cast<std::size_t>(i)] < s) stars[static_cast<std::size_t>(i)] = s;
    if (const int next = next_continent(cont); i == 8 && next != NONE && c.status_list(next)[0] == 0)
        c.status_list(next)[0] = 1;
    game_save_json(c);
}

void stage_reset(oControl& c) {
    c.paused = false;
    c.stage_life = NONE;
    c.screenB = NONE;
    c.counterA = 0;
    c.counterA_max = FPS / 4;
    c.counterC = 3 * FPS;
    c.counterC_max = c.counterC;
    c.loading = c.fadeMax + 1;
    stage_fill_info(c);
    // Emptied because the next mission kind may keep a different alternative in these variants.
    c.openVariableA = std::monostate{};
    c.openVariableB = std::monostate{};
    c.openVariableC = std::monostate{};
    c.holdA = false;
    c.world.each<oButton>([&](oButton& b) {
        if (b.screenLevel >= 9) c.world.destroy(b);
    });
    for (Kind k : {Kind::oFire, Kind::oTrash, Kind::oCoral, Kind::oShip, Kind::oBullet, Kind::oGame})
        c.world.destroy_all(k);
}

}  // namespace eco
