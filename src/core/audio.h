#pragma once
// Sounds by name, their two volume groups, and the wrappers that keep any sound from playing twice.
#include <string_view>

#include "core/voice.h"
#include "sound_ids.h"

namespace eco {

class Platform;

const char* sound_name(int s);
int sound_by_name(std::string_view name);  // -1 if unknown
inline bool is_music(int s) { return s >= 0 && s < MUSIC_COUNT; }

class Audio {
public:
    explicit Audio(Platform& p) : voice(p), p_(p) {}
    // Starts the sound unless it already plays.
    void audio_play(int snd, bool loop = false);
    void audio_stop(int snd);
    // Stop and play once: starts over even while it still plays.
    void audio_restart(int snd);
    bool is_playing(int snd);
    // Also the voice's gain: the guide is heard at the effects' volume and muted with them.
    void volume_set_sfx(double gain);
    void volume_set_music(double gain);

    Voice voice;

private:
    Platform& p_;
};

}  // namespace eco
