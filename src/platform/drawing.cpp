#include "platform/drawing.h"

#include <algorithm>
#include <cmath>

#include "core/helpers.h"

namespace eco {

std::vector<Vec2> roundrect_fan(double x1, double y1, double x2, double y2, double radius) {
    const double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    radius = std::min({radius, (r - l) / 2, (b - t) / 2});
    std::vector<Vec2> pts;
    pts.reserve(4 * 7 + 2);
    pts.push_back({(l + r) / 2, (t + b) / 2});
    const Vec2 centres[4] = {{r - radius, t + radius}, {l + radius, t + radius}, {l + radius, b - radius}, {r - radius, b - radius}};
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= 6; ++i) {
            const double a = degtorad(q * 90 + i * 15);
            pts.push_back({centres[q].x + radius * std::cos(a), centres[q].y - radius * std::sin(a)});
        }
    pts.push_back(pts[1]);
    return pts;
}

std::vector<Vec2> circle_fan(double x, double y, double r, double target_scale) {
    const int n = std::clamp(static_cast<int>(r * target_scale / 2), 16, 96);
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(n) + 2);
    pts.push_back({x, y});
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * PI * i / n;
        pts.push_back({x + r * std::cos(a), y - r * std::sin(a)});
    }
    return pts;
}

void place_text(TextEngine& engine, const TargetFit& fit, const TextStyle& st, double x, double y,
                std::string_view text, double xs, double ys, double angle, double sep, double width,
                std::vector<PlacedGlyph>& out) {
    out.clear();
    const int base = engine.base_size(st.font);
    // Glyphs are rasterised at the size the text is shown, so scaled text stays crisp.
    const int px = std::clamp(static_cast<int>(std::lround(base * std::fabs(ys) * fit.scale)), 4, 512);
    const double kx = static_cast<double>(base) / px * std::fabs(xs) * fit.scale;  // glyph pixels to target pixels
    const double ky = static_cast<double>(base) / px * std::fabs(ys) * fit.scale;
    // the engine's own lines: laying glyphs out does not touch them
    const std::vector<std::string>& lines = engine.lines(st.font, text, width);
    const double lh = (sep > 0 ? sep : engine.line_height(st.font)) * std::fabs(ys);
    double top = y;
    if (st.valign == 1) top -= lh * static_cast<double>(lines.size()) / 2;
    if (st.valign == 2) top -= lh * static_cast<double>(lines.size());
    const double ax = fit.x + x * fit.scale, ay = fit.y + y * fit.scale;  // the anchor on the target
    const double rad = degtorad(angle), ca = std::cos(rad), sa = std::sin(rad);
    const double box_h = lh * fit.scale;

    struct LineBox {
        std::size_t from, to;  // its quads
        double x, y, w;        // relative to the anchor, in target pixels; it turns about the anchor
    };
    static thread_local std::vector<GlyphQuad> quads;
    static thread_local std::vector<LineBox> boxes;
    quads.clear();
    boxes.clear();
    // Every line is laid out first: adding glyphs may grow a page, which moves its texel scale.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::size_t from = quads.size();
        const double w = engine.layout(st.font, px, lines[i], quads) * kx;
        double bx = -(st.halign == 1 ? w / 2 : (st.halign == 2 ? w : 0));
        double by = ((top - y) + static_cast<double>(i) * lh) * fit.scale;
        if (angle == 0) {  // whole pixels keep glyphs as sharp as they were rasterised
            bx = std::round(ax + bx) - ax;
            by = std::round(ay + by) - ay;
        }
        boxes.push_back({from, quads.size(), bx, by, w});
    }
    const auto& pages = engine.pages();
    for (const LineBox& box : boxes) {
        for (std::size_t qi = box.from; qi < box.to; ++qi) {
            const GlyphQuad& q = quads[qi];
            const GlyphPage& pg = pages[static_cast<std::size_t>(q.page)];
            const float iw = 1.0f / static_cast<float>(pg.w), ih = 1.0f / static_cast<float>(pg.h);
            double l = q.x0 * kx, r = q.x1 * kx, t = q.y0 * ky, b = q.y1 * ky;
            const float u0 = static_cast<float>(q.u0) * iw, u1 = static_cast<float>(q.u1) * iw;
            const float v0 = static_cast<float>(q.v0) * ih, v1 = static_cast<float>(q.v1) * ih;
            if (xs < 0) {  // mirrored inside the line's box
                l = box.w - l;
                r = box.w - r;
            }
            if (ys < 0) {
                t = box_h - t;
                b = box_h - b;
            }
            PlacedGlyph g;
            g.page = q.page;
            const double cx[4] = {l, r, r, l}, cy[4] = {t, t, b, b};
            const float cu[4] = {u0, u1, u1, u0}, cv[4] = {v0, v0, v1, v1};
            for (int c = 0; c < 4; ++c) {
                const double dx = box.x + cx[c], dy = box.y + cy[c];
                // counter-clockwise on the screen for a positive angle
                g.x[c] = ax + dx * ca + dy * sa;
                g.y[c] = ay - dx * sa + dy * ca;
                g.u[c] = cu[c];
                g.v[c] = cv[c];
            }
            out.push_back(g);
        }
    }
}

}  // namespace eco
