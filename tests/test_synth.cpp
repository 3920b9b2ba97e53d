// Our synthesiser and the sounds it renders for the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sstream>
#include <string>
#include <vector>

#include "sound_ids.h"
#include "synth_lib.h"

namespace {

namespace fs = std::filesystem;

// Selects the length rule in the shipped-files test: an effect must stay under 1 second, a jingle
// under 3, and music must be stereo, last 30 to 90 seconds and pass the loop-point check.
enum class Kind { Effect, Jingle, Music };

// The win and lose jingles may run longer than an effect.
Kind kind_of(std::string_view name) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (name.rfind("music_", 0) == 0) return Kind::Music;
    // Both jingles are matched by their full names; any other name falls to Effect, so a new long
    // jingle has to be listed here or it is held to the one-second limit.
    return name == "snd_win" || name == "snd_lose" ? Kind::Jingle : Kind::Effect;
}

// A file that cannot be opened gives an empty string, which parse_recipe refuses, so a missing
// recipe still fails its test.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream opens at its end so that tellg gives the size, then goes back to the start before
// reading.
std::vector<std::uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    // tellg gives -1 when the file did not open; without the clamp the cast would ask for an
    // enormous vector. The result is then empty, which decode_wav rejects.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The check is EXPECT because a googletest ASSERT cannot be used in a function that returns a
// value. After a failed parse the caller therefore carries on with whatever the recipe holds.
synth::Recipe parse_ok(const std::string& text) {
    synth::Recipe r;
    synth::ParseError err;
    EXPECT_TRUE(synth::parse_recipe(text, r, err)) << "line " << err.line << ": " << err.message;
    return r;
}

// Channels are interleaved: in stereo, frame 3 of channel 1 is at index 3 * 2 + 1 = 7. Nothing
// checks the range, so the frame must be below frames() and the channel below channels.
float sample(const synth::Audio& a, std::size_t frame, int ch) {
    return a.samples[frame * static_cast<std::size_t>(a.channels) + static_cast<std::size_t>(ch)];
}

// The largest step between neighbouring samples among the `span` frames on
// either side of the loop point, not counting the step across it.
float local_slope(const synth::Audio& a, int ch, std::size_t span) {
    // The sound must have at least `span` frames, or n - i - 1 wraps round, being unsigned. With a
    // span of 64 the pairs run from frames 0 and 1 to 62 and 63, and from the last two frames back
    // to n - 64.
    const std::size_t n = a.frames();
    float worst = 0;
    for (std::size_t i = 1; i < span; ++i) {
        worst = std::max(worst, std::fabs(sample(a, i, ch) - sample(a, i - 1, ch)));
        worst = std::max(worst, std::fabs(sample(a, n - i, ch) - sample(a, n - i - 1, ch)));
    }
    return worst;
}

// Power above `hz` against the whole, in dB (a fourth-order high-pass).
double share_above_db(const synth::Audio& a, double hz) {
    // The corner frequency as an angle per sample: 11000 Hz at 44100 Hz gives about 1.567, just
    // under a quarter turn.
    const double w = 2.0 * 3.14159265358979 * hz / synth::kSampleRate;
    double total = 0, high = 0;
    for (int ch = 0; ch < a.channels; ++ch) {
        // The filter memory starts at zero for each channel, so the end of one channel does not
        // leak into the next.
        double state[2][4] = {};
        // These are the Q values of the two second-order sections that make up a fourth-order
        // Butterworth high-pass: flat above the corner, falling by 24 dB an octave below it.
        const double qs[2] = {0.5412, 1.3066};
        for (std::size_t i = 0; i < a.frames(); ++i) {
            double x = sample(a, i, ch);
            total += x * x;
            for (int s = 0; s < 2; ++s) {
                const double alpha = std::sin(w) / (2 * qs[s]), cw = std::cos(w), a0 = 1 + alpha;
                const double b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, b2 = b0;
                const double a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
                double* z = state[s];  // x1 x2 y1 y2
                const double y = b0 * x + b1 * z[0] + b2 * z[1] - a1 * z[2] - a2 * z[3];
                // The older value must move along before the newer one overwrites it, for the
                // inputs here and the outputs below.
                z[1] = z[0];
                z[0] = x;
                z[3] = z[2];
                z[2] = y;
                // The first section's output is the second one's input, so after the loop x holds
                // the fully filtered sample.
                x = y;
            }
            high += x * x;
        }
    }
    // The tiny terms keep the logarithm finite for silence, which comes out as 0 dB, the same as
    // if all the power were high.
    return 10.0 * std::log10((high + 1e-20) / (total + 1e-20));
}

