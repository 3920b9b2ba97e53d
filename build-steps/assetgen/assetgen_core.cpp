/*
 * Turns a JSON sprite manifest into checked, name-sorted records and supplies the pixel and layout
 * steps used on their pictures. Parsing stops at the first bad entry and reports it through a
 * message string, not an exception. The other functions work on raw RGBA bytes or plain values:
 * they derive a hit mask, a change signature, a trimmed box and a shelf layout. Positions from the
 * packer already leave room for the border, so the copying step must be given the same border
 * width. No state is kept between calls.
 */
#include "assetgen_core.hpp"

#include <algorithm>
#include <cstring>

#include "core/visible_box.h"

namespace assetgen {

namespace {

// Bump when the drawing or cutting changes, so every picture is redone once.
constexpr const char* kToolVersion = "assetgen-3";

// Accepts only JSON integers, so 3.0 is refused as a float. The range check runs on the wide type
// before narrowing to int, and out is left untouched on failure.
bool whole(const nlohmann::json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto v = it->get<long long>();
    if (v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// Checks the description without storing anything from it; why is written only when the result is
// false.
bool check_collision(const nlohmann::json& c, std::string& why) {
    if (!c.is_object() || !c.contains("shape") || !c["shape"].is_string()) {
        why = "collision needs an object with a \"shape\"";
        return false;
    }
    const std::string shape = c["shape"].get<std::string>();
    if (shape == "rect") {
        int l = 0, t = 0, r = 0, b = 0;
        if (!whole(c, "left", l) || !whole(c, "top", t) || !whole(c, "right", r) || !whole(c, "bottom", b)) {
            why = "rect collision needs whole left, top, right, bottom";
            return false;
        }
        // Right and bottom must be strictly greater, so left 4 with right 4 is refused as having
        // no width.
        if (r <= l || b <= t) {
            why = "rect collision is empty";
            return false;
        }
        return true;
    }
    if (shape == "circle") {
        int x = 0, y = 0, r = 0;
        if (!whole(c, "x", x) || !whole(c, "y", y) || !whole(c, "r", r)) {
            why = "circle collision needs whole x, y, r";
            return false;
        }
        if (r <= 0) {
            why = "circle collision needs r > 0";
            return false;
        }
        return true;
    }
    if (shape == "alpha") {
        int a = 0;
        // Zero is refused because build_mask tests alpha >= threshold, which would make fully
        // transparent pixels solid.
        if (!whole(c, "threshold", a) || a < 1 || a > 255) {
            why = "alpha collision needs a threshold from 1 to 255";
            return false;
        }
        return true;
    }
    why = "unknown collision shape \"" + shape + "\"";
    return false;
}

}  // namespace

// On failure, out can still hold the entries read before the bad one, so use it only when the
// result is true.
bool parse_manifest(const std::string& text, std::vector<Sprite>& out, std::string& error) {
    out.clear();
    // The false argument turns parse exceptions off; broken text comes back as a discarded value,
    // tested next.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "manifest is not a JSON object";
        return false;
    }
    auto sp = j.find("sprites");
    if (sp == j.end() || !sp->is_object()) {
        error = "manifest has no \"sprites\" object";
        return false;
    }
    for (auto it = sp->begin(); it != sp->end(); ++it) {
        Sprite s;
        s.name = it.key();
        // Returns false itself so that a check can set the error and leave in one statement.
        auto fail = [&](const std::string& why) {
            error = s.name + ": " + why;
            return false;
        };
        // Names become file names; keep them to what the game's code can spell.
        if (s.name.empty() || !std::all_of(s.name.begin(), s.name.end(), [](char ch) {
                return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
            }))
            return fail("name may hold only letters, digits and _");
        const auto& e = it.value();
        if (!e.is_object()) return fail("entry is not an object");
        if (!whole(e, "frames", s.frames) || s.frames < 1 || s.frames > 256) return fail("frames must be 1 to 256");
        if (!whole(e, "width", s.width) || s.width < 1 || s.width > 8192) return fail("width must be 1 to 8192");
        if (!whole(e, "height", s.height) || s.height < 1 || s.height > 8192) return fail("height must be 1 to 8192");
        if (!whole(e, "xorig", s.xorig) || !whole(e, "yorig", s.yorig)) return fail("xorig and yorig must be whole numbers");
        if (!e.contains("collision")) return fail("no collision");
        std::string why;
        if (!check_collision(e["collision"], why)) return fail(why);
        s.collision = e["collision"];
        // The whole entry is kept, including keys not checked here, so a change to any of them
        // also changes the signature.
        s.entry = e;
        out.push_back(std::move(s));
    }
    std::sort(out.begin(), out.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
    return true;
}

// Works in two passes: the first finds the box around the solid pixels, the second marks each cell
// of that box holding at least one. The pitch is in bytes, and cell must be positive because it
// divides.
Mask build_mask(const std::uint8_t* rgba, int width, int height, int pitch, int threshold, int cell) {
    Mask m;
    auto solid = [&](int x, int y) { return rgba[y * pitch + x * 4 + 3] >= threshold; };
    // Starts as an inside-out box, so the first solid pixel sets all four edges and a picture
    // without one stays empty.
    int l = width, t = height, r = 0, b = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (solid(x, y)) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x + 1);
                b = std::max(b, y + 1);
            }
    if (r <= l || b <= t) return m;  // nothing solid: an empty mask that no point hits
    m.left = l;
    m.top = t;
    m.right = r;
    m.bottom = b;
    // Rounds up so a partial cell is kept: a box 10 pixels wide with cell 4 gives 3 columns, the
    // last covering 2 pixels.
    m.cols = (r - l + cell - 1) / cell;
    m.rows = (b - t + cell - 1) / cell;
    // Each row starts on a fresh byte; 10 columns take 2 bytes, leaving 6 zero bits.
    const int row_bytes = (m.cols + 7) / 8;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(row_bytes * m.rows), 0);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (solid(x, y)) {
                const int cx = (x - l) / cell, cy = (y - t) / cell;
                // The leftmost cell is the highest bit: column 10 lands in byte 1 as 0x80 >> 2, or
                // 0x20.
                bytes[static_cast<std::size_t>(cy * row_bytes + cx / 8)] |= static_cast<std::uint8_t>(0x80u >> (cx % 8));
            }
    static const char* hex = "0123456789abcdef";
    m.bits.reserve(bytes.size() * 2);
    for (auto v : bytes) {
        m.bits.push_back(hex[v >> 4]);
        m.bits.push_back(hex[v & 15]);
    }
    return m;
}

