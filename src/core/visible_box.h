#pragma once
// Where a picture's visible pixels lie. The asset build cuts atlas pieces with it and the renderer
// cuts the pictures it decodes, so both keep exactly the same box.

namespace eco {

struct VisibleBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;  // no pixel is see-through: the whole picture
};

// alpha_at(x, y) gives a pixel's alpha, 0 to 255. An opaque picture, or one whose visible box would
// save less than a tenth of it, is kept whole; one with nothing visible keeps one clear pixel.
template <class AlphaAt>
VisibleBox visible_box(int width, int height, AlphaAt alpha_at) {
    bool opaque = true;
    int l = width, t = height, r = -1, b = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned a = alpha_at(x, y);
            if (a != 0xFF) opaque = false;
            if (a != 0) {
                if (x < l) l = x;
                if (x > r) r = x;
                if (y < t) t = y;
                if (y > b) b = y;
            }
        }
    }
    if (opaque) return {0, 0, width, height, true};
    if (r < 0) return {0, 0, 1, 1, false};
    const VisibleBox box{l, t, r - l + 1, b - t + 1, false};
    if (static_cast<long long>(box.w) * box.h * 10 > static_cast<long long>(width) * height * 9)
        return {0, 0, width, height, false};
    return box;
}

}  // namespace eco