// A loop with something ringing across its end: a long pad note held to the
// last beat, a noisy drum on the last step and an echo.
const char* kLoopFixture = R"(
type music
tempo 120
meter 4
steps 2
echo 0.5b 0.5 0.4

[instrument pad]
wave saw
detune 6
env 0.05 0.3 0.6 0.8
lowpass 2000

[instrument hat]
wave noise
env 0.001 0.05 0 0.05
bandpass 4000

[track pad]
instrument pad
bar C4+E4 - - - - - - -
bar G3 - - - - - - -

[track hat]
instrument hat
bar . x . x . x . x:0.5
)";

}  // namespace

// ----------------------------------------------------------- the game's files

TEST(SoundFiles, EveryCatalogueSoundIsRenderedAndFitsItsKind) {
    const fs::path dir = SYNTH_WAV_DIR;
    for (const char* name : eco::sound_names) {
        SCOPED_TRACE(name);
        const Kind kind = kind_of(name);
        const fs::path path = dir / (std::string(name) + ".wav");
        // An ASSERT leaves the whole test, not just this round of the loop, so the names after a
        // missing file go unchecked in that run.
        ASSERT_TRUE(fs::exists(path)) << path << " was not rendered";
        synth::Audio a;
        int rate = 0;
        ASSERT_TRUE(synth::decode_wav(read_bytes(path), a, rate));
        EXPECT_EQ(rate, synth::kSampleRate);
        // The loop-point check below reads frame frames() - 1, which would wrap round on an empty
        // sound.
        ASSERT_GT(a.frames(), 0u);

        switch (kind) {
            case Kind::Effect: EXPECT_LT(a.seconds(), 1.0); break;
            case Kind::Jingle: EXPECT_LT(a.seconds(), 3.0); break;
            case Kind::Music:
                EXPECT_EQ(a.channels, 2);
                EXPECT_GE(a.seconds(), 30.0);
                EXPECT_LE(a.seconds(), 90.0);
                break;
        }
        // Unlike the limiter test, which measures the float render, this reads 16-bit samples, so
        // the ceiling gets a tenth of a dB of leeway.
        EXPECT_LE(synth::peak_db(a), synth::kPeakCeilingDb + 0.1) << "too close to full scale";
        // The band is wide because a sound with sharp peaks can be stopped by the ceiling before
        // it reaches the target loudness.
        EXPECT_NEAR(synth::measure_loudness_db(a), synth::kTargetLoudnessDb, 3.0);
        // -30 dB means less than a thousandth of the power lies above 11 kHz.
        EXPECT_LT(share_above_db(a, 11000.0), -30.0) << "harsh highs";

        if (kind == Kind::Music) {
            // The end must flow into the start: the step across the loop point
            // is no bigger than the steps the music takes around it.
            for (int ch = 0; ch < a.channels; ++ch) {
                const float seam = std::fabs(sample(a, 0, ch) - sample(a, a.frames() - 1, ch));
                // The small constant matters in near-silent passages, where the neighbouring steps
                // are almost zero and 16-bit rounding alone could exceed twice their size. It
                // equals about 33 steps of a 16-bit sample.
                EXPECT_LE(seam, 2.0f * local_slope(a, ch, 64) + 1e-3f) << "click at the loop point, channel " << ch;
            }
        }
    }
}

