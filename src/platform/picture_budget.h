#pragma once
// How much memory decoded pictures may take and which of them go first: one rule for every
// backend, one number per kind of machine (the reasons and measurements are in
// docs/picture-budget.md). A backend keeps the bookkeeping of its pictures and asks this rule
// which to let go; the workings of its decoding and uploading stay its own.
#include <cstddef>

#include "base/types.h"

namespace eco {

struct PictureBudget {
    // Beyond it, pictures neither on show nor asked for ahead lately go, those drawn least lately
    // first.
    std::size_t budget = 0;
    // Beyond it, pictures asked for ahead go too; only those on show stay.
    std::size_t ceiling = 0;
};

// A budget given outright in bytes (tests, the page's ?pictures=MB), with room for one more
// full-screen picture above it before even pictures asked for ahead go.
constexpr PictureBudget picture_budget_of(std::size_t bytes) { return {bytes, bytes + (8u << 20)}; }
// The desktop window: 128 MB, ceiling 136 MB. Measured on the whole campaign, the process then
// stays under 400 MB with the scene kept aside under fades, with a handful of late decodes.
constexpr PictureBudget desktop_picture_budget() { return picture_budget_of(128u << 20); }
// The browser, by the memory the browser says the device has (navigator.deviceMemory in GB,
// rounded, at most 8; 0 when it does not say). A tab on a small phone is stopped long before the
// desktop's figure, and a browser that does not say (Firefox, Safari) is taken for one.
constexpr PictureBudget browser_picture_budget(double gb) {
    return picture_budget_of(!(gb > 0) ? 96u << 20 : gb <= 1 ? 48u << 20 : gb <= 2 ? 96u << 20 : gb <= 4 ? 160u << 20 : 200u << 20);
}

// How long a frame may spend uploading pictures decoded ahead: one policy for every backend,
// one set of figures per kind of machine (docs/picture-budget.md). A frame much like the last
// one is likely: after one drawn whole or dimmed (a fade, a new screen, more of it coming) little
// time, after one that drew little or nothing most of it, and much in the all-black frame at
// the turn of a fade, where nothing else is drawn.
struct UploadPolicy {
    double calm_ms = 0;   // after a frame that drew nothing (less by the share of the screen it drew)
    double busy_ms = 0;   // after a frame drawn whole or from the scene kept aside, and at least
    double dark_ms = 0;   // more, in the all-black frame at the turn of a fade
    double start_ms = 0;  // what taking a full-screen picture's texture costs by itself
    std::size_t band = 0; // bytes of rows uploaded at a time; smaller pictures go in one piece
    // At most this many bytes after a busy frame (0: no bound): what a frame puts up slows its
    // drawing beyond the time the upload itself takes, so a picture goes up over a few frames.
    std::size_t busy_bytes = 0;
};
// How the last frame went, as the policy reads it.
struct LastFrame {
    bool whole = false;  // drawn whole or from the scene kept aside
    double screens = 0;  // else the screens' worth of pixels drawn in part
    bool fading = false; // its fade or veil changed its darkness (busy, whatever it drew)
};
// The desktop window on llvmpipe (two drawing threads a core).
constexpr UploadPolicy desktop_upload_policy() { return {12, 2.5, 14, 4, 512u * 1024, 2u * 1024 * 1024}; }
// The browser has no figures of its own: it uploads each picture as it arrives (eco_web.js), since
// spreading them by this policy measured no better there (docs/picture-budget.md).
// The time this frame may give uploads.
double upload_time(const UploadPolicy& p, const LastFrame& last);
// The bytes it may put up (0: as many as its time allows).
std::size_t upload_bytes(const UploadPolicy& p, const LastFrame& last);

// A picture asked for ahead is held this long, drawn or not.
inline constexpr long long kPictureHoldFrames = 10 * FPS;

// What the rule needs to know of one picture; frames are the backend's drawn-frame count.
struct PictureUse {
    long long used = 0;   // last drawn, or uploaded
    long long shown = -2; // last drawn
    long long hold = 0;   // asked for ahead: held until this frame
    long long asked = 0;  // when it was last asked for, counted in asks
    bool pinned = false;  // held for the whole run (an atlas page on the desktop)
};

// Whether the picture may go now, at frame `now`; past_ceiling: pictures asked for ahead too.
bool may_release(const PictureUse& p, long long now, bool past_ceiling);
// Whether a goes before b. Below the ceiling, what was drawn least lately goes first. Past it,
// what was drawn or asked for least lately; of pictures last asked for in the same round, the one
// asked for last, since a screen asks first for what it shows first. When a picture was uploaded
// does not count there: a picture decoded early must not go for being early.
bool goes_before(const PictureUse& a, const PictureUse& b, bool past_ceiling);

}  // namespace eco
