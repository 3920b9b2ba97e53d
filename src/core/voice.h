#pragma once
// The guide's voice: each teaching line on screen is read aloud once, from recorded clips made at
// build time, with the captain's name said at run time where the platform can speak. One line at
// a time; a line stops as soon as it is no longer shown.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eco {

class Platform;

// A recorded clip (its id, "voice_...") or, when clip is empty, words said at run time.
struct VoicePart {
    std::string clip;
    std::string words;
};

class Voice {
public:
    static constexpr double kMaxWordsMs = 3000;

    explicit Voice(Platform& p) : p_(p) {}
    // Call on every frame the line `key` is shown. True on the first such frame: the caller then
    // hands its parts to say(). A line kept on screen is read once, not over and over.
    bool showing(std::string_view key);
    void say(std::vector<VoicePart> parts);
    // Once a frame, after everything is drawn: a line not shown this frame stops, and a part
    // that has finished makes way for the next.
    void end_frame();
    void stop();
    // The line being read, empty if none.
    const std::string& line() const { return key_; }

private:
    Platform& p_;
    std::string key_;
    bool shown_ = false;
    std::vector<VoicePart> parts_;
    std::size_t next_ = 0;
    double words_since_ = -1;  // when the words now sounding began, -1 while a clip sounds
};

}  // namespace eco
