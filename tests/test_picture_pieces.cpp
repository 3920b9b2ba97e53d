// Big pictures copied pixel for pixel are drawn in pieces: every pixel that is not clear lies in
// exactly one piece, a piece drawn unblended holds only opaque pixels, and a picture where pieces
// would not pay is drawn whole. A draw of a part of the picture takes the pieces cut to it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "harness.h"
#include "platform/picture_pieces.h"
#include "platform/sdl_pictures.h"
#include "platform/sdl_platform.h"

using namespace eco;

namespace {

// A picture in ARGB words, alpha from a function of the pixel; the colour does not matter.
struct Picture {
    int w, h;
    std::vector<std::uint32_t> px;
    Picture(int width, int height, const std::function<unsigned(int, int)>& alpha) : w(width), h(height) {
        px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y * w + x)] = (alpha(x, y) << 24) | 0x336699u;
    }
    unsigned alpha(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)] >> 24; }
    std::vector<PicturePiece> pieces() const { return picture_pieces(px.data(), w, h, w); }
};

// Each pixel drawn once if it is not clear, never outside the picture, unblended only if opaque.
void expect_covers(const Picture& p, const std::vector<PicturePiece>& pieces, const std::string& what) {
    std::vector<int> times(p.px.size(), 0);
    for (const PicturePiece& q : pieces) {
        ASSERT_TRUE(q.x >= 0 && q.y >= 0 && q.w > 0 && q.h > 0 && q.x + q.w <= p.w && q.y + q.h <= p.h)
            << what << ": a piece at " << q.x << "," << q.y << " " << q.w << "x" << q.h;
        for (int y = q.y; y < q.y + q.h; ++y)
            for (int x = q.x; x < q.x + q.w; ++x) {
                ++times[static_cast<std::size_t>(y * p.w + x)];
                if (q.opaque) {
                    ASSERT_EQ(p.alpha(x, y), 0xFFu) << what << ": unblended over " << x << "," << y;
                }
            }
    }
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const int n = times[static_cast<std::size_t>(y * p.w + x)];
            if (p.alpha(x, y) != 0) {
                ASSERT_EQ(n, 1) << what << ": pixel " << x << "," << y;
            } else {
                ASSERT_LE(n, 1) << what << ": pixel " << x << "," << y;
            }
        }
}

long long area(const std::vector<PicturePiece>& pieces, bool opaque) {
    long long a = 0;
    for (const PicturePiece& q : pieces)
        if (q.opaque == opaque) a += static_cast<long long>(q.w) * q.h;
    return a;
}

}  // namespace

TEST(PicturePieces, ClearIsLeftOutOpaqueUnblendedTheRestBlended) {
    // 700 x 300: not a whole number of cells either way, so the last column and row are short.
    struct Case {
        const char* what;
        std::function<unsigned(int, int)> alpha;
        long long clear;  // pixels left out
        long long opaque;  // pixels drawn unblended
    };
    const Case cases[] = {
        {"clear left, opaque middle, soft right",
         [](int x, int) { return x < 224 ? 0u : x < 448 ? 255u : 128u; }, 224LL * 300, 224LL * 300},
        {"an opaque box on clear, its edges off the cells",
         [](int x, int y) { return x >= 100 && x < 600 && y >= 50 && y < 250 ? 255u : 0u; },
         // the cells the box touches are drawn; those it fills are opaque
         700LL * 300 - (608 - 96) * (256 - 32), (576 - 128) * (224 - 64)},
        {"a single faint pixel in the clear is drawn", [](int x, int y) {
             return x == 10 && y == 10 ? 1u : x >= 350 ? 255u : 0u;
         }, 320LL * 300 - 32 * 32, (700 - 352) * 300},
        {"a single pixel just short of opaque is blended",
         [](int x, int y) { return x == 699 && y == 299 ? 254u : x >= 350 ? 255u : 0u; },
         320LL * 300, (700 - 352) * 300 - 28 * 12},
        {"opaque above soft in the same columns: two pieces, not one",
         [](int x, int y) { return x < 224 ? 0u : y < 160 ? 255u : 128u; }, 224LL * 300, 476LL * 160},
        {"opaque only in the short last column", [](int x, int) { return x >= 672 ? 255u : 0u; },
         672LL * 300, 28LL * 300},
    };
    for (const Case& k : cases) {
        const Picture p(700, 300, k.alpha);
        const std::vector<PicturePiece> pieces = p.pieces();
        ASSERT_FALSE(pieces.empty()) << k.what;
        expect_covers(p, pieces, k.what);
        EXPECT_EQ(700LL * 300 - area(pieces, true) - area(pieces, false), k.clear) << k.what;
        EXPECT_EQ(area(pieces, true), k.opaque) << k.what;
        EXPECT_LE(pieces.size(), 12u) << k.what << ": bands alike are one piece";
    }
}

TEST(PicturePieces, DrawnWholeWherePiecesWouldNotPay) {
    struct Case {
        const char* what;
        int w, h;
        std::function<unsigned(int, int)> alpha;
    };
    const Case cases[] = {
        {"too small to split", 300, 300, [](int x, int) { return x < 150 ? 0u : 255u; }},
        {"soft all over", 700, 300, [](int, int) { return 128u; }},
        {"clear only at the very edges", 700, 300, [](int x, int y) { return x == 0 || y == 0 ? 0u : 200u; }},
        {"a fine checkerboard of clear and opaque", 1024, 512,
         [](int x, int y) { return ((x / 16 + y / 16) % 2) ? 255u : 0u; }},
        {"a coarse checkerboard: too many copies", 1920, 1080,
         [](int x, int y) { return ((x / 64 + y / 64) % 2) ? 255u : 0u; }},
    };
    for (const Case& k : cases) EXPECT_TRUE(Picture(k.w, k.h, k.alpha).pieces().empty()) << k.what;
    EXPECT_TRUE(picture_pieces(nullptr, 700, 300, 700).empty());
}

