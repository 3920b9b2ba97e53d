/*
 * Turns the catalog's JSON text into tables of sprites, fonts and atlas pages that are looked up
 * by id. load first fills the sprite and font tables with fallbacks, then overwrites them with
 * what the JSON gives. Fields notes the first value that does not fit and reading goes on with a
 * fallback, so one bad value costs a false result but not the rest of the table. read_atlas runs
 * last, because it checks its records against the frame counts and sizes read before it. Mask bits
 * are stored packed and read back by MaskFrame.
 */
#include "core/catalog.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace eco {

namespace {

// A character that is no hex digit counts as 0, so it leaves its four mask cells empty and raises
// no fault.
int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Reads fields and remembers the first one that does not fit, by its place in the file: a broken
// catalog must stop the game with a clear word, not an exception or a billion-frame buffer.
struct Fields {
    // Empty means no fault so far; load tests this to decide its result.
    std::string first_error;
    void fail(const std::string& where, const std::string& what) {
        if (first_error.empty()) first_error = where + ": " + what;
    }
    // Null covers two cases: a missing key, which is allowed and quietly gives the caller's
    // fallback, and a parent that is no object, which is a fault.
    const nlohmann::json* find(const nlohmann::json& j, const std::string& where, const char* key) {
        if (!j.is_object()) {
            fail(where, "an object expected");
            return nullptr;
        }
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // Top-level keys have an empty where: "" and "picture_format" give "picture_format", while
    // "fonts[0]" and "size" give "fonts[0].size".
    static std::string at(const std::string& where, const char* key) {
        return where.empty() ? std::string(key) : where + "." + key;
    }
    // Both bounds are inclusive, and the fallback is returned without being checked against them.
    // With integral set, 2.0 passes because it equals its floor, while 2.5 is a fault since its
    // floor is 2.
    double num(const nlohmann::json& j, const std::string& where, const char* key, double fallback, double lo,
               double hi, bool integral = false) {
        const nlohmann::json* v = find(j, where, key);
        if (!v) return fallback;
        if (!v->is_number()) {
            fail(at(where, key), "a number expected, not " + std::string(v->type_name()));
            return fallback;
        }
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi || (integral && d != std::floor(d))) {
            fail(at(where, key), std::string(integral ? "a whole number" : "a number") + " from " + plain(lo) +
                                     " to " + plain(hi) + " expected, not " + v->dump());
            return fallback;
        }
        return d;
    }
    int whole(const nlohmann::json& j, const std::string& where, const char* key, int fallback, double lo, double hi) {
        // The cast relies on callers passing bounds and a fallback that fit an int, as num returns
        // nothing outside these.
        return static_cast<int>(num(j, where, key, fallback, lo, hi, true));
    }
    std::string str(const nlohmann::json& j, const std::string& where, const char* key, const std::string& fallback) {
        const nlohmann::json* v = find(j, where, key);
        if (!v) return fallback;
        if (!v->is_string()) {
            fail(at(where, key), "text expected, not " + std::string(v->type_name()));
            return fallback;
        }
        return v->get<std::string>();
    }
    bool boolean(const nlohmann::json& j, const std::string& where, const char* key, bool fallback) {
        const nlohmann::json* v = find(j, where, key);
        if (!v) return fallback;
        if (!v->is_boolean()) {
            fail(at(where, key), "true or false expected, not " + std::string(v->type_name()));
            return fallback;
        }
        return v->get<bool>();
    }
    // Drops the fraction so that a limit reads "16384" in a message, not "16384.000000".
    static std::string plain(double d) { return std::to_string(static_cast<long long>(d)); }
};

// Far above what any picture has, far below what would eat the memory.
constexpr int kMaxFrames = 1024;
constexpr double kMaxSize = 16384;  // canvas units or mask cells
constexpr double kMaxCoord = 100000;
constexpr std::size_t kMaxFonts = 6;

// A 64 by 64 picture with its origin in the middle and a collision box reaching to 64 on the right
// and bottom.
SpriteInfo fallback_sprite(const char* name) {
    SpriteInfo s;
    s.name = name;
    s.width = s.height = 64;
    s.xorig = s.yorig = 32;
    s.collision.right = s.collision.bottom = 64;
    return s;
}

// Reads the page list and every sprite's page records. A record that points outside its page, or
// a frame of its picture, would draw another picture's pixels: the sprite loses its records (it
// shows as missing) and the first such fault is reported.
bool read_atlas(const nlohmann::json& j, std::vector<AtlasPage>& pages, std::vector<SpriteInfo>& sprites,
                std::string& error) {
    pages.clear();
    auto pl = j.find("pages");
    // A catalog without pages is valid: the sprites keep no records and atlas_frame returns null
    // for them.
    if (pl == j.end()) return true;
    // Stricter than Fields::whole: a missing key fails too, and so does 2.0, because the JSON
    // value itself must be an integer.
    auto whole = [](const nlohmann::json& o, const char* key, int lo, int hi, int& out) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_number_integer()) return false;
        const long long v = it->get<long long>();
        if (v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    };
    constexpr int kMaxSide = 16384;
    if (!pl->is_array()) {
        error = "pages: a list expected";
        return false;
    }
    for (std::size_t i = 0; i < pl->size(); ++i) {
        const auto& e = (*pl)[i];
        AtlasPage p;
        if (!e.is_object() || !e.contains("file") || !e["file"].is_string() || !whole(e, "width", 1, kMaxSide, p.width) ||
            !whole(e, "height", 1, kMaxSide, p.height)) {
            error = "pages[" + std::to_string(i) + "]: page " + std::to_string(i) + " needs a file, a width and a height";
            // Records name a page by its place in the list, so one bad page discards the whole
            // list instead of leaving a partial one.
            pages.clear();
            for (auto& s : sprites) s.atlas.clear();
            return false;
        }
        p.file = e["file"].get<std::string>();
        pages.push_back(std::move(p));
    }
    auto sp = j.find("sprites");
    bool ok = true;
    for (auto& s : sprites) {
        if (sp == j.end() || !sp->is_object()) break;
        auto it = sp->find(s.name);
        if (it == sp->end() || !it->is_object()) continue;
        auto at = it->find("atlas");
        if (at == it->end()) continue;
        std::string why;
        // atlas_frame uses the frame number as the index, so the counts must match: a sprite with
        // 3 frames and 2 records is refused.
        if (!at->is_array() || at->size() != static_cast<std::size_t>(s.frames)) {
            why = "needs one page record per frame (" + std::to_string(s.frames) + ")";
        } else {
            for (std::size_t f = 0; f < at->size() && why.empty(); ++f) {
                const auto& r = (*at)[f];
                AtlasFrame a;
                const std::string fr = "frame " + std::to_string(f) + ": ";
                // The order of these tests matters: the page number must be known to exist before
                // pages is indexed with it. Each value is at most 16384, so the sums below cannot
                // overflow an int.
                if (!r.is_object() || !whole(r, "page", 0, kMaxSide, a.page) || !whole(r, "x", 0, kMaxSide, a.x) ||
                    !whole(r, "y", 0, kMaxSide, a.y) || !whole(r, "w", 1, kMaxSide, a.w) || !whole(r, "h", 1, kMaxSide, a.h) ||
                    !whole(r, "left", 0, kMaxSide, a.left) || !whole(r, "top", 0, kMaxSide, a.top)) {
                    why = fr + "page, x, y, w, h, left and top must be whole numbers in range";
                } else if (a.page >= static_cast<int>(pages.size())) {
                    why = fr + "page " + std::to_string(a.page) + " does not exist (" + std::to_string(pages.size()) +
                          " pages)";
                } else if (a.x + a.w > pages[static_cast<std::size_t>(a.page)].width ||
                           a.y + a.h > pages[static_cast<std::size_t>(a.page)].height) {
                    // On a page 1024 wide, x 924 with w 100 ends at 1024 and fits, while x 925
                    // reaches 1025 and is refused.
                    why = fr + "the rectangle reaches outside page " + std::to_string(a.page);
                } else if (a.left + a.w > s.width || a.top + a.h > s.height) {
                    why = fr + "the rectangle is larger than the picture";
                } else if (auto op = r.find("opaque"); op != r.end() && !op->is_boolean()) {
                    why = fr + "opaque must be true or false";  // value() would throw on it
                } else {
                    a.opaque = op != r.end() && op->get<bool>();
                    // Records are added as they pass; if a later frame fails, the clear below
                    // removes them, so a sprite has all its records or none.
                    s.atlas.push_back(a);
                }
            }
        }
        if (!why.empty()) {
            s.atlas.clear();
            // Only the first fault is kept, but the loop goes on so that the other sprites still
            // get their records.
            if (ok) error = "sprites." + s.name + ".atlas: " + why;
            ok = false;
        }
    }
    return ok;
}

}  // namespace

