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

}  // namespace assetgen