// This walks the recipe folder instead of the catalogue, so a recipe that no catalogue entry names
// is checked as well.
TEST(SoundFiles, EveryRecipeParsesAndItsTypeMatchesItsName) {
    for (const auto& entry : fs::directory_iterator(SYNTH_RECIPE_DIR)) {
        if (entry.path().extension() != ".txt") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        synth::Recipe r;
        synth::ParseError err;
        EXPECT_TRUE(synth::parse_recipe(read_text(entry.path()), r, err)) << "line " << err.line << ": " << err.message;
        EXPECT_EQ(r.music, name.rfind("music_", 0) == 0);
    }
}

// ----------------------------------------------------------- loops

TEST(MusicLoop, WrappedLoopIsTheSteadyStateOfPlayingItOverAndOver) {
    const synth::Recipe r = parse_ok(kLoopFixture);
    // Two bars of 4 beats at 120 BPM: exactly 4 seconds.
    const std::size_t loop = synth::loop_frames(r);
    // The pad track has two bars and sets the length; the hat's single bar is played twice.
    ASSERT_EQ(loop, static_cast<std::size_t>(4 * synth::kSampleRate));

    synth::RenderOptions wrapped;
    // Normalising is off in both renders, since each would get a gain from its own loudness and
    // peak and the samples could no longer be compared.
    wrapped.normalise = false;
    const synth::Audio one = synth::render(r, wrapped);
    ASSERT_EQ(one.frames(), loop);

    synth::RenderOptions repeated;
    repeated.normalise = false;
    // Without wrapping, whatever still sounds after the last pass stays as extra frames at the end
    // instead of being folded into the start.
    repeated.wrap_loop = false;
    repeated.repeats = 3;
    const synth::Audio three = synth::render(r, repeated);
    ASSERT_GT(three.frames(), 3 * loop) << "the fixture must ring past its end";

    // Not a vacuous test: sound does ring across the loop point.
    double tail_energy = 0;
    // Starting at 3 * loop leaves only what rings on after the third pass.
    for (std::size_t i = 3 * loop; i < three.frames(); ++i) tail_energy += std::pow(sample(three, i, 0), 2);
    ASSERT_GT(tail_energy, 1.0);

    // The second time round, a listener hears exactly the wrapped file.
    float worst = 0;
    // The first pass has nothing ringing into it, so the comparison starts one loop in, where the
    // first pass's tail is present. This relies on the tail being shorter than one loop; a longer
    // one would need a later pass.
    for (std::size_t i = 0; i < loop; ++i)
        for (int ch = 0; ch < 2; ++ch)
            worst = std::max(worst, std::fabs(sample(one, i, ch) - sample(three, loop + i, ch)));
    EXPECT_LT(worst, 1e-4f);
}

TEST(MusicLoop, PeakLimitingKeepsTheSeamSmooth) {
    // A held pad under a kick far louder than the rest, right on the loop point:
    // the limiter must start pressing the gain down before the end of the file.
    const synth::Recipe r = parse_ok(R"(
type music
tempo 120
meter 4
steps 2
[instrument pad]
wave triangle
env 0.01 0 1 0.05
gain 0.3
gate 1
[instrument kick]
wave sine
freq 120 -> 50
sweep exp 0.05
env 0.001 0.15 0 0.05
gain 2
[track pad]
instrument pad
bar C4 - - - - - - -
[track kick]
instrument kick
bar x . . . x:0.4 . . .
)");
    synth::RenderOptions raw_options;
    raw_options.normalise = false;
    const synth::Audio raw = synth::render(r, raw_options);
    // `wanted` is the gain in dB that reaches the target loudness, `safe` the gain that brings the
    // highest peak to the ceiling. With a sound 9 dB too quiet and a peak 4 dB under the ceiling,
    // they are 9 and 4, and plain gain cannot do the job.
    const double wanted = synth::kTargetLoudnessDb - synth::measure_loudness_db(raw);
    const double safe = synth::kPeakCeilingDb - synth::peak_db(raw);
    ASSERT_GT(wanted, safe + 1.0) << "the fixture must need limiting";

    const synth::Audio a = synth::render(r);
    EXPECT_LE(synth::peak_db(a), synth::kPeakCeilingDb);
    // Plain gain held under the ceiling would add at most `safe` dB of loudness. Getting half a dB
    // beyond that shows the peaks were pressed down while the rest was raised.
    EXPECT_GT(synth::measure_loudness_db(a) - synth::measure_loudness_db(raw), safe + 0.5);
    for (int ch = 0; ch < 2; ++ch) {
        const float seam = std::fabs(sample(a, 0, ch) - sample(a, a.frames() - 1, ch));
        // The held pad sounds on both sides of the loop point, so a gain that differs between the
        // last frame and the first would show up here as a step.
        EXPECT_LE(seam, 2.0f * local_slope(a, ch, 64) + 1e-4f) << "channel " << ch;
    }
}

