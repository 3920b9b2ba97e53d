#include "platform/platform_base.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <atomic>
#include <cerrno>
#include <random>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/catalog.h"
#include "core/utf8.h"
#include "platform/data_index.h"

namespace eco {

namespace fs = std::filesystem;

namespace {
// A steady clock does not jump when the system time is changed. Its origin is arbitrary, so only
// differences between two readings mean anything.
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
    // Errors are swallowed here: a folder that cannot be made shows up later as a failed
    // file_write. An empty save_dir stands for the current folder.
    std::error_code ec;
    if (!save_dir_.empty()) fs::create_directories(save_dir_, ec);
    remove_stale_temps(save_dir_.empty() ? "." : save_dir_);
}

void PlatformBase::begin_input_frame() {
    input_.pressed.fill(false);
    input_.released.fill(false);
    input_.key_pressed.fill(false);
    input_.pointer_moved = false;
}

double PlatformBase::time_ms() const {
    if (real_clock) return now_ms() - start_ms_;
    // Without the real clock, time depends on the frame number alone, so frame FPS is exactly 1000
    // ms in every run.
    return static_cast<double>(frame_) * 1000.0 / FPS;
}

double PlatformBase::text_height(int font, std::string_view text, double sep, double width) {
    const double lh = sep > 0 ? sep : text_.line_height(font);
    return lh * static_cast<double>(text_.lines(font, text, width).size());
}

namespace {
// Every platform reads the same few font files; a process that makes many platforms (the tests
// make hundreds) reads each file once, whole, and shares the bytes. A file changed on disk since
// is read again.
std::shared_ptr<const std::vector<unsigned char>> font_file_bytes(const std::string& file) {
    struct Entry {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const std::vector<unsigned char>> bytes;
    };
    static std::mutex m;
    static std::map<std::string, Entry> cache;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(file, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) return nullptr;
    std::lock_guard<std::mutex> lock(m);
    Entry& e = cache[file];
    if (!e.bytes || e.time != time || e.size != size) {
        constexpr std::size_t kFontMax = 64u << 20;
        std::string text;
        if (read_regular_file(file, text, kFontMax) != ReadStatus::Ok || text.empty()) {
            cache.erase(file);
            return nullptr;
        }
        e = {time, size, std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end())};
    }
    return e.bytes;
}
}  // namespace

bool PlatformBase::load_fonts(const std::string& asset_dir, std::string& error) {
    const std::vector<FontInfo>& fonts = Catalog::global().fonts();
    bool ok = true;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const std::string file = asset_dir + "/" + fonts[i].file;
        auto bytes = fonts[i].file.empty() ? nullptr : font_file_bytes(file);
        std::string why;
        if (!bytes || bytes->empty()) {
            why = "not found";
        } else if (!font_tables_ok(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), why)) {
            // A cut or damaged font never reaches the font reader, which trusts its input.
            why = "unusable (" + why + ")";
        } else if (!text_.set_font_shared(static_cast<int>(i), std::move(bytes), fonts[i].size, why)) {
            why = "unusable (" + why + ")";
        }
        if (!why.empty() && ok) {
            error = "font " + why + ": " + file;
            ok = false;
        }
    }
    font_error_ = ok ? std::string() : error;
    return ok;
}

void PlatformBase::type_text(std::string_view s) {
    // Nothing the game shows is near this long; a stuck key or a flood of text must not grow it.
    const std::string clean = utf8::sanitise(s);
    std::size_t take = 0;
    while (take < clean.size()) {
        // Moves next past the continuation bytes (10xxxxxx) to the end of one code point, so the
        // limit cannot cut a character in half. With one byte of room left, a two-byte letter is
        // dropped whole.
        std::size_t next = take + 1;
        while (next < clean.size() && (static_cast<unsigned char>(clean[next]) & 0xC0) == 0x80) ++next;
        if (kb_string_.size() + next > kTypedMax) break;
        take = next;
    }
    kb_string_.append(clean, 0, take);
}