TEST(PicturePieces, ARowPitchWiderThanThePictureIsRespected) {
    // A picture held in a wider surface: the words past its width are not its own.
    const int w = 600, h = 300, pitch = 640;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(pitch) * h, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y * pitch + x)] = x < 300 ? 0 : 0xFF000000u;
    const std::vector<PicturePiece> pieces = picture_pieces(px.data(), w, h, pitch);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0].x == 288 && pieces[0].w == 32 && pieces[0].h == h && !pieces[0].opaque);
    EXPECT_TRUE(pieces[1].x == 320 && pieces[1].w == 280 && pieces[1].h == h && pieces[1].opaque);
}

TEST(PicturePieces, APartOfThePictureTakesThePiecesCutToIt) {
    const std::vector<PicturePiece> pieces = {{0, 0, 64, 32, true}, {64, 0, 100, 32, false}, {0, 32, 164, 40, false}};
    struct Case {
        const char* what;
        int sx, sy, sw, sh, dx, dy;
        std::vector<PieceCopy> want;
    };
    const Case cases[] = {
        {"the whole picture", 0, 0, 164, 72, 10, 20,
         {{0, 0, 64, 32, 10, 20, true}, {64, 0, 100, 32, 74, 20, false}, {0, 32, 164, 40, 10, 52, false}}},
        {"a part across three pieces, drawn off the target's top-left", 50, 20, 30, 30, -5, -7,
         {{50, 20, 14, 12, -5, -7, true}, {64, 20, 16, 12, 9, -7, false}, {50, 32, 30, 18, -5, 5, false}}},
        {"a part inside one piece", 70, 5, 10, 10, 0, 0, {{70, 5, 10, 10, 0, 0, false}}},
        {"a part beyond every piece", 164, 0, 20, 20, 0, 0, {}},
    };
    std::vector<PieceCopy> got;
    for (const Case& k : cases) {
        piece_copies(pieces, k.sx, k.sy, k.sw, k.sh, k.dx, k.dy, got);
        ASSERT_EQ(got.size(), k.want.size()) << k.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const PieceCopy &g = got[i], &w = k.want[i];
            EXPECT_TRUE(g.sx == w.sx && g.sy == w.sy && g.w == w.w && g.h == w.h && g.dx == w.dx && g.dy == w.dy &&
                        g.opaque == w.opaque)
                << k.what << ": copy " << i << " " << g.sx << "," << g.sy << " " << g.w << "x" << g.h << " to " << g.dx
                << "," << g.dy;
        }
    }
}

TEST(PicturePieces, PiecesAreDrawnOnlyWhereEachPixelSamplesTheSameTexel) {
    // A pixel's centre half a pixel into the copy falls on a texel's edge, where the whole copy
    // and a piece may round to different texels.
    struct Case {
        float at;
        bool alike;
    };
    const Case cases[] = {
        {0, true},           {1168.3984375f, true},  {-36.75f, true},    {0.4375f, true},
        {0.5625f, true},     {0.5f, false},          {960.5f, false},    {-0.5f, false},
        {0.49609375f, false}, {0.55859375f, false},  {10.3f, false},  // off the grid of 1/256
    };
    for (const Case& k : cases) EXPECT_EQ(pieces_sample_alike(k.at), k.alike) << k.at;
}

TEST(PicturePieces, ABigPictureKeepsItsPiecesHoweverItWentUp) {
    test::TempDir save;
    SdlPlatform host{SdlPlatform::Mode::Offscreen, save.str(), false};
    host.echo_log = false;
    ASSERT_TRUE(host.ok()) << host.error();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SdlPictures pictures(host);
        pictures.start(renderer, false);
        // asked for ahead and going up a band at a time when drawn; the other needed at once
        pictures.preload(spr_bg_na_g3, 0);
        pictures.wait_decoded();
        pictures.upload_ahead(0);
        struct Case {
            const char* what;
            int sprite;
            bool pieces;
        };
        const Case cases[] = {
            {"partly clear, partly opaque, in bands", spr_bg_na_g3, true},
            {"partly clear, partly opaque, at once", spr_bg_mapselection, true},
            {"opaque: drawn unblended whole", spr_bg_game_asia, false},
        };
        for (const Case& k : cases) {
            PictureSource src;
            ASSERT_TRUE(pictures.source(k.sprite, 0, src)) << k.what;
            const std::vector<PicturePiece>* pieces = pictures.pieces(k.sprite, 0, src.tex);
            EXPECT_EQ(pieces != nullptr, k.pieces) << k.what;
            if (!pieces) continue;
            // within the texture, which holds the picture's visible box
            int w = 0, h = 0;
            SDL_QueryTexture(reinterpret_cast<SDL_Texture*>(src.tex), nullptr, nullptr, &w, &h);
            for (const PicturePiece& q : *pieces)
                EXPECT_TRUE(q.x >= 0 && q.y >= 0 && q.x + q.w <= w && q.y + q.h <= h) << k.what;
            EXPECT_EQ(pictures.pieces(k.sprite, 0, src.tex + 1), nullptr) << k.what << ": another texture";
        }
        pictures.close();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
