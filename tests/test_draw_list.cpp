// The one list every backend draws from: where pictures land in either form a target takes,
// what hides or dims the frame, and which changes a frame's looks notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/catalog.h"
#include "core/helpers.h"
#include "harness.h"
#include "platform/draw_list.h"

using namespace eco;
using eco::test::TempDir;

namespace {

struct Recorder {
    TempDir dir;
    HeadlessPlatform p{dir.str()};
    explicit Recorder(const DrawTarget& t) {
        load_catalog();
        p.echo_log = false;
        p.list_draws(t);
        p.begin_draw_frame();
    }
    const DrawList& list() const { return p.draw_list(); }
};

// A sprite whose origin is neither a corner nor the middle, so mirroring and turning show.
int off_centre_sprite() {
    for (int s = 0; s < SPRITE_COUNT; ++s) {
        const SpriteInfo& i = Catalog::global().sprite(s);
        if (i.xorig > 0 && i.yorig > 0 && i.xorig != i.width / 2 && i.yorig != i.height / 2 && i.width != i.height &&
            i.width > 40)
            return s;
    }
    return 0;
}

// Where the copy puts a point (u, v) of the frame: into its rectangle, mirrored there if
// flipped, turned about its centre the way the renderer turns it (by -angle, clockwise positive,
// on a screen whose y runs down).
Vec2 copy_point(const PictureDraw& p, double u, double v, double sx, double sy) {
    const PictureSource& t = p.src;
    const double lx = (p.flip_x ? t.left + t.w - u : u - t.left) * sx, ly = (p.flip_y ? t.top + t.h - v : v - t.top) * sy;
    const double cx = p.dx + p.cx, cy = p.dy + p.cy, a = degtorad(-p.angle), c = std::cos(a), s = std::sin(a);
    const double x = p.dx + lx - cx, y = p.dy + ly - cy;
    return {cx + x * c - y * s, cy + x * s + y * c};
}

struct Extent {
    double l = 1e30, t = 1e30, r = -1e30, b = -1e30;
    void add(double x, double y) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    }
};

// The corners of a copy: its rectangle, turned about its centre the way the renderer turns it
// (by -angle, clockwise positive, on a screen whose y runs down).
Extent copy_extent(const PictureDraw& p) {
    Extent e;
    const double cx = p.dx + p.cx, cy = p.dy + p.cy, a = degtorad(-p.angle), c = std::cos(a), s = std::sin(a);
    for (const double x : {static_cast<double>(p.dx), static_cast<double>(p.dx + p.dw)})
        for (const double y : {static_cast<double>(p.dy), static_cast<double>(p.dy + p.dh)})
            e.add(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c);
    return e;
}

Extent quad_extent(const PictureDraw& p, const TargetFit& fit) {
    Extent e;
    for (int k = 0; k < 4; ++k) e.add(fit.x + p.qx[k] * fit.scale, fit.y + p.qy[k] * fit.scale);
    return e;
}

}  // namespace

TEST(DrawList, APictureLandsInTheSamePlaceAsACopyAndAsAQuad) {
    const TargetFit fit{0.75, 12, 4};
    const int sprite = off_centre_sprite();
    const SpriteInfo& info = Catalog::global().sprite(sprite);
    ASSERT_GT(info.xorig, 0);
    struct Case {
        double xs, ys, angle;
    };
    const Case cases[] = {{1, 1, 0}, {-1, 1, 0}, {1, -2, 0}, {0.5, 0.5, 30}, {-1.5, 1, 90}, {2, -1, -45}, {1, 1, 180}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << k.xs << " x " << k.ys << ", turned " << k.angle);
        Recorder copies({fit, false}), quads({fit, true});
        for (Recorder* r : {&copies, &quads}) r->p.draw_sprite(sprite, 0, 700, 400, k.xs, k.ys, k.angle, c_white, 1);
        ASSERT_EQ(copies.list().size(), 1u);
        ASSERT_EQ(quads.list().size(), 1u);
        const PictureDraw& c = copies.list()[0].pic;
        // the copy turns about the sprite's origin, which stays where it was asked to be
        EXPECT_NEAR(c.dx + c.cx, fit.x + 700 * fit.scale, 0.01);
        EXPECT_NEAR(c.dy + c.cy, fit.y + 400 * fit.scale, 0.01);
        EXPECT_EQ(c.flip_x, k.xs < 0);
        EXPECT_EQ(c.flip_y, k.ys < 0);
        // every corner of the frame lands on the same pixel either way
        const PictureDraw& q = quads.list()[0].pic;
        const PictureSource& t = c.src;
        const double us[4] = {t.left, t.left + t.w, t.left + t.w, t.left}, vs[4] = {t.top, t.top, t.top + t.h, t.top + t.h};
        for (int n = 0; n < 4; ++n) {
            const Vec2 at = copy_point(c, us[n], vs[n], std::fabs(k.xs) * fit.scale, std::fabs(k.ys) * fit.scale);
            EXPECT_NEAR(at.x, fit.x + q.qx[n] * fit.scale, 0.02) << "corner " << n;
            EXPECT_NEAR(at.y, fit.y + q.qy[n] * fit.scale, 0.02) << "corner " << n;
        }
        const Extent a = copy_extent(c), b = quad_extent(q, fit);
        EXPECT_NEAR(a.l, b.l, 0.02);
        EXPECT_NEAR(a.t, b.t, 0.02);
        EXPECT_NEAR(a.r, b.r, 0.02);
        EXPECT_NEAR(a.b, b.b, 0.02);
        // square to the canvas, the frame is as wide as it is scaled (or as tall, turned on its side)
        const double turn = std::fmod(std::fabs(k.angle), 180);
        if (turn == 0 || turn == 90) {
            const double side = turn == 0 ? info.width * std::fabs(k.xs) : info.height * std::fabs(k.ys);
            EXPECT_NEAR(a.r - a.l, side * fit.scale, 0.02);
        }
    }
}