// Dropping the older half at once, rather than one entry per call, keeps the cost of shifting the
// list low.
void PlatformBase::note_sound(std::vector<std::string>& list, int sound) {
    // Only the state record empties these lists; a window that never writes one keeps the latest.
    if (list.size() >= kSoundNotesMax) list.erase(list.begin(), list.begin() + static_cast<long>(kSoundNotesMax / 2));
    list.emplace_back(sound_name(sound));
}

void PlatformBase::log(std::string_view line) {
    // Lines may quote a save file or typed text; the log and the state record stay valid UTF-8.
    log_.push_back(utf8::sanitise(line));
    // The 1001st line removes the oldest 500 and leaves 501.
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
    // With an error code the check does not throw on a file system error; it just answers false.
    std::error_code ec;
    return plain_name(name) && fs::is_regular_file(path(name), ec);
}

// The caller may use out only after Ok. Early failures leave its old content, while a failure
// during reading leaves part of the file in it.
ReadStatus read_regular_file(const std::string& p, std::string& out, std::size_t max_bytes) {
    // Non-blocking, so a pipe of that name cannot stall the start; checked on the open file itself.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // ENOTDIR means that a parent in the path is no folder, so nothing of that name can exist.
    // Other errors, such as denied access, must not look like a missing file.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    // Turns away a large file before any of it is read; the loop checks again because the size can
    // change after this.
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        ::close(fd);
        return ReadStatus::TooBig;
    }
    out.clear();
    char buf[16384];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) {  // grew while we read
            ::close(fd);
            return ReadStatus::TooBig;
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
}

ReadStatus PlatformBase::file_read(const std::string& name, std::string& out, std::size_t max_bytes) {
    if (!plain_name(name)) return ReadStatus::Unreadable;
    return read_regular_file(path(name), out, max_bytes);
}

namespace {

constexpr const char* kTempMark = ".tmp-";
// The files the game writes through file_write, whose leftover temporaries it may clean up.
constexpr const char* kOwnFiles[] = {"savedata.json"};

// name.tmp-PID-N-R: unique per write, so two games on one folder never share a half-written file.
std::string temp_name(const std::string& final_path) {
    // The counter separates writes within one process, atomically across threads. The salt is
    // drawn once per process, so a reused process id is unlikely to repeat a name.
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    return final_path + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(salt);
}

bool write_all(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // A write may accept fewer bytes than asked: if 3 of 10 go through, the next round resumes
        // at byte 3.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void sync_dir(const std::string& dir) {
    // A file's own fsync does not cover its directory entry, so a new name could vanish in a power
    // cut. Best effort: failure here is ignored.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// A new file holding a copy of src, created only if nothing has the name yet.
// Returns 0, or the errno that stopped it.
int copy_to_new(const std::string& src, const std::string& dst) {
    const int in = ::open(src.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return errno;
    // O_EXCL makes the check and the creation one step. EEXIST goes back to file_set_aside, which
    // then tries the next number.
    const int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        // Saved first because close may overwrite errno.
        const int e = errno;
        ::close(in);
        return e;
    }
    char buf[16384];
    bool ok = true;
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = write_all(out, std::string_view(buf, static_cast<std::size_t>(n)));
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    // Some file systems report a failed write only on close, so its result counts too.
    if (::close(out) != 0) ok = false;
    // A partial copy is removed, so that it neither passes for a whole one nor uses up the name.
    if (!ok) {
        ::unlink(dst.c_str());
        return EIO;
    }
    return 0;
}

}  // namespace

namespace {

// The pid in a name temp_name made for one of the game's own files, or 0 for any other name:
// a shared folder holds other programs' files, and those are never ours to remove.
long own_temp_pid(const std::string& n) {
    const auto mark = n.rfind(kTempMark);
    if (mark == std::string::npos) return 0;
    const std::string base = n.substr(0, mark);
    if (std::find(std::begin(kOwnFiles), std::end(kOwnFiles), base) == std::end(kOwnFiles)) return 0;
    // Three decimal numbers: pid, counter, salt.
    long pid = 0;
    int groups = 0;
    std::size_t i = mark + std::strlen(kTempMark);
    while (i <= n.size()) {
        const std::size_t start = i;
        while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
        if (i == start || i - start > 20) return 0;
        if (groups == 0) pid = i - start <= 9 ? std::strtol(n.c_str() + start, nullptr, 10) : -1;
        ++groups;
        if (i == n.size()) break;
        if (n[i] != '-') return 0;
        ++i;
    }
    return groups == 3 && pid != 0 ? pid : 0;
}

}  // namespace

void remove_stale_temps(const std::string& dir) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        const long pid = own_temp_pid(n);
        if (pid == 0) continue;
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        // The writer's process is gone, or the file is far older than any write takes.
        const bool writer_gone = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        const auto age = now - it->last_write_time(e2);
        if (writer_gone || (!e2 && age > std::chrono::minutes(10))) fs::remove(it->path(), e2);
    }
}

