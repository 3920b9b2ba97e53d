/*
 * Turns script text into a list of events and converts between key names and key codes. Each line
 * is cut into an optional frame number, an event name and its arguments, and is stored only once
 * the name is known and the arguments fit it. A bad line adds one message with its line number and
 * is left out, while parsing goes on with the next. Events keep the order of the script: frame
 * numbers are neither sorted nor compared with each other. The parser works on views into the
 * caller's text and copies the name and arguments into each event.
 */
#include "platform/script.h"

#include "campaign/save.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eco {

namespace {
// Script text as an error line shows it: escape sequences cannot reach the terminal, and a
// huge word is cut short.
std::string shown(std::string_view s) { return printable(s, 80); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
// Takes the first word off s and returns it, leaving s at the blank after the word. An empty
// result means nothing but blanks was left, which is how callers detect the end.
std::string_view next_word(std::string_view& s) {
    // This trims both ends, so blanks at the end of a line are already gone before a "text"
    // event's arguments are read.
    s = trim(s);
    std::size_t n = 0;
    while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
    std::string_view w = s.substr(0, n);
    s.remove_prefix(n);
    return w;
}
// The whole word must be one finite number: "1.5" passes, while "1.5x", "nan" and "1e999" (which
// overflows to infinity) fail.
bool finite_number(std::string_view w) {
    // strtod, not from_chars: the browser build's library has no floating-point from_chars.
    if (w.empty() || w.size() > 64) return false;
    // strtod needs a terminating zero, which a view into a longer line does not have.
    const std::string z(w);
    char* end = nullptr;
    const double v = std::strtod(z.c_str(), &end);
    return end == z.c_str() + z.size() && std::isfinite(v);
}

// What is wrong with an event's arguments, or "" when they fit.
std::string bad_arguments(const ScriptEvent& e) {
    std::string_view rest = e.args;
    // These views point into e.args, so e must outlive them.
    std::vector<std::string_view> words;
    if (e.name != "text")
        for (std::string_view w = next_word(rest); !w.empty(); w = next_word(rest)) words.push_back(w);
    // The count is tested before the values, so "move 1" and "move 1 x" give the same message.
    auto numbers = [&](std::size_t n, const char* what) -> std::string {
        if (words.size() != n) return std::string("needs ") + what + ", not \"" + shown(e.args) + "\"";
        for (std::string_view w : words)
            if (!finite_number(w)) return std::string("needs ") + what + ", not \"" + shown(e.args) + "\"";
        return "";
    };
    if (e.name == "move" || e.name == "tap") return numbers(2, "two numbers X Y");
    if (e.name == "keyboard") return numbers(1, "one number H");
    if (e.name == "key" || e.name == "keydown" || e.name == "keyup") {
        // Only whether the name matches counts here; the key found is dropped. All of the
        // arguments are compared, so "key a b" is refused.
        Key k;
        return key_from_name(e.args, k) ? "" : "needs a key name (" + key_names() + "), not \"" + shown(e.args) + "\"";
    }
    if (e.name == "stick") {
        if (const std::string bad = numbers(2, "two numbers X Y from -1 to 1"); !bad.empty()) return bad;
        // numbers() has already accepted both words, so this second conversion cannot fail. The
        // ends are allowed: 1 and -1 pass, 1.01 does not.
        for (std::string_view w : words)
            if (std::fabs(std::strtod(std::string(w).c_str(), nullptr)) > 1) return "needs two numbers X Y from -1 to 1, not \"" + shown(e.args) + "\"";
    }
    if (e.name == "shot" && words.empty()) return "needs a file name";
    // A bare "step" is accepted. With an argument, parsing must end at the word's last character,
    // so "5x" and "2.5" are refused.
    if (e.name == "step" && !words.empty()) {
        long long n = 0;
        auto [p, ec] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), n);
        if (words.size() != 1 || ec != std::errc() || p != words[0].data() + words[0].size() || n < 0)
            return "needs a whole number of frames, not \"" + shown(e.args) + "\"";
    }
    if ((e.name == "down" || e.name == "up" || e.name == "side1" || e.name == "side2" || e.name == "dump" ||
         e.name == "quit") &&
        !words.empty())
        return "takes nothing, not \"" + shown(e.args) + "\"";
    return "";
}

}  // namespace

// A name added here also needs its case in bad_arguments, or it is accepted with whatever
// arguments follow it.
bool known_event(std::string_view n) {
    for (const char* k : {"move", "down", "up", "tap", "side1", "side2", "key", "keydown", "keyup", "stick", "text",
                          "keyboard", "dump", "shot", "quit", "step"})
        if (n == k) return true;
    return false;
}

