#pragma once
// The parts of the asset build that need no SDL: reading the manifest, hit masks, signatures.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

struct Sprite {
    std::string name;
    int frames = 1, width = 0, height = 0, xorig = 0, yorig = 0;
    nlohmann::json collision;  // as written in the manifest, already checked
    nlohmann::json entry;      // the whole manifest entry, for the signature
};

// Reads and checks the manifest. Returns false and fills `error` (naming the picture) on the
// first entry that the runtime could not use.
bool parse_manifest(const std::string& text, std::vector<Sprite>& out, std::string& error);

struct Mask {
    int left = 0, top = 0, right = 0, bottom = 0;  // opaque box, right/bottom exclusive
    int cols = 0, rows = 0;
    std::string bits;  // hex, row-major, MSB first, rows padded to whole bytes
};

// Mask of the pixels whose alpha is >= threshold. `rgba` is width*height*4 bytes, alpha last.
Mask build_mask(const std::uint8_t* rgba, int width, int height, int pitch, int threshold, int cell);
nlohmann::json mask_json(const Mask& m);

std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull);

// What a picture's output depends on; equal signatures mean the PNGs need no redraw.
std::string signature(const Sprite& s, const std::string& svg_digest, const std::string& label_font);

// ---- atlas pages ----------------------------------------------------------------------------

// Pictures whose frames fit this box are packed into pages; bigger ones stay files of their own.
constexpr int kAtlasPiece = 512;
constexpr int kAtlasStrip = 200;  // ...or are at most this tall and twice as wide
constexpr int kAtlasPage = 2048;
// Edge pixels repeated around every piece, so filtering at its border never reads a neighbour.
constexpr int kAtlasBorder = 2;

bool packs_into_atlas(const Sprite& s);
// Pictures used together share a page: the word after "spr_" ("btn", "a3", "map"...).
std::string atlas_group(const std::string& sprite_name);

struct PackItem {
    std::string group;  // items of one group share pages, never another group's
    int w = 0, h = 0;   // the piece, without its border
};
struct Placement {
    int page = -1;  // -1: does not fit a page even alone
    int x = 0, y = 0;  // the piece's top-left inside the page (its border lies around it)
};
struct PackedPage {
    std::string group;
    int w = 0, h = 0;
};
struct Packing {
    std::vector<PackedPage> pages;
    std::vector<Placement> at;  // one per item, in the items' order
};
// Shelf packing, tallest first; the same items always give the same pages.
Packing pack(const std::vector<PackItem>& items, int page_side = kAtlasPage, int border = kAtlasBorder);

// The part of a frame the runtime keeps: the box of its visible pixels unless that saves under
// a tenth; a frame without a see-through pixel is whole and opaque.
struct Trim {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;
};
Trim trim(const std::uint8_t* rgba, int width, int height, int pitch);

// Copies a w x h RGBA piece to (x, y) of the page and repeats its edge pixels `border` wide.
void blit_extruded(std::uint8_t* page, int page_w, int page_h, const std::uint8_t* src, int w, int h,
                   int src_pitch, int x, int y, int border);

}  // namespace assetgen
