/*
 * Turns recipe text into audio, and also measures, normalises, encodes and decodes audio. A Parser
 * reads the text line by line into a Recipe, and written bars become notes only once the last line
 * is read. Rendering adds each sounding note through render_note into one interleaved buffer of
 * doubles, then runs echo, a low-pass and DC removal over the whole mix. Normalising measures that
 * result, scales it and hands it to the peak limiter, so it has to come last. Noise comes from
 * generators seeded by the recipe, so the same recipe and options render the same samples again.
 */
#include "synth_lib.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>

namespace synth {
namespace {

constexpr double kPi = std::numbers::pi;
// Upper bound for filter cutoffs and for the main oscillator's pitch, a little below half the
// sample rate, where the filter formulas degenerate.
constexpr double kNyquistGuard = 0.45 * kSampleRate;

// ---------------------------------------------------------------- parsing

std::vector<std::string_view> split_words(std::string_view line) {
    // The words are views into `line`, so the text behind it has to outlive them. '|' counts as a
    // blank, so "C4 . | E4 ." gives four words, and '\r' does too, so files with CRLF line ends
    // read the same.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '|' ||
                                   line[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '|' &&
               line[j] != '\r')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<double> to_number(std::string_view s) {
    double v = 0.0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // The whole word has to be a number, so "12x" is refused. from_chars also accepts "inf" and
    // "nan", hence the isfinite test.
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "C4", "F#3", "Bb2" -> Hz. Octave 4 holds A4 = 440 Hz.
std::optional<double> note_frequency(std::string_view s) {
    if (s.size() < 2) return std::nullopt;
    // Semitones above the C of the same octave. A and B get 9 and 11 because the octave number
    // changes at C, not at A.
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = s[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kOffsets[letter - 'A'];
    std::size_t i = 1;
    // s[1] exists because of the length test above. Only a lower-case 'b' in second place is a
    // flat, so "Bb2" is B flat and "B2" is plain B.
    if (s[i] == '#') {
        ++semitone;
        ++i;
    } else if (s[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= s.size()) return std::nullopt;
    int octave = 0;
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), octave);
    if (ec != std::errc() || p != s.data() + s.size() || octave < 0 || octave > 9)
        return std::nullopt;
    // Bb2: 11 - 1 = 10 semitones, (2 + 1) * 12 + 10 = 46, which is 23 below A4 at 69, so about
    // 116.5 Hz. Cb4 gives 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A bare number is taken as Hz without a range check; Parser::frequency adds that.
std::optional<double> to_frequency(std::string_view s) {
    if (auto n = to_number(s)) return n;
    return note_frequency(s);
}

// One bar as written. The tokens point into the recipe text, so a bar is usable only while that
// text lives. The line is kept because a bar is checked long after it was read.
struct PatternBar {
    std::vector<std::string_view> tokens;
    int line = 0;
};

struct TrackItem {  // either a pattern reference or one written bar
    // Empty means that `bar` holds the steps; expand_track decides between the two by this.
    std::string pattern;
    int times = 1;
    PatternBar bar;
    int line = 0;
};

// A track as written. It cannot become notes at once, since the instrument and patterns it names
// may be defined further down, so it waits for finish().
struct PendingTrack {
    std::string name;
    std::string instrument;
    double gain = 1.0;
    double transpose = 0.0;
    int steps_per_beat = 0;  // 0: the song's
    std::vector<TrackItem> items;
    int line = 0;
};

// A state machine over lines: section_ decides which function reads a line, and settings go to the
// last layer, voice or track opened. The functions return false after fail() has stored the
// message, and that false travels up to run(), so the first error ends the parse.
class Parser {
public:
    Parser(std::string_view text, Recipe& out, ParseError& err) : text_(text), r_(out), err_(err) {}

    bool run() {
        // Clears what the caller's Recipe held before. After an error it is left partly filled.
        r_ = Recipe{};
        std::size_t pos = 0;
        int line_no = 0;
        while (pos <= text_.size()) {
            std::size_t nl = text_.find('\n', pos);
            // The last line may lack a newline; it then runs to the end of the text.
            if (nl == std::string_view::npos) nl = text_.size();
            std::string_view line = text_.substr(pos, nl - pos);
            pos = nl + 1;
            ++line_no;
            line_ = line_no;
            // '#' opens a comment at the start of a line or after a space, so F#4 stays a note
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                    line = line.substr(0, i);
                    break;
                }
            }
            auto words = split_words(line);
            if (words.empty()) continue;
            if (!handle(words)) return false;
            if (nl == text_.size()) break;
        }
        line_ = 0;
        return finish();
    }

private:
    // Header is the state at the start, and no section leads back to it, so the song's settings
    // must stand above the first section.
    enum class Section { Header, Layer, Instrument, Pattern, Track };

    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(std::string msg) {
        err_.line = line_;
        err_.message = std::move(msg);
        return false;
    }

    // For errors found after reading, when line_ no longer points at the line to blame.
    bool fail_at(int line, std::string msg) {
        line_ = line;
        return fail(std::move(msg));
    }

    // Both bounds are allowed. `v` is written only when the value is accepted, so a failed line
    // leaves the old setting.
    bool number(std::string_view s, double& v, double lo, double hi, const char* what) {
        auto n = to_number(s);
        if (!n) return fail(std::string(what) + ": '" + std::string(s) + "' is not a number");
        if (*n < lo || *n > hi)
            return fail(std::string(what) + " must lie between " + std::to_string(lo) + " and " +
                        std::to_string(hi));
        v = *n;
        return true;
    }

    bool frequency(std::string_view s, double& v) {
        auto f = to_frequency(s);
        if (!f) return fail("'" + std::string(s) + "' is neither a frequency nor a note name");
        // Zero is refused because a target frequency of 0 means "no sweep" to render_note.
        if (*f <= 0.0 || *f > 20000.0) return fail("frequency must lie between 0 and 20000 Hz");
        v = *f;
        return true;
    }

    bool args(const std::vector<std::string_view>& w, std::size_t lo, std::size_t hi) {
        // The keyword itself is not counted, so 'env' with its four values has five words.
        const std::size_t n = w.size() - 1;
        if (n < lo || n > hi)
            return fail("'" + std::string(w[0]) + "' takes " +
                        (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                        " values");
        return true;
    }

    bool handle(const std::vector<std::string_view>& w) {
        const std::string_view head = w[0];
        // A section may open from any state, so this test comes before the switch. back() in the
        // cases below is valid because open_section adds the element before it changes section_.
        if (head.front() == '[') return open_section(w);
        switch (section_) {
            case Section::Header: return header_key(w);
            case Section::Layer: return voice_key(w, r_.layers.back(), true);
            case Section::Instrument:
                if (head == "voice") {
                    if (!args(w, 0, 0)) return false;
                    // [instrument] already comes with one voice, so this line starts a further
                    // one. It begins from the defaults, not from the settings of the voice before,
                    // and the lines that follow apply to it.
                    r_.instruments.back().voices.emplace_back();
                    return true;
                }
                if (head == "gate") {
                    if (!args(w, 1, 1)) return false;
                    return number(w[1], r_.instruments.back().gate, 0.05, 1.0, "gate");
                }
                return voice_key(w, r_.instruments.back().voices.back(), false);
            case Section::Pattern:
                if (head != "bar") return fail("a pattern holds only 'bar' lines");
                // Drops the word 'bar' and keeps the steps. Their number is checked in
                // expand_track, because it depends on the steps per beat of the track that plays
                // the pattern.
                patterns_[current_pattern_].push_back(PatternBar{{w.begin() + 1, w.end()}, line_});
                return true;
            case Section::Track: return track_key(w);
        }
        return fail("unexpected line");
    }

    bool open_section(const std::vector<std::string_view>& w) {
        if (!type_set_) return fail("the first line must say 'type effect' or 'type music'");
        // The words are joined again so that "[track lead]" and "[ track lead ]" read alike,
        // wherever the blanks fall around the brackets.
        std::string joined;
        for (auto s : w) {
            if (!joined.empty()) joined += ' ';
            joined += s;
        }
        if (joined.size() < 3 || joined.back() != ']') return fail("a section is written as [kind name]");
        // These words point into `joined`, which lives to the end of this function; the name is
        // copied because it is kept for longer.
        auto inner = split_words(std::string_view(joined).substr(1, joined.size() - 2));
        if (inner.empty()) return fail("empty section name");
        const std::string_view kind = inner[0];
        const std::string name = inner.size() > 1 ? std::string(inner[1]) : std::string();
        if (inner.size() > 2) return fail("section names are one word");
        if (kind == "layer") {
            if (r_.music) return fail("[layer] belongs to effects; music uses [instrument] and [track]");
            r_.layers.emplace_back();  // a layer's name is only a label
            // Layers are numbered from 1 and take that as their seed, so two noise layers differ
            // unless a 'seed' line says otherwise.
            r_.layers.back().seed = static_cast<std::uint32_t>(r_.layers.size());
            section_ = Section::Layer;
            return true;
        }
        if (!r_.music) return fail("[" + std::string(kind) + "] belongs to music recipes");
        if (name.empty()) return fail("[" + std::string(kind) + "] needs a name");
        if (kind == "instrument") {
            for (auto& ins : r_.instruments)
                if (ins.name == name) return fail("instrument '" + name + "' is defined twice");
            Instrument ins;
            ins.name = name;
            ins.voices.emplace_back();
            // The instrument is not in the list yet, so size() + 1 makes the first one's seed 1,
            // as with layers.
            ins.voices.back().seed = static_cast<std::uint32_t>(r_.instruments.size() + 1);
            r_.instruments.push_back(std::move(ins));
            section_ = Section::Instrument;
            return true;
        }
        if (kind == "pattern") {
            if (patterns_.count(name)) return fail("pattern '" + name + "' is defined twice");
            // Creates the empty entry now. A second section of the same name is then caught even
            // if the first has no bars, and expand_track can tell an empty pattern from an unknown
            // one.
            patterns_[name];
            current_pattern_ = name;
            section_ = Section::Pattern;
            return true;
        }
        if (kind == "track") {
            for (auto& t : tracks_)
                if (t.name == name) return fail("track '" + name + "' is defined twice");
            // Gain 1, no transposition and 0 steps, meaning the song's steps per beat. The line is
            // kept for errors found in expand_track and finish().
            tracks_.push_back(PendingTrack{name, {}, 1.0, 0.0, 0, {}, line_});
            section_ = Section::Track;
            return true;
        }
        return fail("unknown section [" + std::string(kind) + "]");
    }

    bool header_key(const std::vector<std::string_view>& w) {
        const std::string_view k = w[0];
        if (k == "type") {
            if (!args(w, 1, 1)) return false;
            if (type_set_) return fail("'type' is given twice");
            // Music is stereo unless a later 'channels' line changes it.
            if (w[1] == "music") r_.music = true, r_.channels = 2;
            else if (w[1] != "effect") return fail("type is 'effect' or 'music'");
            type_set_ = true;
            return true;
        }
        if (!type_set_) return fail("the first line must say 'type effect' or 'type music'");
        double v = 0.0;
        if (k == "channels") {
            if (!args(w, 1, 1) || !number(w[1], v, 1, 2, "channels")) return false;
            // The range check alone would let 1.5 through.
            if (v != 1.0 && v != 2.0) return fail("channels is 1 or 2");
            r_.channels = static_cast<int>(v);
            return true;
        }
        if (k == "length") {
            if (r_.music) return fail("music takes its length from tempo and bars");
            // A written length is at least 0.001, so render_effect can take a length above 0 as
            // "given".
            return args(w, 1, 1) && number(w[1], r_.length, 0.001, 10.0, "length");
        }
        if (k == "echo") {
            if (!args(w, 3, 3)) return false;
            std::string_view d = w[1];
            // Set anew by each echo line, so a later one in seconds cancels an earlier one in
            // beats. The delay stays in beats until finish(), since 'tempo' may come further down,
            // and the range below is then checked in beats as well.
            echo_in_beats_ = !d.empty() && d.back() == 'b';
            if (echo_in_beats_) {
                if (!r_.music) return fail("echo in beats ('b') needs a music recipe");
                d.remove_suffix(1);
            }
            return number(d, r_.echo.delay, 0.001, 2.0, "echo delay") &&
                   number(w[2], r_.echo.feedback, 0.0, 0.9, "echo feedback") &&
                   number(w[3], r_.echo.mix, 0.0, 1.0, "echo mix");
        }
        if (r_.music) {
            if (k == "tempo") return args(w, 1, 1) && number(w[1], r_.tempo, 20, 300, "tempo");
            if (k == "meter" || k == "steps" || k == "bars") {
                if (!args(w, 1, 1) || !number(w[1], v, 1, k == "bars" ? 1000 : 16, std::string(k).c_str()))
                    return false;
                // The range check accepts 3.5; fractions have to be stopped before the cast cuts
                // them off.
                if (v != std::floor(v)) return fail(std::string(k) + " is a whole number");
                (k == "meter" ? r_.beats_per_bar : k == "steps" ? r_.steps_per_beat : r_.bars) =
                    static_cast<int>(v);
                return true;
            }
        }
        return fail("unknown setting '" + std::string(k) + "'");
    }

    bool filter_key(const std::vector<std::string_view>& w, Voice& v, FilterKind kind) {
        // lowpass F [-> F2] [q Q]
        Filter f;
        f.kind = kind;
        // Only the band-pass starts from its own q; the other kinds keep the default in Filter.
        if (kind == FilterKind::BandPass) f.q = 1.0;
        std::size_t i = 1;
        // With no value at all, args() is called just for its message: zero values are below its
        // minimum of one, so it fails.
        if (i >= w.size() || !frequency(w[i], f.cutoff)) return i >= w.size() ? args(w, 1, 5) : false;
        ++i;
        if (i < w.size() && w[i] == "->") {
            if (i + 1 >= w.size()) return fail("'->' needs a value after it");
            if (!frequency(w[i + 1], f.cutoff_end)) return false;
            i += 2;
        }
        if (i < w.size()) {
            // 'q Q' has to be the last two words. In "lowpass 800 -> 200 q 2" the 'q' is word 4 of
            // 6, and 4 + 2 = 6 fits.
            if (w[i] != "q" || i + 2 != w.size()) return fail("after the cutoff only '-> F' and 'q Q' may follow");
            if (kind == FilterKind::LowPass1 || kind == FilterKind::HighPass1)
                return fail("one-pole filters have no q");
            if (!number(w[i + 1], f.q, 0.1, 20, "q")) return false;
        }
        if (v.filters.size() >= 4) return fail("at most four filters per voice");
        // The order of the lines matters: render_note runs the filters one after another as they
        // stand here.
        v.filters.push_back(f);
        return true;
    }

    // Reads the settings that layers and instrument voices share, then those of one kind only.
    // `layer` picks which of the two extra sets is allowed. A setting given twice keeps the later
    // value.
    bool voice_key(const std::vector<std::string_view>& w, Voice& v, bool layer) {
        const std::string_view k = w[0];
        if (k == "wave") {
            if (!args(w, 1, 1)) return false;
            // 'pulse' and 'square' are the same wave; its shape comes from 'duty'.
            static const std::pair<const char*, Wave> kWaves[] = {
                {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
                {"pulse", Wave::Square}, {"saw", Wave::Saw}, {"noise", Wave::Noise}};
            for (auto& [name, wave] : kWaves)
                if (w[1] == name) {
                    v.wave = wave;
                    return true;
                }
            return fail("wave is sine, triangle, square, pulse, saw or noise");
        }
        if (k == "duty") return args(w, 1, 1) && number(w[1], v.duty, 0.05, 0.95, "duty");
        if (k == "freq") {
            if (w.size() != 2 && !(w.size() == 4 && w[2] == "->"))
                return fail("freq is written 'freq F' or 'freq F -> F2'");
            if (!frequency(w[1], v.freq)) return false;
            // A plain 'freq F' also removes a sweep that an earlier freq line set up.
            v.freq_end = 0.0;
            return w.size() == 2 || frequency(w[3], v.freq_end);
        }
        if (k == "sweep") {
            if (!args(w, 1, 2)) return false;
            if (w[1] == "exp") v.sweep_curve = Curve::Exp;
            else if (w[1] == "linear") v.sweep_curve = Curve::Linear;
            else return fail("sweep is 'exp' or 'linear', then an optional time");
            // Without a time the sweep_time already in the voice stays; at 0 or less render_note
            // spreads the sweep over the held time.
            return w.size() == 2 || number(w[2], v.sweep_time, 0.001, 10, "sweep time");
        }
        if (k == "vibrato")
            return args(w, 2, 2) && number(w[1], v.vibrato_rate, 0, 30, "vibrato rate") &&
                   number(w[2], v.vibrato_cents, 0, 1200, "vibrato depth");
        if (k == "detune") return args(w, 1, 1) && number(w[1], v.detune_cents, 0, 1200, "detune");
        if (k == "env")
            return args(w, 4, 4) && number(w[1], v.attack, 0, 10, "attack") &&
                   number(w[2], v.decay, 0, 10, "decay") && number(w[3], v.sustain, 0, 1, "sustain") &&
                   number(w[4], v.release, 0, 10, "release");
        if (k == "attack") return args(w, 1, 1) && number(w[1], v.attack, 0, 10, "attack");
        if (k == "decay") return args(w, 1, 1) && number(w[1], v.decay, 0, 10, "decay");
        if (k == "sustain") return args(w, 1, 1) && number(w[1], v.sustain, 0, 1, "sustain");
        if (k == "release") return args(w, 1, 1) && number(w[1], v.release, 0, 10, "release");
        if (k == "gain") return args(w, 1, 1) && number(w[1], v.gain, 0, 10, "gain");
        if (k == "pan") return args(w, 1, 1) && number(w[1], v.pan, -1, 1, "pan");
        if (k == "grains") return args(w, 1, 1) && number(w[1], v.grains, 0, 5000, "grains");
        if (k == "seed") {
            double s = 0;
            if (!args(w, 1, 1) || !number(w[1], s, 0, 1e9, "seed")) return false;
            // The limit of 1e9 fits in 32 bits, so the cast cannot overflow; a fraction is
            // dropped.
            v.seed = static_cast<std::uint32_t>(s);
            return true;
        }
        if (k == "lowpass") return filter_key(w, v, FilterKind::LowPass);
        if (k == "highpass") return filter_key(w, v, FilterKind::HighPass);
        if (k == "bandpass") return filter_key(w, v, FilterKind::BandPass);
        if (k == "lowpass1") return filter_key(w, v, FilterKind::LowPass1);
        if (k == "highpass1") return filter_key(w, v, FilterKind::HighPass1);
        if (!layer) {
            if (k == "transpose") return args(w, 1, 1) && number(w[1], v.transpose, -48, 48, "transpose");
        } else {
            if (k == "start") return args(w, 1, 1) && number(w[1], v.start, 0, 10, "start");
            // 0 is a real length here. render_effect takes only a negative value as "not written"
            // and then uses attack plus decay.
            if (k == "length") return args(w, 1, 1) && number(w[1], v.length, 0, 10, "length");
            if (k == "repeat") {
                // repeat N EVERY [pitch P] [gain G]
                if (w.size() != 3 && w.size() != 5 && w.size() != 7)
                    return fail("repeat is written 'repeat N EVERY [pitch P] [gain G]'");
                double n = 0;
                if (!number(w[1], n, 1, 64, "repeat count") ||
                    !number(w[2], v.repeat_every, 0.001, 10, "repeat interval"))
                    return false;
                // The count includes the first sound: 'repeat 3 0.1' is heard at 0, 0.1 and 0.2 s
                // after the start.
                v.repeat = static_cast<int>(n);
                // The word count was checked above, so the words from here on come in pairs;
                // 'pitch' and 'gain' may stand in either order.
                for (std::size_t i = 3; i + 1 < w.size(); i += 2) {
                    if (w[i] == "pitch") {
                        if (!number(w[i + 1], v.repeat_pitch, 0.1, 10, "repeat pitch")) return false;
                    } else if (w[i] == "gain") {
                        if (!number(w[i + 1], v.repeat_gain, 0, 2, "repeat gain")) return false;
                    } else {
                        return fail("repeat takes 'pitch P' and 'gain G'");
                    }
                }
                return true;
            }
        }
        return fail("unknown setting '" + std::string(k) + "' in " + (layer ? "[layer]" : "[instrument]"));
    }

    bool track_key(const std::vector<std::string_view>& w) {
        PendingTrack& t = tracks_.back();
        const std::string_view k = w[0];
        if (k == "instrument") {
            if (!args(w, 1, 1)) return false;
            // Only the name is stored; expand_track looks it up, so the instrument may be defined
            // below the track.
            t.instrument = std::string(w[1]);
            return true;
        }
        if (k == "gain") return args(w, 1, 1) && number(w[1], t.gain, 0, 10, "gain");
        if (k == "transpose") return args(w, 1, 1) && number(w[1], t.transpose, -48, 48, "transpose");
        if (k == "steps") {
            double v = 0;
            if (!args(w, 1, 1) || !number(w[1], v, 1, 16, "steps")) return false;
            if (v != std::floor(v)) return fail("steps is a whole number");
            t.steps_per_beat = static_cast<int>(v);
            return true;
        }
        if (k == "bar") {
            TrackItem item;
            // A bar written inside the track goes into the same list as 'play' items, so bars and
            // patterns sound in the order of the lines.
            item.bar = PatternBar{{w.begin() + 1, w.end()}, line_};
            item.line = line_;
            t.items.push_back(std::move(item));
            return true;
        }
        if (k == "play") {
            if (!args(w, 1, 256)) return false;
            for (std::size_t i = 1; i < w.size(); ++i) {
                TrackItem item;
                item.line = line_;
                std::string_view p = w[i];
                // "A*4" becomes pattern A with times = 4; without a star the pattern is played
                // once.
                if (auto star = p.find('*'); star != std::string_view::npos) {
                    double n = 0;
                    if (!number(p.substr(star + 1), n, 1, 256, "repeat count")) return false;
                    item.times = static_cast<int>(n);
                    p = p.substr(0, star);
                }
                item.pattern = std::string(p);
                t.items.push_back(std::move(item));
            }
            return true;
        }
        return fail("unknown setting '" + std::string(k) + "' in [track]");
    }

    // Turns the written bars of a track into notes.
    bool expand_track(PendingTrack& pt) {
        Track t;
        t.name = pt.name;
        t.line = pt.line;
        if (pt.instrument.empty()) return fail_at(pt.line, "track '" + pt.name + "' names no instrument");
        // Instrument names are unique, so at most one matches. The index is stored, so the order
        // of r_.instruments must not change afterwards.
        for (std::size_t i = 0; i < r_.instruments.size(); ++i)
            if (r_.instruments[i].name == pt.instrument) t.instrument = static_cast<int>(i);
        if (t.instrument < 0)
            return fail_at(pt.line, "track '" + pt.name + "' plays unknown instrument '" + pt.instrument + "'");

        t.steps_per_beat = pt.steps_per_beat > 0 ? pt.steps_per_beat : r_.steps_per_beat;
        // Meter 4 with 4 steps per beat needs 16 tokens in a bar, counting '-' and '.'.
        const int per_bar = r_.beats_per_bar * t.steps_per_beat;
        // Semitones as a frequency factor: 12 gives 2, -12 gives 0.5.
        const double shift = std::pow(2.0, pt.transpose / 12.0);
        int step = 0;
        bool open = false;  // whether a '-' may extend the last note
        // `step` and `open` live outside this lambda and carry on from bar to bar, so a '-' at the
        // start of a bar extends a note from the bar before, also across the edge of a pattern.
        auto add_bar = [&](const PatternBar& bar) -> bool {
            if (static_cast<int>(bar.tokens.size()) != per_bar)
                return fail_at(bar.line, "a bar holds " + std::to_string(per_bar) + " steps (meter " +
                                             std::to_string(r_.beats_per_bar) + " x steps " +
                                             std::to_string(t.steps_per_beat) + "), this one " +
                                             std::to_string(bar.tokens.size()));
            for (std::string_view tok : bar.tokens) {
                if (tok == "-") {
                    // "C4 - - ." makes the C4 two steps longer. After a rest or at the start of a
                    // track there is no open note, and the '-' just passes a step.
                    if (open) ++t.notes.back().steps;
                } else if (tok == ".") {
                    open = false;
                } else {
                    Note n;
                    n.step = step;
                    // The velocity is cut off before the chord is split, so in "C4+E4:0.5" the 0.5
                    // counts for both notes.
                    if (auto colon = tok.find(':'); colon != std::string_view::npos) {
                        auto vel = to_number(tok.substr(colon + 1));
                        if (!vel || *vel < 0 || *vel > 4)
                            return fail_at(bar.line, "velocity after ':' is a number from 0 to 4");
                        n.velocity = *vel;
                        tok = tok.substr(0, colon);
                    }
                    // 'x' leaves freqs empty, which tells render_music to play the voice at its
                    // own frequency, as for a drum.
                    if (tok != "x") {
                        std::size_t from = 0;
                        // <= rather than <, so the empty part after a trailing '+' is looked at
                        // too and "C4+" is refused.
                        while (from <= tok.size()) {
                            std::size_t plus = tok.find('+', from);
                            if (plus == std::string_view::npos) plus = tok.size();
                            auto f = note_frequency(tok.substr(from, plus - from));
                            if (!f)
                                return fail_at(bar.line, "'" + std::string(tok) +
                                                             "' is not a note (C4, F#3, Bb2, chords C4+E4, x, - or .)");
                            n.freqs.push_back(*f * shift);
                            from = plus + 1;
                        }
                    }
                    // The track's gain goes into the velocity here; Track carries no gain to the
                    // renderer.
                    n.velocity *= pt.gain;
                    t.notes.push_back(std::move(n));
                    open = true;
                }
                // Notes, '-' and '.' all take up one step, so n.step counts from the start of the
                // track, not of the bar.
                ++step;
            }
            ++t.bars;
            return true;
        };
        for (const TrackItem& item : pt.items) {
            if (item.pattern.empty()) {
                if (!add_bar(item.bar)) return false;
                continue;
            }
            // All lines have been read by now, so a pattern may stand below the track that plays
            // it.
            auto it = patterns_.find(item.pattern);
            if (it == patterns_.end())
                return fail_at(item.line, "track '" + pt.name + "' plays unknown pattern '" + item.pattern + "'");
            if (it->second.empty()) return fail_at(item.line, "pattern '" + item.pattern + "' has no bars");
            for (int rep = 0; rep < item.times; ++rep)
                for (const PatternBar& bar : it->second)
                    if (!add_bar(bar)) return false;
        }
        if (t.bars == 0) return fail_at(pt.line, "track '" + pt.name + "' has no bars");
        r_.tracks.push_back(std::move(t));
        return true;
    }

    // Settles what needs the whole recipe: the echo in seconds, the notes of the tracks and the
    // length of the song. The echo and the notes rely on header values, which can no longer change
    // here.
    bool finish() {
        if (!type_set_) return fail("the first line must say 'type effect' or 'type music'");
        if (!r_.music) {
            if (r_.layers.empty()) return fail("an effect needs at least one [layer]");
            return true;
        }
        // "0.75b" at tempo 120 becomes 0.75 * 60 / 120 = 0.375 s.
        if (echo_in_beats_) r_.echo.delay *= 60.0 / r_.tempo;
        if (r_.instruments.empty()) return fail("music needs at least one [instrument]");
        if (tracks_.empty()) return fail("music needs at least one [track]");
        for (auto& pt : tracks_)
            if (!expand_track(pt)) return false;
        int longest = 0;
        for (auto& t : r_.tracks) longest = std::max(longest, t.bars);
        // No 'bars' line was given: the longest track sets the length.
        if (r_.bars == 0) r_.bars = longest;
        // A track is repeated to fill the song, and render_music counts on whole rounds. With 16
        // bars a 4-bar track plays four times, while a 3-bar track is refused, and so is one
        // longer than the song. expand_track has made sure that t.bars is at least 1.
        for (auto& t : r_.tracks)
            if (r_.bars % t.bars != 0)
                return fail_at(t.line, "track '" + t.name + "' has " + std::to_string(t.bars) +
                                           " bars, which does not divide the song's " + std::to_string(r_.bars));
        return true;
    }

    // The views in patterns_ and tracks_ point into this text, so the caller must keep it until
    // run() returns.
    std::string_view text_;
    Recipe& r_;
    ParseError& err_;
    // The line that fail() reports, counted from 1; 0 stands for the recipe as a whole.
    int line_ = 0;
    bool type_set_ = false;
    bool echo_in_beats_ = false;
    Section section_ = Section::Header;
    std::map<std::string, std::vector<PatternBar>> patterns_;
    std::string current_pattern_;
    std::vector<PendingTrack> tracks_;
};

// ---------------------------------------------------------------- DSP

struct Rng {
    // The whole state. It wraps round at 64 bits, which is well defined for unsigned numbers and
    // part of the method.
    std::uint64_t s;
    explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t next() {
        // splitmix64: fixed arithmetic, so every run gives the same bytes
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits are as many as a double holds exactly. Dividing by 2^53 gives 0 up to just
    // below 1, never 1 itself.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return uniform() * 2.0 - 1.0; }
};

// A second-order filter. Without a call to set() it passes its input through unchanged. set()
// replaces only the coefficients and leaves z1 and z2 alone, so a cutoff can move in the middle of
// a note without the filter starting again from silence.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    void set(FilterKind kind, double fc, double q) {
        // At 0 or half the sample rate sin(w) is 0 and the filter would lose its damping; the
        // clamp keeps away from both.
        fc = std::clamp(fc, 10.0, kNyquistGuard);
        const double w = 2.0 * kPi * fc / kSampleRate;
        const double cw = std::cos(w), sw = std::sin(w);
        // A higher q makes alpha smaller, so the filter rings longer and is sharper around fc.
        const double alpha = sw / (2.0 * q);
        const double a0 = 1.0 + alpha;
        switch (kind) {
            case FilterKind::HighPass:
                b0 = (1 + cw) / 2;
                b1 = -(1 + cw);
                b2 = (1 + cw) / 2;
                break;
            case FilterKind::BandPass:  // 0 dB peak gain
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
            // The low-pass. One-pole kinds do not get here, since FilterState handles them itself.
            // At 0 Hz the coefficients sum to 2 * (1 - cw) above and below the line, so low tones
            // pass at gain 1.
            default:
                b0 = (1 - cw) / 2;
                b1 = 1 - cw;
                b2 = (1 - cw) / 2;
                break;
        }
        a1 = -2 * cw;
        a2 = 1 - alpha;
        // The division by a0 comes last, so that process() can do without it on each sample.
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 /= a0;
        a2 /= a0;
    }

    void set_high_shelf(double fc, double gain_db) {
        // Divided by 40, not 20: `a` is the square root of the gain, and the shelf reaches a * a.
        // For 4 dB, a is about 1.259 and the top is raised by about 1.585, while 0 Hz stays at 1.
        const double a = std::pow(10.0, gain_db / 40.0);
        const double w = 2.0 * kPi * fc / kSampleRate;
        const double cw = std::cos(w), sw = std::sin(w);
        const double alpha = sw / 2.0 * std::sqrt(2.0);
        const double sa = 2.0 * std::sqrt(a) * alpha;
        const double a0 = (a + 1) - (a - 1) * cw + sa;
        b0 = a * ((a + 1) + (a - 1) * cw + sa) / a0;
        b1 = -2 * a * ((a - 1) + (a + 1) * cw) / a0;
        b2 = a * ((a + 1) + (a - 1) * cw - sa) / a0;
        a1 = 2 * ((a - 1) - (a + 1) * cw) / a0;
        a2 = ((a + 1) - (a - 1) * cw - sa) / a0;
    }

    double process(double x) {
        const double y = b0 * x + z1;
        // The order matters: z1 takes the old z2 before the next line replaces it.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// One filter of one sounding note, with its own memory. Depending on the kind, either the biquad
// or the one-pole pair of fields is in use.
struct FilterState {
    Filter fdef;
    Biquad bq;
    double onepole_a = 0, onepole_y = 0;

    void tune(double fc) {
        if (fdef.kind == FilterKind::LowPass1 || fdef.kind == FilterKind::HighPass1) {
            fc = std::clamp(fc, 1.0, kNyquistGuard);
            // The share of the distance to the input that the one-pole covers per sample; the
            // higher the cutoff, the closer to 1.
            onepole_a = 1.0 - std::exp(-2.0 * kPi * fc / kSampleRate);
        } else {
            bq.set(fdef.kind, fc, fdef.q);
        }
    }

    double process(double x) {
        switch (fdef.kind) {
            case FilterKind::LowPass1: return onepole_y += onepole_a * (x - onepole_y);
            // The high-pass is the input minus its low-passed part, so both one-pole kinds share
            // the same state and coefficient.
            case FilterKind::HighPass1: onepole_y += onepole_a * (x - onepole_y); return x - onepole_y;
            default: return bq.process(x);
        }
    }
};

double poly_blep(double t, double dt) {
    // Softens the jump of saw and square so they do not alias into hiss.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A table sine: std::sin per sample was most of the render time.
double table_sine(double phase) {
    // The phase has to lie between 0 and 1; a negative one would break the cast to an index. The
    // table is built on the first call and only read afterwards.
    constexpr std::size_t kSize = 4096;
    static const std::vector<double> table = [] {
        // One entry more than kSize, so that i + 1 is still inside the table at the last index.
        std::vector<double> t(kSize + 1);
        for (std::size_t i = 0; i <= kSize; ++i) t[i] = std::sin(2.0 * kPi * static_cast<double>(i) / kSize);
        return t;
    }();
    const double x = phase * kSize;
    // A phase of exactly 1 gives x = 4096; the min keeps i at 4095, and frac = 1 then reads the
    // last entry.
    const std::size_t i = std::min(static_cast<std::size_t>(x), kSize - 1);
    const double frac = x - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

double oscillator(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
        case Wave::Sine: return table_sine(phase);
        // Starts at -1, reaches 1 at phase 0.5 and is back at 0 at 0.75. It has no jump, so it
        // needs no poly_blep.
        case Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        // Subtracted because the saw jumps downwards, from 1 to -1, when the phase wraps.
        case Wave::Saw: return 2.0 * phase - 1.0 - poly_blep(phase, dt);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            // The square jumps up at phase 0 and down at `duty`, so one correction is added and
            // one subtracted.
            v += poly_blep(phase, dt);
            // The phase counted from the falling edge. With duty 0.25 and phase 0.1 it is -0.15,
            // which wraps to 0.85.
            double shifted = phase - duty;
            if (shifted < 0) shifted += 1.0;
            v -= poly_blep(shifted, dt);
            return v;
        }
        // Noise needs a generator with state, so render_note draws it from its Rng and does not
        // call this function for it.
        case Wave::Noise: return 0.0;
    }
    return 0.0;
}

std::size_t to_frames(double seconds) {
    // Zero and negative times give 0 frames, so a negative number does not reach the unsigned
    // cast.
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

// ADSR, one sample at a time: linear attack, exponential decay towards the
// sustain level, and a release that falls as (1 - u)^2 so it ends exactly at 0.
class EnvelopeStepper {
public:
    // decay_step_ is the factor per sample that brings decay_ to e^-5, about 0.7 %, after `decay`
    // seconds. A decay of 0 gives a factor of 0: one sample at full level, then the sustain level.
    EnvelopeStepper(const Voice& v, std::size_t held)
        : sustain_(v.sustain), held_(held), attack_(to_frames(v.attack)), release_(to_frames(v.release)),
          decay_step_(v.decay > 0 ? std::exp(-5.0 / (v.decay * kSampleRate)) : 0.0) {}

    // Gives the level of the next frame and moves on, so it must be called exactly once per frame
    // and in order.
    double next() {
        double level;
        if (i_ < held_) {
            level = held_level();
            // The release starts from the level reached last, so a note let go in the middle of
            // its attack falls from there without a jump. A note held for 0 frames stays silent.
            last_ = level;
        } else if (release_ == 0) {
            // Without a release the sound stops at once, and the division below is avoided.
            level = 0.0;
        } else {
            const double u = static_cast<double>(i_ - held_) / static_cast<double>(release_);
            // Halfway through the release u is 0.5 and the level a quarter of last_.
            level = u >= 1.0 ? 0.0 : last_ * (1.0 - u) * (1.0 - u);
        }
        ++i_;
        return level;
    }

private:
    double held_level() {
        // With an attack of 0 this line is skipped, so there is no division by zero, and the note
        // starts at full level.
        if (i_ < attack_) return static_cast<double>(i_) / static_cast<double>(attack_);
        const double level = sustain_ + (1.0 - sustain_) * decay_;
        // Changes state, so the level may be asked for only once per frame.
        decay_ *= decay_step_;
        return level;
    }

    double sustain_;
    std::size_t held_, attack_, release_;
    double decay_step_;
    double decay_ = 1.0;
    double last_ = 0.0;
    std::size_t i_ = 0;
};

// Adds one note of a voice into `out` (interleaved, `channels` wide) at `offset`.
void render_note(const Voice& v, double f0, double f_end, double held, double velocity, std::uint64_t seed,
                 std::vector<double>& out, int channels, std::size_t offset) {
    const std::size_t total_frames = out.size() / static_cast<std::size_t>(channels);
    // A note that begins past the end adds nothing. This also keeps the subtraction below from
    // wrapping round.
    if (offset >= total_frames) return;
    const std::size_t held_frames = to_frames(held);
    // Held time, release and one frame more, on which the envelope is exactly 0, but no further
    // than the buffer reaches.
    const std::size_t frames = std::min(held_frames + to_frames(v.release) + 1, total_frames - offset);

    // Without a sweep time the sweep lasts as long as the note is held. The minimums of 1 ms and
    // one frame keep the divisions below valid.
    const double sweep_t = v.sweep_time > 0 ? v.sweep_time : std::max(held, 0.001);
    const std::size_t sweep_frames = std::max<std::size_t>(1, to_frames(sweep_t));
    const bool sweeping = f_end > 0 && f_end != f0;
    // The exponential sweep multiplies by the same factor per frame, the linear one adds the same
    // step. Halfway from 800 to 200 Hz the first is at 400 Hz, the second at 500.
    const double sweep_mul = sweeping ? std::pow(f_end / f0, 1.0 / static_cast<double>(sweep_frames)) : 1.0;
    const double sweep_add = sweeping ? (f_end - f0) / static_cast<double>(sweep_frames) : 0.0;
    const bool vibrato = v.vibrato_rate > 0 && v.vibrato_cents > 0;
    const double detune_ratio = std::pow(2.0, v.detune_cents / 1200.0);
    const bool detune = v.detune_cents > 0 && v.wave != Wave::Noise;
    const double amp = v.gain * velocity;
    // Equal-power panning. In the middle both sides get cos(45 degrees) * sqrt(2) = 1, as in mono;
    // at pan -1 the left gets about 1.41 and the right 0.
    const double pan_l = channels == 2 ? std::cos((v.pan + 1.0) * kPi / 4.0) * std::sqrt(2.0) : 1.0;
    const double pan_r = channels == 2 ? std::sin((v.pan + 1.0) * kPi / 4.0) * std::sqrt(2.0) : 1.0;

    std::vector<FilterState> filters;
    bool filters_sweep = false;
    for (const Filter& f : v.filters) {
        FilterState fs;
        fs.fdef = f;
        // A filter without a sweep keeps this tuning for the whole note.
        fs.tune(f.cutoff);
        filters_sweep = filters_sweep || (f.cutoff_end > 0 && f.cutoff_end != f.cutoff);
        filters.push_back(fs);
    }

    EnvelopeStepper env(v, held_frames);
    Rng rng(seed);
    // The level of a grain falls to 1/e within 4 ms.
    const double grain_decay = std::exp(-1.0 / (0.004 * kSampleRate));
    // The chance per frame that a grain starts; over a second this averages out at v.grains.
    const double grain_chance = v.grains / kSampleRate;
    double grain_env = 0.0;
    // The second oscillator starts a quarter cycle ahead, so the detuned pair does not begin in
    // step.
    double phase = 0.0, phase2 = 0.25;
    double freq = f0;
    double vib = 1.0;

    for (std::size_t i = 0; i < frames; ++i) {
        // The vibrato is worked out on one frame in eight to save time, the first included. At 100
        // cents the factor swings between about 0.944 and 1.059.
        if (vibrato && (i & 7) == 0) {
            const double t = static_cast<double>(i) / kSampleRate;
            vib = std::exp2(v.vibrato_cents / 1200.0 * table_sine(std::fmod(v.vibrato_rate * t, 1.0)));
        }
        // Only the pitch in use is limited. `freq` runs on unlimited, so a sweep from above the
        // bound comes down at its right time.
        const double f = std::min(freq * vib, kNyquistGuard);
        // After sweep_frames steps freq has arrived at f_end and stays there.
        if (sweeping && i < sweep_frames) {
            if (v.sweep_curve == Curve::Exp) freq *= sweep_mul;
            else freq += sweep_add;
        }

        double x;
        if (v.wave == Wave::Noise) {
            x = rng.bipolar();
        } else {
            const double dt = f / kSampleRate;
            x = oscillator(v.wave, phase, dt, v.duty);
            phase += dt;
            // One subtraction is enough, because f is bounded and dt stays below 1.
            if (phase >= 1.0) phase -= 1.0;
            if (detune) {
                const double dt2 = dt * detune_ratio;
                // The mean of the two, so a detuned voice does not get louder than a plain one.
                x = 0.5 * (x + oscillator(v.wave, phase2, dt2, v.duty));
                phase2 += dt2;
                if (phase2 >= 1.0) phase2 -= 1.0;
            }
        }
        if (v.grains > 0) {
            grain_env *= grain_decay;
            // A new grain starts at 0.3 to 1. The max keeps a weak grain from cutting off a louder
            // one that still rings. Noise and grains draw from the same generator, so another draw
            // anywhere in this loop changes all the values after it.
            if (rng.uniform() < grain_chance) grain_env = std::max(grain_env, 0.3 + 0.7 * rng.uniform());
            x *= grain_env;
        }
        // Retuning costs a sin, cos and pow per filter, so it is done on one frame in 32.
        if (filters_sweep && (i & 31) == 0) {
            // The cutoff moves over the same time as the pitch sweep, even if the pitch itself
            // stands still, and rests at its end value afterwards.
            const double progress = std::min(static_cast<double>(i) / static_cast<double>(sweep_frames), 1.0);
            for (FilterState& fs : filters) {
                if (fs.fdef.cutoff_end <= 0) continue;
                // Moves by equal ratios: halfway from 400 to 1600 Hz the cutoff is at 800.
                fs.tune(fs.fdef.cutoff * std::pow(fs.fdef.cutoff_end / fs.fdef.cutoff, progress));
            }
        }
        for (FilterState& fs : filters) x = fs.process(x);

        // The envelope comes after the filters, so their ringing fades out with the note.
        const double s = x * env.next() * amp;
        const std::size_t at = (offset + i) * static_cast<std::size_t>(channels);
        if (channels == 2) {
            out[at] += s * pan_l;
            out[at + 1] += s * pan_r;
        } else {
            out[at] += s;
        }
    }
}

void apply_echo(std::vector<double>& buf, int channels, const Echo& echo) {
    if (echo.delay <= 0 || echo.mix <= 0) return;
    const std::size_t ch = static_cast<std::size_t>(channels);
    // Whole frames times the channel count, so the left channel echoes into the left and the right
    // into the right.
    const std::size_t d = std::max<std::size_t>(1, to_frames(echo.delay)) * ch;
    std::vector<double> wet(buf.size(), 0.0);
    // wet[i - d] is already finished because i runs upwards, and that is what makes the repeats
    // repeat. With mix 0.5 and feedback 0.4 they come at 0.5, 0.2 and 0.08 of the dry sound.
    for (std::size_t i = d; i < buf.size(); ++i) wet[i] = buf[i - d] + echo.feedback * wet[i - d];
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] += echo.mix * wet[i];
}

// How long the repeats ring until they are `floor_db` below the dry sound.
double echo_tail_seconds(const Echo& echo, double floor_db) {
    if (echo.delay <= 0 || echo.mix <= 0) return 0.0;
    const double floor = std::pow(10.0, floor_db / 20.0);
    // Without feedback, or with a first repeat already below the floor, one delay is enough.
    if (echo.feedback <= 0.0 || echo.mix <= floor) return echo.delay;
    // Solves mix * feedback^n = floor for n and adds the first delay. Mix 0.5, feedback 0.5 and
    // -40 dB (0.01) give n = 5.64, so 6.64 delays.
    return echo.delay * (1.0 + std::log(floor / echo.mix) / std::log(echo.feedback));
}

// Every sound goes through a steep low-pass at 8 kHz: children's ears are
// sensitive up there, and noise bursts otherwise hiss all the way to 20 kHz.
void soften_highs(std::vector<double>& buf, int channels) {
    const std::size_t ch = static_cast<std::size_t>(channels);
    for (std::size_t c = 0; c < ch; ++c) {
        // Declared inside the loop so that each channel starts with its own empty filter memory.
        Biquad a, b;  // fourth-order Butterworth as two sections
        a.set(FilterKind::LowPass, 8000.0, 0.5412);
        b.set(FilterKind::LowPass, 8000.0, 1.3066);
        for (std::size_t i = c; i < buf.size(); i += ch) buf[i] = b.process(a.process(buf[i]));
    }
}

void remove_dc(std::vector<double>& buf, int channels) {
    const std::size_t ch = static_cast<std::size_t>(channels);
    // A one-pole low-pass at 15 Hz follows the slow offset of the signal, and subtracting it
    // leaves the sound centred on 0.
    const double a = 1.0 - std::exp(-2.0 * kPi * 15.0 / kSampleRate);
    for (std::size_t c = 0; c < ch; ++c) {
        double lp = 0.0;
        for (std::size_t i = c; i < buf.size(); i += ch) {
            lp += a * (buf[i] - lp);
            buf[i] -= lp;
        }
    }
}

// The order of the arguments counts, so swapping them gives another seed. Any change here changes
// the noise in all rendered sounds.
std::uint64_t mix_seed(std::uint64_t a, std::uint64_t b) { return a * 1000003ull ^ (b + 0x632BE59BD9B4E019ull); }

std::vector<double> render_effect(const Recipe& r, double& seconds) {
    double end = 0.0;
    for (const Voice& v : r.layers) {
        const double held = v.length >= 0 ? v.length : v.attack + v.decay;
        // The end of the last repeat: 3 repeats every 0.1 s, held 0.05 s with a release of 0.2 s,
        // end at 0.2 + 0.05 + 0.2 = 0.45 s.
        end = std::max(end, v.start + (v.repeat - 1) * v.repeat_every + held + v.release);
    }
    // A written length wins and may cut the sound short; otherwise the echo gets time to fall to
    // -40 dB.
    seconds = r.length > 0 ? r.length : end + echo_tail_seconds(r.echo, -40.0);
    std::vector<double> buf((to_frames(seconds) + 1) * static_cast<std::size_t>(r.channels), 0.0);
    for (std::size_t li = 0; li < r.layers.size(); ++li) {
        const Voice& v = r.layers[li];
        // Has to follow the same rule as the first loop, or the buffer would not fit the sound.
        const double held = v.length >= 0 ? v.length : v.attack + v.decay;
        for (int k = 0; k < v.repeat; ++k) {
            Voice rep = v;
            // Repeat k is scaled k times: a pitch of 1.1 gives 1, 1.1, 1.21. The end of a sweep is
            // scaled alike, so its interval stays. The seed takes in k and the layer's index, so
            // repeats of a noise do not sound identical.
            const double pitch = std::pow(v.repeat_pitch, k);
            rep.gain = v.gain * std::pow(v.repeat_gain, k);
            render_note(rep, v.freq * pitch, v.freq_end > 0 ? v.freq_end * pitch : 0.0, held, 1.0,
                        mix_seed(v.seed, static_cast<std::uint64_t>(k) * 131 + li), buf, r.channels,
                        to_frames(v.start + k * v.repeat_every));
        }
    }
    apply_echo(buf, r.channels, r.echo);
    soften_highs(buf, r.channels);
    remove_dc(buf, r.channels);
    // Takes off the spare frame from above, so the length is exactly `seconds`.
    buf.resize(to_frames(seconds) * static_cast<std::size_t>(r.channels));
    // A fade so the end never clicks; longer where a written length cuts the sound short.
    const std::size_t ch = static_cast<std::size_t>(r.channels);
    // No longer than the sound itself, so the indices below stay inside the buffer.
    const std::size_t fade = std::min<std::size_t>(to_frames(r.length > 0 ? 0.04 : 0.005), buf.size() / ch);
    for (std::size_t i = 0; i < fade; ++i) {
        // Counts backwards from the end: the last frame gets 0, and the gain rises towards 1 going
        // back in time.
        const double g = static_cast<double>(i) / static_cast<double>(fade);
        for (std::size_t c = 0; c < ch; ++c) buf[buf.size() - (i + 1) * ch + c] *= g;
    }
    return buf;
}

std::size_t step_frame(const Recipe& r, long long step, int steps_per_beat) {
    // Frames are worked out from the absolute step, not by adding up step lengths, so rounding
    // errors do not pile up. At tempo 120 with 4 steps per beat a step is 0.125 s, and step 8
    // falls at 1 s.
    const double seconds_per_step = 60.0 / (r.tempo * steps_per_beat);
    return static_cast<std::size_t>(std::llround(static_cast<double>(step) * seconds_per_step * kSampleRate));
}

std::vector<double> render_music(const Recipe& r, const RenderOptions& opt) {
    const std::size_t loop = loop_frames(r);
    // A wrapped loop is rendered once, since folding the tail back gives what a second round would
    // hear at its start.
    const int repeats = std::max(1, opt.wrap_loop ? 1 : opt.repeats);
    double max_release = 0.0;
    for (const Instrument& ins : r.instruments)
        for (const Voice& v : ins.voices) max_release = std::max(max_release, v.release);
    // Room after the last bar for the longest release and for the echo down to -80 dB.
    const std::size_t tail = to_frames(max_release + 0.05 + echo_tail_seconds(r.echo, -80.0));
    const std::size_t ch = static_cast<std::size_t>(r.channels);
    std::vector<double> buf((loop * static_cast<std::size_t>(repeats) + tail) * ch, 0.0);

    for (std::size_t ti = 0; ti < r.tracks.size(); ++ti) {
        const Track& t = r.tracks[ti];
        const Instrument& ins = r.instruments[static_cast<std::size_t>(t.instrument)];
        const int spb = t.steps_per_beat;
        // Rounds and song are counted in the track's own steps, so tracks with different steps per
        // beat still line up in time.
        const long long track_steps = static_cast<long long>(t.bars) * r.beats_per_bar * spb;
        const long long song_steps = static_cast<long long>(r.bars) * r.beats_per_bar * spb;
        // The parser made sure that track_steps divides song_steps, so the last round ends
        // together with the song.
        for (long long cycle_start = 0; cycle_start < song_steps * repeats; cycle_start += track_steps) {
            for (std::size_t ni = 0; ni < t.notes.size(); ++ni) {
                const Note& n = t.notes[ni];
                const std::size_t on = step_frame(r, cycle_start + n.step, spb);
                const std::size_t off = step_frame(r, cycle_start + n.step + n.steps, spb);
                // The gate shortens the held part only: 0.5 s at gate 0.8 is held for 0.4 s, and
                // the release follows after that.
                const double held = static_cast<double>(off - on) / kSampleRate * ins.gate;
                for (std::size_t vi = 0; vi < ins.voices.size(); ++vi) {
                    const Voice& v = ins.voices[vi];
                    const double shift = std::pow(2.0, v.transpose / 12.0);
                    // Voice, track and note go into the seed, but not the round, so a noise note
                    // sounds the same each time the track comes round.
                    const std::uint64_t seed = mix_seed(mix_seed(v.seed, ti), ni * 7 + vi);
                    auto play = [&](double f) {
                        // An instrument's sweep is kept as an interval, not as a fixed target:
                        // 'freq 200 -> 100' makes any note fall by an octave.
                        const double ratio = v.freq_end > 0 ? v.freq_end / v.freq : 0.0;
                        render_note(v, f, ratio > 0 ? f * ratio : 0.0, held, n.velocity, seed, buf, r.channels, on);
                    };
                    // An 'x' step: the voice plays at its own frequency, without the track's
                    // transposition.
                    if (n.freqs.empty()) play(v.freq * shift);
                    for (double f : n.freqs) play(f * shift);
                }
            }
        }
    }
    apply_echo(buf, r.channels, r.echo);
    soften_highs(buf, r.channels);
    remove_dc(buf, r.channels);
    if (!opt.wrap_loop) return buf;
    // What rings past the end is what the next time round hears at its start.
    std::vector<double> looped(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(loop * ch));
    // loop * ch is a multiple of ch, so the folded samples stay in their channel, and a tail
    // longer than the loop wraps several times. Echo and filters have already run, so their
    // ringing is folded in as well.
    for (std::size_t i = loop * ch; i < buf.size(); ++i) looped[i % (loop * ch)] += buf[i];
    return looped;
}

// Brings the few peaks above `ceiling` down to it with a smooth gain: the gain
// starts falling 3 ms before a peak and recovers over about 80 ms. On a loop
// the gain is worked out round the circle, so the seam sees the same gain on
// both sides.
void limit_peaks(std::vector<double>& buf, int channels, double ceiling, bool circular) {
    const std::size_t ch = static_cast<std::size_t>(channels);
    const std::size_t n = buf.size() / ch;
    if (n == 0) return;
    const std::size_t look = std::min(n, to_frames(0.003));
    // The gain that each frame may have at most; 1 where no peak is near.
    std::vector<double> target(n, 1.0);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        double p = 0;
        // The loudest channel decides for the whole frame. One gain for all channels keeps the
        // stereo image in place.
        for (std::size_t c = 0; c < ch; ++c) p = std::max(p, std::fabs(buf[i * ch + c]));
        if (p <= ceiling) continue;
        any = true;
        const double need = ceiling / p;
        // every gain of the `look` frames up to this one must already be this low
        for (std::size_t k = 0; k <= look; ++k) {
            if (k > i && !circular) break;
            // Adding n first keeps the unsigned index from going below 0; k is at most `look`,
            // which is at most n.
            const std::size_t m = (i + n - k) % n;
            target[m] = std::min(target[m], need);
        }
    }
    // Nothing above the ceiling: the buffer is left exactly as it was.
    if (!any) return;
    // A moving average over `look` frames turns the steps into ramps; it never
    // lifts a gain above what the peak under it needs.
    std::vector<double> ramp(n, 1.0);
    double sum = 0;
    for (std::size_t k = 0; k < look; ++k) sum += circular ? target[(n - k) % n] : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += target[i];
        const std::size_t old = i >= look ? i - look : (circular ? i + n - look : n);
        sum -= old < n ? target[old] : 1.0;
        ramp[i] = std::min(1.0, sum / static_cast<double>(look));
        // at the very start of an effect the ramp has no room: take the step at once
        if (!circular && i < look) ramp[i] = std::min(ramp[i], target[i]);
    }
    const double recover = 1.0 - std::exp(-1.0 / (0.08 * kSampleRate));
    double g = 1.0;
    const int passes = circular ? 2 : 1;  // the second pass starts where the loop ends
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            // Falling follows the ramp at once, while rising covers only a small share of the
            // distance to 1 per frame. The min keeps a slow recovery from lifting the gain above
            // the ramp when the next peak comes.
            g = std::min(ramp[i], g + (1.0 - g) * recover);
            // On a loop the first pass only finds the gain at the end, which the second pass
            // starts from; the samples are scaled once.
            if (pass + 1 == passes)
                for (std::size_t c = 0; c < ch; ++c) buf[i * ch + c] *= g;
        }
    }
}

}  // namespace

// On false `error` holds the reason, and `out` may be partly filled and should not be rendered.
bool parse_recipe(std::string_view text, Recipe& out, ParseError& error) {
    error = ParseError{};
    Parser p(text, out, error);
    return p.run();
}

std::size_t loop_frames(const Recipe& recipe) {
    if (!recipe.music) return 0;
    // Counted in beats, one step per beat: 8 bars of 4 beats at tempo 120 are 32 * 0.5 = 16 s. The
    // release and echo tail are not included.
    return step_frame(recipe, static_cast<long long>(recipe.bars) * recipe.beats_per_bar, 1);
}

namespace {
// `a` holds buf rounded to floats; both are measured the same, buf keeps the precision.
void normalise_buffer(Audio& a, std::vector<double>& buf, bool loop) {
    const double loud = measure_loudness_db(a);
    const double peak = peak_db(a);
    // measure_loudness_db gives -200 for silence; the gain worked out from that would be enormous,
    // so the sound stays as it is.
    if (loud < -150.0) return;
    // Up to kMaxLimitDb of the loudest peaks may be smoothed off; beyond that
    // the peak sets the gain and the sound stays quieter than the target.
    const double gain_db = std::min(kTargetLoudnessDb - loud, kPeakCeilingDb + kMaxLimitDb - peak);
    const double g = std::pow(10.0, gain_db / 20.0);
    // Scaling has to come before the limiter, which compares the samples with a fixed ceiling.
    for (double& s : buf) s *= g;
    // a hair under the ceiling, so rounding to 16 bits cannot step over it
    limit_peaks(buf, a.channels, std::pow(10.0, (kPeakCeilingDb - 0.01) / 20.0), loop);
    a.samples.assign(buf.begin(), buf.end());
}
}  // namespace

Audio render(const Recipe& recipe, const RenderOptions& options) {
    Audio a;
    a.channels = recipe.channels;
    std::vector<double> buf;
    if (recipe.music) {
        buf = render_music(recipe, options);
    } else {
        double seconds = 0;
        buf = render_effect(recipe, seconds);
    }
    // Filled before normalising, because normalise_buffer measures `a` and then overwrites its
    // samples from buf.
    a.samples.assign(buf.begin(), buf.end());
    // Only a wrapped music loop is limited round the seam; an effect or an unwrapped song has a
    // real start and end.
    if (options.normalise) normalise_buffer(a, buf, recipe.music && options.wrap_loop);
    return a;
}

void normalise(Audio& a, bool loop) {
    std::vector<double> buf(a.samples.begin(), a.samples.end());
    normalise_buffer(a, buf, loop);
}

double measure_loudness_db(const Audio& audio) {
    const std::size_t ch = static_cast<std::size_t>(std::max(1, audio.channels));
    const std::size_t frames = audio.frames();
    // -200 stands for silence here and in peak_db, in place of minus infinity.
    if (frames == 0) return -200.0;
    std::vector<double> power(frames, 0.0);
    for (std::size_t c = 0; c < ch; ++c) {
        // The samples are weighted before measuring: lows below about 100 Hz count less, and highs
        // from around 1500 Hz get up to 4 dB more. Each channel has its own filter memory.
        Biquad hp, shelf;
        hp.set(FilterKind::HighPass, 100.0, 0.5);
        shelf.set_high_shelf(1500.0, 4.0);
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = shelf.process(hp.process(audio.samples[i * ch + c]));
            // The mean over the channels, so the same signal on both sides measures as loud as it
            // does in mono.
            power[i] += y * y / static_cast<double>(ch);
        }
    }
    const std::size_t block = to_frames(0.05);
    std::vector<double> blocks;
    for (std::size_t b = 0; b < frames; b += block) {
        const std::size_t e = std::min(frames, b + block);
        double sum = 0;
        for (std::size_t i = b; i < e; ++i) sum += power[i];
        // Divided by a full block even when the last one is shorter: a steady 25 ms sound counts
        // with half its power, 3 dB less.
        blocks.push_back(sum / static_cast<double>(block));  // a short sound is heard as softer
    }
    auto gated_mean = [&](double floor) {
        double sum = 0;
        int n = 0;
        for (double p : blocks)
            if (p > floor) sum += p, ++n;
        // No block above the floor gives 0, which the caller takes as silence.
        return n > 0 ? sum / n : 0.0;
    };
    const double ungated = gated_mean(1e-7);  // -70 dB
    if (ungated <= 0) return -200.0;
    // Pauses and fading tails drop out of the mean this way. The loudest block is at least as
    // strong as the ungated mean, so one block always remains and the logarithm gets a value above
    // 0.
    const double gated = gated_mean(ungated * 0.1);  // drop blocks 10 dB below the mean
    return 10.0 * std::log10(gated);
}

