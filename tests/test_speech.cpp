// Words said at run time (the captain's name) where the desktop has the speech library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/speech.h"
#include "voice_settings.h"

namespace {

double rms_db(const std::vector<std::int16_t>& s) {
    double p = 0;
    for (std::int16_t v : s) p += static_cast<double>(v) * v;
    return 10 * std::log10(p / static_cast<double>(s.size()) / (32768.0 * 32768.0));
}

}  // namespace

TEST(Speech, ANameIsSaidAsLoudAsTheRecordedLinesAndNeverClips) {
    if (!ECO_HAVE_ESPEAK) GTEST_SKIP() << "built without the speech library";
    eco::Speech speech;
    std::vector<std::int16_t> pcm;
    struct Case {
        const char* name;
        double min_s, max_s;
    } cases[] = {{"ROBIN", 0.2, 2.0}, {"Ana Lu", 0.2, 2.5}, {"MARIA-JOSE", 0.3, 3.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(speech.say(k.name, pcm));
        ASSERT_GT(speech.rate(), 0);
        const double seconds = static_cast<double>(pcm.size()) / speech.rate();
        EXPECT_GT(seconds, k.min_s);
        EXPECT_LT(seconds, k.max_s);
        EXPECT_NEAR(rms_db(pcm), eco::kVoiceRmsDb, 1.5);
        int peak = 0;
        for (std::int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32768 * 0.9);
    }
    // nothing to say is not an error of the synthesiser but gives nothing to play
    EXPECT_FALSE(speech.say("", pcm));
}

// The synthesiser is one per process and cannot be started twice: speakers made and dropped one
// after another (the render benchmark makes a platform per scene) or side by side all speak, and
// none leaves it shut down, or hanging, under another.
TEST(Speech, SpeakersComeAndGoAndEveryOneSpeaks) {
    if (!ECO_HAVE_ESPEAK) GTEST_SKIP() << "built without the speech library";
    std::vector<std::int16_t> pcm;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        eco::Speech alone;
        ASSERT_TRUE(alone.say("ROBIN", pcm));
    }
    auto first = std::make_unique<eco::Speech>();
    ASSERT_TRUE(first->say("ROBIN", pcm));
    eco::Speech second;
    first.reset();
    ASSERT_TRUE(second.say("ROBIN", pcm));
    EXPECT_GT(pcm.size(), 0u);
}
