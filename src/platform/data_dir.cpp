#include "platform/data_dir.h"

#include <filesystem>
#include <fstream>

namespace eco {
namespace fs = std::filesystem;

namespace {

// Files the index names that are not there (at most a few, for the message), and how many.
std::size_t missing_files(const fs::path& dir, std::string& first) {
    std::ifstream in(dir / kDataIndex);
    std::size_t missing = 0;
    std::string rel;
    std::error_code ec;
    while (std::getline(in, rel)) {
        if (rel.empty()) continue;
        // The index is ours, but a hand-edited one must not make us look outside the folder.
        const fs::path p = fs::path(rel).lexically_normal();
        if (p.is_absolute() || (!p.empty() && *p.begin() == "..")) continue;
        if (!fs::is_regular_file(dir / p, ec)) {
            if (missing == 0) first = rel;
            ++missing;
        }
    }
    return missing;
}

}  // namespace

DataDirResult find_data_dir(const std::string& exe_dir, const std::string& reldir) {
    DataDirResult r;
    const fs::path base(exe_dir);
    std::vector<fs::path> candidates{base / "assets"};
    if (!reldir.empty()) candidates.push_back((base / reldir).lexically_normal());
    std::error_code ec;
    for (const fs::path& c : candidates) {
        r.searched.push_back(c.string());
        if (!fs::is_regular_file(c / kDataIndex, ec)) continue;
        std::string first;
        const std::size_t missing = missing_files(c, first);
        if (missing == 0) {
            r.dir = c.string();
            return r;
        }
        // A data folder with holes is reported as it is: the next candidate would only hide it.
        r.error = "EcoCaptain's data folder " + c.string() + " is incomplete: " + std::to_string(missing) +
                  (missing == 1 ? " file is" : " files are") + " missing, first " + first +
                  ". Reinstall the game or rebuild it.";
        return r;
    }
    r.error = "EcoCaptain cannot find its pictures and sounds. Searched:";
    for (const std::string& s : r.searched) r.error += " " + s;
    r.error += ". Reinstall the game or rebuild it.";
    return r;
}

}  // namespace eco
