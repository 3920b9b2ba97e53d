// A small offline synthesiser: text recipes in, 16-bit PCM WAV out.
// The recipe format is described in assets/sounds/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;

// Every sound is scaled to this loudness (see measure_loudness_db) unless
// its peaks would then pass the ceiling by more than the limiter may take off;
// all in dB relative to full scale.
inline constexpr double kTargetLoudnessDb = -18.0;
inline constexpr double kPeakCeilingDb = -1.0;
// How far the loudest peaks may be pressed down (smoothly) to reach the target.
inline constexpr double kMaxLimitDb = 4.0;

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Curve { Exp, Linear };
enum class FilterKind { LowPass1, HighPass1, LowPass, HighPass, BandPass };

struct Filter {
    FilterKind kind = FilterKind::LowPass;
    double cutoff = 1000.0;
    double cutoff_end = 0.0;  // > 0: swept from cutoff to this over the sweep time
    double q = 0.707;
};

// One oscillator with its envelope and filters: a layer of an effect or a
// voice of a music instrument.
struct Voice {
    Wave wave = Wave::Sine;
    double duty = 0.5;        // pulse width of the square wave
    double freq = 440.0;      // Hz; for instruments the pitch that `x` plays
    double freq_end = 0.0;    // > 0: pitch sweep target (instruments: as a ratio of freq)
    Curve sweep_curve = Curve::Exp;
    double sweep_time = 0.0;  // 0: sweep over the note's held length
    double vibrato_rate = 0.0;
    double vibrato_cents = 0.0;
    double detune_cents = 0.0;  // > 0: a second oscillator this far above
    double transpose = 0.0;     // semitones, instruments only
    double attack = 0.005, decay = 0.1, sustain = 0.0, release = 0.05;
    double gain = 1.0;
    double pan = 0.0;            // -1 left .. 1 right
    double grains = 0.0;         // > 0: chopped into random crackles, this many a second
    std::uint32_t seed = 1;
    std::vector<Filter> filters;

    // Effects only: when the layer starts and how long it is held.
    double start = 0.0;
    double length = -1.0;  // < 0: attack + decay
    int repeat = 1;
    double repeat_every = 0.1;
    double repeat_pitch = 1.0;  // frequency factor per repetition
    double repeat_gain = 1.0;   // gain factor per repetition
};

struct Echo {
    double delay = 0.0;  // seconds; 0 = no echo
    double feedback = 0.3;
    double mix = 0.3;
};

struct Instrument {
    std::string name;
    std::vector<Voice> voices;
    double gate = 0.9;  // share of the written length a note is held
};

// One event of a track: which pitches start at which step and for how long.
struct Note {
    int step = 0;
    int steps = 1;
    std::vector<double> freqs;  // empty: the instrument's own pitch (`x`)
    double velocity = 1.0;
};

struct Track {
    std::string name;
    int instrument = -1;
    std::vector<Note> notes;
    int bars = 0;
    int steps_per_beat = 2;
    int line = 0;
};

struct Recipe {
    bool music = false;
    int channels = 1;
    double length = 0.0;  // effects: seconds, 0 = as long as the layers ring
    Echo echo;
    std::vector<Voice> layers;  // effects

    // Music.
    double tempo = 120.0;
    int beats_per_bar = 4;
    int steps_per_beat = 2;
    int bars = 0;  // 0: the longest track
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;
};

struct ParseError {
    int line = 0;  // 0: not tied to one line
    std::string message;
};

// Parses recipe text. On failure returns false and fills `error`; `out` is
// then unspecified.
bool parse_recipe(std::string_view text, Recipe& out, ParseError& error);

struct Audio {
    int channels = 1;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

struct RenderOptions {
    bool normalise = true;
    // Music: wrap the ringing tail onto the start so the file loops cleanly.
    // Off, the song is played `repeats` times in a row with its tail after it.
    bool wrap_loop = true;
    int repeats = 1;
};

// Samples in one loop of a music recipe (an exact number of beats).
std::size_t loop_frames(const Recipe& recipe);

Audio render(const Recipe& recipe, const RenderOptions& options = {});

// Brings a sound to the common loudness target with peaks under the ceiling,
// as render does; `loop` treats the end as running on into the start.
void normalise(Audio& audio, bool loop);

// Loudness as used for normalising: the mean power of the louder 20 ms blocks
// after a weighting that counts bass less and the presence range more, in dB.
double measure_loudness_db(const Audio& audio);
double peak_db(const Audio& audio);

std::vector<std::uint8_t> encode_wav(const Audio& audio);
// Reads 16-bit PCM WAV (mono or stereo). Returns false on anything else.
bool decode_wav(const std::vector<std::uint8_t>& bytes, Audio& out, int& sample_rate);

}  // namespace synth
