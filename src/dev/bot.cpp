/*
 * Plays the game by itself: once a frame before_frame reads the game's state, and when the queue
 * of input steps has run dry, decide looks at the overlay or screen in front and queues taps,
 * drags, text or waits at canvas positions. Mouse hands play those steps as they are, while keys
 * and switch hands turn the front step into key presses, matching its position to the key
 * pointer's list of targets. Frame counters for the current screen, overlay, tutorial step and
 * attempt pace everything, so before_frame brings them up to date before it decides. The announced
 * flags let an event go out once per visit, and its branch queues no input in that same decision.
 */
#include "dev/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "campaign/campaign.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "missions/fire.h"
#include "missions/game_object.h"
#include "missions/mission.h"
#include "missions/reef.h"
#include "missions/trash.h"
#include "base/platform.h"
#include "screens/stage.h"
#include "tutorial/trivia.h"

namespace eco {

namespace {

// Where things stand on screen. The game draws them at these places; a player simply sees them.
constexpr double kCardY = 842.4, kCardSpacing = 384;
// Indexed like openVariableA of mission kind 3: entry i of that list belongs to place i here, so
// the order matters and not just the positions. play_mission checks for exactly five entries
// before it uses the table.
constexpr Vec2 kAppliances[5] = {{250, 730}, {625, 360}, {1100, 200}, {1160, 530}, {1730, 560}};
// Entry i is the place of spot i in openVariableA of mission kind 6, and play_mission drags to it
// when that spot reads NONE. Reordering the table would send seeds to spots that are already
// taken.
constexpr Vec2 kMangroveSpots[12] = {{200, 330}, {410, 300}, {620, 300}, {820, 340}, {200, 500}, {440, 485},
                                     {680, 480}, {240, 675}, {470, 670}, {700, 660}, {500, 870}, {740, 860}};
// Where the drag of a seed begins; its end comes from kMangroveSpots.
constexpr Vec2 kSeedPile{196, 900};
constexpr Vec2 kBrickPile{196, 900};
// Indices 0 to 2 give x = 310, 710 and 1110, in the order of the three entries that play_mission
// reads from openVariableB.
double chute_x(int i) { return 310 + 400.0 * i; }
constexpr double kChuteY = 900;

// A mission kind of a continent, numbered continent * kKinds + kind.
const char* kind_tag(int k) { return mission_kind(k / kKinds, k % kKinds).tag; }
// The inverse of the split in kind_tag: dividing by kKinds gives the continent row back, the
// remainder the kind within it. The result indexes the tallies and lost_once_, and selects the
// case in busyness and play_mission.
int kind_number(const oControl& c) { return continent_row(c.continent) * kKinds + stage_kind(c.stage_selected); }

// These words become part of the event tags ("screen-lobby") and of the place labels, so changing
// one changes what a listener on on_event receives.
const char* screen_name(int s) {
    switch (s) {
        case screen::title: return "title";
        case screen::lobby: return "lobby";
        case screen::avatar: return "avatar";
        case screen::name: return "name";
        case screen::continent: return "continent";
        case screen::stageselect: return "mission-select";
        case screen::database: return "database";
        case screen::mission: return "mission";
        default: return "unknown";
    }
}

// Used for labels and for where(); the overlay events in decide_overlay spell out their own tags,
// so a new overlay needs a name in both places.
const char* overlay_name(int o) {
    switch (o) {
        case overlay::fact: return "database-fact";
        case overlay::settings: return "settings";
        case overlay::pause: return "pause";
        case overlay::tutorial: return "tutorial";
        case overlay::mission_fact: return "mission-fact";
        case overlay::quiz: return "quiz";
        case overlay::failed: return "mission-failed";
        case overlay::complete: return "mission-complete";
        default: return "none";
    }
}

// Looking at the world does not change it; visiting only tidies the storage.
template <class T, class F>
void visit(const oControl& c, F&& f) {
    // The callbacks passed in this file take their object by const reference, which keeps the cast
    // from becoming a way to change the game.
    const_cast<World&>(c.world).each<T>(std::forward<F>(f));
}

// A button that takes a press now: shown, enabled, on the layer in front.
const oButton* live_button(const oControl& c, int id) {
    const oButton* found = nullptr;
    visit<oButton>(c, [&](const oButton& b) {
        // The walk goes on after a match, so the test of found is what makes the first fitting
        // button win over later ones.
        if (found || b.button != id || b.state == 0 || b.state == 4) return;
        // With an overlay open, a button of the screen beneath may share the id and still be
        // enabled; only those at level 9 or above count then.
        if (c.screenB != NONE && b.screenLevel < 9) return;
        found = &b;
    });
    return found;
}

bool any_button_at(const oControl& c, double x, double y) { return c.world.at_point(Kind::oButton, x, y) != nullptr; }

// A point on the canvas inside the instance, also after it has moved by (dx, dy), and where a
// press would land on it rather than on something drawn over it.
bool aim(const oControl& c, const Instance& inst, double dx, double dy, double& ox, double& oy) {
    // dx and dy are how far the instance is expected to move before the press lands. ox and oy are
    // written only on success, so callers may leave them unset and must read them only after true.
    const Rect r = inst.bbox();
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const double w = r.right - r.left, h = r.bottom - r.top;
    // centre first, then outwards
    static constexpr double kOffsets[] = {0, -0.15, 0.15, -0.3, 0.3, -0.4, 0.4};
    // Seven offsets each way give up to 49 points, as fractions of the box. In a box 100 wide
    // centred on x = 500 the first row tries 500, 485, 515, 470, 530, 460 and 540.
    for (double fy : kOffsets) {
        for (double fx : kOffsets) {
            const double px = cx + dx + fx * w, py = cy + dy + fy * h;
            if (px < 8 || px > CANVAS_W - 8 || py < 8 || py > CANVAS_H - 8) continue;
            // The point has to lie in the shape as it stands now and also once it has moved. The
            // second test shifts the point back instead of moving the instance.
            if (!inst.contains(px, py) || !inst.contains(px - dx, py - dy)) continue;
            // at_point knows only present positions, so the point is shifted back here too.
            // Comparing addresses rejects a spot where another instance of the same kind would
            // take the press.
            if (c.world.at_point(inst.kind, px - dx, py - dy) != &inst) continue;
            if (any_button_at(c, px, py)) continue;
            ox = px;
            oy = py;
            return true;
        }
    }
    return false;
}

template <class V>
const V* open_var(const OpenVar& v) {
    // Null when the variable holds another type, as it may when another mission kind uses it;
    // callers test the pointer before they read.
    return std::get_if<V>(&v);
}

int first_open_continent(const oControl& c) {
    for (int k = 0; k < kContinents; ++k) {
        // In a status list 2 is a finished mission and 1 one that can be played. A first entry of
        // 0 means the continent is not open yet, so it is passed over. For lists starting {2, 2,
        // ...all 2} and {2, 1, 0, ...} the answer is continent 1. NONE means that no open
        // continent has anything left.
        const StageList& s = c.status_list(k);
        if (s[0] == 0) continue;
        for (int v : s)
            if (v != 2) return k;
    }
    return NONE;
}

bool all_completed(const oControl& c) {
    // Stricter than first_open_continent returning NONE: a continent that is still locked counts
    // as unfinished here.
    for (int k = 0; k < kContinents; ++k)
        for (int v : c.status_list(k))
            if (v != 2) return false;
    return true;
}

double card_x(int i, double from) {
    // The wrap span is 2688 pixels, seven cards of 384. Card 1 with the ring at 2 gives 384 * 3 =
    // 1152 and so x = 960, the place where the chosen card is tapped. A sum of 7 is one full turn
    // and lands where 0 does, at x = -192.
    return 960 - 1152 + wrap(kCardSpacing * (i + from), -kCardSpacing / 2, kCardSpacing * 6 + kCardSpacing / 2);
}

// How much a mission has going on: the dangers a player sees at once.
int busyness(const oControl& c, int kind9) {
    // The figure only serves to find new peaks for the MissionBusy event, so its scale need not
    // match between kinds. Kinds whose state sits in an open variable count entries, and give 0
    // when the variable holds another type.
    int n = 0;
    switch (kind9) {
        case 0:
        case 5:
        case 8: n = c.world.count(Kind::oFire); break;
        case 1: n = c.world.count(Kind::oTrash); break;
        // Ships and bullets weigh double: three corals, one ship and two bullets make 3 + 2 + 4 =
        // 9.
        case 2: n = c.world.count(Kind::oCoral) + 2 * c.world.count(Kind::oShip) + 2 * c.world.count(Kind::oBullet); break;
        case 3:
            if (const auto* on = open_var<std::vector<double>>(c.openVariableA))
                for (double v : *on) n += v != 0 ? 1 : 0;
            break;
        case 4:
            n = c.world.count(Kind::oGame);
            if (const auto* on = open_var<std::vector<double>>(c.openVariableB))
                for (double v : *on) n += v != 0 ? 1 : 0;
            break;
        case 6:
            if (const auto* s = open_var<std::vector<double>>(c.openVariableA))
                for (double v : *s) n += v != -1 ? 1 : 0;
            break;
        case 7:
            // Counts both sorts of entry that play_mission acts on in this kind: NONE, which gets
            // a brick, and 1 or more, which gets a tap.
            if (const auto* s = open_var<std::vector<double>>(c.openVariableB))
                for (double v : *s) n += (v == NONE || v >= 1) ? 1 : 0;
            break;
        default: break;
    }
    return n;
}

}  // namespace

Bot::Bot(BotOptions o) : opt_(std::move(o)) {}

void Bot::emit(BotEvent::Type t, std::string tag, int amount) {
    // Without a listener the event is simply dropped; the tallies are kept by the callers and do
    // not depend on one.
    if (on_event) on_event(BotEvent{t, std::move(tag), amount});
}

void Bot::tap(double x, double y, int wait_after) {
    q_.tap(x, y);
    // The wait keeps the queue occupied, so decide is not asked again before the game has had
    // frames to react to the tap.
    q_.wait(wait_after);
}

void Bot::tap_button(const oControl& c, int id, int wait_after) {
    if (const oButton* b = live_button(c, id)) {
        // The tap goes to the button's own x and y, read now. Callers that need the button to
        // stand still first have to wait for that themselves, as the avatar and continent screens
        // do.
        tap(b->x, b->y, wait_after);
    } else {
        q_.wait(2);  // not there yet
    }
}

void Bot::release(ToolHost& p) {
    // The queue goes first, so that no half-made drag carries on after the hands have let go.
    q_.clear();
    if (opt_.hands == BotHands::Mouse) {
        input_up(p);
        return;
    }
    // the keys it held; a mouse event would be one the keys' bot never made
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::PadLeft, Key::PadRight, Key::PadUp, Key::PadDown})
        input_key_hold(p, k, false);
    arrows_x_ = arrows_y_ = 0;
}

