/*
 * Records the game's draw calls as commands, each paired with a DrawLook: its parameters as bytes,
 * and the box of pixels it may touch. A call is first noted, then dropped if there is nothing to
 * record it for or its parameters rule out a result; otherwise its geometry is worked out and
 * added to list_. Pictures and rectangles take one of two forms, chosen by target_.quads: corners
 * in canvas units, or rectangles in target pixels. start_list must run before a frame's draws,
 * since the list and the call counts build up. Text is added with an empty box, which measure
 * supplies later by laying it out.
 */
#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

#include "core/catalog.h"
#include "core/helpers.h"
#include "platform/platform_base.h"

namespace eco {

// A draw that covers the canvas hides all before it, so those are dropped and added to hidden_:
// with 40 commands recorded, it grows by 40. Both vectors are cleared and extended together,
// because one index must name the same draw in each.
void DrawList::add(DrawCmd cmd, DrawLook look) {
    if (cmd.covers_canvas) {
        hidden_ += static_cast<long long>(cmds_.size());
        cmds_.clear();
        looks_.clear();
        covered_ = true;
    }
    cmds_.push_back(std::move(cmd));
    looks_.push_back(std::move(look));
}

// Searches from the end, so the last dimming draw wins; the list's size means there is none. The
// test comes before the decrement, which keeps the unsigned index valid on an empty list.
std::size_t DrawList::dimmer() const {
    for (std::size_t i = looks_.size(); i-- > 0;)
        if (looks_[i].dim) return i;
    return cmds_.size();
}

void lay_out(const TextDraw& t, TextEngine& engine, const TargetFit& fit, std::vector<PlacedGlyph>& out) {
    place_text(engine, fit, t.style, t.x, t.y, t.text, t.xs, t.ys, t.angle, t.sep, t.width, out);
}

// The limits start inside out, so the first corner replaces them all; without glyphs l stays above
// r and the box is empty. All four corners count because a glyph may be turned.
Box glyph_box(const std::vector<PlacedGlyph>& glyphs) {
    // as the renderer gets them: single precision
    double l = 1e30, t = 1e30, r = -1e30, b = -1e30;
    for (const PlacedGlyph& g : glyphs)
        for (int c = 0; c < 4; ++c) {
            const double x = static_cast<float>(g.x[c]), y = static_cast<float>(g.y[c]);
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    return l <= r ? box_around(l, t, r, b, 2) : Box{};
}

// Widens the segment by half a target pixel to each side along its normal. At scale 2, half is
// 0.25, so the quad is 0.5 canvas units or one pixel wide. A segment without length has no
// direction to divide by: false, with out untouched.
bool line_quad(Vec2 a, Vec2 b, double scale, QuadCorners& out) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len <= 0) return false;
    const double half = 0.5 / scale;
    const double nx = -dy / len * half, ny = dx / len * half;
    out = {{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}};
    return true;
}

// Gives one quad for a filled rectangle and up to four for an outline, replacing what out held.
void rect_quads(const DrawCmd& c, double scale, std::vector<QuadCorners>& out) {
    out.clear();
    const double l = c.l, t = c.t, r = c.l + c.w, b = c.t + c.h;
    if (!c.outline) {
        out.push_back({{{l, t}, {r, t}, {r, b}, {l, b}}});
        return;
    }
    // one target pixel wide, inside the rectangle, like the desktop's outlines
    const double k = 0.5 / scale;
    // These are centre lines, which line_quad widens again. With t = 10 at scale 2, the top line
    // runs at 10.25 and covers 10 to 10.5.
    const Vec2 ends[4][2] = {{{l, t + k}, {r, t + k}}, {{l, b - k}, {r, b - k}}, {{l + k, t}, {l + k, b}}, {{r - k, t}, {r - k, b}}};
    for (const auto& e : ends) {
        QuadCorners q;
        if (line_quad(e[0], e[1], scale, q)) out.push_back(q);
    }
}

// Packs red into the lowest byte and alpha into the highest, with each colour channel already
// multiplied by alpha. Colour (255, 128, 0) at 0.5 gives 128, 64, 0 and alpha 128: 0x80004080.
std::uint32_t premultiplied(Color c, double alpha) {
    const double a = clamp(alpha, 0, 1);
    auto ch = [&](std::uint8_t v) { return static_cast<std::uint32_t>(std::lround(v * a)); };
    const auto a8 = static_cast<std::uint32_t>(std::lround(a * 255));
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (a8 << 24);
}

