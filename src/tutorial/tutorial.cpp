/*
 * Runs the guided lessons as a chain of numbered steps held in c.tutorial_progress.
 * tutorial_checker looks at the screen and the won missions to move the step or open the overlay,
 * and overlay_tutorial draws the step and raises the number as the player taps. Words and layout
 * come from two tables searched by step number; a number missing from either is a waiting step, at
 * which tutorial_fill_info closes the overlay. Speech is built from the same words as the text.
 * Numbers within a lesson must follow one another without a gap, because a tap just adds one.
 */
#include "tutorial/tutorial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/save.h"
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"

namespace eco {

namespace {

// ---------------------------------------------------------------------------------------------
// What the guide says. All of the game's tutorial words live in this table.
// `name`: the line ends with "captain NAME!" (in the capital steps the name is shown in capitals
// too, like the rest of the line). Steps 0, 1, 101 and the finished-continent steps are in
// ordinary case, every lesson line in capitals.
// ---------------------------------------------------------------------------------------------

enum class Ending { plain, name };

// step is the search key, and find_words returns the first match. ending and capitals also decide
// whether two steps can share a recording, see clip_id.
struct Words {
    int step;
    const char* text;
    Ending ending;
    bool capitals;
};

constexpr const char* kFireBar = "KEEP AN EYE ON THE FIRE LEVEL BAR AT THE TOP!";
constexpr const char* kFireTap = "TAP THE FIRES TO STOP THEM FROM SPREADING!";
constexpr const char* kGoodLuck = "YOU ARE READY! GOOD LUCK,";
constexpr const char* kPower = "THE POWER IS IN YOUR HANDS,";
constexpr const char* kContinentDone = "Hooray! You finished\nthe whole continent!\nYou are an amazing captain!";
// The last continent ends the whole journey, so its cheer says so.
constexpr const char* kJourneyDone = "Hooray! Our journey is done!\nYou saved all three continents!\nYou are a true planet hero!";

constexpr Words kWords[] = {
    {0, "Hello, ", Ending::name, false},  // the second line follows the name, see step_text
    {1, "Hi! My name is RU.ZEVUV.\nI am your guide on this ship!", Ending::plain, false},
    {101, "Press the play button to choose your mission!", Ending::plain, false},
    {4, kFireBar, Ending::plain, true},
    {5, kFireTap, Ending::plain, true},
    {6, kGoodLuck, Ending::name, true},
    {8, "LET'S KEEP THE EARTH CLEAN BY SORTING THE TRASH INTO THE BINS!", Ending::plain, true},
    {9, "DRAG EACH PIECE OF TRASH INTO ITS BIN.", Ending::plain, true},
    {10, "CATCH THE TRASH BEFORE IT FALLS INTO THE WASTE BIN, OR YOU LOSE A HEART!", Ending::plain, true},
    {11, "EVERYBODY IS COUNTING ON YOU,", Ending::name, true},
    {13, "TAP THE CORALS TO SAVE THEM!", Ending::plain, true},
    {14, "OH NO! BOATS THAT BREAK THE RULES ARE COMING TO HARM THE SEA!", Ending::plain, true},
    {15, "TAP THE BOATS TO CHASE THEM AWAY BEFORE THEY DESTROY THE REEF!", Ending::plain, true},
    {16, kPower, Ending::name, true},
    {18, kContinentDone, Ending::plain, false},
    {20, "LET'S SAVE ELECTRICITY! TURN OFF THE LIGHTS, FANS AND TVS THAT NOBODY IS USING.", Ending::plain, true},
    {21, "SWITCH EVERYTHING OFF BEFORE THE ELECTRICITY RUNS OUT!", Ending::plain, true},
    {22, "TAP A LIGHT, A FAN OR A TV TO TURN IT OFF.", Ending::plain, true},
    {23, kPower, Ending::name, true},
    {25, "WASTE FROM FACTORIES IS A DANGER TO CLEAN AIR AND WATER!", Ending::plain, true},
    {26, "TAP THE WASTE TO CLEAN IT AWAY BEFORE IT MAKES THE EARTH DIRTY!", Ending::plain, true},
    {27, "CLEAN UP THE WHOLE AREA BEFORE THE TIME RUNS OUT!", Ending::plain, true},
    {28, "AND DON'T LET THE POLLUTION TAKE OVER!", Ending::plain, true},
    {29, kPower, Ending::name, true},
    {31, kFireBar, Ending::plain, true},
    {32, kFireTap, Ending::plain, true},
    {33, kGoodLuck, Ending::name, true},
    {35, kContinentDone, Ending::plain, false},
    {37, "THE STORMY RAINS ARE COMING! LET'S PROTECT THE ISLAND BY PLANTING MANGROVES!", Ending::plain, true},
    {38, "DRAG THE SEED TO START PLANTING.", Ending::plain, true},
    {39, "TAP AGAIN AND AGAIN TO MAKE THE MANGROVE GROW!", Ending::plain, true},
    {40, "FINISH THE PLANTING BEFORE THE STORM REACHES THE ISLAND!", Ending::plain, true},
    {41, "LET'S PROTECT OUR LAND, CAPTAIN!", Ending::plain, true},
    {43, "STRONG WAVES WILL HIT THE CITY! FINISH THE SEA WALL TO PROTECT IT!", Ending::plain, true},
    {44, "DRAG TO START BUILDING THE WALLS.", Ending::plain, true},
    {45, "TAP AGAIN AND AGAIN TO BUILD A WALL!", Ending::plain, true},
    {46, "FINISH THE SEA WALL BEFORE THE WAVES REACH THE CITY!", Ending::plain, true},
    {47, "LET'S START BUILDING!", Ending::plain, true},
    {49, "A FIRE HAS BROKEN OUT IN THE FOREST! HELP ME SAVE THE ANIMALS!", Ending::plain, true},
    {50, "TAP THE FIRE TO SAVE THE TRAPPED ANIMALS!", Ending::plain, true},
    {51, kFireBar, Ending::plain, true},
    {52, "LET'S PROTECT THE ANIMALS FROM THE FOREST FIRE!", Ending::plain, true},
    {54, kJourneyDone, Ending::plain, false},
};
// Starts with a line break because step_text appends it straight after the name's exclamation
// mark.
constexpr const char* kGreetingSecondLine = "\nWill you help me save our planet?";
// After the journey the guide still asks, but as one asks a captain who has done it before.
constexpr const char* kGreetingSecondLineDone = "\nYou saved three continents!\nWill you help our planet again?";
constexpr const char* kSpeaker = "RU.ZEVUV";

// ---------------------------------------------------------------------------------------------
// How each step is laid out.
// ---------------------------------------------------------------------------------------------

enum class Closing { none, ready, cool };
enum class Guide { none, left, right };
// Kept as a double to fit next_x and next_y; draw_tutorial and overlay_tutorial compare with NONE
// to tell whether there is a NEXT box.
constexpr double NO_NEXT = NONE;

// x and y are the centre of the speech box, next_x and next_y the centre of the NEXT box. A step
// has a NEXT box, a closing button or neither, and overlay_tutorial picks its way of moving on
// from that.
struct Layout {
    int step;
    double x, y, scale;
    int bg;
    Guide guide;
    double next_x, next_y;
    Closing closing;
};

constexpr Layout kLayouts[] = {
    {0, 1228.8, 378, 0.8, NONE, Guide::none, NO_NEXT, NO_NEXT, Closing::none},
    {1, 960, 540, 1, spr_bg_lobby, Guide::left, NO_NEXT, NO_NEXT, Closing::none},
    {101, 1248, 356.4, 1, NONE, Guide::right, NO_NEXT, NO_NEXT, Closing::none},
    {4, 576, 756, 0.75, spr_tutorial_31, Guide::left, 1728, 972, Closing::none},
    {5, 1344, 324, 0.8, NONE, Guide::left, 1728, 972, Closing::none},
    {6, 960, 378, 0.8, NONE, Guide::left, NO_NEXT, NO_NEXT, Closing::ready},
    {8, 960, 540, 1, NONE, Guide::left, 1728, 972, Closing::none},
    {9, 1401.6, 864, 0.8, spr_tutorial_09, Guide::left, 1728, 594, Closing::none},
    {10, 960, 378, 0.8, spr_tutorial_10, Guide::left, 1728, 972, Closing::none},
    {11, 960, 378, 0.8, NONE, Guide::left, NO_NEXT, NO_NEXT, Closing::ready},
    {13, 960, 378, 0.8, NONE, Guide::left, 1728, 972, Closing::none},
    {14, 1248, 540, 0.8, spr_tutorial_14, Guide::left, 1728, 972, Closing::none},
    {15, 1248, 540, 0.8, spr_tutorial_15, Guide::left, 1728, 972, Closing::none},
    {16, 960, 378, 0.8, NONE, Guide::left, NO_NEXT, NO_NEXT, Closing::ready},
    {18, 960, 378, 1, NONE, Guide::right, NO_NEXT, NO_NEXT, Closing::cool},
    {20, 1286.4, 540, 0.85, spr_tutorial_20, Guide::left, 1728, 972, Closing::none},
    {21, 1286.4, 540, 0.85, spr_tutorial_21, Guide::left, 1728, 972, Closing::none},
    {22, 1286.4, 540, 0.85, spr_tutorial_22, Guide::left, 1728, 972, Closing::none},
    {23, 960, 378, 0.8, NONE, Guide::left, NO_NEXT, NO_NEXT, Closing::ready},
    {25, 1286.4, 540, 0.85, spr_tutorial_25, Guide::left, 1728, 972, Closing::none},
    {26, 1286.4, 540, 0.85, spr_tutorial_26, Guide::left, 1728, 972, Closing::none},
    {27, 960, 540, 0.85, spr_tutorial_27, Guide::left, 1728, 648, Closing::none},
    {28, 960, 540, 0.85, spr_tutorial_28, Guide::left, 1728, 972, Closing::none},
    {29, 960, 378, 0.8, NONE, Guide::left, NO_NEXT, NO_NEXT, Closing::ready},
    {31, 672, 702, 0.8, spr_tutorial_31, Guide::left, 1728, 972, Closing::none},
    {32, 1344, 324, 0.8, spr_tutorial_32, Guide::left, 1728, 972, Closing::none},
    {33, 960, 378, 0.8, NONE, Guide::left, NO_NEXT, NO_NEXT, Closing::ready},
    {35, 960, 378, 1, NONE, Guide::right, NO_NEXT, NO_NEXT, Closing::cool},
    {37, 960, 378, 0.8, NONE, Guide::left, 1728, 972, Closing::none},
    {38, 1344, 324, 0.7, spr_tutorial_38, Guide::right, 1728, 972, Closing::none},
    {39, 1344, 324, 0.7, spr_tutorial_39, Guide::right, 1728, 972, Closing::none},
    {40, 1344, 540, 0.85, spr_tutorial_40, Guide::left, 1728, 972, Closing::none},
    {41, 960, 378, 0.8, NONE, Guide::right, NO_NEXT, NO_NEXT, Closing::ready},
    {43, 960, 378, 0.8, NONE, Guide::left, 1728, 972, Closing::none},
    {44, 1344, 324, 0.7, spr_tutorial_44, Guide::right, 1728, 972, Closing::none},
    {45, 1344, 324, 0.7, spr_tutorial_45, Guide::right, 1728, 972, Closing::none},
    {46, 1344, 540, 0.85, NONE, Guide::left, 1728, 972, Closing::none},
    {47, 960, 378, 0.8, NONE, Guide::right, NO_NEXT, NO_NEXT, Closing::ready},
    {49, 960, 378, 0.8, NONE, Guide::left, 1728, 972, Closing::none},
    {50, 1344, 324, 0.8, spr_tutorial_50, Guide::right, 1728, 972, Closing::none},
    {51, 576, 756, 0.7, spr_tutorial_31, Guide::left, 1728, 972, Closing::none},
    {52, 960, 378, 0.8, NONE, Guide::right, NO_NEXT, NO_NEXT, Closing::ready},
    {54, 960, 378, 1, NONE, Guide::right, NO_NEXT, NO_NEXT, Closing::cool},
};

// A null result marks a waiting step, such as 7 or 12.
const Layout* find_layout(int step) {
    for (const Layout& l : kLayouts)
        if (l.step == step) return &l;
    return nullptr;
}

const Words* find_words(int step) {
    for (const Words& w : kWords)
        if (w.step == step) return &w;
    return nullptr;
}

// Builds the message into out, reusing its storage so a step redrawn every frame allocates nothing.
void step_text(const Words& w, const std::string& name, std::string& out, bool journey_done = false) {
    out.assign(w.text);
    if (w.ending == Ending::name) {
        // The greeting's text already ends in a space, so step 0 adds none. With an empty name the
        // line closes as CAPTAIN! without a gap.
        if (w.step != 0) out += ' ';
        out += w.capitals ? "CAPTAIN" : "captain";
        if (!name.empty()) {
            out += ' ';
            // Only the name just added is raised, and only its ASCII letters; bytes of longer
            // UTF-8 characters fall outside a to z and pass unchanged.
            const std::size_t from = out.size();
            out += name;
            if (w.capitals)
                for (std::size_t i = from; i < out.size(); ++i)
                    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
        }
        out += '!';
    }
    if (w.step == 0) out += journey_done ? kGreetingSecondLineDone : kGreetingSecondLine;
}

// The spoken pieces of a step: its message cut where the name goes. The name is said at run time,
// so each piece is recorded once; punctuation left alone at a cut ("!") is not a piece.
std::vector<std::string> spoken_pieces(const Words& w, bool journey_done = false) {
    // A control character stands where the name goes, so the cut cannot fall on anything in the
    // sentences, and raising to capitals leaves it alone.
    constexpr char kName = '\x01';
    std::string text;
    step_text(w, std::string(1, kName), text, journey_done);
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // Step 0 yields "Hello, captain" and the question after it; step 6 yields one piece, since the
    // lone exclamation mark has no letter. from passes the end of the text after the last piece,
    // which ends the loop.
    while (from <= text.size()) {
        std::size_t to = text.find(kName, from);
        if (to == std::string::npos) to = text.size();
        std::string piece = text.substr(from, to - from);
        bool has_word = false;
        for (char ch : piece) has_word |= (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (has_word) {
            // a cut leaves the name's "!" in front of the next sentence, and spaces or breaks
            std::size_t a = 0, b = piece.size();
            while (a < b && (piece[a] == '!' || piece[a] == ' ' || piece[a] == '\n')) ++a;
            while (b > a && (piece[b - 1] == ' ' || piece[b - 1] == '\n')) --b;
            pieces.push_back(piece.substr(a, b - a));
        }
        from = to + 1;
    }
    return pieces;
}

// Steps with the same words share their recordings: the clip is named after the first of them.
// The greeting's second line after the journey has a recording of its own.
std::string clip_id(const Words& w, std::size_t piece, bool journey_done = false) {
    int first = w.step;
    // Compares the words themselves, not the pointers. Step 23 has the text, ending and case of
    // step 16, so its clip is voice_step_16; the greeting's second piece is voice_step_0_2, with
    // _done added after the journey.
    for (const Words& o : kWords)
        if (std::string_view(o.text) == w.text && o.ending == w.ending && o.capitals == w.capitals) {
            first = o.step;
            break;
        }
    return "voice_step_" + std::to_string(first) + (piece > 0 ? "_" + std::to_string(piece + 1) : "") +
           (journey_done && w.step == 0 && piece > 0 ? "_done" : "");
}

constexpr double kMargin = 64;          // inner margin of the speech box
// Size of the NEXT box, used both to draw it and to test a press, so the two cannot drift apart.
constexpr double kNextW = 250, kNextH = 100;

// The clock of decorations; it stands at 0 (the swinging hand still) for less motion.
double clock_s(oControl& c) { return reduced_motion(c) ? 0 : c.time_since_start_ms() / 1000.0; }

// Steps 5 and 13 have no background picture, so their scene is put together here from game
// sprites. Step 101 is drawn on the continent screen without the overlay, so it darkens the screen
// itself.
void draw_step_extras(oControl& c, int step) {
    switch (step) {
        case 101: {
            c.gfx.draw_overlay(c_black, 0.7);
            c.gfx.sprite_ext(spr_map_selection_unlocked, 0, 960, 842.4, 1.3, 1.3, 0, c_white, 1);
            c.gfx.sprite_ext(spr_play_overlay, 0, 960, 804.6, 0.85, 0.85, 0, c_white, 1);
            const double w = sine_between(clock_s(c), 0.5, 0, 24);
            c.gfx.sprite(spr_hand_point, 0, 1209.6 + w, 864);
            break;
        }
        case 5:
            c.gfx.sprite(spr_fire, 0, 960, 918);
            c.gfx.sprite_ext(spr_hand_point, 0, 1113.6, 885.6, 0.65, 0.65, 0, c_white, 1);
            break;
        case 13:
            c.gfx.sprite(spr_a3_corals_alive, 2, 960, 918);
            c.gfx.sprite_ext(spr_btn_saved, 0, 1056, 777.6, 0.85, 0.85, 0, c_white, 1);
            c.gfx.sprite_ext(spr_hand_point, 0, 1113.6, 885.6, 0.65, 0.65, 0, c_white, 1);
            break;
        default: break;
    }
}

}  // namespace

int tutorial_picture(int step) {
    const Layout* l = find_layout(step);
    return l ? l->bg : NONE;
}

bool tutorial_has_dialogue(int step) { return find_layout(step) != nullptr; }

// Looks two steps past the current one: at waiting step 7 neither 7 nor 8 has a picture, but the
// one for step 9 is already asked for.
void hint_lesson_pictures(Platform& p, int step) {
    // Pictures are decoded in the order asked for: the step shown now comes first.
    if (const int s = tutorial_picture(step); s != NONE) p.preload_sprite(s);
    p.preload_sprite(spr_tutorial_bg);
    p.preload_sprite(spr_tutorial_drsunny);
    // the lessons go a step at a time, often through steps without a speech box
    for (int k = 1; k < 3; ++k)
        if (const int s = tutorial_picture(step + k); s != NONE) p.preload_sprite(s);
}

void hint_tutorial_pictures(oControl& c) {
    if (c.tutorial_progress != NONE) hint_lesson_pictures(c.platform, c.tutorial_progress);
}

// Joins the platform's lines into one string, so the result can be kept between frames without
// holding on to the list.
std::string tutorial_wrap(Platform& p, int font, std::string_view text, double width) {
    const std::vector<std::string>& lines = p.text_lines(font, text, width);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

// Resets the fields that describe a step. It forgets the closing button's id but does not remove
// the button; with the id at NONE, the next closing step makes a new one.
void tutorial_init(oControl& c) {
    c.tutorial_button = NONE;
    c.tut_actor.clear();
    c.tut_actor_sprite = NONE;
    c.tut_text.clear();
    c.tut_bg = NONE;
    c.tut_btn_xx = NONE;
    c.tut_btn_yy = NONE;
    c.tut_actor_sprite_xscale = -1;
    c.tut_xx = 960;
    c.tut_yy = 540;
    c.tut_xscale = 1;
    c.tut_yscale = 1;
}

// Runs on each draw, so the fields follow the step after a tap has raised it. Both tables must
// know the step: at 2, reached by a tap on step 1, neither does, so the text is cleared and
// screenB goes to NONE. That is how a lesson without a closing button ends.
void tutorial_fill_info(oControl& c, int step) {
    const Layout* l = find_layout(step);
    const Words* w = find_words(step);
    if (!l || !w) {
        tutorial_init(c);
        c.screenB = NONE;
        return;
    }
    c.tut_actor.assign(kSpeaker);
    c.tut_actor_sprite = l->guide == Guide::none ? NONE : spr_tutorial_drsunny;
    c.tut_actor_sprite_xscale = l->guide == Guide::right ? 1 : -1;
    c.tut_xx = l->x;
    c.tut_yy = l->y;
    c.tut_xscale = c.tut_yscale = l->scale;
    c.tut_bg = l->bg;
    c.tut_btn_xx = l->next_x;
    c.tut_btn_yy = l->next_y;
    step_text(*w, c.player_name, c.tut_text, c.journey_done());

    // The closing button is made once; the stored id also guards against a button that has
    // gone with an overlay closed some other way.
    if (l->closing != Closing::none &&
        (c.tutorial_button == NONE || !c.world.find_as<oButton>(c.tutorial_button))) {
        const bool ready = l->closing == Closing::ready;
        // Both pictures share one button id, so overlay_tutorial closes the lesson the same way
        // for each.
        oButton& b = create_button(c, 960, ready ? 756 : 810, "", btn::tutorial::close, ready ? spr_btn_ready : spr_btn_cool);
        c.tutorial_button = b.id;
    }
}

// Goes through each step with the journey open and done. Ids come up repeatedly, because only the
// greeting's second piece depends on the journey, and seen keeps one entry for each clip.
std::vector<VoiceLine> tutorial_voice_lines() {
    std::vector<VoiceLine> out;
    for (const Words& w : kWords)
        for (const bool done : {false, true}) {
            const std::vector<std::string> pieces = spoken_pieces(w, done);
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                std::string id = clip_id(w, i, done);
                bool seen = false;
                for (const VoiceLine& l : out) seen |= l.clip == id;
                if (!seen) out.push_back({std::move(id), pieces[i]});
            }
        }
    return out;
}

// For step 0 with a name the parts are the first clip, the spoken name and the second clip; with
// an empty name the middle one is left out. A step without words gives an empty list.
std::vector<VoicePart> tutorial_voice_parts(int step, const std::string& name, bool journey_done) {
    std::vector<VoicePart> parts;
    const Words* w = find_words(step);
    if (!w) return parts;
    const std::size_t n = spoken_pieces(*w, journey_done).size();
    for (std::size_t i = 0; i < n; ++i) {
        parts.push_back({clip_id(*w, i, journey_done), {}});
        // the name comes right after "captain", which ends the first piece
        if (i == 0 && w->ending == Ending::name && !name.empty()) parts.push_back({{}, name});
    }
    return parts;
}

// Order matters: tutorial_fill_info sets the fields that the rest reads. It may also close the
// overlay, leaving tut_text empty, and then nothing is drawn or said.
void draw_tutorial(oControl& c, int step) {
    hint_tutorial_pictures(c);
    tutorial_fill_info(c, step);
    if (c.tut_text.empty()) return;
    // Read aloud from the frame the step is shown; another step, or none, stops it.
    char key[24];
    std::snprintf(key, sizeof key, "step_%d", step);
    if (c.audio.voice.showing(key))
        c.audio.voice.say(tutorial_voice_parts(step, c.player_name, c.journey_done()));
    Gfx& g = c.gfx;
    const Catalog& cat = Catalog::global();

    if (c.tut_bg != NONE) g.sprite(c.tut_bg, 0, 0, 0);
    draw_step_extras(c, step);

    const double x = c.tut_xx, y = c.tut_yy, sx = c.tut_xscale, sy = c.tut_yscale;
    g.sprite_ext(spr_tutorial_bg, 0, x, y, sx, sy, 0, c_white, 1);
    const SpriteInfo& box = cat.sprite(spr_tutorial_bg);
    const double W = box.width, H = box.height, p = kMargin;

    // Set before the measuring below, since string_height takes no font of its own; the wrap is
    // asked for font 3 as well.
    g.draw_set_text(3, 0, 0, c_white);
    // Widths are worked out unscaled and turned into screen pixels with sx. For W = 1000, a guide
    // 200 wide on the left and sx = 0.8, w is 704 and L is x - 188.8, so the text spans from there
    // to x + 374.4, the box's inner edge.
    double w = W - p;
    double L = x - (W / 2 - p / 2) * sx;
    double T = y - (H / 2 - p) * sy;
    if (c.tut_actor_sprite != NONE) {
        const double A = cat.sprite(c.tut_actor_sprite).width;
        // A guide on the left pushes the text to the right; on the right it only makes the text
        // narrower.
        if (c.tut_actor_sprite_xscale < 0) L += (p / 2 + A) * sx;
        w -= A + p / 2;
        // The sign of tut_actor_sprite_xscale only picks the side; the picture is scaled by sy and
        // not mirrored.
        g.sprite_ext(c.tut_actor_sprite, 0, x + (W / 2 - A / 2 - p / 2) * c.tut_actor_sprite_xscale * sx, y, sy, sy, 0,
                     c_white, 1);
    }
    // Breaking and measuring only when the message, the label or the width changes.
    if (c.tut_wrap_src != c.tut_text || c.tut_wrap_width != w || c.tut_wrap_actor != c.tut_actor) {
        c.tut_wrap_src = c.tut_text;
        c.tut_wrap_actor = c.tut_actor;
        c.tut_wrap_width = w;
        c.tut_wrap_out = tutorial_wrap(c.platform, 3, c.tut_text, w);
        c.tut_line_h = g.string_height("H");
        c.tut_actor_h = g.string_height(c.tut_actor);
    }
    g.text_transformed(L, T, c.tut_actor, sx, sx, 0);
    // The message starts right under the label, however short it is.
    T += (c.tut_actor_h + p / 2) * sy;
    g.text_ext(L, T, c.tut_wrap_out, c.tut_line_h, w, sx, sx);

    if (c.tut_btn_xx != NONE) {
        g.set_colour(c_black);
        g.set_alpha(0.6);
        g.rect(c.tut_btn_xx - kNextW / 2, c.tut_btn_yy - kNextH / 2, c.tut_btn_xx + kNextW / 2,
               c.tut_btn_yy + kNextH / 2);
        g.set_alpha(1);
        g.draw_set_text(0, 1, 1, c_white);
        g.text(c.tut_btn_xx, c.tut_btn_yy, "NEXT");
    }
    g.draw_set_text();
}

namespace {

// The mission-select screen's chain, tested in this order; the first rule that fits applies.
// A rewind (`unless_done` set) sends a player who left a lesson's mission unwon back to the
// lesson's first step; once that mission is won the step waits for the next mission instead.
struct SelectRule {
    int from, to;          // to NONE: open the overlay
    int done_continent;    // the rule needs (or, for a rewind, must not have) this mission completed
    int done_mission;      // mission number 1..9, 0 for no condition
    bool rewind;
};

// With the step at 7 and mission 1 of the first continent unwon, the step goes back to 4. Once it
// is won no rule fits, the step stays at 7, and check_mission moves it to 8 on the mission screen.
constexpr SelectRule kSelectRules[] = {
    {101, 4, 0, 0, false},  {7, 4, 0, 1, true},     {12, 8, 0, 2, true},    {17, 13, 0, 3, true},
    {18, NONE, 0, 9, false}, {19, 20, 0, 0, false}, {24, 20, 1, 1, true},   {30, 25, 1, 2, true},
    {34, 31, 1, 3, true},   {35, NONE, 1, 9, false}, {36, 37, 0, 0, false}, {42, 37, 2, 1, true},
    {48, 43, 2, 2, true},   {53, 49, 2, 3, true},   {54, NONE, 2, 9, false}, {55, 56, 0, 0, false},
};

// First lesson step of each mission kind, by continent; the waiting step of a kind is the
// first step of the next section minus one.
constexpr std::array<std::array<int, kKinds>, kContinents> kLessonStart{{{4, 8, 13}, {20, 25, 31}, {37, 43, 49}}};
// Position k in a row is the mission kind, and k + 1 is also the mission whose win ends the wait.
// A change of step numbers in the word table has to be carried into these rows and into the rules
// above.
constexpr std::array<std::array<int, kKinds>, kContinents> kLessonWait{{{7, 12, 17}, {24, 30, 34}, {42, 48, 53}}};

// mission counts from 1; a 0 would wrap to a huge index, so stageselect_rule tests for it first.
bool completed(const oControl& c, int continent, int mission) {
    return c.status_list(continent)[static_cast<std::size_t>(mission - 1)] == 2;
}

void open_tutorial(oControl& c) { c.screenB = overlay::tutorial; }

const SelectRule* stageselect_rule(const oControl& c) {
    for (const SelectRule& r : kSelectRules) {
        if (c.tutorial_progress != r.from) continue;
        // One comparison serves both kinds of rule: a plain rule is skipped while the mission is
        // not completed, a rewind once it is. done_mission 0 skips the test, so such a rule fits
        // at once.
        if (r.done_mission > 0 && completed(c, r.done_continent, r.done_mission) == r.rewind) continue;
        return &r;
    }
    return nullptr;
}

void check_stageselect(oControl& c) {
    if (const SelectRule* r = stageselect_rule(c)) {
        if (r->to == NONE) open_tutorial(c);
        else c.tutorial_progress = r->to;
    }
}

void check_mission(oControl& c) {
    if (c.continent < 0 || c.continent >= kContinents) return;
    const auto& start = kLessonStart[static_cast<std::size_t>(c.continent)];
    const auto& wait = kLessonWait[static_cast<std::size_t>(c.continent)];
    const int kind = stage_kind(c.stage_selected);
    for (std::size_t k = 0; k < kKinds; ++k) {
        // A lesson opens only in a mission of its kind: at step 8 it waits until the player enters
        // one of kind 1.
        if (c.tutorial_progress == start[k] && kind == static_cast<int>(k)) {
            open_tutorial(c);
            return;
        }
        // Moves on one step and returns. With mission 1 won, the first call turns 7 into 8 and a
        // later call opens that lesson if the kind fits.
        if (c.tutorial_progress == wait[k] && completed(c, c.continent, static_cast<int>(k) + 1)) {
            ++c.tutorial_progress;
            return;
        }
    }
}

}  // namespace

// Gives the step check_stageselect would move to, without moving it. When the rule opens the
// overlay instead, or none fits, the current step comes back.
int stageselect_lesson_step(const oControl& c) {
    const SelectRule* r = stageselect_rule(c);
    return r && r->to != NONE ? r->to : c.tutorial_progress;
}

void tutorial_checker(oControl& c) {
    // While any overlay is open the step is left alone here; overlay_tutorial is then the one that
    // moves it.
    if (c.screenB != NONE) return;
    // Lifts a step that has fallen behind tutorial_progress_last. Rewinds are not undone by this,
    // because they happen further down and the end of the function copies the lower number into
    // tutorial_progress_last.
    if (c.tutorial_progress < c.tutorial_progress_last) c.tutorial_progress = c.tutorial_progress_last;

    switch (c.screenA) {
        case screen::lobby:
            if (c.tutorial_progress == 1) {
                open_tutorial(c);
            } else if (c.tutorial_progress == 2 && !c.player_name.empty()) {
                const double w = sine_between(clock_s(c), 0.5, 0, 24);
                c.gfx.sprite_ext(spr_hand_point, 0, 1728 + w, 972, 0.7, 0.7, 0, c_white, 1);
            }
            break;
        case screen::continent:
            // 101 stands in the chain between 2 and 4 although its number is higher; it is reached
            // here and left by the first select rule.
            if (c.tutorial_progress == 2) c.tutorial_progress = 101;
            if (c.tutorial_progress == 101) draw_tutorial(c, 101);
            break;
        case screen::stageselect: check_stageselect(c); break;
        case screen::mission: check_mission(c); break;
        default: break;
    }

    // Saves only on a change, not each frame. Steps raised inside an overlay get here after it has
    // closed, as the guard at the top returns until then.
    if (c.tutorial_progress_last != c.tutorial_progress) {
        c.tutorial_progress_last = c.tutorial_progress;
        game_save_json(c);
    }
}

bool overlay_tutorial(oControl& c) {
    c.paused = true;
    c.gfx.draw_overlay(c_black, 0.7);
    // Drawn first, because drawing also fills in the step's fields, makes its closing button and
    // may close the overlay; the tests below depend on all three.
    draw_tutorial(c, c.tutorial_progress);
    if (c.screenB != overlay::tutorial) return true;  // a waiting step: closed itself
    if (c.tut_btn_xx != NONE) offer_target(c, TargetKind::Next, 0, c.tut_btn_xx, c.tut_btn_yy, kNextW / 2);
    else if (!find_button(c, btn::tutorial::close)) offer_target(c, TargetKind::Anywhere, 0, 960, 540, 120);

    if (c.pressed() && c.counterB == 0) {
        const bool has_close = find_button(c, btn::tutorial::close) != nullptr;
        if (c.button_last_id != NONE) {
            // A press on some other button does nothing here.
            if (hovered_button_id(c) == btn::tutorial::close) {
                c.screenB = NONE;
                tutorial_init(c);
                c.paused = false;
                // The step after a closing button is a waiting one, such as 7 after 6, so the
                // overlay is not opened again at once.
                ++c.tutorial_progress;
            }
        } else if (c.tut_btn_xx != NONE) {
            if (std::abs(c.mx() - c.tut_btn_xx) <= kNextW / 2 && std::abs(c.my() - c.tut_btn_yy) <= kNextH / 2)
                ++c.tutorial_progress;
        } else if (!has_close) {
            // Neither a NEXT box nor a closing button, as at step 1: a tap anywhere moves on.
            ++c.tutorial_progress;
        }
    }
    return true;
}

}  // namespace eco