nlohmann::json mask_json(const Mask& m) {
    return {{"left", m.left}, {"top", m.top},   {"right", m.right}, {"bottom", m.bottom},
            {"cols", m.cols}, {"rows", m.rows}, {"bits", m.bits}};
}

// Pass an earlier result as h to continue a hash over several blocks; a size of 0 returns h
// unchanged.
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string signature(const Sprite& s, const std::string& svg_digest, const std::string& label_font) {
    // A placeholder depends on the label font; an SVG picture only on its own bytes.
    return std::string(kToolVersion) + "|" + s.name + "|" + s.entry.dump() + "|" +
           (svg_digest.empty() ? "placeholder|" + label_font : "svg|" + svg_digest);
}

bool packs_into_atlas(const Sprite& s) {
    // bars and banners too: wide, but no more pixels than a small picture
    return (s.width <= kAtlasPiece && s.height <= kAtlasPiece) || (s.width <= 2 * kAtlasPiece && s.height <= kAtlasStrip);
}

// Takes the first word after an optional prefix: "spr_tree_oak" and "spr_tree" both give "tree". A
// leading underscore would give an empty group, so such a name is kept whole.
std::string atlas_group(const std::string& name) {
    const std::string n = name.rfind("spr_", 0) == 0 ? name.substr(4) : name;
    const auto cut = n.find('_');
    return cut == std::string::npos || cut == 0 ? n : n.substr(0, cut);
}

// Fills shelves left to right and top to bottom, never mixing groups on a page. Results line up
// with items by index, and an item that cannot be placed keeps its default Placement.
Packing pack(const std::vector<PackItem>& items, int side, int border) {
    Packing out;
    out.at.assign(items.size(), Placement{});
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Ties fall back to the input order, so equal input gives equal pages.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Groups must be contiguous because a change of group opens a page. Taller items come
        // first, so later ones on a shelf waste less height.
        const PackItem &p = items[a], &q = items[b];
        if (p.group != q.group) return p.group < q.group;
        if (p.h != q.h) return p.h > q.h;
        return p.w > q.w;
    });
    std::string group;
    int page = -1, x = 0, y = 0, shelf = 0;
    auto open_page = [&](const std::string& g) {
        out.pages.push_back({g, 0, 0});
        page = static_cast<int>(out.pages.size()) - 1;
        x = y = shelf = 0;
    };
    for (std::size_t i : order) {
        const PackItem& it = items[i];
        const int fw = it.w + 2 * border, fh = it.h + 2 * border;
        // Skipping before any page is opened keeps an unplaceable item from leaving an empty page.
        if (it.w <= 0 || it.h <= 0 || fw > side || fh > side) continue;
        if (page < 0 || it.group != group) {
            group = it.group;
            open_page(group);
        }
        // With side 100 and border 2, items 46 wide take 50 each: two fill a shelf exactly and the
        // third starts the next.
        if (x + fw > side) {  // next shelf
            y += shelf;
            x = shelf = 0;
        }
        // Must follow the shelf step, which may have moved y too low. The new page resets x and y,
        // and the earlier size check ensures the item fits there.
        if (y + fh > side) open_page(group);
        // Points at the picture itself, inside its border.
        out.at[i] = {page, x + border, y + border};
        PackedPage& pg = out.pages[static_cast<std::size_t>(page)];
        pg.w = std::max(pg.w, x + fw);
        pg.h = std::max(pg.h, y + fh);
        x += fw;
        shelf = std::max(shelf, fh);
    }
    return out;
}

Trim trim(const std::uint8_t* rgba, int width, int height, int pitch) {
    const eco::VisibleBox v = eco::visible_box(width, height, [&](int x, int y) {
        return rgba[static_cast<std::ptrdiff_t>(y) * pitch + x * 4 + 3];
    });
    return {v.x, v.y, v.w, v.h, v.opaque};
}

// Repeats the edge pixels outward so that filtered sampling at the rim finds the picture's own
// colour. Pixels are overwritten, not blended. Page rows are tightly packed while source rows
// follow pitch, and w and h must be at least 1 for the clamps to be valid.
void blit_extruded(std::uint8_t* page, int pw, int ph, const std::uint8_t* src, int w, int h, int pitch, int x,
                   int y, int border) {
    for (int dy = -border; dy < h + border; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= ph) continue;
        // Border rows reuse the nearest real row: with h 8, dy -1 reads row 0 and dy 8 reads row
        // 7.
        const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(std::clamp(dy, 0, h - 1)) * pitch;
        std::uint8_t* dst = page + (static_cast<std::ptrdiff_t>(py) * pw) * 4;
        for (int dx = -border; dx < w + border; ++dx) {
            const int px = x + dx;
            if (px < 0 || px >= pw) continue;
            std::memcpy(dst + px * 4, row + std::clamp(dx, 0, w - 1) * 4, 4);
        }
    }
}

}  // namespace assetgen
