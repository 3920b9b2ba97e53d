// synth RECIPE.txt OUT.wav : renders one recipe and reports its length and level.
// synth --levels RECIPE.txt : how loud each track of a music recipe is alone,
//                             before the whole is normalised (for mixing by numbers).
// synth --normalise IN.wav OUT.wav : brings a recorded sound (a voice line) to the effects'
//                                    loudness, peaks under the same ceiling.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "synth_lib.h"

namespace {

// Measures the float samples in memory, not the 16-bit file just written. It returns 0 so that
// callers can pass its result straight on as the exit status.
int report(const std::string& out_path, const synth::Audio& audio) {
    const double loud = synth::measure_loudness_db(audio);
    std::printf("%s: %.3f s, %d ch, loudness %.1f dB, peak %.1f dB%s\n", out_path.c_str(), audio.seconds(),
                audio.channels, loud, synth::peak_db(audio),
                loud < synth::kTargetLoudnessDb - 3.0 ? " (held down by the peak ceiling)" : "");
    return 0;
}

// Replaces an existing file. The stream is closed before it is tested, so a failure while flushing
// the last bytes also gives false.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return static_cast<bool>(out);
}

int normalise_file(const std::string& in_path, const std::string& out_path) {
    std::ifstream in(in_path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    synth::Audio a;
    int rate = 0;
    // A file that could not be opened leaves `bytes` empty, which decode_wav refuses, so this one
    // message covers that case too. The rate must match because nothing here resamples.
    if (!synth::decode_wav(bytes, a, rate) || rate != synth::kSampleRate) {
        std::fprintf(stderr, "%s: not a 16-bit WAV at %d Hz\n", in_path.c_str(), synth::kSampleRate);
        return 1;
    }
    // false: a recording has a start and an end, so the limiter must not work round the seam.
    synth::normalise(a, false);
    if (!write_file(out_path, synth::encode_wav(a))) return 1;
    return report(out_path, a);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--normalise") return normalise_file(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: synth RECIPE.txt OUT.wav\n       synth --levels RECIPE.txt\n"
                     "       synth --normalise IN.wav OUT.wav\n");
        // Wrong usage exits with 2, a failure on a file or recipe with 1.
        return 2;
    }
    const bool levels = std::string(argv[1]) == "--levels";
    // With --levels, argv[2] is the recipe, so out_path holds the recipe's own path; the levels
    // branch has to return before anything is written.
    const std::string in_path = levels ? argv[2] : argv[1], out_path = argv[2];
    std::ifstream in(in_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", in_path.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    synth::Recipe recipe;
    synth::ParseError err;
    if (!synth::parse_recipe(text.str(), recipe, err)) {
        // file:line: message, the form editors jump to
        if (err.line > 0) std::fprintf(stderr, "%s:%d: %s\n", in_path.c_str(), err.line, err.message.c_str());
        else std::fprintf(stderr, "%s: %s\n", in_path.c_str(), err.message.c_str());
        return 1;
    }
    if (levels) {
        synth::RenderOptions raw;
        // Normalising would bring each solo render towards the same loudness and hide the
        // differences being measured.
        raw.normalise = false;
        std::printf("%-12s %8.1f dB\n", "(all)", synth::measure_loudness_db(synth::render(recipe, raw)));
        for (const synth::Track& t : recipe.tracks) {
            synth::Recipe solo = recipe;
            // Only the track list is cut down. The instruments stay whole because a track refers
            // to its instrument by index, and `bars` keeps the song's length. An effect has no
            // tracks and prints just the first line.
            solo.tracks = {t};
            const synth::Audio a = synth::render(solo, raw);
            std::printf("%-12s %8.1f dB  peak %6.1f dB\n", t.name.c_str(), synth::measure_loudness_db(a),
                        synth::peak_db(a));
        }
        return 0;
    }
    const synth::Audio audio = synth::render(recipe);
    if (!write_file(out_path, synth::encode_wav(audio))) return 1;
    return report(out_path, audio);
}
