/*
 * Opens the catalog's fonts through SDL_ttf and answers questions about text set in them: how
 * wide, how tall, which glyphs exist, where lines break. A font is an index into three parallel
 * lists filled by init, which has to run before the measuring calls give real answers. Widths and
 * line breaks are measured at each font's base size, and width gets its lines from the same
 * wrapping code that callers use. Measured widths, broken lines and fonts opened at other sizes
 * are kept, so repeated text costs a lookup.
 */
#include "platform/text_engine.h"

#include <SDL2/SDL_ttf.h>

#include "core/catalog.h"

namespace eco {

TextEngine::~TextEngine() {
    for (auto& [k, f] : sized_) TTF_CloseFont(f);
    // A font that failed to open left a null here. Fonts have to be closed before TTF_Quit shuts
    // the library down.
    for (TTF_Font* f : base_)
        if (f) TTF_CloseFont(f);
    if (ttf_inited_) TTF_Quit();
}

bool TextEngine::init(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("TTF_Init: ") + TTF_GetError();
        return false;
    }
    ttf_inited_ = true;
    const Catalog& cat = Catalog::global();
    bool ok = true;
    for (const FontInfo& fi : cat.fonts()) {
        const std::string file = cat.dir() + "/" + fi.file;
        TTF_Font* f = fi.file.empty() ? nullptr : TTF_OpenFont(file.c_str(), fi.size);
        if (!f && ok) {
            error = "font not found: " + file;
            ok = false;
        }
        // Pushed even when null, so a font's index stays the same in all three lists; the loop
        // goes on after a failure, and error keeps the first one.
        base_.push_back(f);
        base_px_.push_back(fi.size);
        files_.push_back(file);
    }
    return ok;
}

int TextEngine::base_size(int font) const { return valid(font) ? base_px_[static_cast<std::size_t>(font)] : 32; }

TTF_Font* TextEngine::font_at(int font, int px) {
    if (!valid(font) || !base_[static_cast<std::size_t>(font)]) return nullptr;
    if (px == base_px_[static_cast<std::size_t>(font)]) return base_[static_cast<std::size_t>(font)];
    // Font 2 at 48 px gets key 200048; keys stay distinct while px is below 100000.
    const long long key = static_cast<long long>(font) * 100000 + px;
    auto it = sized_.find(key);
    if (it != sized_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(files_[static_cast<std::size_t>(font)].c_str(), px);
    sized_[key] = f;
    return f;
}

double TextEngine::width(int font, std::string_view text) {
    if (!valid(font) || !base_[static_cast<std::size_t>(font)] || text.empty()) return 0;
    auto& cache = width_cache_[font];
    const std::string key(text);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    double best = 0;
    // A width of -1 turns wrapping off, so only line breaks split the text and the widest line
    // counts.
    for (const std::string& line : lines(font, text, -1)) {
        int w = 0, h = 0;
        TTF_SizeUTF8(base_[static_cast<std::size_t>(font)], line.c_str(), &w, &h);
        if (w > best) best = w;
    }
    if (cache.size() > 4096) cache.clear();
    cache.emplace(key, best);
    return best;
}

double TextEngine::line_height(int font) {
    if (!valid(font) || !base_[static_cast<std::size_t>(font)]) return 32;
    return TTF_FontLineSkip(base_[static_cast<std::size_t>(font)]);
}

bool TextEngine::has_glyph(int font, std::uint32_t cp) {
    if (!valid(font) || !base_[static_cast<std::size_t>(font)]) return false;
    return TTF_GlyphIsProvided32(base_[static_cast<std::size_t>(font)], cp) != 0;
}

const std::vector<std::string>& TextEngine::lines(int font, std::string_view text, double max_width) {
    // Wrapping measures every word; a text shown every frame is broken into lines once.
    WrapKey key{font, static_cast<int>(max_width), std::string(text)};
    if (auto it = wrap_cache_.find(key); it != wrap_cache_.end()) return it->second;
    // Clearing ends the life of every reference returned earlier, so callers should not hold one
    // across another call that may add an entry.
    if (wrap_cache_.size() > 2048) wrap_cache_.clear();
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (max_width <= 0 || !valid(font) || !base_[static_cast<std::size_t>(font)]) {
            out.emplace_back(para);
        } else {
            std::string line;
            std::size_t i = 0;
            // With <=, an empty paragraph still runs once and yields an empty line.
            while (i <= para.size()) {
                std::size_t sp = para.find(' ', i);
                if (sp == std::string_view::npos) sp = para.size();
                const std::string word(para.substr(i, sp - i));
                const std::string trial = line.empty() ? word : line + " " + word;
                int w = 0, h = 0;
                TTF_SizeUTF8(base_[static_cast<std::size_t>(font)], trial.c_str(), &w, &h);
                // A single word wider than the limit is not split: it gets a line of its own.
                if (w > max_width && !line.empty()) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = trial;
                }
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string_view::npos) break;
        // Text ending in a line break gives a last empty line: "a\n" becomes "a" and "".
        start = nl + 1;
    }
    return wrap_cache_.emplace(std::move(key), std::move(out)).first->second;
}

}  // namespace eco
