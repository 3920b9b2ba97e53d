#pragma once
// Fonts through SDL_ttf: measuring (every backend) and line wrapping.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eco {

class TextEngine {
public:
    TextEngine() = default;
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Opens the six fonts of the catalog at their canvas sizes; false (with a reason) if any is missing.
    bool init(std::string& error);
    int base_size(int font) const;
    // The font at a pixel size, opened on first use and kept.
    TTF_Font* font_at(int font, int px);
    double width(int font, std::string_view text);
    double line_height(int font);
    bool has_glyph(int font, std::uint32_t cp);
    // Lines of the text: split at line breaks and, with width > 0, at spaces so no line is wider.
    const std::vector<std::string>& lines(int font, std::string_view text, double width);

private:
    bool valid(int font) const { return font >= 0 && font < static_cast<int>(base_.size()); }
    std::vector<TTF_Font*> base_;
    std::vector<int> base_px_;
    std::unordered_map<long long, TTF_Font*> sized_;
    std::vector<std::string> files_;
    std::unordered_map<std::string, double> width_cache_[6];
    struct WrapKey {
        int font, width;
        std::string text;
        bool operator==(const WrapKey& o) const { return font == o.font && width == o.width && text == o.text; }
    };
    struct WrapKeyHash {
        std::size_t operator()(const WrapKey& k) const {
            return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.font) << 20) ^ static_cast<std::size_t>(k.width);
        }
    };
    std::unordered_map<WrapKey, std::vector<std::string>, WrapKeyHash> wrap_cache_;
    bool ttf_inited_ = false;
};

}  // namespace eco
