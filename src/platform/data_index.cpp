/*
 * Hashes data files, reads the list that describes them, and checks the outer structure of
 * pictures and fonts, all on bytes already in memory. parse_data_index turns the list into
 * DataFile entries; data_file_matches then holds one file's bytes against one entry, its size
 * first and its hash after. The picture and font checks do not use the list: they test the length,
 * then read numbers at fixed offsets through the small big-endian and little-endian readers. No
 * state is kept between calls, and failure comes back as false.
 */
#include "platform/data_index.h"

#include <array>
#include <charconv>
#include <cstring>

namespace eco {

namespace {

// compress adds entry i in round i, so both the values and their order are part of the hash. A
// change to either makes every digest in an existing index mismatch.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value. The callers
// pass constants from 2 to 25.
inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one block into h in place and reads exactly 64 bytes from block. The sums are meant to
// wrap modulo 2^32, which is why everything is an unsigned 32-bit value.
void compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
    std::uint32_t w[64];
    // Building each word by shifts gives the same result on any host byte order: bytes 61 62 63 80
    // become 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = (static_cast<std::uint32_t>(block[4 * i]) << 24) | (static_cast<std::uint32_t>(block[4 * i + 1]) << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 2]) << 8) | block[4 * i + 3];
    // Each word is made from those 2, 7, 15 and 16 places before it, so they must be filled in
    // rising order.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies because the old h is still needed for the additions at the end.
    // The eighth copy is k, as h already names the array.
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Moving from the last variable to the first lets each take its neighbour's old value; in
        // another order one value would spread through several.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

// The caller makes sure that at + 4 is within b, as indexing a string_view checks nothing. The
// cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher bits.
std::uint32_t be32(std::string_view b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<unsigned char>(b[at + 3]);
}
std::uint32_t be16(std::string_view b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) | static_cast<unsigned char>(b[at + 1]);
}
// Reads n bytes, at most 4, lowest first. The loop starts at the last byte: 34 12 gives 0x12, then
// 0x1234.
std::uint32_t le(std::string_view b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::size_t i = 0;
    // Whole blocks are hashed straight from the input; only the remainder is copied, into tail, to
    // be padded.
    for (; i + 64 <= n; i += 64) compress(h, p + i);
    unsigned char tail[128] = {};
    const std::size_t rest = n - i;
    std::memcpy(tail, p + i, rest);
    tail[rest] = 0x80;
    // The remainder is followed by the 0x80 mark and an 8-byte length. With 55 bytes left, 55 + 9
    // = 64 fits one block; with 56 a second is needed.
    const std::size_t len = rest + 9 <= 64 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
    // The length in bits goes big-endian into the last 8 bytes. The gap before it stays zero from
    // tail's initialisation.
    for (int k = 0; k < 8; ++k) tail[len - 1 - static_cast<std::size_t>(k)] = static_cast<unsigned char>(bits >> (8 * k));
    compress(h, tail);
    if (len == 128) compress(h, tail + 64);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (std::uint32_t v : h)
        for (int s = 28; s >= 0; s -= 4) out += hex[(v >> s) & 15];
    return out;
}

// Judges the text alone and never looks at the disk.
bool path_stays_inside(std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string_view::npos) return false;
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
    // be refused as control characters.
    for (char ch : rel)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash yields one more, empty part: "a/" is refused, while
    // "a" ends after its single part.
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        const std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// All or nothing: one bad line empties out. An empty text is accepted and gives no entries.
bool parse_data_index(std::string_view text, std::vector<DataFile>& out, std::string& error) {
    out.clear();
    std::size_t pos = 0;
    int line_no = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        // The last line may lack its newline.
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Counted before blank lines are skipped, so the number in the error matches the line an
        // editor shows.
        ++line_no;
        if (line.empty()) continue;
        const std::size_t t1 = line.find('\t');
        // Without a first tab the second search is skipped, because npos + 1 would wrap to 0 and
        // search from the start.
        const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        DataFile f;
        bool ok = t2 != std::string_view::npos;
        if (ok) {
            f.path = std::string(line.substr(0, t1));
            const std::string_view size = line.substr(t1 + 1, t2 - t1 - 1);
            // The number has to fill its whole field: "12x" stops before the end and is refused,
            // and a value too large for 64 bits sets ec. A carriage return at the line's end makes
            // the hash 65 characters long, so that line is refused too.
            const auto [p, ec] = std::from_chars(size.data(), size.data() + size.size(), f.size);
            f.sha256 = std::string(line.substr(t2 + 1));
            ok = ec == std::errc() && p == size.data() + size.size() && !size.empty() && f.sha256.size() == 64 &&
                 f.sha256.find_first_not_of("0123456789abcdef") == std::string::npos && path_stays_inside(f.path);
        }
        if (!ok) {
            error = "line " + std::to_string(line_no) + " is not \"file, size, SHA-256\" of a file inside the folder";
            out.clear();
            return false;
        }
        out.push_back(std::move(f));
    }
    return true;
}