// Rows are padded to whole bytes and the highest bit is the leftmost cell. With 10 columns a row
// takes (10 + 7) / 8 = 2 bytes, so cell (9, 1) is in byte 1 * 2 + 9 / 8 = 3, at bit 7 - 1 = 6.
// Cells past the end of a short bit list count as empty.
bool MaskFrame::cell(int cx, int cy, int) const {
    if (cx < 0 || cy < 0 || cx >= cols || cy >= rows) return false;
    const int row_bytes = (cols + 7) / 8;
    const std::size_t idx = static_cast<std::size_t>(cy * row_bytes + cx / 8);
    if (idx >= bits.size()) return false;
    return (bits[idx] >> (7 - (cx % 8))) & 1;
}

// Right and bottom are exclusive. The bounds test must come before the division, because the cast
// cuts toward zero: a point half a unit left of the mask would otherwise land in column 0. With
// left 4 and cell_size 4, lx 13 gives 9 / 4 = 2.25, so column 2.
bool MaskFrame::at(double lx, double ly, int cell_size) const {
    if (lx < left || ly < top || lx >= right || ly >= bottom) return false;
    return cell(static_cast<int>((lx - left) / cell_size), static_cast<int>((ly - top) / cell_size), cell_size);
}

bool Catalog::load(const std::string& dir, std::string_view text, std::string& error) {
    dir_ = dir;
    sprites_.clear();
    pages_.clear();
    sprites_.reserve(SPRITE_COUNT);
    // Gives every sprite id an entry before anything can fail, so sprites_[i] below and later
    // lookups by id hold even after an early return.
    for (int i = 0; i < SPRITE_COUNT; ++i) sprites_.push_back(fallback_sprite(sprite_names[i]));
    // The loop below writes entries up to kMaxFonts, so this length must not be smaller than that
    // constant. Fonts listed beyond it are ignored without a fault.
    fonts_.assign(6, FontInfo{});

    // The false turns exceptions off: broken text gives a discarded value, which is tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not valid JSON";
        return false;
    }
    Fields fd;
    if (auto fs = j.find("fonts"); fs != j.end()) {
        if (!fs->is_array()) fd.fail("fonts", "a list expected");
        for (std::size_t i = 0; fs->is_array() && i < fs->size() && i < kMaxFonts; ++i) {
            const auto& f = (*fs)[i];
            const std::string where = "fonts[" + std::to_string(i) + "]";
            fonts_[i].file = fd.str(f, where, "file", fonts_[i].file);
            fonts_[i].size = fd.whole(f, where, "size", 32, 1, 1000);
        }
    }
    // the file type of every picture frame: "webp" (what the build writes) or "png"
    picture_ext_ = fd.str(j, "", "picture_format", "png");
    // The extension goes straight into the names sprite_file builds, so anything else is a fault
    // and falls back to "png".
    if (picture_ext_ != "webp" && picture_ext_ != "png") {
        fd.fail("picture_format", "\"webp\" or \"png\" expected");
        picture_ext_ = "png";
    }
    auto sp = j.find("sprites");
    if (sp == j.end() || !sp->is_object()) {
        error = "no sprites";
        return false;
    }
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        auto it = sp->find(sprite_names[i]);
        // A sprite missing from the JSON is no fault; it keeps its fallback and is not marked
        // known. Names in the JSON that sprite_names lacks are never looked at.
        if (it == sp->end()) continue;
        const auto& e = *it;
        const std::string where = std::string("sprites.") + sprite_names[i];
        if (!e.is_object()) {
            fd.fail(where, "an object expected");
            continue;
        }
        SpriteInfo& s = sprites_[i];
        s.known = true;
        s.frames = fd.whole(e, where, "frames", 1, 1, kMaxFrames);
        s.width = fd.num(e, where, "width", 64, 1, kMaxSize);
        s.height = fd.num(e, where, "height", 64, 1, kMaxSize);
        // A listed sprite without an origin gets 0, 0, unlike the 32, 32 of a sprite that is not
        // listed.
        s.xorig = fd.num(e, where, "xorig", 0, -kMaxCoord, kMaxCoord);
        s.yorig = fd.num(e, where, "yorig", 0, -kMaxCoord, kMaxCoord);
        s.placeholder = fd.boolean(e, where, "placeholder", true);
        Collision& c = s.collision;
        // The box starts as the whole picture and stays so without a collision entry, so width and
        // height must be read before this.
        c.shape = Collision::Shape::Rect;
        c.left = 0;
        c.top = 0;
        c.right = s.width;
        c.bottom = s.height;
        auto col = e.find("collision");
        if (col == e.end()) continue;
        const std::string cw = where + ".collision";
        if (!col->is_object()) {
            fd.fail(cw, "an object expected");
            continue;
        }
        const std::string shape = fd.str(*col, cw, "shape", "rect");
        if (shape == "circle") {
            c.shape = Collision::Shape::Circle;
            c.cx = fd.num(*col, cw, "x", s.width / 2, -kMaxCoord, kMaxCoord);
            c.cy = fd.num(*col, cw, "y", s.height / 2, -kMaxCoord, kMaxCoord);
            c.r = fd.num(*col, cw, "r", std::min(s.width, s.height) / 2, 0, kMaxCoord);
            // The box around the circle: x 32 with r 20 gives left 12 and right 52.
            c.left = c.cx - c.r;
            c.right = c.cx + c.r;
            c.top = c.cy - c.r;
            c.bottom = c.cy + c.r;
        } else if (shape == "alpha") {
            c.shape = Collision::Shape::Alpha;
            // At least 1, because MaskFrame::at divides by the cell size it is given.
            c.cell = fd.whole(*col, cw, "cell", 4, 1, kMaxSize);
            auto frs = col->find("frames");
            if (frs != col->end() && !frs->is_array()) fd.fail(cw + ".frames", "a list expected");
            if (frs != col->end() && frs->is_array()) {
                if (frs->size() > static_cast<std::size_t>(kMaxFrames))
                    fd.fail(cw + ".frames", "at most " + std::to_string(kMaxFrames) + " masks expected");
                // A list that is too long has been reported above, yet its first kMaxFrames masks
                // are still read; the second limit bounds the memory used.
                for (std::size_t fi = 0; fi < frs->size() && fi < static_cast<std::size_t>(kMaxFrames); ++fi) {
                    const auto& fj = (*frs)[fi];
                    const std::string fw = cw + ".frames[" + std::to_string(fi) + "]";
                    MaskFrame m;
                    m.left = fd.whole(fj, fw, "left", 0, -kMaxCoord, kMaxCoord);
                    m.top = fd.whole(fj, fw, "top", 0, -kMaxCoord, kMaxCoord);
                    m.right = fd.whole(fj, fw, "right", 0, -kMaxCoord, kMaxCoord);
                    m.bottom = fd.whole(fj, fw, "bottom", 0, -kMaxCoord, kMaxCoord);
                    m.cols = fd.whole(fj, fw, "cols", 0, 0, kMaxSize);
                    m.rows = fd.whole(fj, fw, "rows", 0, 0, kMaxSize);
                    const std::string hex = fd.str(fj, fw, "bits", "");
                    m.bits.reserve(hex.size() / 2);
                    // Each pair of digits makes one byte: "a0" gives 10 * 16 + 0 = 160, binary
                    // 10100000, which fills the first and third of eight cells. A last digit
                    // without a partner is dropped.
                    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
                        m.bits.push_back(static_cast<unsigned char>(hexval(hex[k]) * 16 + hexval(hex[k + 1])));
                    c.frames.push_back(std::move(m));
                }
            }
            // Without any mask an alpha shape could not be tested, so the sprite goes back to the
            // full picture box set above.
            if (c.frames.empty()) c.shape = Collision::Shape::Rect;
        } else {
            // An unknown shape is a fault but is still read as a rectangle, with each missing side
            // taken from the picture.
            if (shape != "rect") fd.fail(cw + ".shape", "\"rect\", \"circle\" or \"alpha\" expected");
            c.left = fd.num(*col, cw, "left", 0, -kMaxCoord, kMaxCoord);
            c.top = fd.num(*col, cw, "top", 0, -kMaxCoord, kMaxCoord);
            c.right = fd.num(*col, cw, "right", s.width, -kMaxCoord, kMaxCoord);
            c.bottom = fd.num(*col, cw, "bottom", s.height, -kMaxCoord, kMaxCoord);
        }
    }
    // Any field fault ends the load before the atlas is read, so the page list stays empty and no
    // sprite has records.
    if (!fd.first_error.empty()) {
        error = fd.first_error;
        return false;
    }
    return read_atlas(j, pages_, sprites_, error);
}

