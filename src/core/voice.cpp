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
    words_since_ = -1;
    parts_ = std::move(parts);
    next_ = 0;
}

void Voice::end_frame() {
    if (!shown_) {
        if (!key_.empty()) stop();
        return;
    }
    shown_ = false;
    if (p_.voice_is_playing()) {
        // Said words are the captain's name: a few seconds at most, whatever the name holds.
        if (words_since_ < 0 || p_.time_ms() - words_since_ < kMaxWordsMs) return;
        p_.voice_stop();
    }
    words_since_ = -1;
    while (next_ < parts_.size()) {
        const VoicePart& part = parts_[next_++];
        if (!part.clip.empty()) {
            p_.voice_play(part.clip);
            return;
        }
        // Where nothing can speak at run time the line simply goes on without the words.
        if (!part.words.empty() && p_.voice_speak(part.words)) {
            words_since_ = p_.time_ms();
            return;
        }
    }
}

void Voice::stop() {
    p_.voice_stop();
    words_since_ = -1;
    key_.clear();
    parts_.clear();
    next_ = 0;
}

}  // namespace eco
