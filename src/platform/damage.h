#pragma once
// Which parts of the picture a frame has to draw again. Most of the screen does not change from
// one frame to the next, so the renderer keeps the last picture and compares this frame's draws
// with the last frame's: the same draws in the same order with the same parameters leave their
// pixels as they were; only where a draw appeared, vanished or changed can a pixel differ.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eco {

// Pixels x0..x1-1, y0..y1-1 of the render target.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool operator==(const Box&) const = default;
};
Box unite(const Box& a, const Box& b);     // the smallest box holding both (an empty one adds nothing)
Box intersect(const Box& a, const Box& b);
bool overlaps(const Box& a, const Box& b);
// The whole pixels a rectangle in fractional pixels touches, widened by pad on every side.
Box box_around(double l, double t, double r, double b, int pad);

// A draw as the comparison sees it: its parameters byte for byte, and the pixels it may touch.
struct DrawLook {
    std::string bytes;
    std::uint64_t hash = 0;
    Box box;
    // Not compared (the bytes hold them too), read by the frame's plan: for black over the whole
    // canvas its opacity (1 to 254), else 0; and whether a clip shifts how the draw samples.
    int dim = 0;
    bool clip_shifts = false;
};

// Appends the bytes of plain values to a draw's parameters.
class LookWriter {
public:
    template <class T>
    LookWriter& put(const T& v) {
        s_.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    LookWriter& put_text(std::string_view t) {
        put(t.size());
        s_.append(t);
        return *this;
    }
    DrawLook done(const Box& box);

private:
    std::string s_;
};

// Pairs the draws of two frames that stay the same, keeping their order (a longest common
// subsequence). match[i] is the index in prev of cur[i], or -1 for a draw that is new or moved.
// False when more than max_edits draws appeared or vanished: then it is not worth the search.
bool match_draws(const std::vector<DrawLook>& prev, const std::vector<DrawLook>& cur, int max_edits,
                 std::vector<int>& match);

// Overlapping boxes merged, then the pairs that waste the least area merged until at most
// max_boxes remain; every box clipped to bounds, empty ones dropped. The result does not overlap.
std::vector<Box> merge_boxes(const std::vector<Box>& boxes, std::size_t max_boxes, const Box& bounds);

struct Damage {
    bool everything = false;  // draw the whole frame again
    std::vector<Box> boxes;   // else only these (none: the picture is the same)
};

// What to draw again when cur follows prev. cur's boxes are filled in: a draw that stays keeps
// the box it had, the others are measured (text only knows its size once laid out). Past
// `most` of the canvas, the whole of it is cheaper than the pieces.
Damage find_damage(const std::vector<DrawLook>& prev, std::vector<DrawLook>& cur,
                   const std::function<Box(std::size_t)>& measure, const Box& bounds, double most = 0.6,
                   std::size_t max_boxes = 4, int max_edits = 256);

}  // namespace eco
