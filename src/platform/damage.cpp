/*
 * Compares two frames as lists of draws and turns the differences into a few pixel boxes to
 * repaint. match_draws pairs the equal draws in order; find_damage collects the boxes of the
 * unpaired ones from both frames, and merge_boxes reduces them to a short list without overlaps.
 * Too many edits or too much area gives up on boxes and asks for the whole frame. The current list
 * gets its boxes filled in on each path, because it serves as the previous list next time.
 */
#include "platform/damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eco {

Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Boxes that miss each other would give negative sizes here, so every empty result becomes the
// same zero box.
Box intersect(const Box& a, const Box& b) {
    Box r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? Box{} : r;
}

bool overlaps(const Box& a, const Box& b) { return !intersect(a, b).empty(); }

// Rounds outwards before padding: 1.2 to 3.5 with pad 1 becomes 0 to 5.
Box box_around(double l, double t, double r, double b, int pad) {
    // far off values (a picture flung off screen) must not overflow an int
    constexpr double kFar = 1 << 24;
    auto lo = [&](double v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))) - pad; };
    auto hi = [&](double v) { return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))) + pad; };
    if (!(r >= l) || !(b >= t)) return {};  // NaN too
    return {lo(l), lo(t), hi(r), hi(b)};
}

DrawLook LookWriter::done(const Box& box) {
    // FNV-1a: only a quick first test, equal draws are compared byte for byte
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s_) h = (h ^ c) * 1099511628211ull;
    // The bytes are moved out, so the hash has to be finished first and the writer is spent
    // afterwards.
    return DrawLook{std::move(s_), h, box};
}

namespace {

bool same(const DrawLook& a, const DrawLook& b) { return a.hash == b.hash && a.bytes == b.bytes; }

}  // namespace

// Myers' difference algorithm: as many edits as needed and no more, which is few from one frame
// to the next.
bool match_draws(const std::vector<DrawLook>& prev, const std::vector<DrawLook>& cur, int max_edits,
                 std::vector<int>& match) {
    match.assign(cur.size(), -1);
    const int n = static_cast<int>(prev.size()), m = static_cast<int>(cur.size());
    // the same start and end are the common case and need no search
    int head = 0;
    while (head < n && head < m && same(prev[head], cur[head])) {
        match[head] = head;
        ++head;
    }
    int tail = 0;
    // The bounds leave out the head, so no draw is paired twice: with two equal draws before and
    // one now, the head takes the one and the tail stays 0.
    while (tail < n - head && tail < m - head && same(prev[n - 1 - tail], cur[m - 1 - tail])) {
        match[m - 1 - tail] = n - 1 - tail;
        ++tail;
    }
    const int pn = n - head - tail, cn = m - head - tail;  // the middle: prev[head..], cur[head..]
    // With one side used up, each draw left on the other is one edit.
    if (pn == 0 || cn == 0) return pn + cn <= max_edits;
    // Removing the whole old middle and adding the whole new one always works, so pn + cn edits
    // are enough.
    const int most = std::min(max_edits, pn + cn);
    const int off = most + 1;
    // v[off + k] is the furthest x reached on diagonal k = x - y. The spare cell at each end keeps
    // the k - 1 and k + 1 reads in range: for most = 256 there are 515 cells.
    std::vector<int> v(static_cast<std::size_t>(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        // Saved before round d changes it, so trace[d] holds the reach after d - 1 edits, which is
        // what the walk back needs.
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            // Coming from k + 1 keeps x and adds a new draw; coming from k - 1 moves x on and
            // drops an old one. The larger x wins.
            int x = (k == -d || (k != d && v[off + k - 1] < v[off + k + 1])) ? v[off + k + 1] : v[off + k - 1] + 1;
            int y = x - k;
            while (x < pn && y < cn && same(prev[head + x], cur[head + y])) ++x, ++y;
            v[off + k] = x;
            if (x >= pn && y >= cn) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) {
        match.assign(cur.size(), -1);
        return false;
    }
    // back from the end: every diagonal step is a pair of equal draws
    int x = pn, y = cn;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& pv = trace[static_cast<std::size_t>(d)];
        const int k = x - y;
        // Has to make the same choice as the search did, ties included, or the walk back leaves
        // the path that was found.
        const int pk = (k == -d || (k != d && pv[off + k - 1] < pv[off + k + 1])) ? k + 1 : k - 1;
        const int px = pv[off + pk], py = px - pk;
        while (x > px && y > py) {
            --x, --y;
            match[head + y] = head + x;
        }
        x = px;
        y = py;
    }
    // What remains is the run of equal draws before the first edit, on diagonal 0.
    while (x > 0 && y > 0) {
        --x, --y;
        match[head + y] = head + x;
    }
    return true;
}

