/*
 * Finds the folder with the game's data and loads the catalogue from it. An explicit choice wins
 * over the search beside the binary, and the plain relative folder is the last resort. The load
 * runs once and keeps its error text, so later callers get the first result and a folder set after
 * that changes nothing here.
 */
#include "platform/asset_dir.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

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
    const bool ok = cat.load(dir, text.str(), why);
    if (!in) why = "cannot be read";
    // An unreadable file counts as a failure whatever load returned, and its reason replaces the
    // parser's.
    error = ok && in ? std::string() : file + ": " + why;
    return error.empty();
}

const Catalog& load_catalog(std::string* error) {
    static std::once_flag once;
    static std::string load_error;
    std::call_once(once, [] { read_catalog(asset_dir(), Catalog::global(), load_error); });
    if (error) *error = load_error;
    return Catalog::global();
}

}  // namespace eco
