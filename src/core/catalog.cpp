#include "core/catalog.h"

#include <nlohmann/json.hpp>

namespace eco {

namespace {

int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

double num(const nlohmann::json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<double>() : fallback;
}

SpriteInfo fallback_sprite(const char* name) {
    SpriteInfo s;
    s.name = name;
    s.width = s.height = 64;
    s.xorig = s.yorig = 32;
    s.collision.right = s.collision.bottom = 64;
    return s;
}

}  // namespace

bool MaskFrame::cell(int cx, int cy, int) const {
    if (cx < 0 || cy < 0 || cx >= cols || cy >= rows) return false;
    const int row_bytes = (cols + 7) / 8;
    const std::size_t idx = static_cast<std::size_t>(cy * row_bytes + cx / 8);
    if (idx >= bits.size()) return false;
    return (bits[idx] >> (7 - (cx % 8))) & 1;
}

bool MaskFrame::at(double lx, double ly, int cell_size) const {
    if (lx < left || ly < top || lx >= right || ly >= bottom) return false;
    return cell(static_cast<int>((lx - left) / cell_size), static_cast<int>((ly - top) / cell_size), cell_size);
}

bool Catalog::load(const std::string& dir, std::string_view text, std::string& error) {
    dir_ = dir;
    sprites_.clear();
    sprites_.reserve(SPRITE_COUNT);
    for (int i = 0; i < SPRITE_COUNT; ++i) sprites_.push_back(fallback_sprite(sprite_names[i]));
    fonts_.assign(6, FontInfo{});

    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "asset catalog is not valid JSON";
        return false;
    }
    if (auto fs = j.find("fonts"); fs != j.end() && fs->is_array()) {
        for (std::size_t i = 0; i < fs->size() && i < 6; ++i) {
            const auto& f = (*fs)[i];
            if (f.contains("file") && f["file"].is_string()) fonts_[i].file = f["file"].get<std::string>();
            fonts_[i].size = static_cast<int>(num(f, "size", 32));
        }
    }
    // the file type of every picture frame: "webp" (what the build writes) or "png"
    picture_ext_ = "png";
    if (auto pf = j.find("picture_format"); pf != j.end() && pf->is_string() && (*pf == "webp" || *pf == "png"))
        picture_ext_ = pf->get<std::string>();
    auto sp = j.find("sprites");
    if (sp == j.end() || !sp->is_object()) {
        error = "asset catalog has no sprites";
        return false;
    }
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        auto it = sp->find(sprite_names[i]);
        if (it == sp->end() || !it->is_object()) continue;
        const auto& e = *it;
        SpriteInfo& s = sprites_[i];
        s.known = true;
        s.frames = std::max(1, static_cast<int>(num(e, "frames", 1)));
        s.width = num(e, "width", 64);
        s.height = num(e, "height", 64);
        s.xorig = num(e, "xorig", 0);
        s.yorig = num(e, "yorig", 0);
        s.placeholder = e.value("placeholder", true);
        Collision& c = s.collision;
        c.shape = Collision::Shape::Rect;
        c.left = 0;
        c.top = 0;
        c.right = s.width;
        c.bottom = s.height;
        auto col = e.find("collision");
        if (col == e.end() || !col->is_object()) continue;
        const std::string shape = col->value("shape", "rect");
        if (shape == "circle") {
            c.shape = Collision::Shape::Circle;
            c.cx = num(*col, "x", s.width / 2);
            c.cy = num(*col, "y", s.height / 2);
            c.r = num(*col, "r", std::min(s.width, s.height) / 2);
            c.left = c.cx - c.r;
            c.right = c.cx + c.r;
            c.top = c.cy - c.r;
            c.bottom = c.cy + c.r;
        } else if (shape == "alpha") {
            c.shape = Collision::Shape::Alpha;
            c.cell = std::max(1, static_cast<int>(num(*col, "cell", 4)));
            auto frs = col->find("frames");
            if (frs != col->end() && frs->is_array()) {
                for (const auto& fj : *frs) {
                    MaskFrame m;
                    m.left = static_cast<int>(num(fj, "left", 0));
                    m.top = static_cast<int>(num(fj, "top", 0));
                    m.right = static_cast<int>(num(fj, "right", 0));
                    m.bottom = static_cast<int>(num(fj, "bottom", 0));
                    m.cols = static_cast<int>(num(fj, "cols", 0));
                    m.rows = static_cast<int>(num(fj, "rows", 0));
                    const std::string hex = fj.value("bits", "");
                    m.bits.reserve(hex.size() / 2);
                    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
                        m.bits.push_back(static_cast<unsigned char>(hexval(hex[k]) * 16 + hexval(hex[k + 1])));
                    c.frames.push_back(std::move(m));
                }
            }
            if (c.frames.empty()) c.shape = Collision::Shape::Rect;
        } else {
            c.left = num(*col, "left", 0);
            c.top = num(*col, "top", 0);
            c.right = num(*col, "right", s.width);
            c.bottom = num(*col, "bottom", s.height);
        }
    }
    return true;
}

const SpriteInfo& Catalog::sprite(int id) const {
    static const SpriteInfo missing = fallback_sprite("(none)");
    if (id < 0 || id >= static_cast<int>(sprites_.size())) return missing;
    return sprites_[static_cast<std::size_t>(id)];
}

std::string Catalog::sprite_file(int id, int frame) const {
    return dir_ + "/sprites/" + sprite(id).name + "_" + std::to_string(frame) + "." + picture_ext_;
}

// One per process, filled by the platform before the game starts.
Catalog& Catalog::global() {
    static Catalog c;
    return c;
}

}  // namespace eco
