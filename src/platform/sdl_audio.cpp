#include "platform/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/helpers.h"
#include "platform/platform_base.h"
#include "platform/sdl_loaders.h"

namespace eco {

namespace {
// Recorded lines kept decoded (a line said again, a lesson stepped back).
constexpr std::size_t kVoiceLinesKept = 4;

bool known(int s) { return s >= 0 && s < SOUND_COUNT; }
int mixer_volume(double gain) { return static_cast<int>(std::lround(clamp(gain, 0, 1) * MIX_MAX_VOLUME)); }
}  // namespace

// The guide's lines, decoded on a thread of their own: a fact's line is seconds of speech, 20 to
// 30 ms to decode, asked for on the very frame its overlay opens. Only the line asked for last
// waits to be decoded; the game hears it a frame or two later.
class SdlAudio::VoiceLoader {
public:
    struct Line {
        std::string clip, file;
        Mix_Chunk* chunk = nullptr;
    };
    void want(std::string clip, std::string file) {
        if (q_.running([&](const Line& l) { return l.clip == clip; })) return;
        q_.replace(Line{std::move(clip), std::move(file), nullptr});
    }
    // A line decoded since the last call, if any.
    bool take(Line& out) { return q_.take(out); }
    void wait_idle() { q_.wait_idle(); }

private:
    static WorkQueue<Line, Line>::Setup setup() {
        auto s = loader_setup<Line, Line>();
        s.run = [](Line& l) {
            l.chunk = Mix_LoadWAV(l.file.c_str());
            return std::move(l);
        };
        s.drop = [](Line& l) {
            if (l.chunk) Mix_FreeChunk(l.chunk);
        };
        return s;
    }
    WorkQueue<Line, Line> q_{setup()};
};

// The sounds decode on a thread of their own from the start, the title's music first: a music file
// takes 40 to 120 ms to decode, and was decoded on the frame that first played it.
class SdlAudio::SoundLoader {
public:
    struct Loaded {
        int sound = 0;
        std::string file;
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;  // music streams from its file as it plays
    };
    explicit SoundLoader(std::vector<std::pair<int, std::string>> order) {
        for (auto& [sound, file] : order) q_.push(Loaded{sound, std::move(file), nullptr, nullptr});
    }
    // A sound decoded since the last call, if any.
    bool take(Loaded& out) { return q_.take(out); }
    void wait_idle() { q_.wait_idle(); }

private:
    static WorkQueue<Loaded, Loaded>::Setup setup() {
        auto s = loader_setup<Loaded, Loaded>();
        s.run = [](Loaded& l) {
            if (is_music(l.sound)) l.music = Mix_LoadMUS(l.file.c_str());
            else l.chunk = Mix_LoadWAV(l.file.c_str());
            return std::move(l);
        };
        s.drop = [](Loaded& l) {
            if (l.chunk) Mix_FreeChunk(l.chunk);
            if (l.music) Mix_FreeMusic(l.music);
        };
        return s;
    }
    WorkQueue<Loaded, Loaded> q_{setup()};
};

SdlAudio::SdlAudio(PlatformBase& platform) : platform_(platform) {}

SdlAudio::~SdlAudio() { close(); }

bool SdlAudio::open(const std::string& asset_dir) {
    asset_dir_ = asset_dir;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        platform_.log(std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
        return false;
    }
    // The mixer registers a format's decoders the first time it loads one, in a list no lock
    // guards; the two loaders below decode at once. Registered here, on this thread, before they
    // start, the loaders only read it.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        platform_.log(std::string("no MP3 decoder (") + Mix_GetError() + "): the game runs silent");
    ok_ = true;
    Mix_AllocateChannels(SOUND_COUNT + 1);
    chunks_.assign(SOUND_COUNT, nullptr);
    musics_.assign(SOUND_COUNT, nullptr);
    chunk_loaded_.assign(SOUND_COUNT, false);
    pending_.assign(SOUND_COUNT, 0);
    // the title's music, the effects (small), then the other music in the order it is met
    std::vector<std::pair<int, std::string>> order;
    const auto add = [&](int snd) { order.emplace_back(snd, sound_file(asset_dir, snd)); };
    add(music_mainmenu);
    for (int snd = 0; snd < SOUND_COUNT; ++snd)
        if (snd != music_mainmenu && snd != music_lobby && snd != music_gameplay) add(snd);
    add(music_lobby);
    add(music_gameplay);
    sound_loader_ = std::make_unique<SoundLoader>(std::move(order));
    return true;
}

void SdlAudio::close() {
    if (!ok_) return;
    ok_ = false;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    sound_loader_.reset();  // its thread joined before the mixer closes
    for (Mix_Chunk*& c : chunks_)
        if (c) Mix_FreeChunk(std::exchange(c, nullptr));
    for (Mix_Music*& m : musics_)
        if (m) Mix_FreeMusic(std::exchange(m, nullptr));
    voice_loader_.reset();  // its thread joined before the mixer closes
    for (auto& [k, c] : voice_chunks_)
        if (c) Mix_FreeChunk(c);
    voice_chunks_.clear();
    if (spoken_) Mix_FreeChunk(std::exchange(spoken_, nullptr));
    Mix_CloseAudio();
    Mix_Quit();
}

void SdlAudio::take_loaded() {
    take_voice_lines();
    take_sounds();
}

void SdlAudio::finish_loading() {
    if (sound_loader_) sound_loader_->wait_idle();
    take_sounds();
    if (voice_loader_) voice_loader_->wait_idle();
    take_voice_lines();
}

void SdlAudio::halt_all() {
    if (ok_) Mix_HaltChannel(-1);
}

void SdlAudio::take_sounds() {
    if (!sound_loader_) return;
    SoundLoader::Loaded l;
    while (sound_loader_->take(l)) {
        const auto i = static_cast<std::size_t>(l.sound);
        chunks_[i] = l.chunk;
        musics_[i] = l.music;
        chunk_loaded_[i] = true;
        if (!l.chunk && !l.music) platform_.log("sound missing: " + l.file);
        // played before it was decoded: it starts now
        if (pending_[i] != 0) start_sound(l.sound, pending_[i] == 2);
        pending_[i] = 0;
    }
}

int SdlAudio::mix_volume(int s) const { return mixer_volume(platform_.sound_gain(s)); }

void SdlAudio::start_sound(int s, bool loop) {
    const auto i = static_cast<std::size_t>(s);
    if (Mix_Music* m = musics_[i]) {
        Mix_VolumeMusic(mix_volume(s));
        if (Mix_PlayMusic(m, loop ? -1 : 1) == 0) music_now_ = s;
    } else if (Mix_Chunk* c = chunks_[i]) {
        Mix_Volume(s, mix_volume(s));
        Mix_PlayChannel(s, c, loop ? -1 : 0);
    }
}

void SdlAudio::play(int s, bool loop) {
    if (!ok_ || !known(s)) return;
    take_sounds();
    const auto i = static_cast<std::size_t>(s);
    if (!chunk_loaded_[i]) {
        pending_[i] = loop ? 2 : 1;
        return;
    }
    start_sound(s, loop);
}

void SdlAudio::stop(int s) {
    if (!ok_ || !known(s)) return;
    pending_[static_cast<std::size_t>(s)] = 0;
    if (is_music(s)) {
        if (music_now_ == s) {
            Mix_HaltMusic();
            music_now_ = -1;
        }
    } else {
        Mix_HaltChannel(s);
    }
}

std::optional<bool> SdlAudio::playing(int s) {
    if (!ok_ || !known(s)) return std::nullopt;
    const auto i = static_cast<std::size_t>(s);
    if (musics_[i]) return music_now_ == s && Mix_PlayingMusic() != 0;
    if (chunks_[i]) return Mix_Playing(s) != 0;  // a sound with a chunk plays on its own channel
    return std::nullopt;
}

void SdlAudio::set_gain(int s) {
    if (!ok_ || !known(s)) return;
    if (!is_music(s)) Mix_Volume(s, mix_volume(s));
    else if (music_now_ == s) Mix_VolumeMusic(mix_volume(s));
}

void SdlAudio::voice_play(std::string_view clip) {
    if (!ok_) return;
    Mix_HaltChannel(kVoiceChannel);
    voice_waiting_.clear();
    take_voice_lines();
    auto it = voice_chunks_.find(clip);
    if (it != voice_chunks_.end()) {
        start_voice(it->first);
        return;
    }
    if (!voice_loader_) voice_loader_ = std::make_unique<VoiceLoader>();
    voice_waiting_ = std::string(clip);
    voice_loader_->want(voice_waiting_, voice_file(asset_dir_, clip));
}

void SdlAudio::take_voice_lines() {
    if (!voice_loader_) return;
    VoiceLoader::Line l;
    while (voice_loader_->take(l)) {
        if (!l.chunk) platform_.log("voice line missing: " + l.file);
        if (l.clip != voice_waiting_ || voice_chunks_.count(l.clip)) {
            // stopped or replaced before it was ready
            if (l.chunk) Mix_FreeChunk(l.chunk);
            continue;
        }
        voice_waiting_.clear();
        voice_chunks_.emplace(l.clip, l.chunk);
        start_voice(l.clip);
    }
}

void SdlAudio::set_voice_volume(double gain) { Mix_Volume(kVoiceChannel, mixer_volume(gain)); }

void SdlAudio::start_voice(const std::string& clip) {
    // the voice channel is halted: none of the older lines is playing
    std::erase(voice_recent_, clip);
    voice_recent_.push_back(clip);
    while (voice_recent_.size() > kVoiceLinesKept) {
        auto old = voice_chunks_.find(voice_recent_.front());
        if (old != voice_chunks_.end()) {
            if (old->second) Mix_FreeChunk(old->second);
            voice_chunks_.erase(old);
        }
        voice_recent_.erase(voice_recent_.begin());
    }
    auto it = voice_chunks_.find(clip);
    if (it == voice_chunks_.end() || !it->second) return;
    set_voice_volume(platform_.voice_gain());
    Mix_PlayChannel(kVoiceChannel, it->second, 0);
}

bool SdlAudio::voice_speak(std::string_view words) {
    if (!ok_) return false;
    std::vector<std::int16_t> pcm;
    if (!speech_.say(words, pcm)) return false;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return false;
    voice_waiting_.clear();  // these words replace a line still being decoded
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, speech_.rate(), format, static_cast<Uint8>(channels), rate) < 0)
        return false;
    const int len = static_cast<int>(pcm.size() * sizeof(std::int16_t));
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buf.data(), pcm.data(), static_cast<std::size_t>(len));
    cvt.buf = buf.data();
    cvt.len = len;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
    buf.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : len));
    Mix_HaltChannel(kVoiceChannel);
    if (spoken_) Mix_FreeChunk(spoken_);
    spoken_pcm_ = std::move(buf);
    spoken_ = Mix_QuickLoad_RAW(spoken_pcm_.data(), static_cast<Uint32>(spoken_pcm_.size()));
    if (!spoken_) return false;
    set_voice_volume(platform_.voice_gain());
    return Mix_PlayChannel(kVoiceChannel, spoken_, 0) >= 0;
}

void SdlAudio::voice_stop() {
    voice_waiting_.clear();
    if (ok_) Mix_HaltChannel(kVoiceChannel);
}

std::optional<bool> SdlAudio::voice_playing() {
    if (!ok_) return std::nullopt;
    take_voice_lines();
    // a line still being decoded counts as said: what follows it waits for it
    return !voice_waiting_.empty() || Mix_Playing(kVoiceChannel) != 0;
}

void SdlAudio::set_voice_gain(double gain) {
    if (ok_) set_voice_volume(gain);
}

}  // namespace eco
