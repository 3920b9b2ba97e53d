#pragma once
// Where the game's pictures, sounds and fonts are. The build folder keeps them in assets/ beside
// the binary; an installed game keeps them in a data folder found relative to the binary, so a
// package works under any prefix and in a moved folder.
#include <string>
#include <vector>

namespace eco {

// The list of every data file the build made, with its size and SHA-256 (data_index.h); a folder
// without it is not a data folder, and one whose files differ from it is refused.
inline constexpr const char* kDataIndex = "index.txt";

struct DataDirResult {
    std::string dir;                    // empty when no usable folder was found
    std::vector<std::string> searched;  // every folder looked at, in order
    std::string error;                  // one line for the player, empty on success
};

// exe_dir: the folder of the running binary. reldir: the data folder relative to it as installed.
DataDirResult find_data_dir(const std::string& exe_dir, const std::string& reldir);

}  // namespace eco
