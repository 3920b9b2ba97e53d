// Atlas pages in the catalogue: a frame's record must lie inside its page and its picture, or
// drawing it would show another picture's pixels.
#include <gtest/gtest.h>

#include <string>

#include "core/catalog.h"

using namespace eco;

namespace {

// Both arguments are pasted in as raw JSON, so a test can pass something that is not even a list.
// The one picture has two frames of 60 by 50, so a good atlas value holds exactly two records.
std::string catalog_text(const std::string& pages, const std::string& atlas) {
    return R"({"picture_format":"webp","pages":)" + pages +
           R"(,"sprites":{"spr_heart":{"frames":2,"width":60,"height":50,"xorig":30,"yorig":25,"placeholder":false,)"
           R"("atlas":)" + atlas + "}}}";
}

const char* kPages = R"([{"file":"atlas/misc_0.webp","width":200,"height":100},{"file":"atlas/heart_0.webp","width":64,"height":64}])";
// The first record covers the whole picture. The second is a trimmed frame that just fits: left 10
// + 40 = 50 of 60 across, top 20 + 30 = 50 of 50 down. It leaves out "opaque" to show the default.
const char* kGood = R"([{"page":0,"x":2,"y":2,"w":60,"h":50,"left":0,"top":0,"opaque":true},)"
                    R"({"page":1,"x":2,"y":3,"w":40,"h":30,"left":10,"top":20}])";

}  // namespace

// Frame 1 is checked field by field because its numbers differ from frame 0's, so a mixed-up
// record or page would show.
TEST(AtlasCatalog, RecordsGiveEachFrameItsPageAndRectangle) {
    Catalog c;
    std::string err;
    ASSERT_TRUE(c.load("/data", catalog_text(kPages, kGood), err)) << err;
    ASSERT_EQ(c.pages().size(), 2u);
    EXPECT_EQ(c.page_file(1), "/data/atlas/heart_0.webp");
    // An index past the last page gives an empty name rather than an error.
    EXPECT_EQ(c.page_file(2), "");
    const AtlasFrame* a = c.atlas_frame(spr_heart, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->page, 1);
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(a->y, 3);
    EXPECT_EQ(a->w, 40);
    EXPECT_EQ(a->h, 30);
    EXPECT_EQ(a->left, 10);
    EXPECT_EQ(a->top, 20);
    EXPECT_FALSE(a->opaque);
    EXPECT_TRUE(c.atlas_frame(spr_heart, 0)->opaque);
    // Two frames means indexes 0 and 1; the next one has no record.
    EXPECT_EQ(c.atlas_frame(spr_heart, 2), nullptr);
    // the geometry the game reads stays as written
    EXPECT_EQ(c.sprite(spr_heart).width, 60);
    EXPECT_EQ(c.sprite(spr_heart).xorig, 30);
    // a picture without records is a file of its own
    EXPECT_EQ(c.atlas_frame(spr_bg_title, 0), nullptr);
}

// Each case spoils one thing in otherwise good data, and the error must name that fault.
TEST(AtlasCatalog, BadRecordsAreRefusedWithTheirPictureAndFault) {
    struct Case {
        const char* what;
        std::string pages, atlas;
        const char* message;  // part of the error
    };
    // This record is valid, so in the cases built with with_first the fault can come from the
    // first record alone.
    const std::string second = R"({"page":1,"x":2,"y":3,"w":40,"h":30,"left":10,"top":20})";
    auto with_first = [&](const std::string& first) { return "[" + first + "," + second + "]"; };
    // The sizes overstep by simple sums: 30 + 40 = 70 on a page 64 wide, 60 + 41 = 101 on a page
    // 100 high, and left 20 + 50 = 70 in a picture 60 wide. The second is a single pixel too far,
    // which pins the exact limit.
    const Case cases[] = {
        {"page index past the list", kPages, with_first(R"({"page":2,"x":0,"y":0,"w":10,"h":10,"left":0,"top":0})"),
         "page 2 does not exist"},
        {"negative page", kPages, with_first(R"({"page":-1,"x":0,"y":0,"w":10,"h":10,"left":0,"top":0})"), "whole numbers"},
        {"rectangle off the page's right", kPages,
         with_first(R"({"page":1,"x":30,"y":0,"w":40,"h":10,"left":0,"top":0})"), "outside page 1"},
        {"rectangle off the page's bottom", kPages,
         with_first(R"({"page":0,"x":0,"y":60,"w":10,"h":41,"left":0,"top":0})"), "outside page 0"},
        {"larger than the picture", kPages, with_first(R"({"page":0,"x":0,"y":0,"w":50,"h":10,"left":20,"top":0})"),
         "larger than the picture"},
        {"empty rectangle", kPages, with_first(R"({"page":0,"x":0,"y":0,"w":0,"h":10,"left":0,"top":0})"), "whole numbers"},
        {"a number as text", kPages, with_first(R"({"page":0,"x":"3","y":0,"w":10,"h":10,"left":0,"top":0})"),
         "whole numbers"},
        {"a frame missing", kPages, "[" + second + "]", "one page record per frame"},
        {"a page without its size", R"([{"file":"atlas/a.webp","width":64}])", kGood, "page 0 needs"},
        {"pages not a list", R"({"file":"atlas/a.webp"})", kGood, "a list expected"},
    };
    for (const Case& c : cases) {
        Catalog cat;
        std::string err;
        EXPECT_FALSE(cat.load("/data", catalog_text(c.pages, c.atlas), err)) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        // With bad pages the fault lies outside any picture, so the picture's name is expected
        // just where the pages are good. The comparison is by text, since pages is a std::string.
        if (c.pages == kPages) {
            EXPECT_NE(err.find("spr_heart"), std::string::npos) << c.what << ": " << err;
        }
        // the picture is then drawn as missing, never from a wrong place
        EXPECT_EQ(cat.atlas_frame(spr_heart, 0), nullptr) << c.what;
        EXPECT_EQ(cat.atlas_frame(spr_heart, 1), nullptr) << c.what;
        // A refused load still leaves the picture's size readable, so layout that depends on it
        // keeps working.
        EXPECT_EQ(cat.sprite(spr_heart).width, 60) << c.what;
    }
}