TEST(MusicLoop, LengthIsAnExactNumberOfBeatsAndShortTracksRepeat) {
    struct Case {
        const char* header;
        std::size_t frames;
    };
    // A beat is 60 / tempo seconds: at 120 that is 22050 frames, at 84 it is 31500. Both are whole
    // numbers, so the expected lengths are exact.
    const Case cases[] = {
        {"tempo 120\nmeter 4\n", 2 * 4 * 22050},   // the longest track sets the song: 2 bars
        {"tempo 84\nmeter 3\n", 2 * 3 * 31500},     // three beats a bar
        {"tempo 120\nmeter 4\nbars 6\n", 6 * 4 * 22050},  // longer than its tracks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // No `steps` line is given, so the default of two steps a beat applies: a bar needs 6
        // entries in meter 3 and 8 in meter 4.
        const std::string meter = std::string(c.header).find("meter 3") != std::string::npos ? "3" : "4";
        const std::string bar = meter == "3" ? "bar C4 . . . . .\n" : "bar C4 . . . . . . .\n";
        // Track a has two bars and track b one. The shorter length must divide the longer, or the
        // parser refuses the recipe.
        const std::string text = std::string("type music\n") + c.header +
                                 "[instrument i]\nwave sine\n"
                                 "[track a]\ninstrument i\n" + bar + bar +
                                 "[track b]\ninstrument i\n" + bar;
        const synth::Recipe r = parse_ok(text);
        EXPECT_EQ(synth::loop_frames(r), c.frames);
        EXPECT_EQ(synth::render(r).frames(), c.frames);
    }
}

// ----------------------------------------------------------- parsing

TEST(Recipe, NotesChordsHoldsAndVelocities) {
    const synth::Recipe r = parse_ok(R"(
type music
meter 2
steps 2
[instrument i]
wave sine
[pattern p]
bar A4 - C#5+E5:0.5 -
bar - . x Db5
[track t]
instrument i
play p
)");
    // The counts are ASSERTs because the lines after them index into these lists.
    ASSERT_EQ(r.tracks.size(), 1u);
    const auto& notes = r.tracks[0].notes;
    // Two beats of two steps make four steps a bar. Holds and rests create no notes of their own,
    // so eight entries give four notes.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].step, 0);
    EXPECT_EQ(notes[0].steps, 2);
    EXPECT_NEAR(notes[0].freqs.at(0), 440.0, 1e-9);
    // the chord is held across the bar line
    EXPECT_EQ(notes[1].step, 2);
    // The chord starts on step 2 and is held through step 3 and step 4, the first of the second
    // bar.
    EXPECT_EQ(notes[1].steps, 3);
    ASSERT_EQ(notes[1].freqs.size(), 2u);
    // Equal temperament from A4: C#5 is 4 semitones up, 440 * 2^(4/12) = 554.365, and E5 is 7 up,
    // 659.255.
    EXPECT_NEAR(notes[1].freqs[0], 554.365, 1e-3);
    EXPECT_NEAR(notes[1].freqs[1], 659.255, 1e-3);
    // The `:0.5` after the last note applies to the chord as a whole, as a note has one velocity
    // for all its pitches.
    EXPECT_DOUBLE_EQ(notes[1].velocity, 0.5);
    EXPECT_TRUE(notes[2].freqs.empty());  // x: the instrument's own pitch
    EXPECT_EQ(notes[2].step, 6);
    EXPECT_NEAR(notes[3].freqs.at(0), notes[1].freqs[0], 1e-9);  // Db5 is C#5
}

