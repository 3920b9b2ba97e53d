#include "platform/platform_base.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iostream>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "core/utf8.h"

namespace eco {

namespace fs = std::filesystem;

namespace {
double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// A name from game code, never a path: keeps every file inside the save area.
bool plain_name(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n != "." &&
           n != "..";
}
}  // namespace

PlatformBase::PlatformBase(std::string save_dir) : save_dir_(std::move(save_dir)), start_ms_(now_ms()) {
    std::error_code ec;
    if (!save_dir_.empty()) fs::create_directories(save_dir_, ec);
}

void PlatformBase::begin_input_frame() {
    input_.pressed.fill(false);
    input_.released.fill(false);
    input_.key_pressed.fill(false);
}

double PlatformBase::time_ms() const {
    if (real_clock) return now_ms() - start_ms_;
    return static_cast<double>(frame_) * 1000.0 / FPS;
}

void PlatformBase::type_text(std::string_view s) { kb_string_ += utf8::sanitise(s); }

void PlatformBase::log(std::string_view line) {
    // Lines may quote a save file or typed text; the log and the state record stay valid UTF-8.
    log_.push_back(utf8::sanitise(line));
    if (log_.size() > 1000) log_.erase(log_.begin(), log_.begin() + 500);
    if (echo_log) std::cerr << log_.back() << '\n';
}

Os PlatformBase::os() const {
#if defined(_WIN32)
    return Os::Windows;
#elif defined(__EMSCRIPTEN__)
    return Os::Web;
#elif defined(__APPLE__)
    return Os::MacOs;
#elif defined(__ANDROID__)
    return Os::Android;
#else
    return Os::Linux;
#endif
}

std::string PlatformBase::path(const std::string& name) const { return (fs::path(save_dir_) / name).string(); }

bool PlatformBase::file_exists(const std::string& name) {
    std::error_code ec;
    return plain_name(name) && fs::is_regular_file(path(name), ec);
}

bool PlatformBase::file_read(const std::string& name, std::string& out, std::size_t max_bytes) {
    if (!plain_name(name)) return false;
    std::error_code ec;
    const auto size = fs::file_size(path(name), ec);
    if (ec || size > max_bytes) return false;
    std::ifstream in(path(name), std::ios::binary);
    if (!in) return false;
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

bool PlatformBase::file_write(const std::string& name, std::string_view data) {
    if (!plain_name(name)) return false;
    std::error_code ec;
    fs::create_directories(save_dir_, ec);
    const std::string final_path = path(name);
    const std::string tmp = final_path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), final_path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(save_dir_.empty() ? "." : save_dir_.c_str(), O_RDONLY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool PlatformBase::file_delete(const std::string& name) {
    if (!plain_name(name)) return false;
    std::error_code ec;
    return fs::remove(path(name), ec);
}

bool PlatformBase::file_rename(const std::string& from, const std::string& to) {
    if (!plain_name(from) || !plain_name(to)) return false;
    std::error_code ec;
    fs::rename(path(from), path(to), ec);
    return !ec;
}

void PlatformBase::sound_play(int s, bool loop) {
    if (!valid(s)) return;
    Track& t = tracks_[static_cast<std::size_t>(s)];
    t.playing = true;
    t.loop = loop;
    const long long len = length_frames_[static_cast<std::size_t>(s)] > 0 ? length_frames_[static_cast<std::size_t>(s)] : FPS;
    t.end_frame = frame_ + len;
    started_.emplace_back(sound_name(s));
}

void PlatformBase::sound_stop(int s) {
    if (!valid(s)) return;
    Track& t = tracks_[static_cast<std::size_t>(s)];
    if (t.playing) stopped_.emplace_back(sound_name(s));
    t.playing = false;
}

bool PlatformBase::sound_is_playing(int s) { return valid(s) && tracks_[static_cast<std::size_t>(s)].playing; }

void PlatformBase::sound_set_gain(int s, double gain) {
    if (valid(s)) tracks_[static_cast<std::size_t>(s)].gain = gain;
}

void PlatformBase::advance_logical_sounds() {
    for (int s = 0; s < SOUND_COUNT; ++s) {
        Track& t = tracks_[static_cast<std::size_t>(s)];
        if (t.playing && !t.loop && frame_ + 1 >= t.end_frame) {
            t.playing = false;
            stopped_.emplace_back(sound_name(s));
        }
    }
}

std::vector<std::string> PlatformBase::take_started() { return std::exchange(started_, {}); }
std::vector<std::string> PlatformBase::take_stopped() { return std::exchange(stopped_, {}); }
std::vector<std::string> PlatformBase::take_log() { return std::exchange(log_, {}); }

std::vector<std::string> PlatformBase::playing_sounds() const {
    std::vector<std::string> out;
    for (int s = 0; s < SOUND_COUNT; ++s)
        if (tracks_[static_cast<std::size_t>(s)].playing) out.emplace_back(sound_name(s));
    return out;
}

void PlatformBase::load_sound_lengths(const std::string& asset_dir) {
    for (int s = 0; s < SOUND_COUNT; ++s)
        length_frames_[static_cast<std::size_t>(s)] =
            wav_length_frames(asset_dir + "/sounds/" + sound_name(s) + ".wav");
}

long long wav_length_frames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    char hdr[12];
    if (!in.read(hdr, 12) || std::string(hdr, 4) != "RIFF" || std::string(hdr + 8, 4) != "WAVE") return 0;
    std::uint32_t byte_rate = 0;
    while (in) {
        char id[4];
        std::uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) return 0;
        const std::string tag(id, 4);
        if (tag == "fmt ") {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            std::memcpy(&byte_rate, fmt + 8, 4);
            in.seekg(static_cast<std::streamoff>(size - 16), std::ios::cur);
        } else if (tag == "data") {
            if (byte_rate == 0) return 0;
            return static_cast<long long>(static_cast<double>(size) / byte_rate * FPS + 0.999);
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return 0;
}

}  // namespace eco
