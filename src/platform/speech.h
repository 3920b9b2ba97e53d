#pragma once
// Words said at run time (the captain's name) in the voice of the recorded lines, where the
// desktop build has libespeak-ng.
#include <cstdint>
#include <string_view>
#include <vector>

namespace eco {

class Speech {
public:
    ~Speech();
    // 16-bit mono samples at rate() into out; false where there is no synthesiser.
    bool say(std::string_view words, std::vector<std::int16_t>& out);
    int rate() const { return rate_; }

private:
    bool start();
    bool tried_ = false;
    int rate_ = 0;
};

}  // namespace eco
