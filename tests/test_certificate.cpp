// The captain's certificate made from a save file: pictures and PDFs a printer takes, and a clear
// word instead of them for a save that has no finished continent yet.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "base/campaign_state.h"
#include "harness.h"
#include "platform/certificate.h"
#include "screens/certificate.h"

using namespace eco;
using eco::test::TempDir;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as stored, which the PDF offsets below depend on. A file that cannot
// be opened gives an empty string, so the comparisons fail on it.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Asia is complete and North America has only its first win, so one continent alone earns the
// certificate. The name has letters outside ASCII.
const char* kFinishedAsia =
    R"({"play_name":"JOAQUÍN PEÑA","play_avatar":1,"stage_stat_asia":[2,2,2,2,2,2,2,2,2],)"
    R"("stage_stat_na":[2,1,0,0,0,0,0,0,0],"star_prog_asia":[3,2,3,1,3,2,3,3,2],"star_prog_na":[3,0,0,0,0,0,0,0,0]})";

}  // namespace

TEST(Certificate, OnlyAFinishedContinentEarnsOne) {
    CampaignState c;
    EXPECT_FALSE(certificate_ready(c));
    c.stage_status_asia = {2, 2, 2, 2, 2, 2, 2, 2, 1};  // eight of nine won
    EXPECT_FALSE(certificate_ready(c));
    EXPECT_TRUE(certificate_facts(c, 0).size() == 8u);
    // Only the ninth entry is set here, and that is enough to count the continent as finished.
    c.stage_status_sa[8] = 2;  // any continent counts
    EXPECT_TRUE(certificate_ready(c));
    // South America's missions 3, 6 and 9 teach no fact
    c.stage_status_sa.fill(2);
    // The facts are numbered without gaps, not by mission: nine wins less the three without a fact
    // leave 0 to 5.
    EXPECT_EQ(certificate_facts(c, 2), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The return code tells the two failures apart: 1 for a readable save with no finished continent,
// 2 for a file that is absent or no save at all.
TEST(Certificate, ASaveWithoutAFinishedContinentGetsAWordAndNoFiles) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string save;
        int rc;
        const char* says;
    };
    const Case cases[] = {
        {"halfway", R"({"play_name":"ANA","stage_stat_asia":[2,2,2,1,0,0,0,0,0]})", 1, "No certificate yet"},
        {"fresh", R"({})", 1, "No certificate yet"},
        {"not json", "hello", 2, "not an EcoCaptain save file"},
        {"missing", "", 2, "no such file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path save = dir.path / "pupil.json";
        // The rows share one path, so the file of the row before must go, or the missing case
        // would find it.
        fs::remove(save);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // make_certificate reads it.
        if (k.save.size()) std::ofstream(save) << k.save;
        std::ostringstream out, err;
        EXPECT_EQ(make_certificate(save.string(), dir.str(), out, err), k.rc);
        EXPECT_NE(err.str().find(k.says), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
        for (const char* f : {"pupil-certificate.png", "pupil-certificate-a4.pdf", "pupil-certificate-letter.pdf"})
            EXPECT_FALSE(fs::exists(dir.path / f)) << f;
    }
}

TEST(Certificate, AFinishedContinentMakesAPictureAndTwoPages) {
    TempDir dir;
    const fs::path save = dir.path / "joaquin.json";
    std::ofstream(save) << kFinishedAsia;
    std::ostringstream out, err;
    ASSERT_EQ(make_certificate(save.string(), dir.str(), out, err), 0) << err.str();
    // the save itself is only read
    EXPECT_EQ(slurp(save), kFinishedAsia);

    SDL_Surface* png = IMG_Load((dir.path / "joaquin-certificate.png").string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1920);
    EXPECT_EQ(png->h, 1080);
    SDL_FreeSurface(png);

    // Page sizes are in points, 72 to the inch, lying on the long side: A4 is 297 mm / 25.4 * 72 =
    // 841.89 wide, and letter is 11 * 72 = 792.
    const struct {
        const char* file;
        const char* media;
    } pages[] = {{"joaquin-certificate-a4.pdf", "[0 0 841.89 595.28]"}, {"joaquin-certificate-letter.pdf", "[0 0 792.00 612.00]"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.file);
        const std::string pdf = slurp(dir.path / p.file);
        ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        EXPECT_NE(pdf.find(std::string("/MediaBox ") + p.media), std::string::npos);
        // every cross-reference lands on its object, and startxref on the table
        const std::size_t sx = pdf.rfind("startxref\n");
        ASSERT_NE(sx, std::string::npos);
        // The marker with its newline is 10 characters long, so the number starts right after it.
        const std::size_t xref = std::stoul(pdf.substr(sx + 10));
        ASSERT_EQ(pdf.compare(xref, 4, "xref"), 0);
        std::istringstream table(pdf.substr(xref));
        std::string line;
        std::getline(table, line);
        std::getline(table, line);
        std::getline(table, line);  // the free entry
        // An entry holds a 10-digit offset, a space, a 5-digit generation and a space, which puts
        // its type letter at index 17. The shorter trailer line ends the loop.
        for (int obj = 1; std::getline(table, line) && line.size() >= 18 && line[17] == 'n'; ++obj) {
            const std::size_t at = std::stoul(line.substr(0, 10));
            // The 6 added is the length of " 0 obj", so object 12 compares 8 characters.
            EXPECT_EQ(pdf.compare(at, std::to_string(obj).size() + 6, std::to_string(obj) + " 0 obj"), 0) << obj;
        }
        // the picture keeps its size inside the page
        EXPECT_NE(pdf.find("/Width 1920 /Height 1080"), std::string::npos);
    }
}

TEST(Certificate, PdfTakesOnlyPicturesItCanCarry) {
    TempDir dir;
    // Each call writes over the same file, so the bytes are read back before returning.
    auto png_of = [&](int bpp, Uint32 format) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, bpp, format);
        const std::string path = (dir.path / "p.png").string();
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return slurp(path);
    };
    std::string pdf, why;
    EXPECT_TRUE(pdf_from_png(png_of(24, SDL_PIXELFORMAT_RGB24), 792, 612, pdf, why)) << why;
    // The first 40 bytes of a PNG still hold its signature and whole header chunk, 33 bytes
    // together, so checking those alone would let the cut one through.
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"with alpha", png_of(32, SDL_PIXELFORMAT_ARGB8888)},
        {"not a png", "GIF89a........................................"},
        {"cut short", png_of(24, SDL_PIXELFORMAT_RGB24).substr(0, 40)},
        {"empty", ""},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        // Emptied for each row, so a reason left by the row before cannot satisfy the check.
        why.clear();
        EXPECT_FALSE(pdf_from_png(b.bytes, 792, 612, pdf, why));
        EXPECT_FALSE(why.empty());
    }
}
