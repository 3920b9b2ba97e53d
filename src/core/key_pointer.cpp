/*
 * Rewrites each frame's raw input into a view where keys, a pad or a single switch act as the main
 * mouse button and its position. begin_frame steers by the target list that end_frame built on the
 * frame before; between the two, screens and overlays offer targets for the next list. A press
 * spans two frames: press_key puts the button down and sets check_hold_, and the next begin_frame
 * asks holding() whether to release it or keep it down as sticky_. The free functions load and
 * store the access options and shape the offers.
 */
#include "core/key_pointer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/button.h"
#include "core/control.h"

namespace eco {

namespace {

constexpr const char* kTargetNames[] = {"button", "icon",   "avatar", "card",  "tile",  "fact",  "field",
                                        "next",   "answer", "anywhere", "slider", "box", "fire",  "trash",
                                        "bin",    "coral",  "ship",   "appliance", "cloud", "chute", "crop",
                                        "spot",   "pile",   "gap",    "brick"};
// Catches a missing name but not a wrong order: the names must follow TargetKind's order, as the
// enum value is the index.
static_assert(std::size(kTargetNames) == static_cast<std::size_t>(TargetKind::Count));

// Either flag counts, so a key steers from the very frame it goes down.
bool key_down(const InputState& in, Key k) {
    const auto i = static_cast<std::size_t>(k);
    return in.key_pressed[i] || in.key_held[i];
}
bool key_hit(const InputState& in, Key k) { return in.key_pressed[static_cast<std::size_t>(k)]; }

// Squared distance is enough for comparing which target is nearer, and needs no root.
double dist2(double ax, double ay, double bx, double by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

// PressTarget equality looks at kind and index only, so a target that has moved since it was
// stored is still found.
bool contains(const std::vector<PressTarget>& v, const PressTarget& t) {
    return std::find(v.begin(), v.end(), t) != v.end();
}

}  // namespace

const char* target_kind_name(TargetKind k) {
    const auto i = static_cast<std::size_t>(k);
    // Count, or a negative value that the cast turns into a huge index, gives "?" instead of
    // reading past the table.
    return i < std::size(kTargetNames) ? kTargetNames[i] : "?";
}

AccessOptions parse_access_options(std::string_view text) {
    AccessOptions o;
    // With exceptions off, broken text gives a discarded value; that is not an object, so the
    // defaults come back.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return o;
    if (const auto it = j.find("scan_seconds"); it != j.end() && it->is_number()) {
        const double s = it->get<double>();
        // Zero, negative and non-finite paces leave scanning off rather than being raised to the
        // minimum. Others are clamped: 0.2 becomes 0.8 and 10 becomes 3.
        if (std::isfinite(s) && s > 0) o.scan_seconds = std::clamp(s, AccessOptions::kScanMin, AccessOptions::kScanMax);
    }
    if (const auto it = j.find("reduced_motion"); it != j.end() && it->is_boolean()) o.reduced_motion = it->get<bool>();
    return o;
}

std::string access_options_json(const AccessOptions& o) {
    nlohmann::json j;
    j["scan_seconds"] = o.scan_seconds;
    j["reduced_motion"] = o.reduced_motion;
    return j.dump();
}

AccessOptions read_access_options(Platform& p) {
    std::string text;
    if (p.file_read(kOptionsFile, text, 4096) != ReadStatus::Ok) return {};
    return parse_access_options(text);
}

bool write_access_options(Platform& p, const AccessOptions& o) { return p.file_write(kOptionsFile, access_options_json(o)); }

void offer_target(oControl& c, TargetKind k, int index, double x, double y, double r) {
    PressTarget t;
    t.kind = k;
    t.index = index;
    t.x = x;
    t.y = y;
    t.r = r;
    c.keyptr.offer(t);
}

void offer_box(oControl& c, TargetKind k, int index, double x, double y, double half_w, double half_h) {
    PressTarget t;
    t.kind = k;
    t.index = index;
    t.x = x;
    t.y = y;
    // The longer half side, so code that reads only r still gets a size that covers the box.
    t.r = std::max(half_w, half_h);
    t.half_w = half_w;
    t.half_h = half_h;
    c.keyptr.offer(t);
}

// Aims at the middle of the collision bounds, not at the instance's x and y, which may lie
// elsewhere on the picture. Bounds of 100 to 180 by 40 to 80 give (140, 60) and r 40. The instance
// id serves as index, so the ring stays on the same entity while it moves.
void offer_instance(oControl& c, TargetKind k, const Instance& inst, double dx, double dy) {
    const Rect b = inst.bbox();
    offer_target(c, k, inst.id, (b.left + b.right) / 2 + dx, (b.top + b.bottom) / 2 + dy,
                 std::max(b.right - b.left, b.bottom - b.top) / 2);
}

void KeyPointer::set_options(const AccessOptions& o) {
    options_ = o;
    // A new pace counts from zero, not from frames gathered under the old one. Turning scanning
    // off leaves the pointer shown until the mouse or a finger moves.
    scan_frames_ = 0;
    if (scanning()) shown_ = true;
}

// ring_ is a copy from an earlier frame; looking it up again gives the target's present position,
// or null once it is no longer offered. The result points into targets_, so it lasts only until
// end_frame rebuilds the list.
const PressTarget* KeyPointer::ring() const {
    if (!has_ring_) return nullptr;
    const auto it = std::find(targets_.begin(), targets_.end(), ring_);
    return it == targets_.end() ? nullptr : &*it;
}

bool KeyPointer::holding(const oControl& c) const {
    // what a drag carries: a trash piece, a seed or brick, a volume knob, the avatar row
    return c.trash_selected != NONE || c.holdA || c.setting_selected != NONE || c.scroll_selected != NONE;
}

// Works out a jump without making it. Going back takes the newest history entry still on the list,
// and falls through to the nearest-first search when none is left.
std::optional<PressTarget> KeyPointer::next_target(bool back) const {
    if (targets_.empty()) return std::nullopt;
    if (back)
        for (auto it = history_.rbegin(); it != history_.rend(); ++it)
            if (contains(targets_, *it)) return *it;
    // nearest first: the closest one not yet visited in this round, else the closest of a new round
    const PressTarget* best = nullptr;
    // Round 0 skips the ring and everything visited; round 1 skips only the ring. With A, B and C
    // all visited and the ring on C, round 0 finds nothing and round 1 takes the nearer of A and
    // B. On equal distance the target listed first stays.
    for (int round = 0; round < 2 && !best; ++round) {
        for (const PressTarget& t : targets_) {
            if ((has_ring_ && t == ring_) || (round == 0 && contains(visited_, t))) continue;
            if (!best || dist2(t.x, t.y, x_, y_) < dist2(best->x, best->y, x_, y_)) best = &t;
        }
    }
    if (!best) return has_ring_ ? ring_ : targets_.front();  // the only target there is
    return *best;
}

void KeyPointer::jump(bool back) {
    const std::optional<PressTarget> next = next_target(back);
    if (!next) return;
    if (back) {
        // Entries above the chosen one are targets no longer offered, so they go too. When the
        // choice did not come from the history, this empties it.
        while (!history_.empty()) {
            const PressTarget t = history_.back();
            history_.pop_back();
            if (t == *next) break;
        }
    } else {
        if (has_ring_ && *next == ring_) return;
        if (contains(visited_, *next)) visited_.clear();  // every one visited: a new round
        if (has_ring_) history_.push_back(ring_);
    }
    ring_ = *next;
    has_ring_ = true;
    // Going back can land on a target already visited in this round; it must not be listed twice.
    if (!contains(visited_, ring_)) visited_.push_back(ring_);
}

// Works as a toggle: a press while carrying only lets go, and any other press goes down to be
// judged on the next frame. If the view already holds a release this frame, the press is dropped,
// so the game never gets both at once.
void KeyPointer::press_key(oControl&, InputState& view) {
    if (sticky_) {
        sticky_ = false;
        view.released[0] = true;
    } else if (!view.released[0]) {
        view.pressed[0] = true;
        check_hold_ = true;
    }
}

bool KeyPointer::begin_frame(oControl& c, const InputState& raw, InputState& view) {
    // Starting from a copy lets the early returns below pass the real mouse through unchanged.
    view = raw;
    const bool dev = c.devmode;
    const bool typing = c.is_typing && c.screenA == screen::name;
    bool pause = false;

    // The keys a desktop player expects. Developer builds keep Escape for their own use.
    if (!dev && key_hit(raw, Key::F11)) {
        c.fullscreen = !c.platform.is_fullscreen();
        c.platform.set_fullscreen(c.fullscreen);
    }
    if (!dev && (key_hit(raw, Key::Escape) || key_hit(raw, Key::PadStart))) {
        // Escape in fullscreen both leaves fullscreen and asks for the pause menu; a pad's start
        // only asks for the menu.
        if (key_hit(raw, Key::Escape) && c.platform.is_fullscreen()) {
            c.fullscreen = false;
            c.platform.set_fullscreen(false);
        }
        pause = true;
    }

    // a new screen or overlay: a new round of targets
    const int layer = c.screenA * 100 + (c.screenB + 10);
    // The number is distinct for each pair while screenB + 10 stays within 0 to 99: screen 3 with
    // overlay 12 gives 322. x_ and y_ are kept, so the first jump on a new layer goes to the
    // target nearest the old pointer.
    if (layer != layer_) {
        layer_ = layer;
        visited_.clear();
        history_.clear();
        has_ring_ = false;
    }

    auto any_key = [&] {
        for (std::size_t i = 0; i < raw.key_pressed.size(); ++i)
            if (raw.key_pressed[i]) return true;
        return false;
    };

    if (scanning()) {
        // one switch: every key, button, click or tap is the same press, where the ring rests
        shown_ = true;
        const bool hit = any_key() || raw.pressed[0] || raw.pressed[1] || raw.pressed[2];
        // The real buttons are wiped, since a click anywhere must count only as the switch and not
        // land where the mouse is.
        view.pressed.fill(false);
        view.released.fill(false);
        view.held.fill(false);
        // Read again each frame, so the pointer follows a target that moves.
        if (const PressTarget* t = ring()) {
            x_ = t->x;
            y_ = t->y;
        } else {
            has_ring_ = false;
        }
        // The game has had one frame to answer the press, so holding() now tells a pick-up from a
        // click. This runs before a new hit is handled, because press_key depends on sticky_ and
        // the release set here.
        if (check_hold_) {
            check_hold_ = false;
            if (holding(c)) sticky_ = true;
            else view.released[0] = true;
        }
        // A press restarts the wait, giving the player a full interval before the ring moves on.
        // Without a ring the scan steps at once; with one it waits scan_seconds * FPS frames, so
        // 1.5 seconds at an FPS of 60 would be 90.
        if (hit) {
            press_key(c, view);
            scan_frames_ = 0;
        } else if (!has_ring_ || ++scan_frames_ >= static_cast<long long>(std::lround(options_.scan_seconds * FPS))) {
            const bool had = has_ring_;
            jump(false);
            if (has_ring_ || had) scan_frames_ = 0;
            if (const PressTarget* t = ring()) {
                x_ = t->x;
                y_ = t->y;
            }
        }
        // check_hold_ covers the frame of the press itself, sticky_ the frames of carrying after
        // it.
        view.held[0] = sticky_ || check_hold_;
        view.mouse_x = x_;
        view.mouse_y = y_;
        return pause;
    }

    // the mouse or a finger again: the keys' pointer goes, and lets go of what it carried
    if (raw.pointer_moved) {
        shown_ = false;
        sticky_ = check_hold_ = false;
        has_ring_ = false;
        held_frames_ = 0;
        return pause;
    }

    // In devmode the arrow keys do not steer, while letters and the pad still do. During name
    // entry A, D, W, S and Space are left to the text.
    const bool arrows = !dev;
    double dx = 0, dy = 0;
    if ((arrows && key_down(raw, Key::Left)) || (!typing && key_down(raw, Key::A)) || key_down(raw, Key::PadLeft)) dx -= 1;
    if ((arrows && key_down(raw, Key::Right)) || (!typing && key_down(raw, Key::D)) || key_down(raw, Key::PadRight)) dx += 1;
    if ((arrows && key_down(raw, Key::Up)) || (!typing && key_down(raw, Key::W)) || key_down(raw, Key::PadUp)) dy -= 1;
    if ((arrows && key_down(raw, Key::Down)) || (!typing && key_down(raw, Key::S)) || key_down(raw, Key::PadDown)) dy += 1;
    double mag = 1;
    if (dx == 0 && dy == 0) {
        const double s = std::hypot(raw.stick_x, raw.stick_y);
        // The stick counts only when no key gives a direction. A stick at (0.4, 0.3) has length
        // 0.5, so the direction is (0.8, 0.6) and the speed factor 0.25 / 0.75, a third. The cap
        // at 1 is for corners, where the length can exceed 1.
        if (s > kDeadZone) {
            // past the dead zone the stick's tilt sets the speed, from nothing to full
            mag = std::min(1.0, (s - kDeadZone) / (1 - kDeadZone));
            dx = raw.stick_x / s;
            dy = raw.stick_y / s;
        }
    } else if (dx != 0 && dy != 0) {
        // Keeps a diagonal at length 1, so it is no faster than a straight move.
        dx *= std::sqrt(0.5);
        dy *= std::sqrt(0.5);
    }
    const bool move = dx != 0 || dy != 0;
    const bool tab = key_hit(raw, Key::Tab) || key_hit(raw, Key::PadRightShoulder);
    const bool back = key_hit(raw, Key::TabBack) || key_hit(raw, Key::PadLeftShoulder);
    const bool main = key_hit(raw, Key::Enter) || (!typing && key_hit(raw, Key::Space)) || key_hit(raw, Key::PadA);

    bool woke = false;
    // A hidden pointer wakes where the mouse was last, brought inside the canvas. Any other input
    // leaves the view as the raw copy.
    if (!shown_) {
        if (!(move || tab || back || main)) return pause;
        shown_ = woke = true;
        x_ = std::clamp(raw.mouse_x, 0.0, static_cast<double>(CANVAS_W));
        y_ = std::clamp(raw.mouse_y, 0.0, static_cast<double>(CANVAS_H));
        held_frames_ = 0;
    }

    if (move && (dx != last_dx_ || dy != last_dy_)) held_frames_ = 0;  // a turn starts slow, for aiming
    last_dx_ = dx;
    last_dy_ = dy;
    if (move) {
        // Ten frames of holding give 4 + 7.5 = 11.5 units; the cap of 30 is met when held_frames_
        // reaches 35. Tilt scales the result after the cap, so a half-tilted stick tops out lower.
        const double speed = std::min(kTopSpeed, kStartSpeed + kSpeedUp * held_frames_) * mag;
        ++held_frames_;
        x_ = std::clamp(x_ + dx * speed, 0.0, static_cast<double>(CANVAS_W));
        y_ = std::clamp(y_ + dy * speed, 0.0, static_cast<double>(CANVAS_H));
        // Free movement ends the round, so the next Tab starts from the target nearest the new
        // spot.
        has_ring_ = false;
        visited_.clear();
        history_.clear();
    } else {
        held_frames_ = 0;
        // the first press of a hidden pointer only shows it, on the nearest thing to press
        if (tab || back || (woke && main)) jump(back);
        if (const PressTarget* t = ring()) {
            x_ = t->x;
            y_ = t->y;
        } else {
            has_ring_ = false;
        }
    }

    // The main button now belongs to the keys alone; the other mouse buttons keep their raw state.
    view.pressed[0] = view.released[0] = false;
    if (check_hold_) {
        check_hold_ = false;
        if (holding(c)) sticky_ = true;
        else view.released[0] = true;  // a click: up again on the frame after it went down
    }
    if (main && !woke) press_key(c, view);
    view.held[0] = sticky_ || check_hold_;
    view.mouse_x = x_;
    view.mouse_y = y_;
    return pause;
}

void KeyPointer::end_frame(oControl& c) {
    targets_.clear();
    const bool overlay = c.screenB != NONE;
    // nothing takes a press during a fade or an overlay's first quarter second
    if (c.loading == 0 && !(overlay && c.counterB != 0)) {
        // With overlay_from_ at 5 and 8 offers, the screen owns 0 to 4 and the overlay 5 to 7.
        // begin_overlay must be called each frame after the screen's offers, even with no overlay
        // up: overlay_from_ starts at 0, which would leave the screen's share empty.
        const auto first = offered_.begin() + static_cast<std::ptrdiff_t>(std::min(overlay_from_, offered_.size()));
        targets_.assign(overlay ? first : offered_.begin(), overlay ? offered_.end() : first);
        c.world.each<oButton>([&](oButton& b) {
            // A screenLevel of 9 or more marks an overlay's button, so buttons under an overlay
            // are left out, and so are states 0 and 4.
            if (b.state == 0 || b.state == 4 || (overlay && b.screenLevel < 9) || (!overlay && b.screenLevel >= 9)) return;
            const Rect r = b.bbox();
            PressTarget t;
            t.kind = TargetKind::Button;
            t.index = b.id;
            t.x = (r.left + r.right) / 2;
            t.y = (r.top + r.bottom) / 2;
            t.r = std::max(r.right - r.left, r.bottom - r.top) / 2;
            t.half_w = (r.right - r.left) / 2;
            t.half_h = (r.bottom - r.top) / 2;
            // The press will land on the centre, so a button whose own area does not hold that
            // point is not offered.
            if (b.contains(t.x, t.y)) targets_.push_back(t);
        });
    }
    // Cleared outside the test above, so offers made during a fade never reach a later frame's
    // list.
    offered_.clear();
    overlay_from_ = 0;
    if (shown_) draw(c);
}

void KeyPointer::draw(oControl& c) {
    if (const PressTarget* t = ring()) {
        // a ring that shows on light and dark alike: a thick yellow band between two black edges;
        // a wide button gets a rounded box around it, anything else a circle
        const Color yellow = rgb(0xFFD400);
        // Half sides of 120 and 40 give a box; 50 and 40 are within the 1.4 ratio and give a
        // circle. Targets from offer_target have no half sides, so they get the circle too.
        const bool box = t->half_w > 0 && t->half_h > 0 && std::max(t->half_w, t->half_h) > 1.4 * std::min(t->half_w, t->half_h);
        auto band = [&](double grow, Color col, double alpha) {
            if (box) {
                const double w = t->half_w + 10 + grow, h = t->half_h + 10 + grow;
                const double round = std::max(4.0, std::min(t->half_h, 30.0) + grow);
                c.platform.draw_roundrect(t->x - w, t->y - h, t->x + w, t->y + h, round, col, alpha, true);
            } else {
                // The circle stands 14 units off the target but is kept readable: r 60 gives 74,
                // while r 20 gives 34 and is raised to 44.
                c.platform.draw_circle(t->x, t->y, std::clamp(t->r + 14, 44.0, 260.0) + grow, col, alpha, true);
            }
        };
        for (int i = 0; i < 3; ++i) band(i - 3, c_black, 0.85);
        for (int i = 0; i < 12; ++i) band(i, yellow, 1);
        for (int i = 0; i < 3; ++i) band(12 + i, c_black, 0.85);
    }
    // an arrow with its tip on the point, outlined so it shows on any background
    static constexpr Vec2 kArrow[] = {{0, 0}, {0, 34}, {9, 26}, {16, 40}, {22, 37}, {15, 24}, {26, 24}};
    constexpr int n = static_cast<int>(std::size(kArrow));
    constexpr double kSize = 1.8, kEdge = 4;
    // The outer arrow is 1.2 times larger and shifted up and left by 4 and 6 units, so a black
    // edge shows round the tip as well. The points form a fan that shares the first one, so the
    // tip must stay first in kArrow.
    Vec2 outer[n], inner[n];
    for (int i = 0; i < n; ++i) {
        outer[i] = {x_ + kArrow[i].x * kSize * 1.2 - kEdge, y_ + kArrow[i].y * kSize * 1.2 - 1.5 * kEdge};
        inner[i] = {x_ + kArrow[i].x * kSize, y_ + kArrow[i].y * kSize};
    }
    // Black goes first, as the white arrow must cover its middle.
    c.platform.draw_triangle_fan(outer, n, c_black, 1);
    c.platform.draw_triangle_fan(inner, n, c_white, 1);
}

}  // namespace eco