std::string place_label(const oControl& c) {
    // The overlay comes first because it is what takes the presses; the screen beneath is named
    // only when none is open.
    if (c.screenB != NONE) return std::string("overlay ") + overlay_name(c.screenB);
    if (c.screenA == screen::mission) {
        return std::string("mission ") + kind_tag(kind_number(c));
    }
    return std::string("screen ") + screen_name(c.screenA);
}

std::string Bot::where(const oControl& c) const {
    // snprintf stops at 319 characters and still ends the text, so a long doing_ is cut at the end
    // rather than overrunning the buffer. Missions are shown counted from 1, as stage_selected +
    // 1.
    char buf[320];
    const int cont = continent_row(c.continent);
    std::snprintf(buf, sizeof buf,
                  "screen %s, overlay %s, %s mission %d (%s), tutorial step %d, bot frame %lld, mission frame %lld: %s",
                  screen_name(c.screenA), overlay_name(c.screenB), c.continentNames[static_cast<std::size_t>(cont)].c_str(),
                  c.stage_selected + 1, kind_tag(kind_number(c)),
                  static_cast<int>(c.tutorial_progress), frame_, attempt_frames_, doing_.c_str());
    return buf;
}

void Bot::before_frame(const oControl& c, ToolHost& p) {
    ++frame_;
    // Settled means that no fade runs and the screen has reached the one it was heading for.
    const bool settled = c.loading == 0 && c.screenA == c.screenA_to;

    // Unsettled frames hold screen_since_ at 0, so waits measured with it begin when the fade is
    // over. The phase and the announcement are reset only by a real change of screen, not by a
    // fade that stays on the same one.
    if (c.screenA != seen_screen_ || !settled) {
        if (c.screenA != seen_screen_) {
            screen_phase_ = 0;
            screen_announced_ = false;
        }
        seen_screen_ = c.screenA;
        screen_since_ = 0;
    } else {
        ++screen_since_;
    }
    if (c.screenB != seen_overlay_) {
        seen_overlay_ = c.screenB;
        overlay_since_ = 0;
        overlay_announced_ = false;
        quiz_answered_ = false;
        answer_announced_ = false;
        // Stands for no step seen, so that the tutorial branch treats whatever step it finds as
        // new and starts its own count.
        seen_step_ = -100;
    } else {
        ++overlay_since_;
    }

    // mission attempts: from the first settled frame to the result
    const bool result = c.screenB == overlay::failed || c.screenB == overlay::complete ||
                        c.screenB == overlay::mission_fact || c.screenB == overlay::quiz;
    // The end is tested before the start, so a retry, which passes through a result overlay,
    // closes the old attempt and opens a fresh one. Pause, settings and tutorial overlays are not
    // results and leave the attempt running.
    if (in_attempt_ && (c.screenA != screen::mission || result || c.loading != 0)) in_attempt_ = false;
    if (!in_attempt_ && c.screenA == screen::mission && settled && !result) {
        in_attempt_ = true;
        attempt_kind_ = kind_number(c);
        // The kind is thrown only until lost_once_ is set, which happens when the failed overlay
        // is announced. The choice is made once per attempt and holds to its end.
        losing_ = opt_.lose_each_kind_once && !lost_once_[static_cast<std::size_t>(attempt_kind_)];
        busiest_ = 0;
        attempt_frames_ = 0;
        start_announced_ = false;
        last_target_ = -1;
    }
    // Frames under a pause or tutorial overlay do not count, so the thresholds in play_mission
    // measure frames of actual play.
    if (in_attempt_ && c.screenB == NONE) ++attempt_frames_;

    if (opt_.hands != BotHands::Mouse) {
        // Deciding only on an empty queue keeps a gesture whole. The driver still runs every
        // frame, because one step such as a long way to steer can take it many frames.
        if (q_.empty()) decide(c);
        if (opt_.hands == BotHands::Keys) drive_keys(c, p);
        else drive_switch(c, p);
        return;
    }
    // A frame spent on queued steps makes no decision, so a drag runs to its end even if its
    // target has changed meanwhile.
    if (!q_.empty()) {
        q_.apply(p);
        return;
    }
    decide(c);
    q_.apply(p);
}

