#pragma once
// Play without a mouse or a finger: a pointer moved by keys, a stick or a d-pad; a ring that
// jumps between what can be pressed; one-switch scanning. Written once for every backend, and
// all of it ends in the one pointer the game reads, so no rule can tell it from a mouse.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"

namespace eco {

class oControl;

// What can be pressed, as the screens, overlays and missions offer it.
enum class TargetKind : int {
    Button, Icon, Avatar, Card, Tile, Fact, Field, Next, Answer, Anywhere, Slider, Box,
    Fire, Trash, Bin, Coral, Ship, Appliance, Cloud, Chute, Crop, Spot, Pile, Gap, Brick,
    Count
};
const char* target_kind_name(TargetKind k);

struct PressTarget {
    TargetKind kind = TargetKind::Button;
    int index = 0;        // instance id, or the place's number among its kind
    double x = 0, y = 0;  // where a press lands on it
    double r = 60;        // about how big it looks, for the ring
    double half_w = 0, half_h = 0;  // a box's half sides, for a ring that hugs a wide button; 0: a circle
    bool operator==(const PressTarget& o) const { return kind == o.kind && index == o.index; }
};

// Kept in a small file of its own beside the save: the save file stays as it is.
struct AccessOptions {
    double scan_seconds = 0;  // one-switch scanning: the ring's pace; 0 is off
    bool reduced_motion = false;
    static constexpr double kScanMin = 0.8, kScanMax = 3;
};
inline constexpr const char* kOptionsFile = "options.json";
// Missing or broken files give the defaults; a pace outside the range is brought into it.
AccessOptions parse_access_options(std::string_view text);
std::string access_options_json(const AccessOptions& o);
AccessOptions read_access_options(Platform& p);
bool write_access_options(Platform& p, const AccessOptions& o);

// Offers something to press this frame, for the keys' ring and the switch.
void offer_target(oControl& c, TargetKind k, int index, double x, double y, double r);
// The same for a box (a sign, a card), which the ring then hugs.
void offer_box(oControl& c, TargetKind k, int index, double x, double y, double half_w, double half_h);
// An entity, by its collision area, aimed where it will be next frame after moving (dx, dy).
struct Instance;
void offer_instance(oControl& c, TargetKind k, const Instance& inst, double dx = 0, double dy = 0);

class KeyPointer {
public:
    // Pointer speed in canvas units a frame: it starts slow for aiming and speeds up while held.
    static constexpr double kStartSpeed = 4, kTopSpeed = 30, kSpeedUp = 0.75;
    static constexpr double kDeadZone = 0.25;  // of a stick's travel

    // Head of the frame: turns the platform's input into what the game reads. True when the
    // player asked for the pause menu (Escape, a pad's start), which the controller opens.
    bool begin_frame(oControl& c, const InputState& raw, InputState& view);
    // A screen, overlay or mission offers something to press this frame.
    void offer(const PressTarget& t) { offered_.push_back(t); }
    // What is offered from here on belongs to the overlay.
    void begin_overlay() { overlay_from_ = offered_.size(); }
    // After the overlay: gathers the buttons, keeps the list for the next frame and draws.
    void end_frame(oControl& c);

    void set_options(const AccessOptions& o);
    const AccessOptions& options() const { return options_; }
    bool scanning() const { return options_.scan_seconds > 0; }

    bool shown() const { return shown_; }
    double x() const { return x_; }
    double y() const { return y_; }
    bool carrying() const { return sticky_; }
    // A press went down on the last frame and has not yet come up or been kept down.
    bool pressing() const { return check_hold_; }
    // The ring's target in the list of the last frame, or null.
    const PressTarget* ring() const;
    const std::vector<PressTarget>& targets() const { return targets_; }
    // Where Tab (or, back, Shift+Tab) would take the ring on the next frame.
    std::optional<PressTarget> next_target(bool back = false) const;

private:
    void jump(bool back);
    void press_key(oControl& c, InputState& view);
    bool holding(const oControl& c) const;
    void draw(oControl& c);

    AccessOptions options_;
    std::vector<PressTarget> offered_, targets_;
    bool shown_ = false;
    double x_ = 960, y_ = 540;
    int held_frames_ = 0;
    double last_dx_ = 0, last_dy_ = 0;
    bool has_ring_ = false;
    PressTarget ring_;
    std::vector<PressTarget> visited_, history_;
    std::size_t overlay_from_ = 0;
    int layer_ = -1;            // screen and overlay the list was made for
    bool sticky_ = false;       // the main button stays down: something is carried
    bool check_hold_ = false;   // a press just went down: up again unless it picked something up
    long long scan_frames_ = 0;  // since the ring last stepped by itself
};

}  // namespace eco
