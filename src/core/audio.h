#pragma once
// Sounds by name, their two volume groups, and the wrappers that keep any sound from playing twice.
#include <string_view>

#include "sound_ids.h"

namespace eco {

class Platform;

const char* sound_name(int s);
int sound_by_name(std::string_view name);  // -1 if unknown
inline bool is_music(int s) { return s >= 0 && s < MUSIC_COUNT; }

class Audio {
public:
    explicit Audio(Platform& p) : p_(p) {}
    // Starts the sound unless it already plays.
    void audio_play(int snd, bool loop = false);
    void audio_stop(int snd);
    // Stop and play once: starts over even while it still plays.
    void audio_restart(int snd);
    bool is_playing(int snd);
    void volume_set_sfx(double gain);
    void volume_set_music(double gain);

private:
    Platform& p_;
};

}  // namespace eco
