#include "platform/speech.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "voice_settings.h"

#if ECO_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace eco {

#if ECO_HAVE_ESPEAK
namespace {
// espeak-ng is one engine per process, and it cannot be started again once shut down (the second
// shutdown waits for ever). So every speaker of the process shares one engine, started on first
// use and shut down once, at exit; the render benchmark makes and drops a platform per scene.
std::mutex engine_mutex;

int collect(short* wav, int count, espeak_EVENT* events) {
    auto* out = static_cast<std::vector<std::int16_t>*>(events ? events->user_data : nullptr);
    if (out && wav && count > 0) out->insert(out->end(), wav, wav + count);
    return 0;
}

struct Engine {
    int rate = 0;
    Engine() {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (r <= 0) return;
        rate = r;
        espeak_SetSynthCallback(collect);
        if (espeak_SetVoiceByName(kVoiceName) != EE_OK) {
            rate = -1;  // started, but without our voice: said nothing, still shut down at exit
            return;
        }
        espeak_SetParameter(espeakRATE, kVoiceSpeed, 0);
        espeak_SetParameter(espeakPITCH, kVoicePitch, 0);
        espeak_SetParameter(espeakWORDGAP, kVoiceWordGap, 0);
    }
    ~Engine() {
        if (rate != 0) espeak_Terminate();
    }
};

int engine_rate() {
    static Engine engine;
    return engine.rate;
}
}  // namespace

Speech::~Speech() = default;

bool Speech::start() {
    tried_ = true;
    std::lock_guard<std::mutex> lock(engine_mutex);
    const int rate = engine_rate();
    if (rate <= 0) return false;
    rate_ = rate;
    return true;
}

bool Speech::say(std::string_view words, std::vector<std::int16_t>& out) {
    out.clear();
    if (words.find_first_not_of(" \t\n") == std::string_view::npos) return false;  // espeak would make silence
    if (!tried_ && !start()) return false;
    if (rate_ <= 0) return false;
    // Typed names come in capitals; a word in capitals might be spelt out letter by letter.
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const char ch = words[i];
        const bool first = i == 0 || words[i - 1] == ' ';
        text += (!first && ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    std::lock_guard<std::mutex> lock(engine_mutex);
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &out) !=
        EE_OK)
        return false;
    if (out.empty()) return false;
    // As loud as the recorded lines, roughly: their level in plain RMS, peaks under the same ceiling.
    double power = 0;
    int peak = 1;
    for (std::int16_t s : out) {
        power += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = std::sqrt(power / static_cast<double>(out.size()));
    const double want = 32768.0 * std::pow(10.0, kVoiceRmsDb / 20.0);
    const double ceiling = 32768.0 * std::pow(10.0, -1.0 / 20.0);
    const double g = std::min(rms > 0 ? want / rms : 1.0, ceiling / peak);
    for (std::int16_t& s : out) s = static_cast<std::int16_t>(std::lround(s * g));
    return true;
}
#else
Speech::~Speech() = default;
bool Speech::start() { return false; }
bool Speech::say(std::string_view, std::vector<std::int16_t>& out) {
    out.clear();
    return false;
}
#endif

}  // namespace eco
