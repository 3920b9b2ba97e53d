/*
 * Builds one JSON record from the controller, its world of instances and the tool platform, and
 * can flatten it into a single line of text. dump_state copies the controller's fields first, then
 * the key pointer, then walks the world kind by kind, where every instance adds its own fields
 * through its dump method, and ends with the open variables, sounds, log and saves. dump_line only
 * serialises what dump_state returns, so a new field belongs in dump_state or in the instance's
 * own dump.
 */
#include "dev/dump.h"

#include "core/button.h"
#include "core/control.h"
#include "base/platform.h"

namespace eco {

namespace {

// The variable holds one of five types and std::visit picks the matching overload. An unset
// variable becomes NONE while an empty list becomes [], so a reader can tell the two apart.
nlohmann::json open_var(const OpenVar& v) {
    struct Visitor {
        nlohmann::json operator()(std::monostate) const { return NONE; }
        nlohmann::json operator()(const std::vector<double>& xs) const { return xs; }
        nlohmann::json operator()(const IdList& ids) const { return ids.v; }
        nlohmann::json operator()(const std::vector<Vec2>& pts) const {
            nlohmann::json a = nlohmann::json::array();
            // Each point becomes a pair of its own: (1.5, 2.5) and (3.5, 4.5) give
            // [[1.5,2.5],[3.5,4.5]].
            for (const Vec2& p : pts) a.push_back({p.x, p.y});
            return a;
        }
        nlohmann::json operator()(const std::vector<IdList>& lists) const {
            nlohmann::json a = nlohmann::json::array();
            for (const IdList& l : lists) a.push_back(l.v);
            return a;
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace

nlohmann::json dump_state(oControl& c, ToolHost& p) {
    nlohmann::json j;
    // oControl::frame raises frames_run as its last step. A frame that began with the counter at
    // 41 leaves it at 42, and the record says 41.
    j["frame"] = c.frames_run - 1;  // the frame that just ran
    j["screenA"] = c.screenA;
    j["screenA_to"] = c.screenA_to;
    j["screenB"] = c.screenB;
    j["loading"] = c.loading;
    j["fadeMax"] = c.fadeMax;
    j["counterA"] = c.counterA;
    j["counterA_max"] = c.counterA_max;
    j["counterB"] = c.counterB;
    j["counterC"] = c.counterC;
    j["loadingB"] = c.loadingB;
    j["paused"] = c.paused;
    j["current_step"] = c.current_step;
    j["button_last_id"] = c.button_last_id;
    j["button_last"] = hovered_button_id(c);
    j["player_name"] = c.player_name;
    j["player_avatar"] = c.player_avatar;
    j["continent"] = c.continent;
    j["continent_from"] = c.continent_from;
    j["continent_to"] = c.continent_to;
    j["stage_selected"] = c.stage_selected;
    j["stage_timer"] = c.stage_timer;
    j["stage_timer_max"] = c.stage_timer_max;
    j["stage_life"] = c.stage_life;
    j["stage_life_max"] = c.stage_life_max;
    j["stage_score"] = c.stage_score;
    j["stage_score_max"] = c.stage_score_max;
    // Written as true or NONE, never as false, so a reader has to test for true.
    j["holdA"] = c.holdA ? nlohmann::json(true) : nlohmann::json(NONE);
    j["tutorial_progress"] = c.tutorial_progress;
    j["tutorial_progress_last"] = c.tutorial_progress_last;
    // An empty actor or text is written as NONE rather than "", so these two keys can change type
    // from one record to the next.
    j["tut_actor"] = c.tut_actor.empty() ? nlohmann::json(NONE) : nlohmann::json(c.tut_actor);
    j["tut_text"] = c.tut_text.empty() ? nlohmann::json(NONE) : nlohmann::json(c.tut_text);
    j["tut_actor_sprite"] = c.tut_actor_sprite;
    j["tut_actor_sprite_xscale"] = c.tut_actor_sprite_xscale;
    j["tut_bg"] = c.tut_bg;
    j["tut_xx"] = c.tut_xx;
    j["tut_yy"] = c.tut_yy;
    j["tut_btn_xx"] = c.tut_btn_xx;
    j["tut_btn_yy"] = c.tut_btn_yy;
    j["tutorial_button"] = c.tutorial_button;
    j["stage_status_asia"] = c.stage_status_asia;
    j["stage_status_na"] = c.stage_status_na;
    j["stage_status_sa"] = c.stage_status_sa;
    j["star_progress_asia"] = c.star_progress_asia;
    j["star_progress_na"] = c.star_progress_na;
    j["star_progress_sa"] = c.star_progress_sa;
    j["audio_vol_sfx"] = c.audio_vol_sfx;
    j["audio_vol_music"] = c.audio_vol_music;
    j["fullscreen"] = c.fullscreen;
    j["db_continent_selected"] = c.db_continent_selected;
    j["db_selected"] = c.db_selected;
    j["db_x"] = c.db_x;
    j["db_y"] = c.db_y;
    j["setting_selected"] = c.setting_selected;
    j["is_typing"] = c.is_typing;
    j["keyboard_height"] = c.keyboard_height;
    j["keyboard_string"] = p.keyboard_string();
    j["answerChosen"] = c.answerChosen;
    j["trivia_question_spr"] = c.trivia_question_spr;
    j["trivia_answer_spr"] = c.trivia_answer_spr;
    j["trivia_answer_correct"] = c.trivia_answer_correct;
    j["xPin"] = c.xPin;
    j["yPin"] = c.yPin;
    j["xPin_to"] = c.xPin_to;
    j["yPin_to"] = c.yPin_to;
    j["stage_selected_id"] = c.stage_selected_id;
    j["scroll_selected"] = c.scroll_selected;
    j["scroll_xy"] = c.scroll_xy;
    j["scroll_xy_speed"] = c.scroll_xy_speed;
    j["scroll_xy_min"] = c.scroll_xy_min;
    j["scroll_xy_max"] = c.scroll_xy_max;
    j["player_avatar_scale"] = c.player_avatar_scale;
    j["debug"] = c.debug;
    j["devmode"] = c.devmode;
    j["trash_selected"] = c.trash_selected;
    {
        // the pointer of keys, stick and switch, and the ring with what it may jump to
        const KeyPointer& k = c.keyptr;
        nlohmann::json kp;
        kp["shown"] = k.shown();
        kp["x"] = k.x();
        kp["y"] = k.y();
        kp["carrying"] = k.carrying();
        kp["scan_seconds"] = k.options().scan_seconds;
        kp["reduced_motion"] = k.options().reduced_motion;
        // Targets are named by kind and index joined with a colon, the same way for the ring and
        // for the list, so the ring's name can be looked up among the targets.
        auto name = [](const PressTarget& t) { return std::string(target_kind_name(t.kind)) + ":" + std::to_string(t.index); };
        // The key is present either way: an object while the ring is on a target, null while there
        // is none.
        if (const PressTarget* r = k.ring()) kp["ring"] = {{"target", name(*r)}, {"x", r->x}, {"y", r->y}};
        else kp["ring"] = nullptr;
        nlohmann::json ts = nlohmann::json::array();
        for (const PressTarget& t : k.targets()) ts.push_back({{"target", name(t)}, {"x", t.x}, {"y", t.y}});
        kp["targets"] = std::move(ts);
        j["key_pointer"] = std::move(kp);
    }

    // Both start as explicit objects, because a default json value is null until something is put
    // in it.
    nlohmann::json counts = nlohmann::json::object();
    nlohmann::json instances = nlohmann::json::object();
    // The cast relies on the kinds being numbered from 0 to KIND_COUNT - 1 without gaps.
    for (int k = 0; k < KIND_COUNT; ++k) {
        const Kind kind = static_cast<Kind>(k);
        counts[kind_name(kind)] = c.world.count(kind);
        nlohmann::json list = nlohmann::json::array();
        c.world.each_of(kind, [&](Instance& in) {
            nlohmann::json e;
            e["id"] = in.id;
            e["x"] = in.x;
            e["y"] = in.y;
            const Rect b = in.bbox();
            e["bbox"] = {b.left, b.top, b.right, b.bottom};
            e["image_index"] = in.image_index;
            // Runs after the common fields, so an instance that writes a key such as "x" or "bbox"
            // would replace the common value. A fire adds life, scale and its counters here.
            in.dump(e);
            list.push_back(std::move(e));
        });
        // Buttons go under the top-level key "buttons" and have no entry in "instances", though
        // "counts" still includes them. A kind without instances gets an empty list, not a missing
        // key.
        if (kind != Kind::oButton) instances[kind_name(kind)] = std::move(list);
        else j["buttons"] = std::move(list);
    }
    j["counts"] = std::move(counts);
    j["instances"] = std::move(instances);
    j["openVariableA"] = open_var(c.openVariableA);
    j["openVariableB"] = open_var(c.openVariableB);
    j["openVariableC"] = open_var(c.openVariableC);
    j["sounds"] = {{"playing", p.playing_sounds()}, {"started", p.take_started()}, {"stopped", p.take_stopped()}};
    j["log"] = p.take_log();
    j["saves"] = c.saves_log;
    return j;
}

std::string dump_line(oControl& c, ToolHost& p) {
    return dump_state(c, p).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eco