// Rounds to 1/256, so that tiny differences in the arithmetic do not make an unchanged draw look
// changed: 10.001 becomes 10. A float holds such steps exactly up to 65536.
float on_grid(double v) { return static_cast<float>(std::round(v * 256) / 256); }

namespace {

// Opacities that round to the same byte count as equal. 0.999 becomes 255, and so passes the tests
// for a fully opaque cover.
std::uint8_t a8(double a) { return static_cast<std::uint8_t>(std::lround(clamp(a, 0, 1) * 255)); }

// The pixels a picture drawn into dst may touch, turned by angle degrees about centre (either
// way round: the box of both is cheap and certain). Filtering reaches a pixel further.
Box sprite_box(const PictureDraw& p) {
    if (std::fmod(p.angle, 360) == 0) return box_around(p.dx, p.dy, p.dx + p.dw, p.dy + p.dh, 1);
    // cx and cy are measured from the picture's top-left corner, so the turning point is their sum
    // with dx and dy.
    const double cx = p.dx + p.cx, cy = p.dy + p.cy;
    const double rad = degtorad(p.angle), c = std::cos(rad), s = std::fabs(std::sin(rad));
    double l = 1e30, t = 1e30, r = -1e30, b = -1e30;
    for (double sn : {s, -s})
        for (double px : {static_cast<double>(p.dx), static_cast<double>(p.dx + p.dw)})
            for (double py : {static_cast<double>(p.dy), static_cast<double>(p.dy + p.dh)}) {
                const double dx = px - cx, dy = py - cy;
                const double x = cx + dx * c - dy * sn, y = cy + dx * sn + dy * c;
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    return box_around(l, t, r, b, 3);
}

// The target pixels of quads in canvas units: a pixel belongs to a triangle by its centre, and
// filtering reads no texel outside it, so a little room is enough.
Box quads_box(const TargetFit& fit, const float* xs, const float* ys, std::size_t n) {
    double l = 1e30, t = 1e30, r = -1e30, b = -1e30;
    for (std::size_t i = 0; i < n; ++i) {
        l = std::min(l, static_cast<double>(xs[i]));
        r = std::max(r, static_cast<double>(xs[i]));
        t = std::min(t, static_cast<double>(ys[i]));
        b = std::max(b, static_cast<double>(ys[i]));
    }
    // The limits are found in canvas units and converted last, which relies on a positive scale to
    // keep the smallest smallest. With scale 2 and fit.x 100, x = 30 becomes 160.
    return box_around(l * fit.scale + fit.x, t * fit.scale + fit.y, r * fit.scale + fit.x, b * fit.scale + fit.y, 2);
}

// A picture quad's look: what the target is given, texels and colour included.
void put_quad(LookWriter& look, const PictureDraw& p, std::uint32_t rgba) {
    // The colour is the premultiplied one, so tints and opacities that pack to the same value
    // compare as the same draw.
    for (int c = 0; c < 4; ++c) look.put(p.qx[c]).put(p.qy[c]);
    look.put(p.u0).put(p.v0).put(p.u1).put(p.v1).put(rgba);
}

}  // namespace

// --- the game's draws, recorded into the list (every backend) ---

void PlatformBase::start_list() {
    list_.clear();
    draw_calls_ = 0;
    calls_.clear();
}

// Counts every call, even one its caller then drops. fill runs only while record is set, so
// copying a text for the record costs nothing otherwise.
template <class Fill>
void PlatformBase::note_call(DrawCall::Type type, Fill&& fill) {
    ++draw_calls_;
    if (!record) return;
    DrawCall c;
    c.type = type;
    fill(c);
    calls_.push_back(std::move(c));
}

// Draws other than text got their box when they were added. Text is laid out here with the current
// target_.fit, which must still be the one it was recorded with.
Box PlatformBase::measure(std::size_t i) {
    const DrawCmd& c = list_[i];
    if (c.kind != DrawCmd::Kind::Glyphs) return list_.looks()[i].box;
    lay_out(c.text, text_, target_.fit, measure_glyphs_);
    return glyph_box(measure_glyphs_);
}

// Completes a look that already holds the kind, sprite and frame, then adds the draw. cmd is moved
// from, so the caller must not use it afterwards; p points into it, so the box is worked out
// before the move.
void PlatformBase::add_picture(DrawCmd& cmd, LookWriter& look, bool whole_frame, bool clip_shifts) {
    const PictureDraw& p = cmd.pic;
    Box box;
    if (target_.quads) {
        const std::uint32_t rgba = premultiplied(cmd.color, cmd.alpha);
        // ready is part of the look: a picture that becomes ready compares as changed although its
        // place is the same.
        look.put(p.src.tex).put(p.src.ready);
        put_quad(look, p, rgba);
        box = quads_box(target_.fit, p.qx, p.qy, 4);
    } else {
        look.put(p.src.tex).put(p.src.ready).put(p.sx).put(p.sy).put(p.sw).put(p.sh).put(cmd.color).put(a8(cmd.alpha));
        look.put(p.dx).put(p.dy).put(p.dw).put(p.dh).put(p.angle).put(p.cx).put(p.cy).put(p.flip_x).put(p.flip_y);
        look.put(p.exact);
        // Sprite parts take no angle, so their plain rectangle is enough.
        box = whole_frame ? sprite_box(p) : box_around(p.dx, p.dy, p.dx + p.dw, p.dy + p.dh, 1);
    }
    DrawLook done = look.done(box);
    done.clip_shifts = clip_shifts;
    list_.add(std::move(cmd), std::move(done));
}

// Fills in what whole sprites and parts share. False from picture_source makes the caller drop the
// draw.
bool PlatformBase::start_picture(DrawCmd& cmd, int sprite, int frame, Color tint, double alpha) {
    const SpriteInfo& s = Catalog::global().sprite(sprite);
    // Wraps the frame number both ways. With 4 frames, -1 % 4 is -1, then 3 after the addition, so
    // -1 means the last frame. s.frames must not be 0.
    frame = ((frame % s.frames) + s.frames) % s.frames;
    cmd.kind = DrawCmd::Kind::Picture;
    cmd.color = tint;
    cmd.alpha = alpha;
    cmd.pic.sprite = sprite;
    cmd.pic.frame = frame;
    return picture_source(sprite, frame, cmd.pic.src);
}

// Places the sprite so that its origin lands on (x, y). A negative scale mirrors about that
// origin, and the angle turns about it.
void PlatformBase::draw_sprite(int sprite, int frame, double x, double y, double xs, double ys, double angle,
                               Color tint, double alpha) {
    note_call(DrawCall::Type::Sprite, [&](DrawCall& c) {
        c.sprite = sprite;
        c.frame = frame;
        c.set_placed(x, y, xs, ys, angle, tint, alpha);
    });
    // Tested after note_call, so the call count can exceed the number of commands in the list.
    if (!lists_ || !render_ || xs == 0 || ys == 0 || alpha <= 0) return;
    const SpriteInfo& s = Catalog::global().sprite(sprite);
    DrawCmd cmd;
    if (!start_picture(cmd, sprite, frame, tint, alpha)) return;
    PictureDraw& p = cmd.pic;
    const PictureSource& t = p.src;
    const TargetFit& fit = target_.fit;
    p.angle = angle;
    p.flip_x = xs < 0;
    p.flip_y = ys < 0;
    p.sx = t.sx;
    p.sy = t.sy;
    p.sw = t.sw;
    p.sh = t.sh;
    // The signs are already kept as flips, so sizes use the magnitudes.
    const double axs = std::fabs(xs), ays = std::fabs(ys);
    // Distances from the drawn box's top-left to the origin; the origin stays put when mirrored.
    const double ox = (xs < 0 ? s.width - s.xorig : s.xorig) - (xs < 0 ? s.width - t.left - t.w : t.left);
    // For height 100, yorig 30, t.top 10 and t.h 50, the distance is 30 - 10 = 20 upright and 70 -
    // 40 = 30 mirrored, as the 30 units once below the origin now lie above it.
    const double oy = (ys < 0 ? s.height - s.yorig : s.yorig) - (ys < 0 ? s.height - t.top - t.h : t.top);
    const double left = x - ox * axs, top = y - oy * ays;
    // Pixel for pixel, filtering changes nothing and costs a software renderer dearly.
    p.exact = angle == 0 && std::fabs(axs * fit.scale - 1 / t.kx) < 1e-6 && std::fabs(ays * fit.scale - 1 / t.ky) < 1e-6;
    // Every condition matters, because add throws away all earlier draws on the strength of this
    // flag. The picture must be opaque, ready, at full opacity, unturned or turned by whole turns,
    // and reach all four edges.
    cmd.covers_canvas = t.opaque && t.ready && a8(alpha) == 255 && std::fmod(angle, 360) == 0 && left <= 0 &&
                        top <= 0 && left + t.w * axs >= CANVAS_W && top + t.h * ays >= CANVAS_H;
    LookWriter look;
    // The leading letter differs for each kind of draw, so two kinds never match by having equal
    // bytes after it.
    look.put('s').put(sprite).put(p.frame);
    if (target_.quads) {
        // Scaled about the origin (a negative scale mirrors about it), then turned anticlockwise.
        const double a = degtorad(angle), ca = std::cos(a), sa = std::sin(a);
        const double l = t.left, tp = t.top, r = t.left + t.w, b = t.top + t.h;
        const double us[4] = {l, r, r, l}, vs[4] = {tp, tp, b, b};
        for (int c = 0; c < 4; ++c) {
            const double dx = (us[c] - s.xorig) * xs, dy = (vs[c] - s.yorig) * ys;
            // y grows downwards, hence the minus sign. At 90 degrees a corner 10 to the right of
            // the origin lands 10 above it.
            p.qx[c] = on_grid(x + dx * ca + dy * sa);
            p.qy[c] = on_grid(y - dx * sa + dy * ca);
        }
        // Texture coordinates are not swapped for a mirrored sprite: the corners above have
        // already changed sides.
        p.u0 = static_cast<float>(t.u);
        p.v0 = static_cast<float>(t.v);
        p.u1 = static_cast<float>(t.u + t.uw);
        p.v1 = static_cast<float>(t.v + t.vh);
    } else {
        p.dx = on_grid(fit.x + left * fit.scale);
        p.dy = on_grid(fit.y + top * fit.scale);
        p.dw = on_grid(t.w * axs * fit.scale);
        p.dh = on_grid(t.h * ays * fit.scale);
        // The turning point is given as a distance from the drawn rectangle's corner, which is how
        // sprite_box reads it.
        p.cx = on_grid(ox * axs * fit.scale);
        p.cy = on_grid(oy * ays * fit.scale);
    }
    // Only an unturned picture at one texel to a pixel is recorded as keeping its sampling under a
    // clip.
    add_picture(cmd, look, true, !p.exact || angle != 0);
}

// Here (x, y) is where the top-left of the requested part goes, not the sprite's origin, and only
// the magnitudes of the scales are used.
void PlatformBase::draw_sprite_part(int sprite, int frame, double left, double top, double w, double h, double x,
                                    double y, double xs, double ys, Color tint, double alpha) {
    note_call(DrawCall::Type::SpritePart, [&](DrawCall& c) {
        c.sprite = sprite;
        c.frame = frame;
        c.x = x;
        c.y = y;
        c.x2 = left + w;
        c.y2 = top + h;
        c.xscale = xs;
        c.yscale = ys;
        c.color = tint;
        c.alpha = alpha;
    });
    if (!lists_ || !render_ || w <= 0 || h <= 0 || alpha <= 0) return;
    DrawCmd cmd;
    if (!start_picture(cmd, sprite, frame, tint, alpha)) return;
    PictureDraw& p = cmd.pic;
    p.part = true;
    const PictureSource& t = p.src;
    const TargetFit& fit = target_.fit;
    // Only what lies inside the picture's part is drawn (a copy would stretch the rest).
    const double l = std::max(left, t.left), r = std::min(left + w, t.left + t.w);
    const double tp = std::max(top, t.top), b = std::min(top + h, t.top + t.h);
    // The part asked for may lie wholly outside the stored picture; then there is nothing to add.
    if (r <= l || b <= tp) return;
    const double axs = std::fabs(xs), ays = std::fabs(ys);
    p.exact = std::fabs(axs * fit.scale - 1 / t.kx) < 1e-6 && std::fabs(ays * fit.scale - 1 / t.ky) < 1e-6;
    LookWriter look;
    look.put('p').put(sprite).put(p.frame);
    if (target_.quads) {
        // What was cut off at the left or top moves the start by the same amount, so the rest
        // stays in place: left 0, t.left 5 and scale 2 start the quad at x + 10.
        const double x0 = x + (l - left) * axs, y0 = y + (tp - top) * ays;
        const double x1 = x0 + (r - l) * axs, y1 = y0 + (b - tp) * ays;
        const double qx[4] = {x0, x1, x1, x0}, qy[4] = {y0, y0, y1, y1};
        for (int c = 0; c < 4; ++c) {
            p.qx[c] = on_grid(qx[c]);
            p.qy[c] = on_grid(qy[c]);
        }
        // Maps a position in the sprite to the texture in proportion: t.left gives t.u, and t.left
        // + t.w gives t.u + t.uw.
        auto u = [&](double q) { return static_cast<float>(t.u + (q - t.left) / t.w * t.uw); };
        auto v = [&](double q) { return static_cast<float>(t.v + (q - t.top) / t.h * t.vh); };
        p.u0 = u(l);
        p.v0 = v(tp);
        p.u1 = u(r);
        p.v1 = v(b);
    } else {
        // The source rectangle is in whole texels, the casts dropping any fraction, while the
        // target rectangle keeps its fractions to 1/256.
        p.sx = t.sx + static_cast<int>((l - t.left) * t.kx);
        p.sy = t.sy + static_cast<int>((tp - t.top) * t.ky);
        p.sw = static_cast<int>((r - l) * t.kx);
        p.sh = static_cast<int>((b - tp) * t.ky);
        p.dx = on_grid(fit.x + (x + (l - left) * axs) * fit.scale);
        p.dy = on_grid(fit.y + (y + (tp - top) * ays) * fit.scale);
        p.dw = on_grid((r - l) * axs * fit.scale);
        p.dh = on_grid((b - tp) * ays * fit.scale);
    }
    add_picture(cmd, look, false, !p.exact);
}

void PlatformBase::draw_rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) {
    note_call(DrawCall::Type::Rect, [&](DrawCall& d) { d.set_box(x1, y1, x2, y2, c, alpha); });
    if (!lists_ || !render_ || alpha <= 0) return;
    DrawCmd cmd;
    cmd.kind = DrawCmd::Kind::Rect;
    cmd.color = c;
    cmd.alpha = alpha;
    cmd.outline = outline;
    // The corners may come in either order: x1 = 19 and x2 = 10 give l = 10 and w = 10.
    cmd.l = std::min(x1, x2);
    cmd.t = std::min(y1, y2);
    cmd.w = std::fabs(x2 - x1) + 1;  // both end points belong to it
    cmd.h = std::fabs(y2 - y1) + 1;
    const bool whole = !outline && cmd.l <= 0 && cmd.t <= 0 && cmd.l + cmd.w >= CANVAS_W && cmd.t + cmd.h >= CANVAS_H;
    cmd.covers_canvas = whole && a8(alpha) == 255;
    // Set only for black over the whole canvas that is not fully opaque: 0.5 gives 128. An opacity
    // that rounds to 255 is a cover instead.
    const int dim = whole && c == Color{0, 0, 0} && a8(alpha) < 255 ? a8(alpha) : 0;
    LookWriter look;
    look.put('r').put(c);
    Box box;
    if (target_.quads) {
        rect_quads(cmd, target_.fit.scale, rect_quads_);
        look.put(premultiplied(c, alpha)).put(outline);
        for (const QuadCorners& q : rect_quads_) {
            float xs[4], ys[4];
            for (int k = 0; k < 4; ++k) {
                // The same rounded corners go into the look and the box, so both describe one
                // shape.
                xs[k] = on_grid(q.p[k].x);
                ys[k] = on_grid(q.p[k].y);
                look.put(xs[k]).put(ys[k]);
            }
            box = unite(box, quads_box(target_.fit, xs, ys, 4));
        }
    } else {
        const TargetFit& fit = target_.fit;
        // Scale and offset are already worked into these numbers, so a change of fit shows in the
        // look without being stored apart.
        const float r[4] = {static_cast<float>(fit.x + cmd.l * fit.scale), static_cast<float>(fit.y + cmd.t * fit.scale),
                            static_cast<float>(cmd.w * fit.scale), static_cast<float>(cmd.h * fit.scale)};
        look.put(alpha).put(r).put(outline);
        box = box_around(r[0], r[1], r[0] + r[2], r[1] + r[3], 2);
    }
    // Read before cmd is moved into the list. covered_by_black is called last, once the cover
    // itself has been recorded.
    const bool black_cover = cmd.covers_canvas && c == Color{0, 0, 0};
    DrawLook done = look.done(box);
    done.dim = dim;
    list_.add(std::move(cmd), std::move(done));
    // All black at the turn of a fade: nothing else is drawn this frame.
    if (black_cover) covered_by_black();
}