TEST(Recipe, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"", 0, "type effect"},
        {"wave sine\n", 1, "type effect"},
        {"type effect\n", 0, "at least one [layer]"},
        {"type sound\n", 1, "'effect' or 'music'"},
        {"type effect\n[layer]\nwave sine\nfrq 440\n", 4, "unknown setting 'frq'"},
        {"type effect\n[layer]\nfreq 99999\n", 3, "between 0 and 20000"},
        {"type effect\n[layer]\nenv 0.1 0.1 0.5\n", 3, "takes 4 values"},
        {"type effect\n[layer]\ngain loud\n", 3, "not a number"},
        {"type effect\n[layer]\nlowpass 800 q\n", 3, "only '-> F' and 'q Q'"},
        {"type effect\n[layer\n", 2, "[kind name]"},
        {"type effect\n[track t]\n", 2, "belongs to music"},
        {"type music\n[layer]\n", 2, "belongs to effects"},
        {"type music\n[instrument i]\n[track t]\ninstrument i\nbar C4 . .\n", 5, "holds 8 steps"},
        {"type music\n[instrument i]\n[track t]\ninstrument i\nbar C4 H4 . . . . . .\n", 5, "'H4' is not a note"},
        {"type music\n[instrument i]\n[track t]\ninstrument drum\nbar x . . . . . . .\n", 3, "unknown instrument 'drum'"},
        {"type music\n[instrument i]\n[track t]\ninstrument i\nplay verse\n", 5, "unknown pattern 'verse'"},
        {"type music\n[instrument i]\n[track t]\n", 3, "names no instrument"},
        {"type music\n[instrument i]\n[pattern p]\nbar x . . . . . . .\n"
         "[track a]\ninstrument i\nplay p*3\n[track b]\ninstrument i\nplay p*2\n",
         8, "does not divide"},
        {"type music\n[instrument i]\n[instrument i]\n", 3, "defined twice"},
        {"\x01\x02\xff\xfe garbage\n\n", 1, "type effect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        synth::Recipe r;
        synth::ParseError err;
        EXPECT_FALSE(synth::parse_recipe(c.text, r, err));
        EXPECT_EQ(err.line, c.line);
        // Only a fragment of the message is compared, so the wording around it may change freely.
        EXPECT_NE(err.message.find(c.says), std::string::npos) << err.message;
    }
}

// ----------------------------------------------------------- rendering