void Bot::set_arrows(const oControl& c, ToolHost& p, int sx, int sy) {
    // developer builds keep the arrows for themselves: there the d-pad steers
    const bool dev = c.devmode;
    // Keys are sent only when an axis changes, and then for both directions: going from -1 to 1
    // lifts Left and holds Right in the same call, so the two are never left held together.
    if (sx != arrows_x_) {
        input_key_hold(p, dev ? Key::PadLeft : Key::Left, sx < 0);
        input_key_hold(p, dev ? Key::PadRight : Key::Right, sx > 0);
        arrows_x_ = sx;
    }
    if (sy != arrows_y_) {
        input_key_hold(p, dev ? Key::PadUp : Key::Up, sy < 0);
        input_key_hold(p, dev ? Key::PadDown : Key::Down, sy > 0);
        arrows_y_ = sy;
    }
}

namespace {
// Where every one of a kind will do (any fire, any running appliance, any open spot), the first
// the ring comes to is pressed, as a player would. A trash piece is not one of them: the bin
// the bot goes on to is the bin of the piece it chose.
bool any_will_do(const PressTarget& t) {
    // The comparison rests on the order of TargetKind: Fire and what follows it count as
    // interchangeable, apart from Trash and Bin. A kind added after Fire joins them unless it is
    // excluded here.
    return t.kind != TargetKind::Trash && t.kind != TargetKind::Bin &&
           static_cast<int>(t.kind) >= static_cast<int>(TargetKind::Fire);
}
}  // namespace

// Matches a canvas position to the nearest target that covers it and keeps a copy in goal_, since
// the pointer's list changes from frame to frame. Without a match goal_set_ is still true and
// by_ring_ false, which reach takes as the sign to try again or steer.
bool Bot::find_goal(const oControl& c, double x, double y) {
    goal_set_ = true;
    by_ring_ = false;
    tabs_ = waited_ = 0;
    const PressTarget* best = nullptr;
    double bd = 0;
    for (const PressTarget& t : c.keyptr.targets()) {
        // inside the target's size, corners included
        const double d = std::hypot(t.x - x, t.y - y);
        // 1.42 is just above the square root of 2, which brings in the corners of a square of half
        // side r. With r = 50 the corner is 70.7 away and the limit is 71.
        if (d <= t.r * 1.42 && (!best || d < bd)) {
            best = &t;
            bd = d;
        }
    }
    if (best) {
        by_ring_ = true;
        goal_ = *best;
    }
    return best != nullptr;
}