void PlatformBase::add_shape(DrawCmd::Kind kind, std::vector<Vec2> pts, Color c, double alpha) {
    const TargetFit& fit = target_.fit;
    LookWriter look;
    // The points stay in canvas units, so the fit has to be part of the look: a new scale or
    // offset moves the pixels while the points stay equal.
    look.put(kind == DrawCmd::Kind::Fan ? 'f' : 'l').put(c).put(alpha).put(fit.scale).put(fit.x).put(fit.y);
    double l = 1e30, t = 1e30, r = -1e30, b = -1e30;
    for (const Vec2& p : pts) {
        look.put(p.x).put(p.y);
        l = std::min(l, fit.x + p.x * fit.scale);
        r = std::max(r, fit.x + p.x * fit.scale);
        t = std::min(t, fit.y + p.y * fit.scale);
        b = std::max(b, fit.y + p.y * fit.scale);
    }
    DrawCmd cmd;
    cmd.kind = kind;
    cmd.color = c;
    cmd.alpha = alpha;
    cmd.pts = std::move(pts);
    list_.add(std::move(cmd), look.done(box_around(l, t, r, b, 2)));
}

void PlatformBase::draw_roundrect(double x1, double y1, double x2, double y2, double radius, Color c, double alpha,
                                  bool outline) {
    note_call(DrawCall::Type::RoundRect, [&](DrawCall& d) { d.set_box(x1, y1, x2, y2, c, alpha); });
    if (!lists_ || !render_ || alpha <= 0) return;
    // Outline and filling use the same points; only the kind tells them apart.
    add_shape(outline ? DrawCmd::Kind::Rim : DrawCmd::Kind::Fan, roundrect_fan(x1, y1, x2, y2, radius), c, alpha);
}

