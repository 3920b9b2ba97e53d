#pragma once
// The desktop's pictures on the card: decoded ahead on worker threads, uploaded a band at a time
// within the time a frame gives, held by the budget every backend shares (picture_budget.h), and
// the text engine's glyph pages as textures.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text_engine.h"
#include "platform/draw_list.h"
#include "platform/picture_budget.h"
#include "platform/picture_pieces.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eco {

class PlatformBase;
struct Decoded;

class SdlPictures {
public:
    // Pictures kept as textures; those on show or asked for lately stay, even if that means
    // going over for a while.
    static constexpr std::size_t kBudget = desktop_picture_budget().budget;
    // Never more than this while any picture not on show could go.
    static constexpr std::size_t kCeiling = desktop_picture_budget().ceiling;
    // Time the drawing thread gives uploads of pictures decoded ahead.
    static constexpr UploadPolicy kUploads = desktop_upload_policy();

    // Missing pictures are logged on the platform.
    explicit SdlPictures(PlatformBase& platform);
    ~SdlPictures();
    SdlPictures(const SdlPictures&) = delete;
    SdlPictures& operator=(const SdlPictures&) = delete;

    // The renderer the textures are made by. ahead: the atlas pages and the small pictures are
    // decoded from the start (a window; offscreen runs ask for what they draw).
    void start(SDL_Renderer* renderer, bool ahead);
    // Every texture goes, and what the workers still hold (before the renderer does).
    void close();
    // Starts decoding pictures on worker threads, even before a platform exists.
    static void prefetch(const std::vector<int>& sprites);

    // A draw frame begins: the budget's rule counts in these.
    void next_frame() { ++frame_; }
    void preload(int sprite, int frame);
    // How the texture holds this frame, uploaded now if nobody asked for it in time.
    bool source(int sprite, int frame, PictureSource& out);
    // The pieces this frame is drawn in when copied pixel for pixel from tex, or null: whole.
    const std::vector<PicturePiece>* pieces(int sprite, int frame, std::intptr_t tex) const;
    // Uploads what the workers decoded ahead for about this long (at least one band).
    void upload_ahead(double ms, std::size_t max_bytes = 0);
    // Releases the pictures drawn least lately until the pictures fit the budget, with room
    // for this many bytes more.
    void make_room(std::size_t coming = 0);
    // The glyph page's texture, uploaded again when the page changed. Nothing drawn before needs
    // drawing again: a page grows downwards with its glyphs in place, its sizes are powers of two
    // (the same texels at the new height), and text is laid out afresh at every draw.
    SDL_Texture* glyph_page(const std::vector<GlyphPage>& pages, int page);

    void finish_loading();
    void wait_decoded();
    void load_now(const std::vector<int>& sprites);
    void set_upload_cap(double ms) { upload_cap_ms_ = ms; }

    int textures_loaded() const { return static_cast<int>(textures_.size()); }
    int glyph_textures() const;
    // pictures and glyph pages, 4 bytes a pixel
    std::size_t bytes() const { return picture_bytes_ + text_bytes_; }
    // Bytes of glyph pages put up so far.
    long long glyph_bytes_uploaded() const { return glyph_uploaded_; }
    std::size_t picture_bytes() const { return picture_bytes_; }
    long long loaded_late() const { return loaded_late_; }
    long long released() const { return released_; }
    long long uploaded() const { return uploaded_; }
    const std::vector<std::string>& late_names() const { return late_names_; }

private:
    // A picture frame on the card: only its visible box, placed inside the frame.
    // Its use, in draw frames, as the budget's rule reads it.
    struct Tex : PictureUse {
        SDL_Texture* t = nullptr;
        bool opaque = false;       // drawn without blending unless faded
        double kx = 1, ky = 1;     // file pixels per canvas unit
        double cl = 0, ct = 0, cw = 0, ch = 0;  // visible box within the frame, canvas units
        std::size_t bytes = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0;  // the frame's pixels in an atlas page (sw 0: the whole texture)
        bool page = false;         // an atlas page: held for the whole run
        std::vector<PicturePiece> pieces;
    };
    // made: the texture already holding d's pixels (uploaded a band at a time), else made here.
    Tex& store(long long key, Decoded& d, SDL_Texture* made = nullptr);
    void release_until(std::size_t limit, bool held_too);
    // A big picture goes into its texture a band of rows at a time, over as many frames as it
    // takes, so no frame pays for a whole full-screen copy.
    struct Upload;
    std::unique_ptr<Upload> upload_;
    void finish_upload();
    double upload_cap_ms_ = -1;
    // A released texture taken over by the picture going up next, when they match.
    SDL_Texture* spare_ = nullptr;
    std::uint32_t reuse_format_ = 0;
    int reuse_w_ = 0, reuse_h_ = 0;
    const Tex* texture(int sprite, int frame);
    // An atlas page's texture, decoded now if nobody asked for it in time.
    const Tex* page_texture(int page, int sprite, int frame);
    void start_page(int page);
    std::unordered_map<long long, Tex> atlas_frames_;  // frames on pages: their part of the page

    PlatformBase& platform_;
    SDL_Renderer* renderer_ = nullptr;
    bool closed_ = false;
    std::unordered_map<long long, Tex> textures_;
    std::size_t picture_bytes_ = 0, text_bytes_ = 0;
    long long glyph_uploaded_ = 0;
    long long frame_ = 0;
    long long loaded_late_ = 0, released_ = 0, uploaded_ = 0;
    std::vector<std::string> late_names_;
    // asked for, not yet uploaded: until when it is held, and when it was asked for
    std::unordered_map<long long, std::pair<long long, long long>> holds_;
    long long asks_ = 0;  // pictures asked for ahead so far
    std::vector<bool> missing_logged_;

    // One texture per glyph page of the text engine.
    struct GlyphTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint32_t version = 0, generation = 0;
    };
    std::vector<GlyphTex> glyph_tex_;
    std::vector<std::uint32_t> glyph_px_;  // the rows of a page going up, as the texture takes them
};

}  // namespace eco
