// The compressed sounds the game ships: the desktop's decoder gives back exactly what was
// rendered, as loud, and the index the headless clock relies on agrees with both.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "base/types.h"
#include "platform/platform_base.h"
#include "sound_ids.h"
#include "synth_lib.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSoundDir = ECO_SOUND_DIR;

std::vector<std::uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The mixer opened as the game opens it (44.1 kHz, 16-bit stereo) on the dummy driver.
class Mixer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ok_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (ok_) Mix_CloseAudio();
        SDL_Quit();
    }
    // Decoded by SDL_mixer into float stereo.
    static synth::Audio decode(const fs::path& file) {
        synth::Audio a;
        a.channels = 2;
        Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
        if (!c) return a;
        const auto* s = reinterpret_cast<const std::int16_t*>(c->abuf);
        a.samples.resize(c->alen / 2);
        for (std::size_t i = 0; i < a.samples.size(); ++i) a.samples[i] = static_cast<float>(s[i]) / 32768.0f;
        Mix_FreeChunk(c);
        return a;
    }
    static bool ok_;
};
bool Mixer::ok_ = false;

TEST_F(Mixer, EverySoundDecodesToItsRenderedLengthLoudnessAndLoop) {
    ASSERT_TRUE(ok_) << SDL_GetError();
    std::ifstream in(kSoundDir / "sounds.json");
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(index.is_object() && index.contains("sounds"));
    EXPECT_EQ(index["sounds"].size(), static_cast<std::size_t>(eco::SOUND_COUNT)) << "an entry no sound uses";

    for (const char* name : eco::sound_names) {
        SCOPED_TRACE(name);
        const fs::path mp3 = kSoundDir / (std::string(name) + ".mp3");
        ASSERT_TRUE(fs::exists(mp3));
        synth::Audio wav;
        int rate = 0;
        ASSERT_TRUE(synth::decode_wav(read_bytes(fs::path(SYNTH_WAV_DIR) / (std::string(name) + ".wav")), wav, rate));
        const synth::Audio dec = decode(mp3);

        // Sample-exact: no encoder delay or padding left, so loops do not stutter.
        EXPECT_EQ(dec.frames(), wav.frames());
        ASSERT_TRUE(index["sounds"].contains(name));
        EXPECT_EQ(index["sounds"][name]["samples"].get<std::size_t>(), wav.frames());
        EXPECT_NEAR(synth::measure_loudness_db(dec), synth::measure_loudness_db(wav), 0.5);
        EXPECT_LT(synth::peak_db(dec), -0.5) << "compression pushed the peaks to full scale";

        if (std::string(name).rfind("music_", 0) == 0) {
            // The first decoded samples carry the music, not the encoder's silence.
            double first = 0;
            for (std::size_t i = 0; i < 64 && i < dec.samples.size(); ++i) first += std::fabs(dec.samples[i]);
            EXPECT_GT(first, 1e-3);
        }
    }
}

TEST_F(Mixer, VoiceLinesAreAsLoudAsTheEffectsAndNeverClip) {
    ASSERT_TRUE(ok_) << SDL_GetError();
    std::ifstream in(fs::path(ECO_VOICE_DIR) / "voice.json");
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(index.is_object() && index.contains("sounds") && !index["sounds"].empty());
    for (const auto& [clip, e] : index["sounds"].items()) {
        SCOPED_TRACE(clip);
        const synth::Audio dec = decode(fs::path(ECO_VOICE_DIR) / e["file"].get<std::string>());
        ASSERT_GT(dec.frames(), 0u);
        // Never longer than the index says (left-over encoder padding would be), and short of it
        // only by what the mixer's resampling from 16 kHz leaves off the end.
        const double indexed = e["samples"].get<double>() / e["rate"].get<double>();
        EXPECT_LE(dec.seconds(), indexed + 0.002);
        EXPECT_GE(dec.seconds(), indexed - 0.05);
        EXPECT_NEAR(synth::measure_loudness_db(dec), synth::kTargetLoudnessDb, 1.5);
        EXPECT_LT(synth::peak_db(dec), -0.5);
    }
}

TEST(SoundIndex, LengthsInFramesRoundUpAndBadIndexesGiveNothing) {
    const fs::path dir = fs::temp_directory_path() / ("eco_index_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* json;
        std::map<std::string, long long> want;
    };
    const Case cases[] = {
        // one second, a sample past a frame boundary, one sample
        {R"({"sounds":{"a":{"samples":44100,"rate":44100},"b":{"samples":736,"rate":44100},
            "c":{"samples":1,"rate":22050}}})",
         {{"a", 60}, {"b", 2}, {"c", 1}}},
        {R"({"sounds":{"a":{"samples":0,"rate":44100},"b":{"rate":44100},"c":"x"}})", {}},
        {R"({"sounds":[1,2]})", {}},
        {"not json", {}},
        // fields of the wrong type or out of range leave their sound out, and the others in
        {R"({"sounds":{"a":{"samples":"x","rate":44100},"b":{"samples":44100,"rate":[1]},"c":{"samples":60,"rate":60}}})",
         {{"c", 60}}},
        {R"({"sounds":{"a":{"samples":9223372036854775807,"rate":44100},"b":{"samples":18446744073709551615,"rate":1}}})", {}},
        {R"({"sounds":{"a":{"samples":-5,"rate":44100},"b":{"samples":100,"rate":0},"c":{"samples":1.5,"rate":44100}}})", {}},
        {R"({"sounds":{"a":{"samples":100,"rate":1e300},"b":null,"c":{"samples":true,"rate":1}}})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::ofstream(dir / "i.json") << c.json;
        EXPECT_EQ(eco::read_sound_index((dir / "i.json").string()), c.want);
    }
    EXPECT_TRUE(eco::read_sound_index((dir / "missing.json").string()).empty());
    fs::remove_all(dir);
}

}  // namespace
