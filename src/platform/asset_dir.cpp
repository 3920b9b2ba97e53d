/*
 * Finds the data folder and loads its catalogue into the global Catalog, once per process.
 * load_catalog() asks asset_dir() for the folder and hands it to read_catalog(), which parses the
 * text and then checks the entries. A folder set after the first load_catalog() call changes what
 * asset_dir() returns but doesn't reload anything.
 */
#include "platform/asset_dir.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/data_index.h"

namespace eco {

namespace {

std::string& chosen_dir() {
    static std::string dir;
    return dir;
}

}  // namespace

void set_asset_dir(std::string dir) { chosen_dir() = std::move(dir); }

std::string asset_dir() {
    if (!chosen_dir().empty()) return chosen_dir();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // The second candidate follows any further symbolic links. A folder counts only if it
        // holds catalog.json, so an unrelated assets folder beside the binary is passed over.
        for (fs::path p : {exe.parent_path() / "assets", fs::canonical(exe, ec).parent_path() / "assets"})
            if (fs::exists(p / "catalog.json", ec)) return p.string();
    }
    return "assets";
}

bool read_catalog(const std::string& dir, Catalog& cat, std::string& error) {
    const std::string file = dir + "/catalog.json";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    std::string why;
    // Each check below runs only while ok holds, so why keeps the first complaint.
    bool ok = cat.load(dir, text.str(), why);
    // Every picture the game names has its entry; one deleted would play on as a grey box.
    for (int i = 0; ok && i < SPRITE_COUNT; ++i) {
        if (cat.sprite(i).known) continue;
        why = std::string("sprites.") + sprite_names[i] + ": missing";
        ok = false;
    }
    // The files the catalogue names stay inside the data folder.
    for (std::size_t i = 0; ok && i < cat.fonts().size(); ++i) {
        if (cat.fonts()[i].file.empty() || path_stays_inside(cat.fonts()[i].file)) continue;
        why = "fonts[" + std::to_string(i) + "].file: a file inside the data folder expected";
        ok = false;
    }
    for (std::size_t i = 0; ok && i < cat.pages().size(); ++i) {
        if (path_stays_inside(cat.pages()[i].file)) continue;
        why = "pages[" + std::to_string(i) + "].file: a file inside the data folder expected";
        ok = false;
    }
    // An unopened file was parsed as empty text above, so the parser's complaint is replaced by
    // the real cause.
    if (!in) why = "cannot be read";
    error = ok && in ? std::string() : file + ": " + why;
    return error.empty();
}

const Catalog& load_catalog(std::string* error) {
    static std::once_flag once;
    static std::string load_error;
    // Callers on other threads wait here until the first load is done. The message is kept, so
    // later callers get the same result.
    std::call_once(once, [] { read_catalog(asset_dir(), Catalog::global(), load_error); });
    if (error) *error = load_error;
    return Catalog::global();
}

}  // namespace eco
