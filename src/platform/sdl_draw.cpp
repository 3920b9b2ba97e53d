#include "platform/sdl_draw.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "core/helpers.h"
#include "platform/sdl_pictures.h"

namespace eco {

namespace {
Uint8 a8(double a) { return static_cast<Uint8>(std::lround(clamp(a, 0, 1) * 255)); }
}  // namespace

SdlDraw::SdlDraw(SdlPictures& pictures) : pictures_(pictures) {}

SdlDraw::~SdlDraw() { close(); }

void SdlDraw::start(SDL_Renderer* renderer) {
    renderer_ = renderer;
    // The software renderer keeps its own rounding of copies: drawn whole there, as ever.
    SDL_RendererInfo info;
    in_pieces_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") != 0;
}

void SdlDraw::close() {
    if (forget_binding_) SDL_DestroyTexture(std::exchange(forget_binding_, nullptr));
}

// One command through the renderer's own calls: pictures are copied (the software renderer's
// pixels of a copy are not those of the same picture as geometry), shapes are geometry.
void SdlDraw::run(const DrawCmd& c, const TargetFit& fit, TextEngine& text) {
    fit_ = fit;
    const Uint8 alpha = a8(c.alpha);
    switch (c.kind) {
        case DrawCmd::Kind::Picture: {
            const PictureDraw& p = c.pic;
            SDL_Texture* t = reinterpret_cast<SDL_Texture*>(p.src.tex);
            set_texture_look(t, p.src, c.color, c.alpha);
            set_filter(t, p.exact);
            const SDL_Rect src{p.sx, p.sy, p.sw, p.sh};
            const SDL_FRect dst{p.dx, p.dy, p.dw, p.dh};
            if (draw_pieces(p, t, alpha)) break;
            if (p.part) {
                SDL_RenderCopyF(renderer_, t, &src, &dst);
            } else {
                const SDL_FPoint centre{p.cx, p.cy};
                const int flip = (p.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (p.flip_y ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyExF(renderer_, t, src.w > 0 ? &src : nullptr, &dst, -p.angle, &centre,
                                  static_cast<SDL_RendererFlip>(flip));
            }
            break;
        }
        case DrawCmd::Kind::Rect: {
            const SDL_FRect r{static_cast<float>(tx(c.l)), static_cast<float>(ty(c.t)), static_cast<float>(c.w * fit_.scale),
                              static_cast<float>(c.h * fit_.scale)};
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, alpha);
            if (c.outline)
                SDL_RenderDrawRectF(renderer_, &r);
            else
                SDL_RenderFillRectF(renderer_, &r);
            break;
        }
        case DrawCmd::Kind::Fan: {
            std::vector<SDL_Vertex>& v = shape_verts_;
            v.clear();
            const SDL_Color col{c.color.r, c.color.g, c.color.b, alpha};
            auto vert = [&](const Vec2& p) {
                return SDL_Vertex{SDL_FPoint{static_cast<float>(tx(p.x)), static_cast<float>(ty(p.y))}, col, SDL_FPoint{0, 0}};
            };
            for (std::size_t i = 1; i + 1 < c.pts.size(); ++i) {
                v.push_back(vert(c.pts[0]));
                v.push_back(vert(c.pts[i]));
                v.push_back(vert(c.pts[i + 1]));
            }
            SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
            break;
        }
        case DrawCmd::Kind::Rim:
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, alpha);
            for (std::size_t i = 1; i + 1 < c.pts.size(); ++i)
                SDL_RenderDrawLineF(renderer_, static_cast<float>(tx(c.pts[i].x)), static_cast<float>(ty(c.pts[i].y)),
                                    static_cast<float>(tx(c.pts[i + 1].x)), static_cast<float>(ty(c.pts[i + 1].y)));
            break;
        case DrawCmd::Kind::Glyphs: draw_glyphs(c.text, text); break;
    }
}

// A picture copied pixel for pixel samples the same texel at each pixel whether drawn whole or in
// pieces, so its clear pieces are left out and its opaque ones need no blending. Where a pixel's
// centre could fall on a texel's edge it is drawn whole.
bool SdlDraw::draw_pieces(const PictureDraw& p, SDL_Texture* t, std::uint8_t alpha) {
    if (!in_pieces_ || !pieces_on_ || !p.exact || p.angle != 0 || p.flip_x || p.flip_y) return false;
    if (!pieces_sample_alike(p.dx) || !pieces_sample_alike(p.dy)) return false;
    const std::vector<PicturePiece>* pieces = pictures_.pieces(p.sprite, p.frame, p.src.tex);
    if (!pieces) return false;
    SDL_Rect src{p.sx, p.sy, p.sw, p.sh};
    if (src.w <= 0 && SDL_QueryTexture(t, nullptr, nullptr, &src.w, &src.h) != 0) return false;
    if (p.dw != static_cast<float>(src.w) || p.dh != static_cast<float>(src.h)) return false;
    const float x0 = std::floor(p.dx), y0 = std::floor(p.dy);
    piece_copies(*pieces, src.x, src.y, src.w, src.h, static_cast<int>(x0), static_cast<int>(y0), copies_);
    for (const PieceCopy& c : copies_) {
        // the renderer takes a copy's blending with it when queued
        SDL_SetTextureBlendMode(t, c.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_Rect s{c.sx, c.sy, c.w, c.h};
        const SDL_FRect d{static_cast<float>(c.dx) + (p.dx - x0), static_cast<float>(c.dy) + (p.dy - y0),
                          static_cast<float>(c.w), static_cast<float>(c.h)};
        SDL_RenderCopyF(renderer_, t, &s, &d);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlDraw::set_texture_look(SDL_Texture* t, const PictureSource& src, Color tint, double alpha) {
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, a8(alpha));
    // a page is shared by opaque frames and see-through ones
    if (src.opaque) SDL_SetTextureBlendMode(t, alpha < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    else if (src.shared) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

void SdlDraw::set_filter(SDL_Texture* t, bool exact) {
    // asked of the texture: an atlas page serves many pictures
    const SDL_ScaleMode mode = exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(t, &now) == 0 && now == mode) return;
    // The filter is the texture's, not the draw's: draws queued before keep theirs.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(t, mode);
    // SDL's OpenGL renderer binds the texture to set its filter without noting it, so the next
    // draw of the texture it thinks is bound would sample this one; updating another texture
    // makes it forget what is bound.
    if (!forget_binding_)
        forget_binding_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 px = 0;
    if (forget_binding_) SDL_UpdateTexture(forget_binding_, nullptr, &px, 4);
}

void SdlDraw::draw_glyphs(const TextDraw& text, TextEngine& engine) {
    lay_out(text, engine, fit_, glyphs_);
    const SDL_Color col{text.style.color.r, text.style.color.g, text.style.color.b, a8(text.style.alpha)};
    text_verts_.clear();
    text_index_.clear();
    int batch_page = -1;
    const auto flush = [&] {
        if (!text_index_.empty()) {
            if (SDL_Texture* t = pictures_.glyph_page(engine.pages(), batch_page))
                SDL_RenderGeometry(renderer_, t, text_verts_.data(), static_cast<int>(text_verts_.size()),
                                   text_index_.data(), static_cast<int>(text_index_.size()));
        }
        text_verts_.clear();
        text_index_.clear();
    };
    for (const PlacedGlyph& g : glyphs_) {
        if (g.page != batch_page) {
            flush();
            batch_page = g.page;
        }
        const int first = static_cast<int>(text_verts_.size());
        for (int c = 0; c < 4; ++c) {
            SDL_Vertex v;
            v.position.x = static_cast<float>(g.x[c]);
            v.position.y = static_cast<float>(g.y[c]);
            v.color = col;
            v.tex_coord.x = g.u[c];
            v.tex_coord.y = g.v[c];
            text_verts_.push_back(v);
        }
        for (int k : {0, 1, 2, 0, 2, 3}) text_index_.push_back(first + k);
    }
    flush();
}

}  // namespace eco
