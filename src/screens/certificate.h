#pragma once
// The captain's certificate: a picture to print, made from a save, that shows the captain, the
// stars of each continent and the facts learned. Drawn on the canvas like any screen, so every
// backend makes the same picture with the game's own art and fonts.
#include <functional>
#include <string>
#include <vector>

namespace eco {

class oControl;
struct CampaignState;

// A certificate is worth printing once a continent is finished (its ninth mission won).
bool certificate_ready(const CampaignState& c);
// The fact frames of a continent that the captain has seen: those of its completed missions.
std::vector<int> certificate_facts(const CampaignState& c, int continent);
// The pictures the certificate draws, to have them in place before it is drawn.
std::vector<int> certificate_sprites();
// Draws the certificate over the whole canvas. headline(continent, fact frame) gives a fact's
// headline (empty when it is not known).
void draw_certificate(oControl& c, const std::function<std::string(int, int)>& headline);

}  // namespace eco