namespace {
// One table serves both lookups and the list shown in error messages, so a new row extends all
// three.
struct KeyName {
    const char* name;
    Key key;
};
// A gamepad's buttons are named as on its standard layout: A, B, X, Y, back, start, the
// shoulder buttons and the d-pad.
constexpr KeyName kKeyNames[] = {
    {"enter", Key::Enter},       {"backspace", Key::Backspace}, {"escape", Key::Escape},
    {"home", Key::Home},         {"delete", Key::Delete},       {"f1", Key::F1},
    {"f12", Key::F12},           {"left", Key::Left},           {"right", Key::Right},
    {"up", Key::Up},             {"down", Key::Down},           {"tab", Key::Tab},
    {"shift+tab", Key::TabBack}, {"space", Key::Space},         {"f11", Key::F11},
    {"w", Key::W},               {"a", Key::A},                 {"s", Key::S},
    {"d", Key::D},               {"pad_a", Key::PadA},          {"pad_b", Key::PadB},
    {"pad_x", Key::PadX},        {"pad_y", Key::PadY},          {"pad_back", Key::PadBack},
    {"pad_start", Key::PadStart}, {"pad_lb", Key::PadLeftShoulder}, {"pad_rb", Key::PadRightShoulder},
    {"pad_up", Key::PadUp},      {"pad_down", Key::PadDown},    {"pad_left", Key::PadLeft},
    {"pad_right", Key::PadRight},
};
}  // namespace

// Matching is exact, including case. On failure out is left untouched.
bool key_from_name(std::string_view n, Key& out) {
    for (const KeyName& p : kKeyNames)
        if (n == p.name) {
            out = p.key;
            return true;
        }
    return false;
}

const char* key_name(Key k) {
    for (const KeyName& p : kKeyNames)
        if (p.key == k) return p.name;
    return "?";
}

std::string key_names() {
    std::string out;
    for (const KeyName& p : kKeyNames) {
        if (!out.empty()) out += ", ";
        out += p.name;
    }
    return out;
}

std::vector<ScriptEvent> parse_script(std::string_view text, std::vector<std::string>& errors, bool with_frame) {
    std::vector<ScriptEvent> out;
    int line_no = 0;
    std::size_t pos = 0;
    // Using <= gives empty text, or text ending in a newline, one last empty line, which is
    // skipped. Without a final newline, nl becomes the text's size and pos passes it, which ends
    // the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++line_no;
        // '#' starts a comment, except inside the typed text of a "text" event
        std::string_view probe = line;
        ScriptEvent e;
        e.line = line_no;
        if (with_frame) {
            std::string_view f = next_word(probe);
            if (f.empty() || f.front() == '#') continue;
            long long v = 0;
            auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
            // A number too large for long long fails here as "not a frame number"; one that fits
            // but exceeds the limit gets the message below.
            if (ec != std::errc() || p != f.data() + f.size() || v < 0) {
                errors.push_back("line " + std::to_string(line_no) + ": not a frame number: " + shown(f));
                continue;
            }
            if (v > kMaxScriptFrame) {
                errors.push_back("line " + std::to_string(line_no) + ": frame number too big (at most " +
                                 std::to_string(kMaxScriptFrame) + "): " + shown(f));
                continue;
            }
            e.frame = v;
        }
        std::string_view name = next_word(probe);
        if (name.empty() || name.front() == '#') {
            // After a frame number an event must follow, so "10 # note" is an error. Without frame
            // numbers this is just a blank or comment line.
            if (!with_frame) continue;
            errors.push_back("line " + std::to_string(line_no) + ": missing event");
            continue;
        }
        if (!known_event(name)) {
            errors.push_back("line " + std::to_string(line_no) + ": unknown event: " + shown(name));
            continue;
        }
        e.name = std::string(name);
        if (e.name == "text") {
            // Only the one separating blank goes; further ones belong to the typed text, so "text"
            // followed by two blanks and "hi" types " hi".
            if (!probe.empty() && (probe.front() == ' ' || probe.front() == '\t')) probe.remove_prefix(1);
            e.args = std::string(probe);
            while (!e.args.empty() && e.args.back() == '\r') e.args.pop_back();
        } else {
            std::string_view rest = trim(probe);
            // The cut is made at the first '#', even inside a word: "shot a#1.png" keeps only "a".
            if (const auto h = rest.find('#'); h != std::string_view::npos) rest = trim(rest.substr(0, h));
            e.args = std::string(rest);
        }
        // Runs after the comment is cut off, so "shot # note" counts as having no file name.
        if (const std::string bad = bad_arguments(e); !bad.empty()) {
            errors.push_back("line " + std::to_string(line_no) + ": " + e.name + " " + bad);
            continue;
        }
        out.push_back(std::move(e));
        if (nl == text.size()) break;
    }
    return out;
}

}  // namespace eco
