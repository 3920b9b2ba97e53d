/*
 * Ids below MUSIC_COUNT follow the music volume and the rest the effects volume, while starting
 * and stopping first ask the platform whether the sound is playing.
 */
#include "core/audio.h"

#include "base/platform.h"

namespace eco {

const char* sound_name(int s) { return (s >= 0 && s < SOUND_COUNT) ? sound_names[s] : "?"; }

int sound_by_name(std::string_view name) {
    for (int i = 0; i < SOUND_COUNT; ++i)
        if (name == sound_names[i]) return i;
    return -1;
}

void Audio::audio_play(int snd, bool loop) {
    if (!p_.sound_is_playing(snd)) p_.sound_play(snd, loop);
}

void Audio::audio_stop(int snd) {
    if (p_.sound_is_playing(snd)) p_.sound_stop(snd);
}

// The stop comes first because audio_play ignores a sound still playing; a looping sound comes
// back unlooped, as loop defaults to false.
void Audio::audio_restart(int snd) {
    audio_stop(snd);
    audio_play(snd);
}

bool Audio::is_playing(int snd) { return p_.sound_is_playing(snd); }

void Audio::volume_set_sfx(double gain) {
    for (int s = MUSIC_COUNT; s < SOUND_COUNT; ++s) p_.sound_set_gain(s, gain);
    p_.voice_set_gain(gain);
}

void Audio::volume_set_music(double gain) {
    for (int s = 0; s < MUSIC_COUNT; ++s) p_.sound_set_gain(s, gain);
}

}  // namespace eco
