#include "platform/data_dir.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/data_index.h"

namespace eco {
namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    std::string bytes;
    ok = static_cast<bool>(in);
    if (!ok) return bytes;
    bytes.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ok = in.gcount() == static_cast<std::streamsize>(bytes.size());
    return bytes;
}

// What is wrong with the folder c, or "" when every file the index names is there as the build
// made it. Missing files are counted first: a half-copied folder says so.
std::string check_folder(const fs::path& c) {
    const std::string folder = "EcoCaptain's data folder " + c.string();
    const std::string again = ". Reinstall the game or rebuild it.";
    bool ok = false;
    const std::string text = read_all(c / kDataIndex, ok);
    std::vector<DataFile> files;
    std::string why;
    if (!ok || !parse_data_index(text, files, why)) return folder + " has a damaged " + kDataIndex + " (" + why + ")" + again;
    std::size_t missing = 0;
    std::string first;
    std::error_code ec;
    for (const DataFile& f : files) {
        if (fs::is_regular_file(c / f.path, ec)) continue;
        if (missing == 0) first = f.path;
        ++missing;
    }
    if (missing > 0)
        return folder + " is incomplete: " + std::to_string(missing) + (missing == 1 ? " file is" : " files are") +
               " missing, first " + first + again;
    // Hashing every file is most of the start's time: shared out over a few threads, and the
    // first damaged file in index order is the one named.
    std::vector<std::string> whys(files.size());
    auto check = [&](std::size_t i) {
        const DataFile& f = files[i];
        std::error_code e;
        // The size first: a cut file is named without reading it.
        const auto size = fs::file_size(c / f.path, e);
        if (e || size != f.size) {
            whys[i] = e ? "cannot be read" : std::to_string(size) + " bytes, not " + std::to_string(f.size);
            return;
        }
        bool read_ok = false;
        const std::string bytes = read_all(c / f.path, read_ok);
        if (!read_ok) whys[i] = "cannot be read";
        else data_file_matches(f, bytes, whys[i]);
    };
    const std::size_t n = std::min<std::size_t>(4, std::max(1U, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) check(i);
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < n; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!whys[i].empty())
            return folder + " is damaged: " + files[i].path + " is not the file the build made (" + whys[i] + ")" + again;
    return "";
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
        // A data folder with holes or damage is reported as it is: the next candidate would only hide it.
        r.error = check_folder(c);
        if (r.error.empty()) r.dir = c.string();
        return r;
    }
    r.error = "EcoCaptain cannot find its pictures and sounds. Searched:";
    for (const std::string& s : r.searched) r.error += " " + s;
    r.error += ". Reinstall the game or rebuild it.";
    return r;
}

}  // namespace eco
