#include "platform/script.h"

#include <charconv>

namespace eco {

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
std::string_view next_word(std::string_view& s) {
    s = trim(s);
    std::size_t n = 0;
    while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
    std::string_view w = s.substr(0, n);
    s.remove_prefix(n);
    return w;
}
}  // namespace

bool known_event(std::string_view n) {
    for (const char* k : {"move", "down", "up", "tap", "side1", "side2", "key", "text", "keyboard", "dump", "shot",
                          "quit", "step"})
        if (n == k) return true;
    return false;
}

bool key_from_name(std::string_view n, Key& out) {
    struct P {
        const char* name;
        Key key;
    };
    static const P table[] = {{"enter", Key::Enter}, {"backspace", Key::Backspace}, {"escape", Key::Escape},
                              {"home", Key::Home},   {"delete", Key::Delete},       {"f1", Key::F1},
                              {"f12", Key::F12},     {"left", Key::Left},           {"right", Key::Right},
                              {"up", Key::Up},       {"down", Key::Down}};
    for (const P& p : table)
        if (n == p.name) {
            out = p.key;
            return true;
        }
    return false;
}

std::vector<ScriptEvent> parse_script(std::string_view text, std::vector<std::string>& errors, bool with_frame) {
    std::vector<ScriptEvent> out;
    int line_no = 0;
    std::size_t pos = 0;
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
            if (ec != std::errc() || p != f.data() + f.size() || v < 0) {
                errors.push_back("line " + std::to_string(line_no) + ": not a frame number: " + std::string(f));
                continue;
            }
            e.frame = v;
        }
        std::string_view name = next_word(probe);
        if (name.empty() || name.front() == '#') {
            if (!with_frame) continue;
            errors.push_back("line " + std::to_string(line_no) + ": missing event");
            continue;
        }
        if (!known_event(name)) {
            errors.push_back("line " + std::to_string(line_no) + ": unknown event: " + std::string(name));
            continue;
        }
        e.name = std::string(name);
        if (e.name == "text") {
            if (!probe.empty() && (probe.front() == ' ' || probe.front() == '\t')) probe.remove_prefix(1);
            e.args = std::string(probe);
            while (!e.args.empty() && e.args.back() == '\r') e.args.pop_back();
        } else {
            std::string_view rest = trim(probe);
            if (const auto h = rest.find('#'); h != std::string_view::npos) rest = trim(rest.substr(0, h));
            e.args = std::string(rest);
        }
        out.push_back(std::move(e));
        if (nl == text.size()) break;
    }
    return out;
}

}  // namespace eco
