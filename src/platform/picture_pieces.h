#pragma once
// A big picture copied pixel for pixel is drawn as a few pieces: where it is all clear nothing
// is drawn, where it is all opaque it is copied without blending, the rest is blended as a
// whole copy would be. Without a GPU every pixel a copy covers costs, blended half as much
// again as unblended, and many backgrounds and overlays are mostly clear or opaque.
// The map is made where the picture is decoded, never while a frame is drawn.
#include <cstdint>
#include <vector>

namespace eco {

// A rectangle of the picture's pixels, all opaque or not.
struct PicturePiece {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;
};

// Pieces covering every pixel of the picture that is not clear, none overlapping, or none at all
// where drawing in pieces would not pay (a small picture, little clear or opaque, too many
// pieces): then the picture is drawn whole. pixels: ARGB words, alpha in the top byte.
std::vector<PicturePiece> picture_pieces(const std::uint32_t* pixels, int w, int h, int pitch_words);

// Whether a copy at 1:1 placed at v (a target pixel, on the list's grid of 1/256) samples its
// texels away from their edges, by a sixteenth of a texel at least (the rasteriser errs by some
// thousandths of that): then each pixel's centre takes the same texel from the whole picture and
// from a piece, and the pieces may be drawn.
bool pieces_sample_alike(float v);

// One copy of a picture drawn at 1:1: a rectangle of the texture and where its
// top-left goes.
struct PieceCopy {
    int sx = 0, sy = 0, w = 0, h = 0;
    int dx = 0, dy = 0;
    bool opaque = false;
};

// The copies that draw the texture's rectangle (sx, sy, sw, sh) with its top-left at (dx, dy),
// in the pieces' order: each piece cut to the rectangle.
void piece_copies(const std::vector<PicturePiece>& pieces, int sx, int sy, int sw, int sh, int dx, int dy,
                  std::vector<PieceCopy>& out);

}  // namespace eco