bool PlatformBase::file_write(const std::string& name, std::string_view data) {
    if (!plain_name(name)) return false;
    std::error_code ec;
    // Repeated for each write, as the folder may have been removed since the start.
    fs::create_directories(save_dir_, ec);
    const std::string final_path = path(name);
    std::string tmp;
    int fd = -1;
    // A taken name is worth another try, up to four in all; any other error would just recur.
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        tmp = temp_name(final_path);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const bool written = write_all(fd, data);
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an empty or partial file.
    const bool synced = written && ::fsync(fd) == 0;
    // close stands first in the test so that the descriptor is released even when writing or
    // syncing failed.
    if (::close(fd) != 0 || !synced) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The temporary file lies in the same folder, hence on the same file system, which rename
    // needs to swap the files in one step.
    if (std::rename(tmp.c_str(), final_path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    sync_dir(save_dir_);
    return true;
}

std::string aside_name(const std::string& name, int n) {
    return name + ".bad" + (n == 1 ? "" : std::to_string(n));
}

std::string PlatformBase::file_set_aside(const std::string& name, bool move) {
    if (!plain_name(name)) return "";
    const std::string src = path(name);
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string aside = aside_name(name, n);
        const std::string dst = path(aside);
        // A hard link keeps the bytes: saves replace the file by rename, never write into it.
        int err = ::link(src.c_str(), dst.c_str()) == 0 ? 0 : errno;
        if (err != 0 && err != EEXIST) err = copy_to_new(src, dst);
        if (err == EEXIST) continue;  // never overwrite an earlier copy, nor a folder of that name
        if (err != 0) return "";
        if (move && ::unlink(src.c_str()) != 0) {
            // The copy is safe; the original stays and the next save replaces it.
        }
        sync_dir(save_dir_);
        return aside;
    }
    return "";
}

bool PlatformBase::file_delete(const std::string& name) {
    if (!plain_name(name)) return false;
    std::error_code ec;
    // Also false when there was no such file to delete.
    return fs::remove(path(name), ec);
}

bool PlatformBase::file_rename(const std::string& from, const std::string& to) {
    if (!plain_name(from) || !plain_name(to)) return false;
    std::error_code ec;
    // An existing file called to is replaced.
    fs::rename(path(from), path(to), ec);
    return !ec;
}

void PlatformBase::sound_play(int s, bool loop) {
    if (!valid(s)) return;
    Track& t = tracks_[static_cast<std::size_t>(s)];
    t.playing = true;
    t.loop = loop;
    // A sound of unknown length counts as one second, so code waiting for its end still goes on.
    // Playing a sound again restarts this count.
    const long long len = length_frames_[static_cast<std::size_t>(s)] > 0 ? length_frames_[static_cast<std::size_t>(s)] : FPS;
    t.end_frame = frame_ + len;
    note_sound(started_, s);
}

void PlatformBase::sound_stop(int s) {
    if (!valid(s)) return;
    Track& t = tracks_[static_cast<std::size_t>(s)];
    // Noted only if it was playing, so stopping a silent sound leaves no trace in the record.
    if (t.playing) note_sound(stopped_, s);
    t.playing = false;
}

bool PlatformBase::sound_is_playing(int s) { return valid(s) && tracks_[static_cast<std::size_t>(s)].playing; }

void PlatformBase::sound_set_gain(int s, double gain) {
    if (valid(s)) tracks_[static_cast<std::size_t>(s)].gain = gain;
}

void PlatformBase::advance_logical_sounds() {
    for (int s = 0; s < SOUND_COUNT; ++s) {
        Track& t = tracks_[static_cast<std::size_t>(s)];
        // A sound of 30 frames started at frame 100 has end_frame 130 and stops in the call made
        // at frame 129, its thirtieth frame. Loops run until sound_stop.
        if (t.playing && !t.loop && frame_ + 1 >= t.end_frame) {
            t.playing = false;
            note_sound(stopped_, s);
        }
    }
    if (voice_playing_ && frame_ + 1 >= voice_end_frame_) {
        voice_playing_ = false;
        stopped_.push_back(voice_clip_);
    }
}

void PlatformBase::voice_play(std::string_view clip) {
    // Must come before voice_clip_ changes, because voice_stop records the clip by that name. The
    // old line therefore ends even if the new clip turns out to be missing.
    voice_stop();
    voice_clip_.assign(clip);
    const auto it = voice_frames_.find(voice_clip_);
    if (it == voice_frames_.end()) {
        // a platform without the recorded lines stays silent; one with them names a gap
        if (!voice_frames_.empty()) log("voice line missing: " + voice_clip_);
        return;
    }
    voice_playing_ = true;
    voice_end_frame_ = frame_ + it->second;
    started_.push_back(voice_clip_);
}

void PlatformBase::voice_stop() {
    if (voice_playing_) stopped_.push_back(voice_clip_);
    voice_playing_ = false;
}

// Each take_ call leaves its list empty, so an entry is handed out once; two readers would split
// the entries between them.
std::vector<std::string> PlatformBase::take_started() { return std::exchange(started_, {}); }
std::vector<std::string> PlatformBase::take_stopped() { return std::exchange(stopped_, {}); }
std::vector<std::string> PlatformBase::take_log() { return std::exchange(log_, {}); }

std::vector<std::string> PlatformBase::playing_sounds() const {
    std::vector<std::string> out;
    for (int s = 0; s < SOUND_COUNT; ++s)
        if (tracks_[static_cast<std::size_t>(s)].playing) out.emplace_back(sound_name(s));
    // The voice comes last, after the sounds in index order.
    if (voice_playing_) out.push_back(voice_clip_);
    return out;
}

void PlatformBase::load_sound_lengths(const std::string& asset_dir) {
    const std::map<std::string, long long> lengths = read_sound_index(asset_dir + "/sounds/sounds.json");
    for (int s = 0; s < SOUND_COUNT; ++s) {
        const auto it = lengths.find(sound_name(s));
        // 0 marks a length that is not known; sound_play replaces it with its one-second default.
        length_frames_[static_cast<std::size_t>(s)] = it == lengths.end() ? 0 : it->second;
    }
    load_voice_lengths(asset_dir);
}

void PlatformBase::load_voice_lengths(const std::string& asset_dir) {
    voice_frames_ = read_sound_index(asset_dir + "/voice/voice.json");
}

void PlatformBase::fit_to_window(double w, double h) {
    const CanvasFit fit = fit_canvas(w, h);
    window_w_ = w;
    window_h_ = h;
    scale_ = fit.scale;
    off_x_ = fit.x;
    off_y_ = fit.y;
}

void PlatformBase::canvas_in_window(double& x, double& y, double& w, double& h) const {
    x = off_x_;
    y = off_y_;
    w = CANVAS_W * scale_;
    h = CANVAS_H * scale_;
}

CanvasFit fit_canvas(double w, double h) {
    // The smaller ratio keeps the whole canvas visible and the offsets centre it. A window of
    // CANVAS_W by twice CANVAS_H gives scale 1, x 0 and y CANVAS_H / 2.
    const double scale = std::min(w / CANVAS_W, h / CANVAS_H);
    return {scale, (w - CANVAS_W * scale) / 2, (h - CANVAS_H * scale) / 2};
}

WindowFit window_that_fits(int usable_w, int usable_h, int frame_w, int frame_h) {
    // a screen too small to say anything sensible still gets a window one can grab and enlarge
    constexpr int kSmallest = 320;
    const double room_w = std::max(usable_w - std::max(frame_w, 0), kSmallest);
    const double room_h = std::max(usable_h - std::max(frame_h, 0), kSmallest * CANVAS_H / CANVAS_W);
    const double s = std::min({1.0, room_w / CANVAS_W, room_h / CANVAS_H});
    return {static_cast<int>(std::floor(CANVAS_W * s)), static_cast<int>(std::floor(CANVAS_H * s))};
}

Vec2 pointer_on_canvas(double x, double y, double points_w, double points_h, double pixels_w, double pixels_h) {
    // Pointer positions arrive in window points, which differ from pixels on dense screens: 800
    // points over 1600 pixels give kx 2, so x 100 becomes pixel 200 before the bar is taken off. A
    // pointer over a bar yields a position outside the canvas.
    const double kx = points_w > 0 ? pixels_w / points_w : 1;
    const double ky = points_h > 0 ? pixels_h / points_h : 1;
    const CanvasFit fit = fit_canvas(pixels_w, pixels_h);
    if (fit.scale <= 0) return {};  // a window of no size (minimised)
    return {(x * kx - fit.x) / fit.scale, (y * ky - fit.y) / fit.scale};
}

// Answers true once the real size has differed from the believed one and held still for kSettleMs.
// A negative since_ means that no wait is running, so now_ms must not be negative.
bool WindowSizeWatch::parted(int believed_w, int believed_h, int real_w, int real_h, double now_ms) {
    if (believed_w == real_w && believed_h == real_h) {
        since_ = -1;
        return false;
    }
    // A first difference or a further change of the real size restarts the wait, so a window still
    // being dragged does not trigger it.
    if (since_ < 0 || real_w != real_w_ || real_h != real_h_) {
        since_ = now_ms;
        real_w_ = real_w;
        real_h_ = real_h;
        return false;
    }
    if (now_ms - since_ < kSettleMs) return false;
    // Clearing the wait makes a lasting difference report again only after another full wait, not
    // on each call.
    since_ = -1;
    return true;
}

std::string voice_file(const std::string& asset_dir, std::string_view clip) {
    return asset_dir + "/voice/" + std::string(clip) + ".mp3";
}

std::string sound_file(const std::string& asset_dir, int sound) {
    return asset_dir + "/sounds/" + sound_name(sound) + ".mp3";
}

std::map<std::string, long long> read_sound_index_text(std::string_view text) {
    std::map<std::string, long long> out;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return out;
    const auto sounds = j.find("sounds");
    if (sounds == j.end() || !sounds->is_object()) return out;
    // Whole numbers in range only: a day of sound at most, rates of ordinary audio.
    constexpr long long kMaxRate = 1'000'000, kMaxSamples = 24LL * 3600 * kMaxRate;
    auto whole = [](const nlohmann::json& e, const char* key, long long hi, long long& v) {
        const auto it = e.find(key);
        if (it == e.end() || !it->is_number_integer()) return false;
        if (it->is_number_unsigned() ? it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)
                                     : (it->get<long long>() < 1 || it->get<long long>() > hi))
            return false;
        v = it->get<long long>();
        return v >= 1;
    };
    for (const auto& [name, e] : sounds->items()) {
        long long samples = 0, rate = 0;
        if (!e.is_object() || !whole(e, "samples", kMaxSamples, samples) || !whole(e, "rate", kMaxRate, rate)) continue;
        // Rounded up: a sound still sounds during the frame its last sample falls in.
        out[name] = (samples * FPS + rate - 1) / rate;
    }
    return out;
}

std::map<std::string, long long> read_sound_index(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return read_sound_index_text(text);
}

}  // namespace eco
