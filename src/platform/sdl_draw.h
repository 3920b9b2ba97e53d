#pragma once
// The draw list's commands through SDL's renderer, one at a time, with the renderer's own calls:
// pictures are copied, shapes are geometry, text is glyph quads from the glyph pages' textures.
// What to draw and where (whole, boxes, from the copy kept aside) is the window's platform's.
#include <vector>

#include "platform/draw_list.h"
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

private:
    double tx(double x) const { return fit_.x + x * fit_.scale; }
    double ty(double y) const { return fit_.y + y * fit_.scale; }
    void draw_glyphs(const TextDraw& text, TextEngine& engine);
    void set_texture_look(SDL_Texture* t, const PictureSource& src, Color tint, double alpha);
    void set_filter(SDL_Texture* t, bool exact);

    SdlPictures& pictures_;
    SDL_Renderer* renderer_ = nullptr;
    TargetFit fit_;
    SDL_Texture* forget_binding_ = nullptr;
    std::vector<SDL_Vertex> shape_verts_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<SDL_Vertex> text_verts_;
    std::vector<int> text_index_;
};

}  // namespace eco
