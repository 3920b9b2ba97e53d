#pragma once
// Command line, the frame loop of each backend, and the scripted headless runner.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eco {

struct RunOptions {
    bool headless = false;
    bool offscreen = false;
    bool interactive = false;
    bool windowed = false;
    bool fullscreen = false;
    bool autoplay = false;  // the bot plays, from a fresh save in a temporary folder
    std::string tour;       // with the bot, pictures of every screen and moment go here
    std::string frame_stats;  // with the bot in a window, frame-time figures go here
    std::string certificate;  // a save file whose certificate to make, in the current folder
    bool help = false;
    bool version = false;
    std::string save_dir;
    std::string script;
    std::string dump;
    long long frames = -1;
    std::uint64_t seed = 0;
    bool seeded = false;
    // Kept in the options file beside the save for this and later runs (0: scanning off).
    std::optional<double> switch_seconds;
    std::optional<bool> reduced_motion;
    std::string bot_hands = "mouse";  // mouse, keys or switch: what the bot plays with
};

// False with a message on a bad command line.
bool parse_args(const std::vector<std::string>& args, RunOptions& out, std::string& error);
std::string usage();
int run(const RunOptions& opts);

}  // namespace eco
