#include "core/voice.h"

#include <utility>

#include "base/platform.h"

namespace eco {

bool Voice::showing(std::string_view key) {
    shown_ = true;
    if (key == key_) return false;
    stop();
    key_.assign(key);
    return true;
}

void Voice::say(std::vector<VoicePart> parts) {
    p_.voice_stop();
    parts_ = std::move(parts);
    next_ = 0;
}

void Voice::end_frame() {
    if (!shown_) {
        if (!key_.empty()) stop();
        return;
    }
    shown_ = false;
    if (p_.voice_is_playing()) return;
    while (next_ < parts_.size()) {
        const VoicePart& part = parts_[next_++];
        if (!part.clip.empty()) {
            p_.voice_play(part.clip);
            return;
        }
        // Where nothing can speak at run time the line simply goes on without the words.
        if (!part.words.empty() && p_.voice_speak(part.words)) return;
    }
}

void Voice::stop() {
    p_.voice_stop();
    key_.clear();
    parts_.clear();
    next_ = 0;
}

}  // namespace eco
