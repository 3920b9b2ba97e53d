#pragma once
// What every renderer builds alike from the game's draws, so the window and the browser cannot
// drift apart: shapes as triangle fans and text as glyph quads placed on the render target.
// A backend only turns these into its own calls.
#include <string_view>
#include <vector>

#include "core/text_engine.h"
#include "base/types.h"
#include "base/platform.h"

namespace eco {

// Canvas units to the target's pixels: origin + canvas * scale.
struct TargetFit {
    double scale = 1, x = 0, y = 0;
};

// A rounded rectangle as a fan (the centre first, then the rim, closed); the corners' radius is
// at most half of either side.
std::vector<Vec2> roundrect_fan(double x1, double y1, double x2, double y2, double radius);
// A circle as a fan, with as many rim points as its size on the target needs (16 to 96).
std::vector<Vec2> circle_fan(double x, double y, double r, double target_scale);

// One glyph of a text, its corners on the target (top-left, top-right, bottom-right,
// bottom-left before turning and mirroring) and its texels on its page, 0 to 1.
struct PlacedGlyph {
    int page = 0;
    double x[4], y[4];
    float u[4], v[4];
};

// Lays out a text as the game draws it: aligned, wrapped, scaled, mirrored by a negative scale
// and turned about (x, y). Unturned lines start on whole pixels, so glyphs rasterised at the
// size shown stay sharp. Glyph pages may grow while this runs; the texels are those of the
// pages after it.
void place_text(TextEngine& engine, const TargetFit& fit, const TextStyle& style, double x, double y,
                std::string_view text, double xs, double ys, double angle, double sep, double width,
                std::vector<PlacedGlyph>& out);

}  // namespace eco
