// The debug overlay: each entity's own text next to it, and two panels of the controller's
// values over everything else.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/branches.h"
#include "core/button.h"
#include "core/control.h"
#include "core/debug_text.h"
#include "core/utf8.h"
#include "dev/devmode.h"

namespace eco {

namespace {

// estimate's per-character width and line height are fitted to this font, so changing it means
// changing those two numbers as well.
constexpr int kFont = 4;
constexpr double kPanelScale = 0.75;
constexpr double kEntityScale = 0.6;
// Added on both sides of a text, which is why boxes grow by 2 * kPad; it is in canvas units and
// isn't multiplied by the text scales.
constexpr double kPad = 8;
constexpr Color kTapTargetColour = rgb(0x800080);

void num(std::string& out, double v) { debug_num(out, v); }

// "name value  name value ..." on one line.
struct Line {
    // Held by reference: everything goes straight into the caller's string, and code may also
    // append to it directly between calls.
    std::string& out;
    bool first = true;
    Line& operator()(const char* name, double v) {
        sep();
        out += name;
        out += ' ';
        num(out, v);
        return *this;
    }
    // Two values under one name, joined by a slash, mostly a current value and its maximum: 3 and
    // 60 print as "name 3/60".
    Line& operator()(const char* name, double a, double b) {
        sep();
        out += name;
        out += ' ';
        num(out, a);
        out += '/';
        num(out, b);
        return *this;
    }
    Line& text(const char* name, std::string_view v) {
        sep();
        out += name;
        out += ' ';
        out += v;
        return *this;
    }
    // Writes the gap before every item but the first. Code that appends to the string by hand must
    // call this first, or its text runs into the item before it.
    void sep() {
        if (!first) out += "   ";
        first = false;
    }
    // The newline comes from the destructor. An unnamed Line ends its row at the semicolon; a
    // named one ends it at the closing brace, so each named Line sits in a block of its own to
    // finish before the next row starts.
    ~Line() { out += '\n'; }
};

// Outside text (a name, typed characters) kept on one short line, cut between characters.
void quoted(std::string& out, std::string_view s, std::size_t max = 40) {
    out += '"';
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        // n counts characters, not bytes: with max 4, a fifth character is replaced by the dots
        // and the loop stops.
        if (n++ >= max) {
            out += "...";
            break;
        }
        const utf8::Decoded d = utf8::decode(s, i);
        const char ch = s[i];
        // Bytes that don't decode become the replacement character, and line breaks and tabs
        // become spaces, so the text can neither break the drawing of the row nor add rows to the
        // panel.
        if (!d.ok) utf8::append(out, utf8::kReplacement);
        else if (ch == '\n' || ch == '\r' || ch == '\t') out += ' ';
        else out.append(s.substr(i, d.len));
        i += d.len;
    }
    out += '"';
}

// Shows whichever type the variable holds now: the count in brackets, then the first few entries.
// A vector of 14 numbers prints "nums[14]", 12 values and " ...". Points give only their count,
// and lists give the size of each list rather than its ids.
void open_var(std::string& out, const char* name, const OpenVar& v) {
    Line l{out};
    l.sep();
    out += name;
    out += ' ';
    if (std::holds_alternative<std::monostate>(v)) {
        out += "none";
    } else if (const auto* xs = std::get_if<std::vector<double>>(&v)) {
        out += "nums[" + std::to_string(xs->size()) + "]";
        for (std::size_t i = 0; i < xs->size() && i < 12; ++i) {
            out += ' ';
            num(out, (*xs)[i]);
        }
        if (xs->size() > 12) out += " ...";
    } else if (const auto* ids = std::get_if<IdList>(&v)) {
        out += "ids[" + std::to_string(ids->v.size()) + "]";
        for (std::size_t i = 0; i < ids->v.size() && i < 8; ++i) out += ' ' + std::to_string(ids->v[i]);
        if (ids->v.size() > 8) out += " ...";
    } else if (const auto* pts = std::get_if<std::vector<Vec2>>(&v)) {
        out += "points[" + std::to_string(pts->size()) + "]";
    } else if (const auto* lists = std::get_if<std::vector<IdList>>(&v)) {
        out += "lists[" + std::to_string(lists->size()) + "]";
        for (std::size_t i = 0; i < lists->size() && i < 8; ++i) out += " " + std::to_string((*lists)[i].v.size());
    }
}

const char* key_label(int k) {
    // One name per Key, in the enum's order. The range check uses Key::Count and not this array's
    // length, so a new key needs its name added here too.
    static const char* names[] = {"Enter", "Backspace", "Escape", "Home",  "Delete", "F1",
                                  "F12",   "Left",      "Right",  "Up",    "Down"};
    return (k >= 0 && k < static_cast<int>(Key::Count)) ? names[k] : "none";
}

const char* yes(bool b) { return b ? "yes" : "no"; }

void build_left(oControl& c, std::string& out) {
    // The panel is rebuilt from nothing on each call; clearing the string instead of making a new
    // one lets its memory be reused.
    out.clear();
    out += GAME_DISPLAY_NAME;
    out += " (";
    out += GAME_PROJECT_NAME;
    out += ")\n";
    // Time is cut, not rounded, to tenths of a second: 12345 ms gives floor(123.45) / 10 = 12.3.
    Line{out}("fps", FPS)("measured", c.fps_measured)("time s", std::floor(c.time_since_start_ms() / 100) / 10)(
        "frame", static_cast<double>(c.frames_run));
    Line{out}("screenA", c.screenA)("screenA_to", c.screenA_to)("screenB", c.screenB)("screenB_to", c.screenB_to);
    Line{out}("loading", c.loading, c.fadeMax)("loadingB", c.loadingB)("cMax", c.cMax);
    Line{out}("counterA", c.counterA, c.counterA_max)("counterB", c.counterB, c.counterB_max)(
        "counterC", c.counterC, c.counterC_max);
    open_var(out, "openVariableA", c.openVariableA);
    open_var(out, "openVariableB", c.openVariableB);
    open_var(out, "openVariableC", c.openVariableC);
    Line{out}("db continent", c.db_continent_selected)("last", c.db_continent_selected_last)("fact", c.db_selected)(
        "db_x", c.db_x)("db_y", c.db_y);
    {
        Line l{out};
        l.sep();
        out += "player ";
        quoted(out, c.player_name);
        l("avatar", c.player_avatar);
    }
    {
        Line l{out};
        l.text("last key", key_label(c.dev_last_key));
        l.sep();
        out += "last char ";
        // A limit of 4 is plenty, as note_typing stores just the last character typed.
        quoted(out, c.dev_last_char, 4);
        l.text("typing", yes(c.is_typing))("keyboard height", c.keyboard_height);
    }
    {
        Line l{out};
        l.sep();
        out += "typed ";
        quoted(out, c.platform.keyboard_string());
    }
    Line{out}("continent", c.continent)("from", c.continent_from)("to", c.continent_to);
    Line{out}.text("paused", yes(c.paused))("trash_selected", c.trash_selected)("current_step",
                                                                               static_cast<double>(c.current_step));
    Line{out}("trivia question", c.trivia_question_spr)("answer", c.trivia_answer_spr)(
        "correct", c.trivia_answer_correct)("chosen", c.answerChosen);
    {
        // Filled in by the two platform calls below. The ratio falls back to 0 when the window has
        // no height, to avoid dividing by zero.
        double px = 0, py = 0, pw = 0, ph = 0, ww = 0, wh = 0;
        c.platform.canvas_in_window(px, py, pw, ph);
        c.platform.window_size(ww, wh);
        Line l{out};
        l("view", CANVAS_W, CANVAS_H)("gui", CANVAS_W, CANVAS_H)("port", pw, ph)("window", ww, wh)(
            "ratio", wh > 0 ? ww / wh : 0);
    }
    Line{out}("hovered instance", c.button_last_id)("button", hovered_button_id(c));
    out += "- mission -\n";
    {
        // There may be no icon under the pointer, in which case NONE is printed in place of an id.
        const Instance* icon = c.world.at_point(Kind::oStage, c.mx(), c.my());
        Line{out}("icon under pointer", icon ? icon->id : NONE)("selected", c.stage_selected)(
            "its icon", c.stage_selected_id)("pin x", c.xPin)("pin y", c.yPin);
    }
    Line{out}("timer", c.stage_timer, c.stage_timer_max)("life", c.stage_life, c.stage_life_max)(
        "score", c.stage_score, c.stage_score_max).text("holdA", yes(c.holdA));
    out += "- tutorial -\n";
    Line{out}("step", c.tutorial_progress)("recorded", c.tutorial_progress_last)("closing button",
                                                                                c.tutorial_button);
    {
        Line l{out};
        l.sep();
        out += "speaker ";
        quoted(out, c.tut_actor, 20);
        // The side is read from the sign of the picture's horizontal scale: below zero is left,
        // anything else right.
        l("guide picture", c.tut_actor_sprite).text("side", c.tut_actor_sprite_xscale < 0 ? "left" : "right");
    }
    Line{out}("NEXT at", c.tut_btn_xx, c.tut_btn_yy)("illustration", c.tut_bg);
    // Drops the last row's newline; panel_size would count the empty text after it as one more
    // line and make the box too tall.
    if (!out.empty() && out.back() == '\n') out.pop_back();
}

void build_right(oControl& c, std::string& out) {
    struct Row {
        Kind k;
        const char* label;
    };
    // Panel rows appear in this order. Showing another kind takes just one more entry.
    static constexpr Row rows[] = {{Kind::oButton, "buttons"}, {Kind::oStage, "mission icons"},
                                   {Kind::oFire, "fires"},     {Kind::oTrash, "trash pieces"},
                                   {Kind::oCoral, "corals"},   {Kind::oShip, "boats"},
                                   {Kind::oBullet, "net bombs"}, {Kind::oGame, "tap targets"}};
    out.clear();
    for (const Row& r : rows) {
        out += r.label;
        out += ' ';
        num(out, c.world.count(r.k));
        out += '\n';
    }
    // The table is never empty, so there is a final newline to remove, for the same reason as in
    // build_left.
    out.pop_back();
}

// Rough size of a block of text, so entity labels need no measuring every frame.
void estimate(const std::string& s, double scale, double& w, double& h) {
    std::size_t longest = 0, lines = 0;
    for (std::size_t start = 0; start <= s.size(); ++lines) {
        // With no newline left, find gives npos, the largest value, and min turns that into the
        // end of the text. The last line is therefore counted, and start then passes the end and
        // stops the loop.
        const std::size_t nl = std::min(s.find('\n', start), s.size());
        longest = std::max(longest, utf8::length(std::string_view(s).substr(start, nl - start)));
        start = nl + 1;
    }
    // Worked through for "ab\nabcd" at scale 0.6: the longest line has 4 characters, giving 4 * 17
    // * 0.6 = 40.8 wide, and 2 lines give 2 * 38 * 0.6 = 45.6 high.
    w = static_cast<double>(longest) * 17 * scale;  // average advance of font 4
    h = static_cast<double>(lines) * 38 * scale;
}

void draw_entities(oControl& c) {
    // One buffer on the controller serves each entity in turn, so its text lasts only until the
    // next one is handled.
    std::string& buf = c.dbg_entity;
    for (int k = 0; k < KIND_COUNT; ++k) {
        const Kind kind = static_cast<Kind>(k);
        if (c.world.count(kind) == 0) continue;
        c.world.each_of(kind, [&](Instance& in) {
            buf.clear();
            in.debug_text(buf);
            // An entity that has nothing to say gets no box, no circle and no label.
            if (buf.empty()) return;
            if (buf.back() == '\n') buf.pop_back();
            const Rect b = in.bbox();
            double w = 0, h = 0;
            estimate(buf, kEntityScale, w, h);
            // Labels hang from the lower left corner of the bounds, leaving the entity itself
            // uncovered; trash is the exception below.
            double x = b.left, y = b.bottom;
            if (kind == Kind::oTrash) {
                // over its own bounds, on a veil the size of them
                c.gfx.set_colour(c_black);
                c.gfx.set_alpha(0.5);
                c.gfx.rect(b.left, b.top, b.right, b.bottom);
                y = b.top;
            } else {
                c.gfx.set_colour(c_black);
                c.gfx.set_alpha(0.5);
                c.gfx.rect(x, y, x + w + 2 * kPad, y + h + 2 * kPad);
            }
            if (kind == Kind::oStage) {
                c.gfx.set_colour(c_white);
                c.gfx.set_alpha(1);
                // fabs keeps the radius positive for a mirrored icon: a scale of -0.5 gives 32.
                c.gfx.circle(in.x, in.y, 64 * std::fabs(in.image_xscale), true);
            }
            // Back to full opacity after the half-transparent veil, or the label would be faint as
            // well.
            c.gfx.set_alpha(1);
            c.gfx.draw_set_text(kFont, 0, 0, kind == Kind::oGame ? kTapTargetColour : c_white);
            c.gfx.text_ext(x + kPad, y + kPad, buf, -1, -1, kEntityScale, kEntityScale);
        });
    }
}

// Panel sizes are measured twice a second, line by line: the platform remembers widths it has
// measured, so only the lines whose values changed cost anything.
void panel_size(oControl& c, const std::string& s, double& w, double& h, bool refresh) {
    // Between refreshes the last size is kept even though the text may have changed. A width of
    // zero means nothing has been measured yet, so that case measures at once.
    if (!refresh && w > 0) return;
    // Widths depend on the current font, so it has to be set before any measuring.
    c.gfx.set_font(kFont);
    const std::string_view all(s);
    double widest = 0;
    int lines = 0;
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t nl = all.find('\n', start);
        if (nl == std::string_view::npos) nl = all.size();
        widest = std::max(widest, c.gfx.string_width(all.substr(start, nl - start)));
        ++lines;
        start = nl + 1;
    }
    // Measuring is done at full size, and the scale used for drawing the panels is applied
    // afterwards.
    w = widest * kPanelScale;
    h = c.gfx.string_height("A") * lines * kPanelScale;
}

}  // namespace

