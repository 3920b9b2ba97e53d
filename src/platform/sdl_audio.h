#pragma once
// The desktop's sound: effects and music through SDL_mixer, decoded on a thread from the start,
// and the guide's voice on a channel of its own (recorded lines, or words said at run time).
// The platform keeps the game's view of what plays (its logical sounds); this is what the
// speakers do.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio.h"
#include "platform/speech.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eco {

class PlatformBase;

class SdlAudio {
public:
    // Gains and the log are the platform's.
    explicit SdlAudio(PlatformBase& platform);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device and starts decoding every sound; false (logged) leaves the game silent.
    bool open(const std::string& asset_dir);
    // Stops everything and closes the device (before SDL itself is shut down).
    void close();
    bool ok() const { return ok_; }
    // Takes what the loaders decoded since the last call; a sound or line asked for before it
    // was ready starts now.
    void take_loaded();
    // Waits for the sounds and lines asked for and takes them.
    void finish_loading();
    // Every channel stops now (the game is over).
    void halt_all();

    void play(int sound, bool loop);
    void stop(int sound);
    // Whether the mixer plays it; nothing where it cannot tell (no device, no sound decoded).
    std::optional<bool> playing(int sound);
    void set_gain(int sound);  // the platform's gain for it, now
    void voice_play(std::string_view clip);
    bool voice_speak(std::string_view words);
    void voice_stop();
    std::optional<bool> voice_playing();
    void set_voice_gain(double gain);

private:
    PlatformBase& platform_;
    bool ok_ = false;
    std::string asset_dir_;
    std::vector<Mix_Chunk*> chunks_;
    // Music plays one piece at a time and streams from its file: decoded whole, each piece
    // held some 10 MB for the whole run.
    std::vector<Mix_Music*> musics_;
    int music_now_ = -1;              // the music playing (one at a time)
    int mix_volume(int sound) const;
    std::vector<bool> chunk_loaded_;  // decoded (the chunk may still be missing)
    std::vector<int> pending_;        // played before decoded: 1 once, 2 looped
    class SoundLoader;
    std::unique_ptr<SoundLoader> sound_loader_;
    void take_sounds();
    void start_sound(int sound, bool loop);
    // The voice plays on the channel after the sounds' own.
    static constexpr int kVoiceChannel = SOUND_COUNT;
    std::map<std::string, Mix_Chunk*, std::less<>> voice_chunks_;
    // Lines decoded lately, oldest first: a campaign says some 650 s of lines, over 100 MB
    // decoded, and a line is seldom said twice in a row.
    std::vector<std::string> voice_recent_;
    class VoiceLoader;
    std::unique_ptr<VoiceLoader> voice_loader_;
    std::string voice_waiting_;  // asked for, still being decoded
    void take_voice_lines();
    void start_voice(const std::string& clip);
    void set_voice_volume(double gain);
    Speech speech_;
    Mix_Chunk* spoken_ = nullptr;  // the words said last, freed when replaced
    std::vector<std::uint8_t> spoken_pcm_;
};

}  // namespace eco
