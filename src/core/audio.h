#pragma once
// Sounds by name, their two volume groups, and the wrappers that keep any sound from playing twice.
#include <string_view>

namespace eco {

class Platform;

enum Sound : int {
    music_mainmenu,
    music_lobby,
    music_gameplay,
    snd_click,
    snd_firesplash,
    snd_game_build,
    snd_game_burn,
    snd_game_dmg,
    snd_game_faucet_off,
    snd_game_jump,
    snd_game_oilspawn,
    snd_game_plant,
    snd_game_planted,
    snd_game_smokedamage,
    snd_game_switch,
    snd_game_trash,
    snd_game_water_droplet,
    snd_game_water_running,
    snd_lose,
    snd_losehealth,
    snd_spaceclick,
    snd_trashclick,
    snd_trashplace,
    snd_waterclick,
    snd_win,
    SOUND_COUNT
};

inline constexpr int MUSIC_COUNT = 3;  // the first three are the music group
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
