#include <cmath>

#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"

namespace eco {

namespace {

constexpr double kDrag = 0.5;       // a dragged channel closes half the gap to the pointer per frame
constexpr double kDecay = 0.1;      // a free channel loses a tenth of its speed per frame
constexpr double kBoundPull = 0.5;  // half of any overshoot is taken back per frame

constexpr double kAvatarR = 240;
constexpr double kAvatarGap = 2 * kAvatarR + 96;
constexpr double kRowY = 540;
constexpr double kFlickSpeed = 15;

}  // namespace

void init_scrolling(oControl& c) {
    c.scroll_selected = NONE;
    c.scroll_xy.fill(0);
    c.scroll_xy_speed.fill(0);
    c.scroll_xy_from.fill(0);
    c.scroll_xy_to.fill(0);
    c.scroll_xy_min.fill(0);
    c.scroll_xy_max.fill(0);
}

void step_scrolling(oControl& c) {
    const int s = c.scroll_selected;
    if (s >= 0 && s < 4) {
        const double coord = (s % 2 == 0) ? c.mx() : c.my();
        const auto k = static_cast<std::size_t>(s);
        if (c.pressed()) c.scroll_xy_from[k] = coord;
        if (c.held()) c.scroll_xy_to[k] = coord;
        else c.scroll_selected = NONE;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        double& v = c.scroll_xy_speed[i];
        if (c.held() && static_cast<int>(i) == s) v = (c.scroll_xy_to[i] - c.scroll_xy_from[i]) * kDrag;
        else v -= v * kDecay;
        c.scroll_xy_from[i] += v;
        double& p = c.scroll_xy[i];
        p += v;
        if (p < c.scroll_xy_min[i]) p += (c.scroll_xy_min[i] - p) * kBoundPull;
        if (p > c.scroll_xy_max[i]) p -= (p - c.scroll_xy_max[i]) * kBoundPull;
    }
}

bool screen_avatar(oControl& c) {
    const int n = static_cast<int>(c.player_avatar_scale.size());
    const SpriteInfo& bg = Catalog::global().sprite(spr_bg_creation);
    const double k = CANVAS_W / bg.width;
    c.gfx.sprite_ext(spr_bg_creation, 0, 0, 0, k, k, 0, c_white, 1);

    if (c.scroll_selected == NONE) {
        c.scroll_xy_min[0] = -(n - 1) * kAvatarGap;
        c.scroll_xy_to[0] = -c.player_avatar * kAvatarGap;
        c.scroll_xy[0] = ease_toward(c.scroll_xy[0], c.scroll_xy_to[0], 0.1);
        // What speed is left from the drag turns into at most one step, then the row snaps.
        if (std::fabs(c.scroll_xy_speed[0]) > kFlickSpeed) c.player_avatar += c.scroll_xy_speed[0] < 0 ? 1 : -1;
        c.scroll_xy_speed[0] = 0;
    } else {
        // Signed, not the magnitude: past the first avatar the row sits right of 0, and that is
        // still avatar 0 rather than the one on the other side.
        c.player_avatar = static_cast<int>(round_half_even(-c.scroll_xy[0] / kAvatarGap));
    }
    c.player_avatar = static_cast<int>(clamp(c.player_avatar, 0, n - 1));

    int hovered = NONE;
    for (int i = 0; i < n; ++i) {
        const double x = 960 + c.scroll_xy[0] + i * kAvatarGap;
        double& s = c.player_avatar_scale[static_cast<std::size_t>(i)];
        c.gfx.sprite_ext(spr_avatar_player, i, x, kRowY, s, s, 0, c_white, 1);
        s = ease_toward(s, i == c.player_avatar ? 1.0 : 0.9, 0.2);
        if (point_distance(c.mx(), c.my(), x, kRowY) <= kAvatarR) hovered = i;
        if (x > 0 && x < CANVAS_W) offer_target(c, TargetKind::Avatar, i, x, kRowY, kAvatarR);
    }

    if (c.entry_frame()) create_button(c, 960, 918, "", btn::avatar::done, spr_btn_correct);

    if (c.pressed() && c.screen_input_ok()) {
        if (hovered_button_id(c) == btn::avatar::done) {
            c.screenA_to = screen::name;
        } else if (hovered != NONE && hovered != c.player_avatar) {
            c.player_avatar = hovered;
        } else {
            c.scroll_selected = 0;
        }
    }
    return true;
}

}  // namespace eco
