/*
 * Loads fonts and sound lengths once, then answers picture requests from catalogue sizes, with no
 * pixels decoded.
 */
#include "platform/headless_platform.h"

#include <algorithm>

#include "core/catalog.h"
#include "platform/asset_dir.h"

namespace eco {

HeadlessPlatform::HeadlessPlatform(std::string save_dir) : PlatformBase(std::move(save_dir)) {
    const Catalog& cat = load_catalog();
    std::string font_err;
    // font_err can be dropped: load_fonts also keeps the message in font_error_.
    load_fonts(cat.dir(), font_err);
    load_sound_lengths(cat.dir());
}

bool HeadlessPlatform::picture_source(int sprite, int frame, PictureSource& out) {
    const SpriteInfo& s = Catalog::global().sprite(sprite);
    out = {};
    // Unique while frame is 0 to 1023: sprite 2, frame 3 gives 2051.
    out.tex = static_cast<std::intptr_t>(sprite) * 1024 + frame;
    out.w = s.width;
    out.h = s.height;
    return true;
}

}  // namespace eco
