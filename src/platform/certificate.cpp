/*
 * Turns a save file into a certificate, written as one PNG and two PDF files. make_certificate()
 * reads the save, rebuilds the captain's progress in a separate offscreen game, draws the
 * certificate there and saves the picture in a temporary folder. The picture's bytes are then
 * written out as they are and passed to pdf_from_png() once per paper size. That function wraps
 * the PNG's compressed data in a hand-built PDF without decoding it.
 */
#include "platform/certificate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "campaign/save.h"
#include "core/branches.h"
#include "core/catalog.h"
#include "core/control.h"
#include "platform/fact_headlines.h"
#include "platform/platform_base.h"
#include "platform/sdl_platform.h"
#include "screens/certificate.h"

namespace eco {

namespace {

namespace fs = std::filesystem;

// Reads four bytes, highest first: 00 00 01 00 gives 256. The casts through unsigned char keep
// bytes from 0x80 up from turning negative. The caller makes sure that at + 3 is inside the
// string.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

bool write_file(const fs::path& path, const std::string& bytes) {
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename. Writing beside
        // the target first means an older certificate isn't overwritten by a half-written one.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// Owns a uniquely named folder and deletes it with its contents at the end of the scope. An empty
// path means that it couldn't be made.
struct TempDir {
    fs::path path;
    TempDir() {
        std::error_code ec;
        std::string t = (fs::temp_directory_path(ec) / "ecocaptain-certificate-XXXXXX").string();
        // mkdtemp replaces the X's in place, so t holds the real name only after the call.
        if (!ec && ::mkdtemp(t.data())) path = t;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

bool pdf_from_png(const std::string& png, double page_w, double page_h, std::string& pdf, std::string& error) {
    static const char kSig[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum), so the fixed offsets up to 28 below can be read.
    if (png.size() < 33 || png.compare(0, 8, kSig, 8) != 0 || png.compare(12, 4, "IHDR") != 0) {
        error = "not a PNG picture";
        return false;
    }
    const std::uint32_t w = be32(png, 16), h = be32(png, 20);
    const int depth = static_cast<unsigned char>(png[24]), colour = static_cast<unsigned char>(png[25]);
    const int interlace = static_cast<unsigned char>(png[28]);
    // The PDF image object below states 8 bits and three colours outright, so other layouts would
    // come out garbled. Zero sizes would also break the scale division.
    if (w == 0 || h == 0 || depth != 8 || colour != 2 || interlace != 0) {
        error = "the picture is not an 8-bit RGB PNG without interlacing";
        return false;
    }
    std::string rows;
    // A chunk is its data plus 12 bytes of length, type and checksum; IHDR with 13 data bytes
    // moves at from 8 to 33. The loop condition keeps the subtraction in the length check from
    // wrapping below zero.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t len = be32(png, at);
        if (len > png.size() - at - 12) {
            error = "the PNG is cut short";
            return false;
        }
        // The data chunks are pieces of a single zlib stream, so they are joined in file order.
        if (png.compare(at + 4, 4, "IDAT") == 0) rows.append(png, at + 8, len);
        if (png.compare(at + 4, 4, "IEND") == 0) break;
        at += 12 + static_cast<std::size_t>(len);
    }
    if (rows.empty()) {
        error = "the PNG holds no picture data";
        return false;
    }
    // centred on the page, within a margin the printer can reach
    constexpr double kMargin = 28;
    // The tighter direction sets the scale, which keeps the proportions. A 1600 by 900 picture on
    // A4 landscape gets min(0.491, 0.599) = 0.491 and covers about 786 by 442 points.
    const double s = std::min((page_w - 2 * kMargin) / w, (page_h - 2 * kMargin) / h);
    const double iw = w * s, ih = h * s;
    char place[160];
    std::snprintf(place, sizeof place, "q %.2f 0 0 %.2f %.2f %.2f cm /Im0 Do Q\n", iw, ih, (page_w - iw) / 2,
                  (page_h - ih) / 2);
    char media[96];
    std::snprintf(media, sizeof media, "[0 0 %.2f %.2f]", page_w, page_h);

    // Position decides the object number: entry i becomes object i + 1. References such as 4 0 R
    // and /Info 6 0 R rely on this order of push_back calls.
    std::vector<std::string> objs;
    objs.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objs.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objs.push_back(std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + media +
                   " /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>");
    // Predictor 15 tells the reader that rows carry PNG filter bytes, which is why the data can be
    // used unchanged. Columns has to equal the picture's width for the rows to line up.
    objs.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15"
                   " /Colors 3 /BitsPerComponent 8 /Columns " + std::to_string(w) + " >> /Length " +
                   std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream");
    objs.push_back("<< /Length " + std::to_string(std::string(place).size()) + " >>\nstream\n" + place + "endstream");
    objs.push_back("<< /Title (EcoCaptain captain's certificate) /Creator (EcoCaptain) >>");

    pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objs.size(); ++i) {
        // Taken before the object is appended, because the cross-reference table needs the byte
        // where it begins.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objs.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t o : offsets) {
        char line[24];
        // Each table entry has to be exactly 20 bytes, including the space before the newline,
        // since readers find entries by multiplication.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objs.size() + 1) + " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return true;
}

// Returns 0 when all three files are written, 1 when the captain hasn't earned a certificate, and
// 2 when reading, drawing or writing fails. Files finished before a failure stay in place.
int make_certificate(const std::string& save_path, const std::string& out_dir, std::ostream& out, std::ostream& err) {
    std::string text;
    const ReadStatus st = read_regular_file(save_path, text, SAVE_MAX_BYTES);
    if (st != ReadStatus::Ok) {
        err << "cannot read the save file " << printable(save_path)
            << (st == ReadStatus::Missing ? ": no such file" : st == ReadStatus::TooBig ? ": too big for a save file"
                                                                                       : ": not a readable file")
            << '\n';
        return 2;
    }
    bool changed = false;
    // The first line is tried as the record, then the whole text, which covers a record spread
    // over several lines. Without a newline, find() gives npos and substr() takes everything.
    nlohmann::json record = parse_save_text(text.substr(0, text.find('\n')), changed);
    if (!record.is_object()) record = parse_save_text(text, changed);
    if (!record.is_object()) {
        err << printable(save_path) << " is not an EcoCaptain save file\n";
        return 2;
    }

    // A game of its own, in a folder of its own: the save file itself is only read.
    TempDir scratch;
    if (scratch.path.empty()) {
        err << "cannot make a temporary folder for the certificate\n";
        return 2;
    }
    // Declared after scratch, so the platform is destroyed before its folder is deleted.
    SdlPlatform plat(SdlPlatform::Mode::Offscreen, scratch.path.string(), false);
    if (!plat.ok()) {
        err << "cannot draw the certificate: " << plat.error() << '\n';
        return 2;
    }
    GameOptions opts;
    opts.seeded = true;
    oControl game(plat, opts);
    game_load_info(game, record);
    open_what_progress_opened(game);
    fit_loaded_name(game);
    if (!certificate_ready(game)) {
        err << "No certificate yet: " << (game.player_name.empty() ? std::string("this captain") : "captain " + game.player_name)
            << " has not finished a continent. The certificate comes once the ninth mission of a continent is won.\n";
        return 1;
    }

    const auto headline = fact_headlines(Catalog::global().dir());
    plat.load_now(certificate_sprites());
    plat.begin_draw_frame();
    draw_certificate(game, headline);

    const std::string stem = fs::path(save_path).stem().string();
    const fs::path dir = out_dir.empty() ? fs::path(".") : fs::path(out_dir);
    const fs::path png_path = dir / (stem + "-certificate.png");
    const fs::path png_tmp = scratch.path / "certificate.png";
    std::string png;
    // The picture goes through the scratch folder, so nothing appears in the output folder until
    // it has been read back in full. The limit is 64 MiB.
    if (!plat.save_png(png_tmp.string(), false) || read_regular_file(png_tmp.string(), png, 64u << 20) != ReadStatus::Ok) {
        err << "cannot draw the certificate's picture\n";
        return 2;
    }
    if (!write_file(png_path, png)) {
        err << "cannot write " << printable(png_path.string()) << '\n';
        return 2;
    }
    out << png_path.string() << '\n';
    // A4 and Letter, both landscape, in points
    const struct {
        const char* name;
        double w, h;
    } pages[] = {{"a4", 841.89, 595.28}, {"letter", 792, 612}};
    for (const auto& p : pages) {
        std::string pdf, why;
        const fs::path path = dir / (stem + "-certificate-" + p.name + ".pdf");
        // why stays empty when the PDF was built but not written, so a reason is printed only for
        // a problem with the picture.
        if (!pdf_from_png(png, p.w, p.h, pdf, why) || !write_file(path, pdf)) {
            err << "cannot write " << printable(path.string()) << (why.empty() ? "" : ": " + why) << '\n';
            return 2;
        }
        out << path.string() << '\n';
    }
    return 0;
}

}  // namespace eco