// Brings the pointer to x, y over as many calls as it takes, and returns true on the frame when a
// press would land there. It prefers Tab along the ring of targets and falls back to steering with
// the arrows. The caller keeps the step at the front of the queue until then and clears goal_set_
// afterwards.
bool Bot::reach(const oControl& c, ToolHost& p, double x, double y) {
    const KeyPointer& k = c.keyptr;
    // The place is looked up on up to three calls: settle_ goes 0, 1, 2, and the third failure
    // goes on to steering. A match sets settle_ to 2 as well, so if the ring is given up later the
    // search does not start over.
    if (!goal_set_ || (!by_ring_ && settle_ < 2)) {
        // the ring's list is the last frame's: what appeared on this one is offered on the next
        const int tries = goal_set_ ? settle_ + 1 : 0;
        find_goal(c, x, y);
        settle_ = by_ring_ ? 2 : tries;
        if (!by_ring_ && settle_ < 2) return false;
    }
    if (by_ring_) {
        const PressTarget* r = k.ring();
        const bool any = any_will_do(goal_);
        // Being on another target of the same kind is enough where any will do, which saves going
        // round the ring for one particular fire.
        if (r && (*r == goal_ || (any && r->kind == goal_.kind))) {
            set_arrows(c, p, 0, 0);
            return true;
        }
        const auto& ts = k.targets();
        const bool there = std::find(ts.begin(), ts.end(), goal_) != ts.end();
        // The limit is two rounds and a little more, 14 Tabs for five targets. It ends the search
        // when the ring keeps missing the goal although the list still holds it.
        if (there && tabs_ <= 2 * static_cast<int>(ts.size()) + 4) {
            set_arrows(c, p, 0, 0);
            input_key(p, Key::Tab);
            ++tabs_;
            // a Tab onto the place and the press go in the same frame, as fast hands do
            const std::optional<PressTarget> n = k.next_target();
            return n && (*n == goal_ || (any && n->kind == goal_.kind));
        }
        by_ring_ = false;  // gone, or the ring cannot find it: steer there instead
    }
    const double dx = x - k.x(), dy = y - k.y();
    constexpr double kNear = 2;
    // Each axis is steered until it is within 2 pixels, so the way may run diagonally first and
    // then straight along the axis that is left.
    const int sx = dx > kNear ? 1 : dx < -kNear ? -1 : 0;
    const int sy = dy > kNear ? 1 : dy < -kNear ? -1 : 0;
    if (sx == 0 && sy == 0) {
        set_arrows(c, p, 0, 0);
        run_ = 0;
        return true;
    }
    // run_ counts frames in one unbroken direction, and the speed estimate below depends on it;
    // after a turn or a fresh press the count begins again.
    if (sx != last_sx_ || sy != last_sy_ || arrows_x_ != sx || arrows_y_ != sy) run_ = 0;
    last_sx_ = sx;
    last_sy_ = sy;
    // Estimates this frame's movement along one axis from the pointer's own constants: the speed
    // grows with run_ up to the top, and a diagonal shares it between the axes, about 0.71 each.
    const double step = std::min(KeyPointer::kTopSpeed, KeyPointer::kStartSpeed + KeyPointer::kSpeedUp * run_) *
                        (sx != 0 && sy != 0 ? std::sqrt(0.5) : 1);
    // The nearer of the axes in use decides. 1e9 keeps an axis at rest from being taken for the
    // nearer one.
    const double left = std::min(sx != 0 ? std::fabs(dx) : 1e9, sy != 0 ? std::fabs(dy) : 1e9);
    // Stops before a step that would overshoot by more than the tolerance: with 10 pixels left a
    // step of 13 is refused and one of 12 taken. The first step of a run is exempt, otherwise the
    // pointer could never start when close to its goal.
    if (run_ > 0 && step > left + kNear) {
        set_arrows(c, p, 0, 0);  // let go: the next press starts slow again
        run_ = 0;
        return false;
    }
    set_arrows(c, p, sx, sy);
    ++run_;
    return false;
}

void Bot::drive_keys(const oControl& c, ToolHost& p) {
    const KeyPointer& k = c.keyptr;
    if (k.pressing()) return;  // a click still on its way up
    // a click came up by itself: its release needs no key
    while (q_.peek() && q_.peek()->edge < 0 && !q_.peek()->has_move && !k.carrying()) q_.pop();
    // glides between two places only matter where they end
    while (q_.peek(1) && q_.peek()->has_move && q_.peek()->edge == 0 && q_.peek()->text.empty() &&
           !q_.peek()->has_key && q_.peek(1)->has_move && q_.peek(1)->edge == 0) {
        q_.pop();
        // The goal belonged to the move just dropped, so the next one has to be looked up afresh.
        goal_set_ = false;
    }
    // s points into the queue, so everything needed from the step is read before it is popped.
    const InputQueue::Step* s = q_.peek();
    if (!s) {
        // With nothing queued the arrows must come up, or the pointer would drift on.
        set_arrows(c, p, 0, 0);
        return;
    }
    if (!s->text.empty()) {
        input_text(p, s->text);
        q_.pop();
        return;
    }
    if (s->has_key) {
        input_key(p, s->key);
        q_.pop();
        return;
    }
    if (s->has_move) {
        if (!k.shown()) {
            input_key(p, Key::Tab);  // wakes the pointer
            return;
        }
        if (!reach(c, p, s->x, s->y)) return;
    }
    // Reached once the pointer is in place, or at once for a step without a move. A wait has
    // neither edge nor key and just uses up its frame here. Enter both picks up and puts down, so
    // the carrying tests keep it from doing the opposite of what the step asks.
    goal_set_ = false;
    if (s->edge > 0 && !k.carrying()) input_key(p, Key::Enter);
    if (s->edge < 0 && k.carrying()) input_key(p, Key::Enter);
    q_.pop();
}

void Bot::drop_gesture() {
    // the rest of a press the switch cannot make, up to its release
    while (const InputQueue::Step* s = q_.peek()) {
        const bool up = s->edge < 0;
        q_.pop();
        if (up) break;
    }
    goal_set_ = false;
}

// Plays the queue with Space alone: the ring moves on by itself, and the bot presses when it
// stands on the goal. Moves are only remembered, presses and releases wait for the ring, and what
// cannot be reached is dropped.
void Bot::drive_switch(const oControl& c, ToolHost& p) {
    const KeyPointer& k = c.keyptr;
    const InputQueue::Step* s = q_.peek();
    if (!s) return;
    if (!s->text.empty()) {
        input_text(p, s->text);
        q_.pop();
        return;
    }
    if (s->has_key) {  // one switch has no other keys
        q_.pop();
        return;
    }
    if (k.pressing()) return;
    // A press or release may come without a place of its own, so the last one is kept for
    // find_goal.
    if (s->has_move) {
        last_move_x_ = s->x;
        last_move_y_ = s->y;
    }
    // Steps that need no switch press: moves, waits, and a release with nothing in hand, which a
    // finished click leaves behind.
    if (s->edge == 0 || (s->edge < 0 && !k.carrying())) {
        q_.pop();
        goal_set_ = false;
        return;
    }
    // The lookup happens once per press or release; later frames keep goal_ until the step is
    // done. Giving up differs by edge: a press can be dropped with its whole gesture, but
    // something already carried has to be let go of.
    if (!goal_set_ && !find_goal(c, last_move_x_, last_move_y_)) {
        if (s->edge > 0) drop_gesture();
        else {
            input_key(p, Key::Space);  // nowhere to put it: let it go where the ring is
            q_.pop();
            goal_set_ = false;
        }
        return;
    }
    const auto& ts = k.targets();
    const bool there = std::find(ts.begin(), ts.end(), goal_) != ts.end();
    // One full round of the ring with two places to spare, in frames. With six targets, one second
    // on each and FPS at 60 that would be 8 * 61 = 488. find_goal sets waited_ back to 0, so each
    // goal gets its own round.
    const long long round = static_cast<long long>((ts.size() + 2) * (k.options().scan_seconds * FPS + 1));
    if (!there || ++waited_ > round) {
        if (s->edge > 0) drop_gesture();
        else {
            input_key(p, Key::Space);
            q_.pop();
            goal_set_ = false;
        }
        return;
    }
    // With one switch any piece of trash will do as well: the bin is then the carried one's.
    if (goal_.kind == TargetKind::Bin)
        if (const auto* t = c.world.find_as<oTrash>(c.trash_selected)) goal_.index = t->trash_kind();
    const bool any = any_will_do(goal_) || goal_.kind == TargetKind::Trash;
    const PressTarget* r = k.ring();
    // the ring has not come round to it (or one as good) yet
    if (!r || !(*r == goal_ || (any && r->kind == goal_.kind))) return;
    input_key(p, Key::Space);
    q_.pop();
    goal_set_ = false;
}

