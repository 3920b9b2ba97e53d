#pragma once
// One frame's draws as every backend gets them. The game's draw calls are turned into this list
// once, by shared code (platform_base.cpp): shapes as triangle fans and rims, text as glyph
// quads laid out on the target, pictures resolved to their texture, its part and where it goes.
// Each command carries its look (what the comparison of frames sees) and what the frame planner
// needs to know of it. A backend only executes the commands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/types.h"
#include "platform/damage.h"
#include "platform/drawing.h"

namespace eco {

// A draw call as the game made it; tests read them back from the headless platform.
struct DrawCall {
    enum class Type { Sprite, SpritePart, Rect, RoundRect, Circle, Fan, Text } type = Type::Sprite;
    int sprite = -1, frame = 0;
    double x = 0, y = 0, x2 = 0, y2 = 0, xscale = 1, yscale = 1, angle = 0, alpha = 1;
    Color color{};
    std::string text;
    int points = 0;
    void set_box(double a, double b, double c, double d, Color col, double al) {
        x = a;
        y = b;
        x2 = c;
        y2 = d;
        color = col;
        alpha = al;
    }
    void set_placed(double px, double py, double xs, double ys, double a, Color col, double al) {
        set_box(px, py, x2, y2, col, al);
        xscale = xs;
        yscale = ys;
        angle = a;
    }
};

// What the list is drawn into.
struct DrawTarget {
    TargetFit fit;  // canvas units to the target's pixels
    // Pictures and rectangles as textured quads in canvas units, the target scaling them (WebGL);
    // else pictures are copies placed in the target's pixels (SDL's renderer).
    bool quads = false;
};

// A picture frame as a backend holds it, told by the backend.
struct PictureSource {
    std::intptr_t tex = 0;   // the backend's own handle
    bool ready = true;       // there to be drawn (a browser's picture may be on its way)
    bool opaque = false;     // no see-through pixel
    bool shared = false;     // on an atlas page, shared with see-through frames
    double left = 0, top = 0, w = 0, h = 0;  // the part of the frame it holds, in frame units
    int sx = 0, sy = 0, sw = 0, sh = 0;      // where, in the texture's pixels (sw 0: all of it)
    double kx = 1, ky = 1;                   // texture pixels per canvas unit
    double u = 0, v = 0, uw = 1, vh = 1;     // the same part, 0 to 1
};

struct PictureDraw {
    int sprite = 0, frame = 0;
    PictureSource src;
    // copies: the texture's rectangle, where it goes in target pixels, turned about centre
    int sx = 0, sy = 0, sw = 0, sh = 0;
    float dx = 0, dy = 0, dw = 0, dh = 0;
    float cx = 0, cy = 0;
    double angle = 0;
    bool flip_x = false, flip_y = false;
    bool part = false;   // a part of the frame: copied unturned
    bool exact = false;  // pixel for pixel: copied unfiltered
    // quads: corners in canvas units (top-left, top-right, bottom-right, bottom-left) and texels
    float qx[4] = {}, qy[4] = {};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct TextDraw {
    TextStyle style;
    double x = 0, y = 0, xs = 1, ys = 1, angle = 0, sep = 0, width = 0;
    std::string text;
};

struct DrawCmd {
    enum class Kind : std::uint8_t { Fan, Rim, Rect, Picture, Glyphs } kind = Kind::Fan;
    Color color{};       // of a shape or text; a picture's tint
    double alpha = 1;
    std::vector<Vec2> pts;  // Fan: the hub first; Rim: the line through pts[1..]; canvas units
    double l = 0, t = 0, w = 0, h = 0;  // Rect in canvas units, both end points inside
    bool outline = false;
    PictureDraw pic;
    TextDraw text;
    bool covers_canvas = false;  // opaque over the whole canvas: nothing before it can be seen
};

// One frame's commands with their looks (which also say what dims the frame and which draws
// a clip would shift, for the frame's plan). A command that covers the canvas drops what came
// before it, since none of it could be seen.
class DrawList {
public:
    void clear() {
        cmds_.clear();
        looks_.clear();
        covered_ = false;
    }
    void add(DrawCmd cmd, DrawLook look);
    std::size_t size() const { return cmds_.size(); }
    bool empty() const { return cmds_.empty(); }
    const DrawCmd& operator[](std::size_t i) const { return cmds_[i]; }
    std::vector<DrawLook>& looks() { return looks_; }
    const std::vector<DrawLook>& looks() const { return looks_; }
    // Whether a command dropped what came before it.
    bool covered() const { return covered_; }
    // Commands dropped so far because a later one hid them.
    long long hidden() const { return hidden_; }
    // The last command that dims the canvas, or size() if none does.
    std::size_t dimmer() const;
    void swap(DrawList& o) {
        cmds_.swap(o.cmds_);
        looks_.swap(o.looks_);
        std::swap(covered_, o.covered_);
    }

private:
    std::vector<DrawCmd> cmds_;
    std::vector<DrawLook> looks_;
    bool covered_ = false;
    long long hidden_ = 0;
};

// Turns a command into what is drawn on a target of this fit. Text is laid out by the engine
// (its glyph pages may grow meanwhile).
void lay_out(const TextDraw& t, TextEngine& engine, const TargetFit& fit, std::vector<PlacedGlyph>& out);
// The box on the target of laid-out glyphs.
Box glyph_box(const std::vector<PlacedGlyph>& glyphs);
// A rectangle as quads in canvas units: one, or four lines one target pixel wide.
struct QuadCorners {
    Vec2 p[4];
};
void rect_quads(const DrawCmd& rect, double scale, std::vector<QuadCorners>& out);
// Premultiplied colour and opacity, 8 bits each (r, g, b, a from the low byte up).
std::uint32_t premultiplied(Color c, double alpha);
// Places and sizes on the rasteriser's grid of 1/256 pixel (or unit). An easing creeps toward
// its end for seconds by amounts nobody can see; on the grid the draw stops changing when its
// pixels do, so it is not drawn again for nothing.
float on_grid(double v);
// A line one target pixel wide from a to b, as a quad; false if a and b are the same point.
bool line_quad(Vec2 a, Vec2 b, double scale, QuadCorners& out);

}  // namespace eco