// why is written only on a mismatch; check_folder relies on that, taking an empty text as a pass.
// The size is compared first because it needs no hashing.
bool data_file_matches(const DataFile& entry, std::string_view bytes, std::string& why) {
    if (bytes.size() != entry.size) {
        why = std::to_string(bytes.size()) + " bytes, not " + std::to_string(entry.size);
        return false;
    }
    if (sha256_hex(bytes) != entry.sha256) {
        why = "its contents differ from the build's";
        return false;
    }
    return true;
}

// Use width and height only after true: the "VP8 " branch writes them before it tests for zero.
bool picture_header_size(std::string_view b, int& width, int& height) {
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR") {
        const std::uint32_t w = be32(b, 16), h = be32(b, 20);
        // Larger values would not fit the int results.
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    // 30 bytes reach the furthest field read below, the height at 27 to 29 or at 28 to 29, so the
    // branches need no length test of their own.
    if (b.size() < 30 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WEBP") return false;
    const std::string_view chunk = b.substr(12, 4);
    if (chunk == "VP8X") {
        // The 24-bit fields hold the size less one: 7F 07 00 is 1919, which means 1920 pixels.
        width = static_cast<int>(le(b, 24, 3)) + 1;
        height = static_cast<int>(le(b, 27, 3)) + 1;
        return true;
    }
    if (chunk == "VP8L") {
        if (static_cast<unsigned char>(b[20]) != 0x2F) return false;
        const std::uint32_t v = le(b, 21, 4);
        // Two 14-bit fields lie side by side, the width in the low bits, each holding the size
        // less one; the largest result is 16384.
        width = static_cast<int>(v & 0x3FFF) + 1;
        height = static_cast<int>((v >> 14) & 0x3FFF) + 1;
        return true;
    }
    if (chunk == "VP8 ") {
        // frame tag (3 bytes), start code 9d 01 2a, then 14-bit width and height
        if (static_cast<unsigned char>(b[23]) != 0x9D || static_cast<unsigned char>(b[24]) != 0x01 ||
            static_cast<unsigned char>(b[25]) != 0x2A)
            return false;
        // The top two bits of each field are a scaling hint, not part of the size, so they are
        // masked off.
        width = static_cast<int>(le(b, 26, 2) & 0x3FFF);
        height = static_cast<int>(le(b, 28, 2) & 0x3FFF);
        return width > 0 && height > 0;
    }
    return false;
}

bool font_tables_ok(std::string_view b, std::string& why) {
    if (b.size() < 12) {
        why = "too short for a font";
        return false;
    }
    const std::uint32_t tag = be32(b, 0);
    if (tag != 0x00010000 && tag != 0x4F54544F /* OTTO */ && tag != 0x74727565 /* true */) {
        why = "not an OpenType or TrueType font";
        return false;
    }
    const std::uint32_t tables = be16(b, 4);
    // The directory is a 12-byte header and 16 bytes a table, so 10 tables need 172 bytes. This
    // test is what lets the loop read its records without checking again.
    if (tables == 0 || 12 + 16ULL * tables > b.size()) {
        why = "its table directory does not fit in the file";
        return false;
    }
    bool cmap = false, head = false, hhea = false, hmtx = false, outlines = false;
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
        const std::string_view name = b.substr(rec, 4);
        // Held in 64 bits so that adding two 32-bit values cannot wrap round and pass the test
        // below.
        const std::uint64_t off = be32(b, rec + 8), len = be32(b, rec + 12);
        if (off + len > b.size()) {
            why = "table " + std::string(name) + " reaches past the end of the file";
            return false;
        }
        cmap |= name == "cmap";
        head |= name == "head";
        hhea |= name == "hhea";
        hmtx |= name == "hmtx";
        // Either kind of outline will do. The space in "CFF " belongs to the four-byte name.
        outlines |= name == "glyf" || name == "CFF ";
    }
    if (!(cmap && head && hhea && hmtx && outlines)) {
        why = "a table text drawing needs is missing";
        return false;
    }
    return true;
}

}  // namespace eco