// Entity labels go first so that the panels cover them. Each panel's text must be built before it
// is measured, and measured before its box is drawn, since the box takes its size from the stored
// width and height.
void draw_debug(oControl& c) {
    if (!c.devmode) return;
    draw_entities(c);

    build_left(c, c.dbg_left);
    build_right(c, c.dbg_right);
    const bool refresh = c.frames_run % 30 == 0;
    panel_size(c, c.dbg_left, c.dbg_left_w, c.dbg_left_h, refresh);
    panel_size(c, c.dbg_right, c.dbg_right_w, c.dbg_right_h, refresh);

    c.gfx.set_colour(c_black);
    c.gfx.set_alpha(0.5);
    c.gfx.rect(0, 0, c.dbg_left_w + 2 * kPad, c.dbg_left_h + 2 * kPad);
    // Grows leftwards from the canvas's right edge, so the box stays in the corner whatever its
    // width.
    c.gfx.rect(CANVAS_W - c.dbg_right_w - 2 * kPad, 0, CANVAS_W, c.dbg_right_h + 2 * kPad);
    c.gfx.set_alpha(1);
    c.gfx.draw_set_text(kFont, 0, 0, c_white);
    c.gfx.text_ext(kPad, kPad, c.dbg_left, -1, -1, kPanelScale, kPanelScale);
    c.gfx.draw_set_text(kFont, 2, 0, c_white);
    c.gfx.text_ext(CANVAS_W - kPad, kPad, c.dbg_right, -1, -1, kPanelScale, kPanelScale);
    // Resets the text settings so the right panel's font and alignment don't carry over into later
    // drawing.
    c.gfx.draw_set_text();
}

}  // namespace eco