const SpriteInfo& Catalog::sprite(int id) const {
    // Static because a reference to it is returned and must outlive the call. References into
    // sprites_ last only until the next load, which clears the table.
    static const SpriteInfo missing = fallback_sprite("(none)");
    if (id < 0 || id >= static_cast<int>(sprites_.size())) return missing;
    return sprites_[static_cast<std::size_t>(id)];
}

std::string Catalog::sprite_file(int id, int frame) const {
    return dir_ + "/sprites/" + sprite(id).name + "_" + std::to_string(frame) + "." + picture_ext_;
}

std::string Catalog::page_file(int page) const {
    if (page < 0 || page >= static_cast<int>(pages_.size())) return {};
    return dir_ + "/" + pages_[static_cast<std::size_t>(page)].file;
}

// Null means either that the frame is out of range or that the sprite has no records, for instance
// because read_atlas dropped them.
const AtlasFrame* Catalog::atlas_frame(int id, int frame) const {
    const SpriteInfo& s = sprite(id);
    if (frame < 0 || frame >= static_cast<int>(s.atlas.size())) return nullptr;
    return &s.atlas[static_cast<std::size_t>(frame)];
}

// One per process, filled by the platform before the game starts.
Catalog& Catalog::global() {
    static Catalog c;
    return c;
}

}  // namespace eco
