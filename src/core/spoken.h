#pragma once
// What a screen reader is told as the game goes: the screen or overlay now on show, the guide's
// words, the button just pressed. The browser says it through a polite live region.
#include <string>

namespace eco {

class oControl;

class Announcer {
public:
    // What changed since the last call, as one line to say, or "" when nothing did.
    std::string next(oControl& c);

private:
    std::string place_, guide_;
};

// The words for a place and for a button, in plain English.
std::string place_words(const oControl& c);
std::string button_words(const oControl& c, int instance);

}  // namespace eco
