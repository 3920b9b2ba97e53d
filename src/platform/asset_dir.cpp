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

const Catalog& load_catalog(std::string* error) {
    static std::once_flag once;
    static std::string load_error;
    std::call_once(once, [] {
        const std::string dir = asset_dir();
        std::ifstream in(dir + "/catalog.json", std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        Catalog::global().load(dir, text.str(), load_error);
        if (!in) load_error = "asset catalog not found in " + dir;
    });
    if (error) *error = load_error;
    return Catalog::global();
}

}  // namespace eco