TEST(DrawList, WhatHidesTheFrameAndWhatDimsIt) {
    const int sprite = off_centre_sprite();
    struct Case {
        const char* what;
        Color colour;
        double alpha;
        bool outline;
        double x1, y1, x2, y2;
        std::size_t size;  // commands after a picture, a text and this rectangle
        bool covered;
        int dim;           // of the last command, if it dims
    };
    const Case cases[] = {
        {"black over everything hides all before it", c_black, 1, false, 0, 0, CANVAS_W - 1, CANVAS_H - 1, 1, true, 0},
        {"black half over everything dims it", c_black, 0.5, false, 0, 0, CANVAS_W - 1, CANVAS_H - 1, 3, false, 128},
        {"past the edges counts as everything", c_black, 0.25, false, -10, -10, CANVAS_W + 9, CANVAS_H + 9, 3, false, 64},
        {"red does not dim", Color{200, 0, 0}, 0.5, false, 0, 0, CANVAS_W - 1, CANVAS_H - 1, 3, false, 0},
        {"nor a black outline", c_black, 0.5, true, 0, 0, CANVAS_W - 1, CANVAS_H - 1, 3, false, 0},
        {"nor black over a part", c_black, 0.5, false, 0, 0, CANVAS_W - 2, CANVAS_H - 1, 3, false, 0},
        {"an invisible rectangle is no command", c_black, 0, false, 0, 0, CANVAS_W - 1, CANVAS_H - 1, 2, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Recorder r({{1, 0, 0}, false});
        r.p.record = true;
        r.p.draw_sprite(sprite, 0, 300, 300, 1, 1, 0, c_white, 1);
        r.p.draw_text(TextStyle{}, 100, 100, "SCORE 10", 1, 1, 0, -1, -1);
        r.p.draw_rect(k.x1, k.y1, k.x2, k.y2, k.colour, k.alpha, k.outline);
        const DrawList& l = r.list();
        ASSERT_EQ(l.size(), k.size);
        EXPECT_EQ(l.covered(), k.covered);
        EXPECT_EQ(l.hidden(), k.covered ? 2 : 0);
        EXPECT_EQ(l.dimmer(), k.dim ? l.size() - 1 : l.size());
        if (k.dim) {
            EXPECT_EQ(l.looks()[l.dimmer()].dim, k.dim);
        }
        // the calls as the game made them are kept whatever the list made of them
        ASSERT_EQ(r.p.draw_calls(), 3);
        EXPECT_EQ(r.p.calls().back().type, DrawCall::Type::Rect);
        EXPECT_EQ(r.p.calls().back().alpha, k.alpha);
    }
}

TEST(DrawList, LooksChangeWithWhatIsDrawnAndNotWithWhatCannotBeSeen) {
    const int sprite = off_centre_sprite();
    const auto look_of = [&](bool quads, auto draw) {
        Recorder r({{0.5, 0, 0}, quads});
        draw(r.p);
        return r.list().looks().at(0);
    };
    struct Case {
        const char* what;
        std::function<void(HeadlessPlatform&)> changed;
        bool same;
    };
    const auto base = [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300, 200, 1, 1, 0, c_white, 1); };
    const std::vector<Case> cases = {
        {"the same draw", base, true},
        {"an easing's last creep, far below a pixel", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300.0001, 200, 1, 1, 0, c_white, 1); }, true},
        {"opacity that rounds to the same 8 bits", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300, 200, 1, 1, 0, c_white, 0.999); }, true},
        {"a quarter pixel to the right", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300.5, 200, 1, 1, 0, c_white, 1); }, false},
        {"mirrored", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300, 200, -1, 1, 0, c_white, 1); }, false},
        {"turned a little", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300, 200, 1, 1, 0.5, c_white, 1); }, false},
        {"tinted", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300, 200, 1, 1, 0, c_orange, 1); }, false},
        {"half see-through", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 0, 300, 200, 1, 1, 0, c_white, 0.5); }, false},
        {"another frame", [&](HeadlessPlatform& p) { p.draw_sprite(sprite, 1, 300, 200, 1, 1, 0, c_white, 1); },
         Catalog::global().sprite(sprite).frames == 1},
    };
    for (const bool quads : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.what << (quads ? " (quads)" : " (copies)"));
            const DrawLook a = look_of(quads, base), b = look_of(quads, k.changed);
            EXPECT_EQ(a.bytes == b.bytes, k.same);
        }
}