void Bot::decide(const oControl& c) {
    // Nothing is queued during a fade, as positions read now might belong to a screen that is
    // about to go.
    if (c.loading != 0 || c.screenA != c.screenA_to) {
        doing_ = "waiting for the fade";
        return;
    }
    // While an overlay is open the screen's own logic rests; its buttons would not count as live
    // anyway.
    if (c.screenB != NONE) {
        decide_overlay(c);
        return;
    }
    decide_screen(c);
}

void Bot::decide_overlay(const oControl& c) {
    const int cont = continent_row(c.continent);
    // The continent's tag and the mission counted from 1, so stage_selected 2 ends in "-3".
    const std::string mission_tag =
        std::string(continent_info(cont).tag) + "-" + std::to_string(c.stage_selected + 1);
    // A fresh overlay ignores presses for its first quarter second.
    if (overlay_since_ <= FPS / 4) {
        doing_ = "waiting for the overlay to take presses";
        return;
    }
    switch (c.screenB) {
        case overlay::tutorial: {
            const int step = static_cast<int>(c.tutorial_progress);
            // A new step uses up this decision and starts its own count, so every step gets its
            // waiting time even though the overlay has been open for long.
            if (step != seen_step_) {
                seen_step_ = step;
                step_since_ = 0;
                step_announced_ = false;
                return;
            }
            if (++step_since_ < 6) return;  // let the speech box and its button appear
            if (!step_announced_) {
                step_announced_ = true;
                tally_.tutorial_steps.push_back(step);
                // These three steps are reported as ContinentDone and tallied as continent
                // messages instead of ordinary tutorial steps.
                if (step == 18 || step == 35 || step == 54) {
                    ++tally_.continent_messages;
                    emit(BotEvent::Type::ContinentDone, "tutorial-step-" + std::to_string(step));
                } else {
                    emit(BotEvent::Type::TutorialStep, "tutorial-step-" + std::to_string(step));
                }
                return;
            }
            doing_ = "reading tutorial step " + std::to_string(step);
            if (step_since_ < 6 + opt_.linger) return;
            // Three ways to move on, in order: the close button, the point the tutorial itself
            // names, and otherwise the first of three free points. The last checks for buttons, so
            // that a tap meant only to continue does not press one.
            if (live_button(c, btn::tutorial::close)) {
                tap_button(c, btn::tutorial::close, 2);
            } else if (c.tut_btn_xx != NONE) {
                tap(c.tut_btn_xx, c.tut_btn_yy, 2);
            } else {
                for (Vec2 pt : {Vec2{960, 540}, Vec2{960, 1000}, Vec2{300, 1000}}) {
                    if (!any_button_at(c, pt.x, pt.y)) {
                        tap(pt.x, pt.y, 2);
                        break;
                    }
                }
            }
            // Makes the step count as unseen, so one that is still there after the tap goes
            // through wait, announcement and tap again instead of stalling the run.
            step_since_ = 0;
            seen_step_ = -100;
            return;
        }
        case overlay::mission_fact:
            doing_ = "reading the mission fact";
            // The event goes out at frame 40 and the tap follows after 75, which leaves the fact
            // on screen in between for a listener that takes a picture.
            if (!overlay_announced_ && overlay_since_ >= 40) {
                overlay_announced_ = true;
                ++tally_.facts;
                emit(BotEvent::Type::Fact, "fact-" + mission_tag);
            } else if (overlay_since_ > 75 + opt_.linger) {
                tap(960, 540, 4);
            }
            return;
        case overlay::quiz: {
            // The question has not been chosen yet, so there is nothing to count or to aim at.
            if (c.trivia_answer_spr == NONE) return;
            if (!quiz_answered_) {
                if (!overlay_announced_ && overlay_since_ >= 30) {
                    overlay_announced_ = true;
                    emit(BotEvent::Type::Quiz, "quiz-" + mission_tag);
                } else if (overlay_since_ > 50 + opt_.linger) {
                    doing_ = "answering the quiz";
                    const int n = quiz_answer_count(c.trivia_answer_spr);
                    // Takes the right answer when asked to and when its index is in range.
                    // Otherwise mission and continent spread the choice: mission index 4 on
                    // continent 1 with four answers gives 5 % 4 = 1. With no answers the index is
                    // 0, which avoids dividing by zero.
                    const int k = opt_.quiz_right_first && c.trivia_answer_correct >= 0 && c.trivia_answer_correct < n
                                      ? c.trivia_answer_correct
                                      : (n > 0 ? (c.stage_selected + cont) % n : 0);
                    const QuizCell q = quiz_cell(c.trivia_answer_spr, k);
                    tap(q.x, q.y, 2);
                    quiz_answered_ = true;
                    // Remembered so that the answered event comes 40 frames after the tap, when
                    // the outcome has had time to show.
                    answer_frame_ = overlay_since_;
                    ++tally_.quizzes;
                }
            } else if (!answer_announced_ && overlay_since_ >= answer_frame_ + 40) {
                answer_announced_ = true;
                emit(BotEvent::Type::QuizAnswered,
                     "quiz-" + mission_tag + (opt_.quiz_right_first ? "-right-first" : "-answered"));
            }
            doing_ = "waiting for the quiz to hand over";
            return;
        }
        case overlay::complete:
            if (!overlay_announced_ && overlay_since_ >= 30) {
                overlay_announced_ = true;
                ++tally_.wins;
                // attempt_kind_ still names the mission just finished: the result ended the
                // attempt, but only the start of the next one overwrites the kind.
                ++tally_.won_by_kind[static_cast<std::size_t>(attempt_kind_)];
                emit(BotEvent::Type::MissionWon, std::string("game-") + kind_tag(attempt_kind_) + "-won");
                return;
            }
            if (overlay_since_ < 45 + opt_.linger) return;
            doing_ = "going further";
            ++tally_.further;
            // Index 8 is the ninth and last mission of a continent, so going further from it is
            // also counted as a return to mission select.
            if (c.stage_selected >= 8) ++tally_.to_select;
            tap_button(c, btn::complete::next, 4);
            return;
        case overlay::failed:
            if (!overlay_announced_ && overlay_since_ >= 30) {
                overlay_announced_ = true;
                ++tally_.losses;
                ++tally_.lost_by_kind[static_cast<std::size_t>(attempt_kind_)];
                // From here on further attempts at this kind are played to win.
                lost_once_[static_cast<std::size_t>(attempt_kind_)] = true;
                emit(BotEvent::Type::MissionLost, std::string("game-") + kind_tag(attempt_kind_) + "-lost");
                return;
            }
            if (overlay_since_ < 45 + opt_.linger) return;
            // Recover in turn by replaying and by going back to mission select.
            if (recoveries_++ % 2 == 0) {
                doing_ = "replaying after a loss";
                ++tally_.replays;
                tap_button(c, btn::failed::retry, 4);
            } else {
                doing_ = "back to mission select after a loss";
                ++tally_.to_select;
                tap_button(c, btn::failed::menu, 4);
            }
            return;
        case overlay::pause:
            if (!overlay_announced_ && overlay_since_ >= 20) {
                overlay_announced_ = true;
                emit(BotEvent::Type::Overlay, "overlay-pause");
                return;
            }
            if (overlay_since_ > 30 + opt_.linger) {
                doing_ = "resuming";
                tap_button(c, btn::pause::resume, 4);
            }
            return;
        case overlay::settings:
            if (!overlay_announced_ && overlay_since_ >= 20) {
                overlay_announced_ = true;
                emit(BotEvent::Type::Overlay, "overlay-settings");
                return;
            }
            if (overlay_since_ > 30 + opt_.linger) {
                doing_ = "closing the settings";
                // Set before the press, so the lobby moves on to the database instead of opening
                // the settings a second time.
                seen_settings_ = true;
                tap_button(c, btn::settings::back, 4);
            }
            return;
        case overlay::fact:
            if (!overlay_announced_ && overlay_since_ >= 20) {
                overlay_announced_ = true;
                emit(BotEvent::Type::Overlay, "overlay-database-fact");
                return;
            }
            if (overlay_since_ > 40 + opt_.linger) {
                doing_ = "closing the fact";
                tap(960, 540, 4);
                // This overlay lies over the database screen, whose sequence in decide_screen goes
                // on from phase 3, turning to the next facts.
                screen_phase_ = 3;
            }
            return;
        default: return;
    }
}

