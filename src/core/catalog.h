#pragma once
// Geometry of every picture and the font list, as the asset build wrote them.
#include <string>
#include <string_view>
#include <vector>

#include "sprite_ids.h"

namespace eco {

struct MaskFrame {
    int left = 0, top = 0, right = 0, bottom = 0;  // opaque box, local pixels, right/bottom exclusive
    int cols = 0, rows = 0;
    std::vector<unsigned char> bits;  // row-major, one bit per cell, rows padded to whole bytes
    bool cell(int cx, int cy, int cell_size) const;
    bool at(double lx, double ly, int cell_size) const;
};

struct Collision {
    enum class Shape { Rect, Circle, Alpha } shape = Shape::Rect;
    double left = 0, top = 0, right = 0, bottom = 0;  // rect (and the bounds of a circle)
    double cx = 0, cy = 0, r = 0;                      // circle
    int cell = 4;
    std::vector<MaskFrame> frames;  // alpha
};

// Where a frame lies on an atlas page (small pictures share pages): the page's pixels x, y, w, h
// hold the frame's pixels from (left, top) on, its see-through margin cut off.
struct AtlasFrame {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;
    bool opaque = false;  // not one see-through pixel
};

struct AtlasPage {
    std::string file;  // relative to the asset folder
    int width = 0, height = 0;
};

struct SpriteInfo {
    std::string name;
    int frames = 1;
    double width = 1, height = 1, xorig = 0, yorig = 0;
    bool placeholder = true;
    bool known = false;  // found in the catalog file
    Collision collision;
    std::vector<AtlasFrame> atlas;  // one per frame, or empty: each frame is a file of its own
};

struct FontInfo {
    std::string file;  // relative to the asset folder
    int size = 32;
};

class Catalog {
public:
    // Parses the catalog text of the asset folder dir. A missing entry falls back to a 64 x 64
    // centred box; a field of the wrong type or out of range makes it false, with the first such
    // field named in error (what fits is still read).
    bool load(const std::string& dir, std::string_view text, std::string& error);
    const SpriteInfo& sprite(int id) const;
    const std::string& dir() const { return dir_; }
    const std::vector<FontInfo>& fonts() const { return fonts_; }
    std::string sprite_file(int id, int frame) const;
    const std::vector<AtlasPage>& pages() const { return pages_; }
    std::string page_file(int page) const;
    // The frame's place on a page, or null when it is a file of its own.
    const AtlasFrame* atlas_frame(int id, int frame) const;

    // One catalog per process: the platform loads it at start-up, then it stays as it is.
    static Catalog& global();

private:
    std::string dir_;
    std::vector<SpriteInfo> sprites_;
    std::vector<FontInfo> fonts_;
    std::vector<AtlasPage> pages_;
    std::string picture_ext_ = "png";
};


}  // namespace eco
