#pragma once
// Frame-time figures of a bot's campaign in a real window: how long each frame's work takes
// (logic, drawing and present), grouped by where the game is, beside a bare clear-and-present
// measured in the same run so the ratio stays honest on a busy machine.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace eco {

struct RunOptions;

// Nearest-rank percentile (0..100) of unsorted samples; 0 for none.
double percentile(std::vector<double> samples, double pct);

class FrameStats {
public:
    static constexpr double kLateMs = 1000.0 / 60;      // one frame time
    static constexpr double kSlowMs = 1000.0 * 2 / 60;  // two frame times

    // fading: a frame of a fade between screens (the table also gives the place without them)
    void add(const std::string& place, double work_ms, std::size_t texture_bytes, std::size_t rss_bytes,
             bool fading = false);
    // One pass of the host loop, drawn or not: what a player feels is the time between passes.
    void add_pass(const std::string& place, double pass_ms);
    void add_bare(double ms) { bare_.push_back(ms); }
    // A Markdown table: one row per place in the order first seen, the bare frame first.
    std::string table() const;
    long long slow_frames() const;

private:
    struct Group {
        std::vector<double> ms, steady;  // steady: outside fades
        long long slow = 0;
        long long passes = 0, passes_late = 0, passes_slow = 0;  // over one and over two frame times
        std::size_t peak_tex = 0, peak_rss = 0;
    };
    std::vector<std::string> order_;
    std::map<std::string, Group> groups_;
    std::vector<double> bare_;
    Group& group(const std::string& place);
    std::size_t peak_tex_ = 0, peak_rss_ = 0;
};

// The process's resident memory now, in bytes (0 where unknown).
std::size_t resident_bytes();

// --frame-stats FILE: the bot plays the campaign in a window as fast as it can draw.
int run_frame_stats(const RunOptions& o);

}  // namespace eco
