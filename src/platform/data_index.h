#pragma once
// What a data file must be before anything parses it. The build's data index (index.txt) names
// every data file with its size and SHA-256; the game compares each file with it at start, so a
// damaged, cut or swapped file is refused with one clear line instead of reaching a parser
// (a font, a sound list, a picture decoder) that may crash on it or take gigabytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eco {

struct DataFile {
    std::string path;  // relative to the data folder, never leaving it
    std::uint64_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
};

// SHA-256 of the bytes, in lower-case hex.
std::string sha256_hex(std::string_view bytes);

// Parses the index: one file a line, "PATH<TAB>SIZE<TAB>SHA256". False, with the line named in
// error, for a line that does not fit or a path that leaves the folder.
bool parse_data_index(std::string_view text, std::vector<DataFile>& out, std::string& error);

// Whether bytes are the file the index describes; why names what differs.
bool data_file_matches(const DataFile& entry, std::string_view bytes, std::string& why);

// A relative path that stays inside its folder: no absolute path, no "..", no backslash, no
// empty or control characters.
bool path_stays_inside(std::string_view rel);

// The pixel size a PNG or WebP header claims, read from the first bytes only; false for
// anything else or a header cut short.
bool picture_header_size(std::string_view bytes, int& width, int& height);

// An OpenType or TrueType file whose table directory fits inside it and holds the tables text
// drawing reads. A check of the frame only: the index's hash is what vouches for the rest.
bool font_tables_ok(std::string_view bytes, std::string& why);

}  // namespace eco
