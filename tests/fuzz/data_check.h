#pragma once
// What must hold for any bytes in place of a data file: the checks and readers that see them
// never fail, never take memory a header only claims, and nothing but the build's own file gets
// past the data index to a parser that trusts its input (the font reader). Shared by the fuzzer
// and the test that runs a few thousand inputs of each kind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog.h"
#include "core/text_engine.h"
#include "platform/asset_dir.h"
#include "platform/data_index.h"
#include "platform/platform_base.h"

namespace eco::fuzz {

enum class DataKind { Font, Sounds, Voice, Picture };

inline bool data_kind(std::string_view name, DataKind& out) {
    if (name == "font") out = DataKind::Font;
    else if (name == "sounds") out = DataKind::Sounds;
    else if (name == "voice") out = DataKind::Voice;
    else if (name == "picture") out = DataKind::Picture;
    else return false;
    return true;
}

[[noreturn]] inline void data_fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "data check failed: %s (input of %zu bytes)\n", what, input.size());
    std::abort();
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The build's files of one kind, as the data index describes them: the fuzzer's seeds, and
// what the index says each must be.
struct DataSeeds {
    std::vector<std::string> bytes;
    std::vector<DataFile> entries;
};

inline const DataSeeds& data_seeds(DataKind kind) {
    static DataSeeds all[4];
    DataSeeds& s = all[static_cast<int>(kind)];
    if (!s.bytes.empty()) return s;
    const std::string dir = load_catalog().dir();
    std::vector<DataFile> index;
    std::string err;
    parse_data_index(read_bytes(dir + "/index.txt"), index, err);
    for (const DataFile& f : index) {
        auto ends = [&](const char* e) { return f.path.size() > 4 && f.path.compare(f.path.size() - 4, 4, e) == 0; };
        const bool take = kind == DataKind::Font      ? f.path.rfind("fonts/", 0) == 0 && (ends(".otf") || ends(".ttf"))
                          : kind == DataKind::Sounds  ? f.path == "sounds/sounds.json"
                          : kind == DataKind::Voice   ? f.path == "voice/voice.json"
                                                      : f.path.rfind("atlas/", 0) == 0;
        if (!take) continue;
        std::string b = read_bytes(dir + "/" + f.path);
        // A picture's header is what is read before memory is taken: its first bytes will do.
        if (kind == DataKind::Picture) b.resize(std::min<std::size_t>(b.size(), 64));
        s.bytes.push_back(std::move(b));
        s.entries.push_back(f);
    }
    if (kind == DataKind::Picture) {
        // the other headers the reader knows: PNG, WebP VP8X and lossy VP8, each 1920 x 1080
        s.bytes.emplace_back("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x07\x80\0\0\x04\x38\x08\x06\0\0\0", 29);
        s.bytes.emplace_back("RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\x10\0\0\0\x7f\x07\0\x37\x04\0", 30);
        s.bytes.emplace_back("RIFF\0\0\0\0WEBPVP8 \0\0\0\0\0\0\0\x9d\x01\x2a\x80\x07\x38\x04", 30);
    }
    if (s.bytes.empty()) s.bytes.emplace_back();
    return s;
}

inline void check_data(DataKind kind, std::string_view input) {
    const DataSeeds& seeds = data_seeds(kind);
    switch (kind) {
        case DataKind::Font: {
            // The start's check: only the build's own bytes pass the index.
            bool matched = false;
            for (const DataFile& e : seeds.entries) {
                std::string why;
                if (data_file_matches(e, input, why)) matched = true;
            }
            std::string why;
            const bool frame_ok = font_tables_ok(input, why);
            if (matched && !frame_ok) data_fail("a font of the build fails its table check", input);
            if (!matched) return;
            TextEngine t;
            auto bytes = std::make_shared<const std::vector<unsigned char>>(input.begin(), input.end());
            if (!t.set_font_shared(0, bytes, 32, why)) data_fail("a font of the build is unusable", input);
            return;
        }
        case DataKind::Sounds:
        case DataKind::Voice: {
            for (const auto& [name, frames] : read_sound_index_text(input))
                if (frames < 1 || frames > 24LL * 3600 * 1000000 * 60) data_fail("a sound length out of range", input);
            return;
        }
        case DataKind::Picture: {
            int w = 0, h = 0;
            if (!picture_header_size(input, w, h)) return;
            if (w < 1 || h < 1) data_fail("a picture of no size passed its header check", input);
            return;
        }
    }
}

// Bytes made from a seed: flipped, cut, grown, with pieces that break types and counts.
inline std::string mutate_data(const std::vector<std::string>& seeds, std::mt19937_64& rng) {
    static const char* pieces[] = {"\"x\"",  "[1]",   "9223372036854775807", "18446744073709551615", "-1", "1e308",
                                   "null",   "{}",    "\"samples\":",        "\"rate\":",            "\xff\xff\xff\xff",
                                   "\0\0\0", "OTTO",  "glyf",                "CFF ",                 "VP8L",
                                   "VP8X",   "IHDR",  "\x2f\xff\xff\xff\x0f", "RIFF"};
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n ? n : 1)); };
    std::string s = seeds[pick(seeds.size())];
    const int edits = 1 + static_cast<int>(pick(8));
    for (int k = 0; k < edits; ++k) {
        const std::size_t at = pick(s.size() + 1);
        switch (pick(5)) {
            case 0:
                if (at < s.size()) s[at] = static_cast<char>(rng());
                break;
            case 1: {
                const char* p = pieces[pick(std::size(pieces))];
                s.insert(at, p, p[0] ? std::strlen(p) : 3);
                break;
            }
            case 2:
                if (at < s.size()) s.erase(at, 1 + pick(64));
                break;
            case 3: s.resize(at); break;  // cut short
            default:
                if (at + 4 <= s.size())
                    for (int b = 0; b < 4; ++b) s[at + static_cast<std::size_t>(b)] = static_cast<char>(0xFF);
        }
    }
    return s;
}

}  // namespace eco::fuzz