void PlatformBase::draw_circle(double x, double y, double r, Color c, double alpha, bool outline) {
    note_call(DrawCall::Type::Circle, [&](DrawCall& d) { d.set_box(x, y, r, 0, c, alpha); });
    if (!lists_ || !render_ || alpha <= 0) return;
    add_shape(outline ? DrawCmd::Kind::Rim : DrawCmd::Kind::Fan, circle_fan(x, y, r, target_.fit.scale), c, alpha);
}

void PlatformBase::draw_triangle_fan(const Vec2* pts, int count, Color c, double alpha) {
    note_call(DrawCall::Type::Fan, [&](DrawCall& d) {
        // The first point is read only if there is one. Colour and opacity are set again below, so
        // a call without points is noted with them too.
        if (count > 0) d.set_box(pts[0].x, pts[0].y, 0, 0, c, alpha);
        d.points = count;
        d.color = c;
        d.alpha = alpha;
    });
    if (!lists_ || !render_ || count < 3) return;
    // Copies the points, so the caller's array need not outlive the call.
    add_shape(DrawCmd::Kind::Fan, std::vector<Vec2>(pts, pts + count), c, alpha);
}

void PlatformBase::draw_text(const TextStyle& st, double x, double y, std::string_view text, double xs, double ys,
                             double angle, double sep, double width) {
    note_call(DrawCall::Type::Text, [&](DrawCall& c) {
        c.set_placed(x, y, xs, ys, angle, st.color, st.alpha);
        // For a text call, frame carries the font.
        c.frame = st.font;
        c.text = std::string(text);
    });
    if (!lists_ || !render_ || text.empty() || st.alpha <= 0 || xs == 0 || ys == 0) return;
    LookWriter look;
    look.put('t').put(st.font).put(st.halign).put(st.valign).put(st.color).put(st.alpha).put(x).put(y).put(xs).put(ys);
    look.put(angle).put(sep).put(width).put(target_.fit.scale).put_text(text);
    DrawCmd cmd;
    cmd.kind = DrawCmd::Kind::Glyphs;
    cmd.color = st.color;
    cmd.alpha = st.alpha;
    // The text is copied because it is laid out later, when the caller's string_view may no longer
    // be valid.
    cmd.text = {st, x, y, xs, ys, angle, sep, width, std::string(text)};
    // its box is known once laid out (measure)
    DrawLook done = look.done({});
    done.clip_shifts = true;
    list_.add(std::move(cmd), std::move(done));
}

}  // namespace eco
