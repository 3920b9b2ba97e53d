#include "platform/picture_pieces.h"

#include <algorithm>
#include <cmath>

namespace eco {

namespace {

enum class Cell : std::uint8_t { Clear, Opaque, Mixed };

// What a copy costs on the software rasteriser, in blended pixels: an unblended pixel about two
// thirds of one, a copy of its own about as much as a small square.
constexpr double kOpaqueShare = 0.67;
constexpr double kCopyCost = 2048;
// Smaller pictures gain too little for the copies they would take.
constexpr long long kMinArea = 256LL * 512;
// At most this many copies a draw, and a tenth of the picture's cost saved at least.
constexpr std::size_t kMaxPieces = 64;
constexpr double kMinSaving = 0.1;

struct Run {
    int c0, c1;  // cells, c1 past the last
    Cell kind;
};

// The pieces on a grid of cell x cell pixels (the last row and column shorter), runs of a kind in
// each band of rows merged with the same run in the band above.
std::vector<PicturePiece> on_grid(const std::uint32_t* px, int w, int h, int pitch, int cell, double& cost) {
    const int cols = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;
    std::vector<Cell> kind(static_cast<std::size_t>(cols));
    std::vector<PicturePiece> out;
    std::vector<std::size_t> above;  // the pieces that reach the band above's bottom
    cost = 0;
    for (int r = 0; r < rows; ++r) {
        const int y0 = r * cell, y1 = std::min(h, y0 + cell);
        for (int c = 0; c < cols; ++c) {
            const int x0 = c * cell, x1 = std::min(w, x0 + cell);
            bool clear = true, opaque = true;
            for (int y = y0; y < y1 && (clear || opaque); ++y) {
                const std::uint32_t* row = px + static_cast<std::ptrdiff_t>(y) * pitch;
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t a = row[x] >> 24;
                    clear = clear && a == 0;
                    opaque = opaque && a == 0xFF;
                }
            }
            kind[static_cast<std::size_t>(c)] = clear ? Cell::Clear : opaque ? Cell::Opaque : Cell::Mixed;
        }
        std::vector<std::size_t> here;
        for (int c = 0; c < cols;) {
            const Cell k = kind[static_cast<std::size_t>(c)];
            int e = c + 1;
            while (e < cols && kind[static_cast<std::size_t>(e)] == k) ++e;
            if (k != Cell::Clear) {
                const int x0 = c * cell, x1 = std::min(w, e * cell);
                const bool opaque = k == Cell::Opaque;
                cost += static_cast<double>(x1 - x0) * (y1 - y0) * (opaque ? kOpaqueShare : 1.0);
                auto same = std::find_if(above.begin(), above.end(), [&](std::size_t i) {
                    const PicturePiece& p = out[i];
                    return p.x == x0 && p.w == x1 - x0 && p.opaque == opaque;
                });
                if (same != above.end()) {
                    out[*same].h = y1 - out[*same].y;
                    here.push_back(*same);
                } else {
                    here.push_back(out.size());
                    out.push_back({x0, y0, x1 - x0, y1 - y0, opaque});
                    cost += kCopyCost;
                }
            }
            c = e;
        }
        above.swap(here);
    }
    return out;
}

}  // namespace

std::vector<PicturePiece> picture_pieces(const std::uint32_t* pixels, int w, int h, int pitch_words) {
    const double whole = static_cast<double>(w) * h;
    if (!pixels || w <= 0 || h <= 0 || static_cast<long long>(w) * h < kMinArea) return {};
    // Fine cells leave less blended around the edges of what is drawn; coarse ones take fewer copies.
    for (int cell : {32, 64}) {
        double cost = 0;
        std::vector<PicturePiece> pieces = on_grid(pixels, w, h, pitch_words, cell, cost);
        if (pieces.size() <= kMaxPieces) {
            if (cost > whole * (1 - kMinSaving)) return {};
            return pieces;
        }
    }
    return {};
}

bool pieces_sample_alike(float v) {
    const float f = v - std::floor(v);
    return f * 256 == std::floor(f * 256) && std::fabs(f - 0.5f) >= 1.0f / 16;
}

void piece_copies(const std::vector<PicturePiece>& pieces, int sx, int sy, int sw, int sh, int dx, int dy,
                  std::vector<PieceCopy>& out) {
    out.clear();
    for (const PicturePiece& p : pieces) {
        const int l = std::max(p.x, sx), r = std::min(p.x + p.w, sx + sw);
        const int t = std::max(p.y, sy), b = std::min(p.y + p.h, sy + sh);
        if (r <= l || b <= t) continue;
        out.push_back({l, t, r - l, b - t, dx + (l - sx), dy + (t - sy), p.opaque});
    }
}

}  // namespace eco
