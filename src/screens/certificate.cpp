/*
 * Paints a one-page award from the campaign state and answers whether it is due, which facts
 * belong on it and which sprites it needs. The drawing goes back to front: page and frame, heading
 * and captain, then one column per continent. Each column asks certificate_facts for fact frames
 * and turns them into text through the caller's headline callback. Long names and headlines are
 * shrunk to their space, and that measuring depends on the font selected just before.
 */
#include "screens/certificate.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "campaign/continents.h"
#include "core/catalog.h"
#include "core/control.h"
#include "tutorial/trivia.h"

namespace eco {

namespace {

constexpr Color kCream = rgb(0xFFF6E0), kFrame = rgb(0xF5B335), kFrameDark = rgb(0xD58900);
constexpr Color kSea = rgb(0x145C8C), kInk = rgb(0x23303D), kGold = rgb(0x9A6200);
constexpr Color kSand = rgb(0xF6E6C0), kSandDark = rgb(0xD9B26F), kSky = rgb(0x8FD3F4);
constexpr double kColumnW = 540;
// Column centres lie 560 apart and columns are 540 wide, which leaves a gap of 20; the outer edges
// fall at 130 and 1790.
constexpr double kColumns[kContinents] = {400, 960, 1520};

// Scale at which text fits a width, never above `most`.
double fit(Gfx& g, const std::string& s, double width, double most) {
    const double w = g.string_width(s);
    // Text of no width would divide by zero, so it takes the upper limit. Text 800 wide with 400
    // to fill gets 0.5 when the limit is 0.55, while text 500 wide stays at 0.55.
    return w > 0 ? std::min(most, width / w) : most;
}

}  // namespace

bool certificate_ready(const CampaignState& c) {
    return c.continent_finished(0) || c.continent_finished(1) || c.continent_finished(2);
}

// Results come in mission order. The continent indexes the fact table directly, so the caller must
// pass a valid one.
std::vector<int> certificate_facts(const CampaignState& c, int continent) {
    std::vector<int> out;
    const auto& row = get_trivia_fact()[static_cast<std::size_t>(continent)];
    const auto& status = c.status_list(continent);
    // The column in the fact table is also the mission's index in the status list. Missions
    // without a fact hold NONE and are passed over, even when completed.
    for (std::size_t m = 0; m < row.size(); ++m)
        if (row[m] != NONE && status[m] == 2) out.push_back(row[m]);
    return out;
}

// A sprite added to draw_certificate must be added here too, or it may not be in place when the
// page is drawn.
std::vector<int> certificate_sprites() {
    std::vector<int> out{spr_title_logo, spr_avatar_player, spr_tutorial_drsunny, spr_star, spr_progress_icon};
    for (int k = 0; k < kContinents; ++k) out.push_back(continent_info(k).stage_icon);
    return out;
}

void draw_certificate(oControl& c, const std::function<std::string(int, int)>& headline) {
    Gfx& g = c.gfx;
    g.set_alpha(1);
    // a sky-blue page (light on a printer's ink) with a warm frame, like the game's panels
    g.set_colour(kSky);
    g.rect(0, 0, CANVAS_W, CANVAS_H);
    // Each smaller panel covers the middle of the last, so the order makes the frame: a dark edge
    // of 6 units, then a band of 18 around the cream.
    g.set_colour(kFrameDark);
    g.roundrect(34, 26, 1886, 1054, 60);
    g.set_colour(kFrame);
    g.roundrect(40, 32, 1880, 1048, 56);
    g.set_colour(kCream);
    g.roundrect(58, 50, 1862, 1030, 44);

    g.sprite_ext(spr_title_logo, 0, 960, 128, 0.34, 0.34, 0, c_white, 1);
    g.draw_set_text(1, 1, 1, kSea);
    g.text_transformed(960, 246, "CAPTAIN'S CERTIFICATE", 0.8, 0.8, 0);
    g.draw_set_text(4, 1, 1, kInk);
    g.text(960, 302, "This certificate is given to");
    const std::string name = "Captain " + (c.player_name.empty() ? std::string("of the ship") : c.player_name);
    g.draw_set_text(1, 1, 1, kGold);
    const double ns = fit(g, name, 1040, 1.0);
    g.text_transformed(960, 364, name, ns, ns, 0);
    g.draw_set_text(4, 1, 1, kInk);
    g.text(960, 428, "for protecting our planet with RU.ZEVUV");

    // the captain at the left, the guide at the right
    const int avatars = Catalog::global().sprite(spr_avatar_player).frames;
    // The inner max keeps the upper bound at 0 when the sprite has no frames, because std::clamp
    // needs its bounds in order.
    const int avatar = std::clamp(c.player_avatar, 0, std::max(0, avatars - 1));
    g.set_colour(kSand);
    g.circle(300, 262, 150, false);
    g.sprite_ext(spr_avatar_player, avatar, 300, 262, 0.64, 0.64, 0, c_white, 1);
    g.sprite_ext(spr_tutorial_drsunny, 0, 1620, 240, 0.72, 0.72, 0, c_white, 1);
    g.draw_set_text(4, 1, 1, kInk);
    g.text_transformed(1620, 400, "RU.ZEVUV, your guide", 0.8, 0.8, 0);

    g.set_colour(kSandDark);
    g.rect(140, 474, 1780, 478);

    // one column per continent: its stars, whether it is saved, and the facts learned there
    for (int k = 0; k < kContinents; ++k) {
        const double x = kColumns[k], left = x - kColumnW / 2;
        g.set_colour(kSand);
        g.roundrect(left, 500, left + kColumnW, 1008, 32);
        g.sprite_ext(continent_info(k).stage_icon, 0, left + 58, 552, 0.5, 0.5, 0, c_white, 1);
        g.draw_set_text(1, 0, 1, kSea);
        // The name starts 112 units in and may take 400, so it ends at least 28 short of the
        // column's right edge.
        const double cs = fit(g, c.continentNames[static_cast<std::size_t>(k)], kColumnW - 140, 0.55);
        g.text_transformed(left + 112, 546, c.continentNames[static_cast<std::size_t>(k)], cs, cs, 0);

        int stars = 0;
        // Clamping each mission to 0..3 stops an odd stored value from distorting the total. The
        // star picture then uses the total rounded to the nearest nine: 4 stars give frame 0, 5
        // give frame 1, 14 give frame 2 and 23 give frame 3.
        for (int s : c.star_list(k)) stars += std::clamp(s, 0, 3);
        // the three stars filled as far as the continent's share of its 27
        g.sprite_ext(spr_star, std::clamp((stars + 4) / 9, 0, 3), left + 104, 618, 0.42, 0.42, 0, c_white, 1);
        g.draw_set_text(1, 0, 1, kGold);
        g.text_transformed(left + 190, 616, std::to_string(stars) + " / 27", 0.6, 0.6, 0);

        const bool done = c.continent_finished(k);
        g.sprite_ext(spr_progress_icon, done ? 1 : 0, left + 52, 676, 0.8, 0.8, 0, c_white, 1);
        g.draw_set_text(4, 0, 1, kInk);
        const char* how = done ? "Continent saved!" : c.status_list(k)[0] > 0 ? "Still on the way" : "Not visited yet";
        g.text_transformed(left + 100, 676, how, 0.9, 0.9, 0);

        const std::vector<int> facts = certificate_facts(c, k);
        g.draw_set_text(4, 0, 1, kInk);
        g.text_transformed(left + 28, 726, "Facts learned: " + std::to_string(facts.size()), 0.75, 0.75, 0);
        // Only a printed headline moves y down, so a fact without one leaves no gap, though it
        // still counts in the total above. Nine lines end at 980, inside the panel's foot at 1008.
        double y = 764;
        for (int f : facts) {
            const std::string h = headline(k, f);
            if (h.empty()) continue;
            g.set_colour(kFrameDark);
            g.circle(left + 38, y, 5, false);
            g.set_colour(kInk);
            const double hs = fit(g, h, kColumnW - 76, 0.68);
            g.text_transformed(left + 54, y, h, hs, hs, 0);
            y += 27;
        }
    }
    g.draw_set_text();
}

}  // namespace eco