TEST(Render, EffectLengthFollowsItsLayersOrItsWrittenLength) {
    struct Case {
        const char* text;
        double seconds;
    };
    // Worked out: 0.01 + 0.1 + 0.05 = 0.16; the late layer ends at 0.2 + 0.3 + 0.1 = 0.6; three
    // repeats add two gaps, 0.16 + 0.2 = 0.36. The echo's first return is at 0.1, or -20 dB, and
    // its second at 0.01, or -40 dB, so two delays are added.
    const Case cases[] = {
        // held for attack + decay, then the release
        {"type effect\n[layer]\nenv 0.01 0.1 0 0.05\n", 0.16},
        // a late layer sets the end; repeats count
        {"type effect\n[layer]\nenv 0.01 0.1 0 0.05\n[layer]\nstart 0.2\nlength 0.3\nrelease 0.1\n", 0.6},
        {"type effect\n[layer]\nenv 0.01 0.1 0 0.05\nrepeat 3 0.1\n", 0.36},
        // an echo rings on until 40 dB under the dry sound: mix 0.1, feedback 0.1 -> two delays more
        {"type effect\necho 0.1 0.1 0.1\n[layer]\nenv 0.01 0.1 0 0.05\n", 0.36},
        {"type effect\nlength 0.05\n[layer]\nenv 0.01 0.5 0 0.5\n", 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const synth::Audio a = synth::render(parse_ok(c.text));
        // The tolerance of one and a half frames covers rounding to whole frames.
        EXPECT_NEAR(a.seconds(), c.seconds, 1.5 / synth::kSampleRate);
        // effects end in silence, never in a click
        EXPECT_LT(std::fabs(a.samples.back()), 1e-3f);
    }
}

TEST(Render, NormalisesToTheTargetUnlessThePeakWouldClip) {
    // A steady quiet tone reaches the loudness target.
    const synth::Audio tone = synth::render(parse_ok("type effect\n[layer]\nfreq 440\nlength 0.5\nenv 0.01 0 1 0.05\ngain 0.01\n"));
    EXPECT_NEAR(synth::measure_loudness_db(tone), synth::kTargetLoudnessDb, 0.5);
    // Staying under the ceiling shows that loudness, not the peak, decided the gain here.
    EXPECT_LT(synth::peak_db(tone), synth::kPeakCeilingDb);

    // A click of a few samples would need far more than full scale: the ceiling wins.
    const synth::Audio click = synth::render(parse_ok("type effect\n[layer]\nwave square\nfreq 2000\nenv 0 0.0003 0 0\n"));
    // The click lasts 0.0003 seconds, about 13 frames.
    EXPECT_NEAR(synth::peak_db(click), synth::kPeakCeilingDb, 0.05);
    EXPECT_LT(synth::measure_loudness_db(click), synth::kTargetLoudnessDb - 6.0);
}

TEST(Render, SameRecipeGivesTheSameBytes) {
    const std::string texts[] = {
        read_text(fs::path(SYNTH_RECIPE_DIR) / "snd_firesplash.txt"),  // noise and grains
        kLoopFixture,
    };
    for (const std::string& text : texts) {
        const synth::Recipe r = parse_ok(text);
        // One side reuses the parsed recipe and the other parses again, so the test catches both
        // random state carried from one render to the next and a parse that varies.
        EXPECT_EQ(synth::encode_wav(synth::render(r)), synth::encode_wav(synth::render(parse_ok(text))));
    }
}

// ----------------------------------------------------------- WAV files

TEST(Wav, RoundTripsAndRejectsWhatItCannotRead) {
    synth::Audio a;
    a.channels = 2;
    // Three stereo frames, including both extremes: +1.0 has no exact 16-bit value, since the
    // largest is 32767 / 32768.
    a.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    const std::vector<std::uint8_t> bytes = synth::encode_wav(a);
    // A 44-byte header, then six samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 12u);

    synth::Audio back;
    int rate = 0;
    ASSERT_TRUE(synth::decode_wav(bytes, back, rate));
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(back.channels, 2);
    ASSERT_EQ(back.samples.size(), a.samples.size());
    // 1 / 16384 is two steps of a 16-bit sample, enough for rounding and for the clipped top
    // value.
    for (std::size_t i = 0; i < a.samples.size(); ++i) EXPECT_NEAR(back.samples[i], a.samples[i], 1.0 / 16384);

    // Each change is made to a fresh copy of the good bytes, so a refusal comes from that change
    // alone. The result is true when decoding fails.
    auto broken = [&](auto change) {
        std::vector<std::uint8_t> b = bytes;
        change(b);
        synth::Audio out;
        int r = 0;
        return !synth::decode_wav(b, out, r);
    };
    EXPECT_TRUE(broken([](auto& b) { b.resize(20); }));                 // cut inside the header
    // 50 bytes leave 6 of sample data where the header announces 12.
    EXPECT_TRUE(broken([](auto& b) { b.resize(50); }));                 // data shorter than it says
    // Header fields are little-endian, so changing the low byte is enough: offset 34 holds the
    // bits per sample and offset 22 the channel count.
    EXPECT_TRUE(broken([](auto& b) { b[34] = 8; }));                    // 8-bit samples
    EXPECT_TRUE(broken([](auto& b) { b[22] = 6; }));                    // six channels
    EXPECT_TRUE(broken([](auto& b) { b[0] = 'X'; }));                   // not RIFF
    EXPECT_TRUE(broken([](auto& b) { b.clear(); }));
}
