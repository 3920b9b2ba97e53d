/*
 * Decides which bot moments deserve a picture and writes the HTML page that shows them. Each event
 * goes through consider, which answers with a path to save to or an empty string, and keeps one
 * entry per tag. The page is built from those entries alone, so it does not check that the
 * pictures were really saved.
 */
#include "dev/tour.h"

#include <filesystem>
#include <fstream>

namespace eco {

namespace {

// The names returned here must match the list in write_index letter for letter, because an entry
// whose section is not listed there is left off the page. Types without a case of their own,
// MissionBusy among them, fall under "Mini-games".
const char* section_of(BotEvent::Type t) {
    switch (t) {
        case BotEvent::Type::Screen:
        case BotEvent::Type::CampaignDone: return "Screens";
        case BotEvent::Type::Overlay: return "Overlays";
        case BotEvent::Type::TutorialStep:
        case BotEvent::Type::ContinentDone: return "Tutorial";
        case BotEvent::Type::Fact: return "Facts";
        case BotEvent::Type::Quiz:
        case BotEvent::Type::QuizAnswered: return "Quizzes";
        default: return "Mini-games";
    }
}

// Works character by character on the input, so the ampersands it inserts are not escaped a second
// time.
std::string html_escape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == '<') out += "&lt;";
        else if (ch == '>') out += "&gt;";
        else if (ch == '&') out += "&amp;";
        else if (ch == '"') out += "&quot;";
        else out += ch;
    }
    return out;
}

}  // namespace

TourBook::TourBook(std::string dir) : dir_(std::move(dir)) {}

// The tag is the identity of a moment and also its file name. For a MissionBusy tag seen with
// amounts 4, 3 and 6, the answers are a path, nothing, and the same path again, so the later
// picture overwrites the first.
std::string TourBook::consider(const BotEvent& e, long long frame) {
    const auto it = by_tag_.find(e.tag);
    if (it != by_tag_.end()) {
        Entry& old = entries_[it->second];
        // the busiest moment is the busiest seen: later and busier replaces it
        if (e.type != BotEvent::Type::MissionBusy || e.amount <= old.amount) return "";
        old.amount = e.amount;
        old.frame = frame;
        return (std::filesystem::path(dir_) / old.file).string();
    }
    Entry n;
    n.tag = e.tag;
    n.file = e.tag + ".png";
    n.section = section_of(e.type);
    n.frame = frame;
    n.amount = e.amount;
    // The size before the push is the index the new entry will get. Entries are appended and not
    // removed or sorted, so stored indices stay valid and the page keeps first-seen order.
    by_tag_[e.tag] = entries_.size();
    entries_.push_back(n);
    return (std::filesystem::path(dir_) / n.file).string();
}

bool TourBook::write_index(std::string& error) const {
    const auto path = std::filesystem::path(dir_) / "index.html";
    // The stream creates the file but not its folder, so the folder must exist by now.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>EcoCaptain tour</title>\n"
           "<style>body{font-family:sans-serif;background:#1b2430;color:#eee;margin:16px}"
           "h2{border-bottom:1px solid #456;padding-bottom:4px}"
           ".grid{display:flex;flex-wrap:wrap;gap:12px}"
           "figure{margin:0;width:320px}img{width:320px;height:180px;object-fit:contain;background:#000}"
           "figcaption{font-size:12px;word-break:break-all}a{color:#9cf}</style></head><body>\n"
           "<h1>EcoCaptain: the whole game, played by the bot</h1>\n";
    for (const char* section : {"Screens", "Overlays", "Tutorial", "Facts", "Quizzes", "Mini-games"}) {
        out << "<h2>" << section << "</h2>\n<div class=\"grid\">\n";
        for (const Entry& e : entries_) {
            if (e.section != section) continue;
            out << "<figure><a href=\"" << html_escape(e.file) << "\"><img src=\"" << html_escape(e.file)
                << "\" loading=\"lazy\" alt=\"" << html_escape(e.tag) << "\"></a><figcaption>" << html_escape(e.tag)
                << " (frame " << e.frame << ")</figcaption></figure>\n";
        }
        out << "</div>\n";
    }
    out << "</body></html>\n";
    return static_cast<bool>(out);
}

}  // namespace eco
