// The save loader under random input: libFuzzer where the compiler has it, otherwise a loop that
// mutates the seed corpus. Run through tools/fuzz.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "save_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eco::fuzz::check_save_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

#ifndef ECO_LIBFUZZER
// save_fuzz RUNS CORPUS_DIR [SEED]
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: save_fuzz RUNS CORPUS_DIR [SEED]\n");
        return 2;
    }
    const long runs = std::atol(argv[1]);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(argv[2])) files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same seed picks the same inputs
    std::vector<std::string> seeds;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        seeds.push_back(ss.str());
        eco::fuzz::check_save_text(seeds.back());
    }
    if (seeds.empty()) seeds.emplace_back("{}");
    std::mt19937_64 rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    for (long r = 0; r < runs; ++r) eco::fuzz::check_save_text(eco::fuzz::mutate(seeds, rng));
    std::printf("save_fuzz: %zu seeds and %ld inputs made from them, no fault\n", seeds.size(), runs);
    return 0;
}
#endif
