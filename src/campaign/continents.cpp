/*
 * Looks up a continent's tag and picture ids in a constant table, so returned references stay
 * valid throughout the run.
 */
#include "campaign/continents.h"

#include "sprite_ids.h"

namespace eco {

namespace {
// Row order must match the continent numbers, which index it directly.
constexpr ContinentRow kRows[kContinents] = {
    {"asia", spr_map_asia, spr_bg_game_asia, spr_stage_icon_asia, spr_trivia_bg_asia_fact, spr_trivia_bg_asia_quiz},
    {"na", spr_map_na, spr_bg_game_na, spr_stage_icon_na, spr_trivia_bg_na_fact, spr_trivia_bg_na_quiz},
    {"sa", spr_map_sa, spr_bg_game_sa, spr_stage_icon_sa, spr_trivia_bg_sa_fact, spr_trivia_bg_sa_quiz},
};
}  // namespace

const ContinentRow& continent_info(int continent) { return kRows[continent_row(continent)]; }

}  // namespace eco