namespace {

// Adds a box to boxes that do not overlap, merging it with every one it reaches.
void absorb(std::vector<Box>& out, Box cur) {
    // Starts over after each merge, because the grown box may now reach one that was passed
    // before. Each merge removes a box, so this ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (overlaps(out[i], cur)) {
                cur = unite(cur, out[i]);
                out[i] = out.back();
                out.pop_back();
                grew = true;
                break;
            }
    }
    out.push_back(cur);
}

}  // namespace

std::vector<Box> merge_boxes(const std::vector<Box>& boxes, std::size_t max_boxes, const Box& bounds) {
    std::vector<Box> out;
    for (const Box& b : boxes) {
        const Box cur = intersect(b, bounds);
        if (!cur.empty()) absorb(out, cur);
    }
    // At least one box must be allowed: the pair search below needs two to choose from.
    max_boxes = std::max<std::size_t>(max_boxes, 1);
    while (out.size() > max_boxes) {
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j) {
                // Pixels repainted for nothing if the pair is joined. Two 10 by 10 boxes with a
                // gap of 10 between them give 300 - 200 = 100.
                const long long waste = unite(out[i], out[j]).area() - out[i].area() - out[j].area();
                if (waste < best) best = waste, bi = i, bj = j;
            }
        const Box merged = unite(out[bi], out[bj]);
        // The higher index goes first, so that bi still points at its own box.
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bi));
        absorb(out, merged);
    }
    return out;
}

Damage find_damage(const std::vector<DrawLook>& prev, std::vector<DrawLook>& cur,
                   const std::function<Box(std::size_t)>& measure, const Box& bounds, double most,
                   std::size_t max_boxes, int max_edits) {
    Damage dmg;
    std::vector<int> match;
    if (!match_draws(prev, cur, max_edits, match)) {
        // Measured even though the whole frame is redrawn, since the next comparison reads these
        // boxes.
        for (std::size_t i = 0; i < cur.size(); ++i) cur[i].box = measure(i);
        dmg.everything = true;
        return dmg;
    }
    std::vector<Box> changed;
    std::vector<bool> kept(prev.size(), false);
    for (std::size_t i = 0; i < cur.size(); ++i) {
        if (match[i] >= 0) {
            kept[static_cast<std::size_t>(match[i])] = true;
            cur[i].box = prev[static_cast<std::size_t>(match[i])].box;
        } else {
            cur[i].box = measure(i);
            changed.push_back(cur[i].box);
        }
    }
    // A vanished draw leaves its old pixels behind, so its last box needs repainting too.
    for (std::size_t i = 0; i < prev.size(); ++i)
        if (!kept[i]) changed.push_back(prev[i].box);
    dmg.boxes = merge_boxes(changed, max_boxes, bounds);
    long long area = 0;
    for (const Box& b : dmg.boxes) area += b.area();
    // The boxes do not overlap, so the sum counts no pixel twice. For a 1920 by 1080 canvas and
    // 0.6 the limit is 1,244,160 pixels.
    if (static_cast<double>(area) > most * static_cast<double>(bounds.area())) {
        dmg.everything = true;
        dmg.boxes.clear();
    }
    return dmg;
}

}  // namespace eco
