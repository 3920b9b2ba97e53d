#include "platform/picture_budget.h"

#include <algorithm>

namespace eco {

bool may_release(const PictureUse& p, long long now, bool past_ceiling) {
    // on show this frame or the last, or asked for lately: kept; pinned ones stay for good
    if (p.pinned || p.shown >= now - 1) return false;
    if (!past_ceiling && (p.used >= now - 1 || p.hold >= now)) return false;
    return true;
}

bool goes_before(const PictureUse& a, const PictureUse& b, bool past_ceiling) {
    if (!past_ceiling) return a.used < b.used;
    const auto wanted = [](const PictureUse& p) { return std::max(p.shown, p.hold - kPictureHoldFrames); };
    if (wanted(a) != wanted(b)) return wanted(a) < wanted(b);
    return a.asked > b.asked;
}

namespace {
bool busy(const LastFrame& last) { return last.whole || last.fading; }
}  // namespace

double upload_time(const UploadPolicy& p, const LastFrame& last) {
    if (busy(last)) return p.busy_ms;
    return std::max(p.busy_ms, p.calm_ms * (1 - last.screens));
}

std::size_t upload_bytes(const UploadPolicy& p, const LastFrame& last) { return busy(last) ? p.busy_bytes : 0; }

}  // namespace eco