void Bot::decide_screen(const oControl& c) {
    // The avatar row glides to the chosen captain on entry; look at it, and press, once it rests.
    if (c.screenA == screen::avatar && std::fabs(c.scroll_xy[0] - c.scroll_xy_to[0]) > 0.5) return;
    // Announced once per visit, after 20 settled frames. A mission is left out because
    // play_mission reports its own start with the kind; its flag is still set and control falls
    // through.
    if (!screen_announced_ && screen_since_ >= 20) {
        screen_announced_ = true;
        if (c.screenA != screen::mission) {
            emit(BotEvent::Type::Screen, std::string("screen-") + screen_name(c.screenA) +
                                             (c.screenA == screen::stageselect ? std::string("-") + continent_info(c.continent).tag : ""));
            return;
        }
    }
    switch (c.screenA) {
        case screen::title:
            if (screen_since_ < 30 + opt_.linger) return;
            doing_ = "pressing play";
            tap_button(c, btn::title::play, 10);
            return;
        case screen::lobby: {
            if (c.player_name.empty() || screen_since_ < 30 + opt_.linger) return;  // the introduction runs over it
            // The lobby is the hub: missions first, then with sightseeing the settings and the
            // database, one per visit, and at last the event that ends the campaign, which done_
            // keeps from being sent twice.
            if (!all_completed(c)) {
                doing_ = "going to the continents";
                tap_button(c, btn::lobby::continents, 10);
            } else if (opt_.sightseeing && !seen_settings_) {
                doing_ = "opening the settings";
                tap_button(c, btn::lobby::settings, 10);
            } else if (opt_.sightseeing && !seen_database_) {
                doing_ = "opening the database";
                tap_button(c, btn::lobby::database, 10);
            } else if (!done_) {
                doing_ = "done";
                done_ = true;
                emit(BotEvent::Type::CampaignDone, "campaign-done");
            }
            return;
        }
        case screen::avatar:
            if (screen_since_ < 20 + opt_.linger) return;
            // The first decision picks and waits 40 frames for the row to glide; the next one
            // confirms. The phase is reset when the screen changes.
            if (screen_phase_ == 0) {
                doing_ = "picking an avatar";
                tap(960 + 576, 540, 40);
                screen_phase_ = 1;
            } else {
                doing_ = "confirming the avatar";
                tap_button(c, btn::avatar::done, 10);
            }
            return;
        case screen::name:
            if (screen_since_ < 20 + opt_.linger) return;
            // An empty name brings the bot back to typing whatever the phase is, so it never
            // confirms without one. Typing, event and confirmation are separate decisions.
            if (screen_phase_ == 0 || c.player_name.empty()) {
                doing_ = "typing the name";
                q_.text(opt_.name);
                q_.wait(20);
                screen_phase_ = 1;
            } else if (screen_phase_ == 1) {
                screen_phase_ = 2;
                emit(BotEvent::Type::Screen, "screen-name-typed");
            } else {
                doing_ = "confirming the name";
                tap_button(c, btn::name::done, 10);
            }
            return;
        case screen::continent: {
            if (screen_since_ < 20 + opt_.linger) return;
            // Card positions come from continent_from, so a tap while the ring still turns would
            // aim at where a card no longer is.
            if (std::fabs(c.continent_to - c.continent_from) > 0.05) {
                doing_ = "waiting for the ring to settle";
                return;
            }
            const int target = first_open_continent(c);
            // Nothing open is left, so the way goes back to the lobby, which decides what comes
            // next.
            if (target == NONE) {
                doing_ = "going home";
                tap_button(c, btn::continent::home, 10);
                return;
            }
            if (c.continent == target) {
                if (screen_phase_ != 1) {
                    // the picture waits until the ring is at rest, not a few units short of it
                    if (std::fabs(c.continent_to - c.continent_from) > 0.004) return;
                    screen_phase_ = 1;
                    emit(BotEvent::Type::Screen, std::string("screen-continent-") + continent_info(target).tag);
                    return;
                }
                doing_ = "entering " + c.continentNames[static_cast<std::size_t>(target)];
                tap(960, kCardY, 10);
                return;
            }
            const double x = card_x(target, c.continent_from);
            doing_ = "turning the ring";
            // A card is tapped directly only when its centre lies more than 200 pixels inside the
            // canvas. One two places left of the middle is at 960 - 768 = 192, so its right-hand
            // neighbour at 1344 is tapped instead and the ring turns step by step.
            if (x > 200 && x < CANVAS_W - 200) tap(x, kCardY, 10);
            else tap(960 + kCardSpacing, kCardY, 10);
            return;
        }
        case screen::stageselect: {
            if (screen_since_ < 20 + opt_.linger) return;
            const StageList& status = c.status_list(c.continent);
            int target = NONE;
            // Finds the first mission marked 1; finished ones are not played again.
            for (int i = 0; i < 9 && target == NONE; ++i)
                if (status[static_cast<std::size_t>(i)] == 1) target = i;
            if (target == NONE) {
                doing_ = "back to the continents";
                tap_button(c, btn::stageselect::back, 10);
                return;
            }
            if (c.stage_selected != target) {
                doing_ = "picking mission " + std::to_string(target + 1);
                const oStage* icon = nullptr;
                visit<oStage>(c, [&](const oStage& s) {
                    // Stage icons number their missions from 1 while target counts from 0.
                    if (s.mission == target + 1) icon = &s;
                });
                if (icon) tap(icon->x, icon->y, 10);
                else q_.wait(2);
                return;
            }
            doing_ = "playing mission " + std::to_string(target + 1);
            tap_button(c, btn::stageselect::play, 10);
            return;
        }
        case screen::database: {
            if (screen_since_ < 20 + opt_.linger) return;
            const SpriteInfo& t = Catalog::global().sprite(spr_database_continents);
            const SpriteInfo& d = Catalog::global().sprite(spr_db);
            // The phases run 0, 1, 5, 2, 3, 6, 7, 8, 9, 4, not in the order of their numbers. Each
            // sets its successor, and the fact overlay sets 3 when it closes, so a new phase has
            // to be linked in at both ends.
            if (screen_phase_ == 0) {
                doing_ = "opening the Asian facts";
                const int n = t.frames;
                const double cw = t.width + 48, ch = t.height + 32;
                const int row_len = std::min(4, n);
                // The centre of the first tile in a centred grid four wide. With six tiles x is
                // 960 - 1.5 * cw, and the integer division 5 / 4 = 1 puts y at 540 - ch / 2; with
                // three tiles it is 960 - cw and 540.
                tap(960 - cw * (row_len - 1) / 2, 540 - ((n - 1) / 4) * ch / 2, 50);
                screen_phase_ = 1;
            } else if (screen_phase_ == 1) {
                screen_phase_ = 5;
                emit(BotEvent::Type::Screen, "screen-database-asia");
            } else if (screen_phase_ == 5) {
                doing_ = "opening a fact";
                tap(960 - 1.5 * d.width, 594 - d.height, 10);
                screen_phase_ = 2;
            } else if (screen_phase_ == 2) {
                screen_phase_ = 3;  // the fact did not open: leave all the same
            } else if (screen_phase_ == 3) {
                doing_ = "turning to the North American facts";
                tap_button(c, 1, 50);
                screen_phase_ = 6;
            } else if (screen_phase_ == 6) {
                screen_phase_ = 7;
                emit(BotEvent::Type::Screen, "screen-database-na");
            } else if (screen_phase_ == 7) {
                doing_ = "turning to the South American facts";
                tap_button(c, 1, 50);
                screen_phase_ = 8;
            } else if (screen_phase_ == 8) {
                screen_phase_ = 9;
                emit(BotEvent::Type::Screen, "screen-database-sa");
            } else if (screen_phase_ == 9) {
                doing_ = "closing the grid";
                tap_button(c, btn::database::back, 40);
                screen_phase_ = 4;
            } else {
                doing_ = "leaving the database";
                // Lets the lobby pass on to its final event when the bot returns there.
                seen_database_ = true;
                tap_button(c, btn::database::back, 10);
            }
            return;
        }
        case screen::mission: play_mission(c); return;
        default: return;
    }
}