// The highest single sample of all channels, with 1.0 as 0 dB; 0.5 gives about -6 dB.
double peak_db(const Audio& audio) {
    double peak = 0;
    for (float s : audio.samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

namespace {
void put_u32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    // Lowest byte first, as WAV wants it, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_u16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
std::uint32_t get_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The caller must have checked that four bytes are there. The casts come before the shifts,
    // since a byte of 128 or more shifted by 24 would not fit in an int.
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t get_u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
}  // namespace

std::vector<std::uint8_t> encode_wav(const Audio& audio) {
    const std::uint16_t ch = static_cast<std::uint16_t>(audio.channels);
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + data_bytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The size of all that follows this field: the header's 44 bytes less the first 8, plus the
    // samples.
    put_u32(b, 36 + data_bytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(b, 16);
    put_u16(b, 1);  // PCM
    put_u16(b, ch);
    put_u32(b, kSampleRate);
    // Bytes per second; the field after it is the bytes per frame, for stereo 2 * 2 = 4.
    put_u32(b, kSampleRate * 2u * ch);
    put_u16(b, static_cast<std::uint16_t>(2 * ch));
    put_u16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put_u32(b, data_bytes);
    for (float s : audio.samples) {
        // Clamping first keeps a sample above 1 from wrapping round to a negative one. 1.0 becomes
        // 32767 and -1.0 becomes -32767.
        const double v = std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0;
        // The step through int16 keeps the sign bits: -1 is written as 0xFFFF.
        put_u16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
    }
    return b;
}

bool decode_wav(const std::vector<std::uint8_t>& b, Audio& out, int& sample_rate) {
    // The size is tested first, so the comparisons do not read past a short file.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    std::size_t at = 12;
    int channels = 0, bits = 0, format = 0;
    bool have_fmt = false;
    // Goes from chunk to chunk, as others may stand before or between 'fmt ' and 'data'; unknown
    // ones are skipped by their size.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = get_u32(b, at + 4);
        const std::size_t body = at + 8;
        // Written as a subtraction, which cannot overflow because the loop condition guarantees
        // body <= b.size().
        if (size > b.size() - body) return false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16 of the chunk.
            if (size < 16) return false;
            format = get_u16(b, body);
            channels = get_u16(b, body + 2);
            sample_rate = static_cast<int>(get_u32(b, body + 4));
            bits = get_u16(b, body + 14);
            have_fmt = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // The samples cannot be read without the format, so 'fmt ' has to come before 'data'.
            // Only format 1, PCM, with one or two channels is taken.
            if (!have_fmt || format != 1 || bits != 16 || (channels != 1 && channels != 2)) return false;
            out.channels = channels;
            // An odd last byte is left out.
            out.samples.resize(size / 2);
            for (std::size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<float>(static_cast<std::int16_t>(get_u16(b, body + 2 * i)) / 32768.0);
            return true;
        }
        // Chunks start at even offsets: one of 5 bytes is followed by a padding byte, so this
        // moves on by 6.
        at = body + size + (size & 1u);
    }
    // The file ended without a 'data' chunk. sample_rate may have been set by now, so callers have
    // to look at the result first.
    return false;
}

}  // namespace synth
