#pragma once
// The screenshot tour's book-keeping: which of the bot's moments get a picture (the first of
// each kind of moment; for the busiest moment of a mini-game, the busiest seen), their file
// names, and the contact sheet that shows them all.
#include <map>
#include <string>
#include <vector>

#include "dev/bot.h"

namespace eco {

class TourBook {
public:
    explicit TourBook(std::string dir);
    // The file to write after the coming frame for this moment, or "" for none.
    std::string consider(const BotEvent& e, long long frame);
    // index.html: every picture in the order first seen, grouped by section.
    bool write_index(std::string& error) const;
    std::size_t pictures() const { return entries_.size(); }

private:
    struct Entry {
        std::string tag, file, section;
        long long frame = 0;
        int amount = 0;
    };
    std::string dir_;
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t> by_tag_;
};

}  // namespace eco
