#include "core/audio.h"

#include "platform/platform.h"

namespace eco {

namespace {
constexpr const char* kNames[SOUND_COUNT] = {
    "music_mainmenu",      "music_lobby",        "music_gameplay",         "snd_click",
    "snd_firesplash",      "snd_game_build",     "snd_game_burn",          "snd_game_dmg",
    "snd_game_faucet_off", "snd_game_jump",      "snd_game_oilspawn",      "snd_game_plant",
    "snd_game_planted",    "snd_game_smokedamage", "snd_game_switch",      "snd_game_trash",
    "snd_game_water_droplet", "snd_game_water_running", "snd_lose",        "snd_losehealth",
    "snd_spaceclick",      "snd_trashclick",     "snd_trashplace",         "snd_waterclick",
    "snd_win"};
}

const char* sound_name(int s) { return (s >= 0 && s < SOUND_COUNT) ? kNames[s] : "?"; }

int sound_by_name(std::string_view name) {
    for (int i = 0; i < SOUND_COUNT; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

void Audio::audio_play(int snd, bool loop) {
    if (!p_.sound_is_playing(snd)) p_.sound_play(snd, loop);
}

void Audio::audio_stop(int snd) {
    if (p_.sound_is_playing(snd)) p_.sound_stop(snd);
}

void Audio::audio_restart(int snd) {
    audio_stop(snd);
    audio_play(snd);
}

bool Audio::is_playing(int snd) { return p_.sound_is_playing(snd); }

void Audio::volume_set_sfx(double gain) {
    for (int s = MUSIC_COUNT; s < SOUND_COUNT; ++s) p_.sound_set_gain(s, gain);
}

void Audio::volume_set_music(double gain) {
    for (int s = 0; s < MUSIC_COUNT; ++s) p_.sound_set_gain(s, gain);
}

}  // namespace eco