void Bot::play_mission(const oControl& c) {
    // A mission screen that is fading or already has a result takes no play.
    if (!in_attempt_) return;
    const int k9 = attempt_kind_;
    if (!start_announced_ && attempt_frames_ >= 10) {
        start_announced_ = true;
        emit(BotEvent::Type::MissionStart, std::string("game-") + kind_tag(k9) + "-start");
        return;
    }
    const int busy = busyness(c, k9);
    // After the first 120 frames each new peak is reported once with its size: counts of 3, 5, 4,
    // 6 send events for 3, 5 and 6. That decision queues no input.
    if (attempt_frames_ > 120 && busy > busiest_) {
        busiest_ = busy;
        emit(BotEvent::Type::MissionBusy, std::string("game-") + kind_tag(k9) + "-busy", busy);
        return;
    }
    // Done once in the bot's life, and not in a mission it means to lose, since that one should
    // simply run out.
    if (opt_.sightseeing && !seen_pause_ && attempt_frames_ > 200 && !losing_) {
        doing_ = "pausing";
        seen_pause_ = true;
        tap_button(c, btn::mission::pause, 4);
        return;
    }
    // Comes after the start and busy events, so a lost mission is reported like the others and
    // just gets no input.
    if (losing_) {
        doing_ = "letting the mission go (losing on purpose)";
        return;
    }
    doing_ = std::string("playing ") + kind_tag(k9);

    auto tap_fire = [&]() {
        const oFire* best = nullptr;
        double bx = 0, by = 0;
        visit<oFire>(c, [&](const oFire& f) {
            double x, y;
            // Takes the first burning fire that can be hit, passing over those covered by a button
            // or by another fire. aim gets no movement here.
            if (best || f.life <= 0 || !aim(c, f, 0, 0, x, y)) return;
            best = &f;
            bx = x;
            by = y;
        });
        if (best) tap(bx, by);
    };

    switch (k9) {
        case 0:
        case 5:
        case 8: tap_fire(); return;
        case 1: {
            // the piece furthest along the belt, into the bin of its colour
            const oTrash* best = nullptr;
            visit<oTrash>(c, [&](const oTrash& t) {
                // Takes only pieces in state 1, not past x = 1600 and at least half grown, so
                // there is still time for the drag.
                if (t.state != 1 || t.x > 1600 || t.scale < 0.5) return;
                if (!best || t.x > best->x) best = &t;
            });
            double x, y;
            // hsp is one frame's movement, which allows for the belt carrying the piece on before
            // the press lands. If the leading piece cannot be hit, this decision queues nothing
            // rather than take another.
            if (!best || !aim(c, *best, best->hsp, 0, x, y)) return;
            const Vec2 b = trash_bin_position(best->trash_kind());
            q_.drag(x, y, b.x, b.y, 8);
            q_.wait(2);
            return;
        }
        case 2: {
            const Instance* target = nullptr;
            double tx = 0, ty = 0;
            visit<oCoral>(c, [&](const oCoral& k) {
                double x, y;
                if (target || !(k.state == oCoral::fresh || k.state == oCoral::endangered)) return;
                // After two taps in a row on one coral it is left alone until something else has
                // been tapped, so a coral that does not respond cannot hold up the rest. One close
                // to the right edge is passed over too.
                if (k.x > CANVAS_W - 120 || (k.id == last_target_ && taps_on_target_ >= 2)) return;
                if (!aim(c, k, k.hsp, 0, x, y)) return;
                target = &k;
                tx = x;
                ty = y;
            });
            // Ships come second: they are looked at only when no coral is worth a tap.
            if (!target) {
                visit<oShip>(c, [&](const oShip& s) {
                    double x, y;
                    if (target || s.state != 1 || s.x > CANVAS_W - 120) return;
                    if (!aim(c, s, s.hsp, 0, x, y)) return;
                    target = &s;
                    tx = x;
                    ty = y;
                });
            }
            if (!target) return;
            // Counts taps in a row on the same id. before_frame sets last_target_ to -1 for a new
            // attempt, so an id from the last one does not carry its count over.
            if (target->id == last_target_) ++taps_on_target_;
            else taps_on_target_ = 1;
            last_target_ = target->id;
            tap(tx, ty, 1);
            return;
        }
        case 3: {
            const auto* on = open_var<std::vector<double>>(c.openVariableA);
            // The size test guards both the list and kAppliances, which is read with the same
            // index.
            if (!on || on->size() != 5) return;
            for (std::size_t i = 0; i < 5; ++i) {
                if ((*on)[i] != 0) {
                    tap(kAppliances[i].x, kAppliances[i].y, 1);
                    return;
                }
            }
            return;
        }
        case 4: {
            const auto* running = open_var<std::vector<double>>(c.openVariableB);
            if (running && running->size() == 3) {
                for (int i = 0; i < 3; ++i) {
                    // A running chute with a game object over its tap point is skipped, since the
                    // object might take the press. Chutes come before clouds.
                    if ((*running)[static_cast<std::size_t>(i)] != 0 && !c.world.at_point(Kind::oGame, chute_x(i), kChuteY)) {
                        tap(chute_x(i), kChuteY, 1);
                        return;
                    }
                }
            }
            const oGame* best = nullptr;
            double bx = 0, by = 0;
            visit<oGame>(c, [&](const oGame& g) {
                double x, y;
                if (best || g.type != oGame::TYPE_CLOUD || g.clicks <= 0) return;
                // Clouds are taken to cover a tenth of the remaining way each frame: at 500 on the
                // way to 700 the aim allows for 20 pixels.
                if (!aim(c, g, (g.xTo - g.x) * 0.1, (g.yTo - g.y) * 0.1, x, y)) return;
                best = &g;
                bx = x;
                by = y;
            });
            if (best) tap(bx, by, 1);
            return;
        }
        case 6: {
            const auto* spots = open_var<std::vector<double>>(c.openVariableA);
            if (!spots || spots->size() != 12) return;
            for (std::size_t i = 0; i < 12; ++i) {
                // Planting comes before everything else: crops are tapped only once no spot reads
                // NONE. One drag is queued at a time, so the next decision reads the spots afresh.
                if ((*spots)[i] == NONE) {
                    q_.drag(kSeedPile.x, kSeedPile.y, kMangroveSpots[i].x, kMangroveSpots[i].y, 8);
                    q_.wait(2);
                    return;
                }
            }
            const oGame* best = nullptr;
            double bx = 0, by = 0;
            visit<oGame>(c, [&](const oGame& g) {
                double x, y;
                if (best || g.type != oGame::TYPE_CROP || g.clicks <= 0 || !aim(c, g, 0, 0, x, y)) return;
                best = &g;
                bx = x;
                by = y;
            });
            if (best) tap(bx, by, 1);
            return;
        }
        case 7: {
            const auto* points = open_var<std::vector<Vec2>>(c.openVariableA);
            const auto* states = open_var<std::vector<double>>(c.openVariableB);
            // The two lists run in parallel, the place in one and its state in the other, so lists
            // of different length are not touched.
            if (!points || !states || points->size() != states->size()) return;
            for (std::size_t i = 0; i < states->size(); ++i) {
                if ((*states)[i] == NONE) {
                    q_.drag(kBrickPile.x, kBrickPile.y, (*points)[i].x, (*points)[i].y, 8);
                    q_.wait(2);
                    return;
                }
            }
            // A second pass, so every gap gets its brick before any entry at 1 or more is tapped.
            for (std::size_t i = 0; i < states->size(); ++i) {
                if ((*states)[i] >= 1) {
                    tap((*points)[i].x, (*points)[i].y, 1);
                    return;
                }
            }
            return;
        }
        default: return;
    }
}

}  // namespace eco
