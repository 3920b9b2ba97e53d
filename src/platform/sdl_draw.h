#pragma once
// The draw list's commands through SDL's renderer, one at a time, with the renderer's own calls:
// pictures are copied, shapes are geometry, text is glyph quads from the glyph pages' textures.
// What to draw and where (whole, boxes, from the copy kept aside) is the window's platform's.
#include <cstdint>
#include <vector>

#include "platform/draw_list.h"
#include "platform/picture_pieces.h"
#include "platform/drawing.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eco {

class SdlPictures;
class TextEngine;

class SdlDraw {
public:
    explicit SdlDraw(SdlPictures& pictures);  // the glyph pages' textures
    ~SdlDraw();
    SdlDraw(const SdlDraw&) = delete;
    SdlDraw& operator=(const SdlDraw&) = delete;
    void start(SDL_Renderer* renderer);
    void close();  // before the renderer goes
    // Draws c at this fit (text laid out by this engine).
    void run(const DrawCmd& c, const TargetFit& fit, TextEngine& text);
    // Big pictures copied pixel for pixel in pieces (picture_pieces.h), or whole, to compare.
    void set_pieces(bool on) { pieces_on_ = on; }

private:
    double tx(double x) const { return fit_.x + x * fit_.scale; }
    double ty(double y) const { return fit_.y + y * fit_.scale; }
    void draw_glyphs(const TextDraw& text, TextEngine& engine);
    void set_texture_look(SDL_Texture* t, const PictureSource& src, Color tint, double alpha);
    void set_filter(SDL_Texture* t, bool exact);
    // Draws p in its pieces if it has them and is copied pixel for pixel; false if not.
    bool draw_pieces(const PictureDraw& p, SDL_Texture* t, std::uint8_t alpha);

    SdlPictures& pictures_;
    SDL_Renderer* renderer_ = nullptr;
    TargetFit fit_;
    SDL_Texture* forget_binding_ = nullptr;
    bool in_pieces_ = false, pieces_on_ = true;
    std::vector<PieceCopy> copies_;
    std::vector<SDL_Vertex> shape_verts_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<SDL_Vertex> text_verts_;
    std::vector<int> text_index_;
};

}  // namespace eco
