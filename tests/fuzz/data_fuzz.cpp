// The data-file checks under random input: fonts, sounds.json, voice.json and picture headers.
// libFuzzer where the compiler has it (the kind from ECO_FUZZ_KIND), otherwise a loop that mutates
// the build's own files. Run through tools/fuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "data_check.h"

namespace {
eco::fuzz::DataKind kind_from_env() {
    eco::fuzz::DataKind k = eco::fuzz::DataKind::Font;
    const char* e = std::getenv("ECO_FUZZ_KIND");
    if (e && !eco::fuzz::data_kind(e, k)) {
        std::fprintf(stderr, "ECO_FUZZ_KIND: font, sounds, voice or picture\n");
        std::exit(2);
    }
    return k;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const eco::fuzz::DataKind kind = kind_from_env();
    eco::fuzz::check_data(kind, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

#ifndef ECO_LIBFUZZER
// data_fuzz KIND RUNS [SEED]
int main(int argc, char** argv) {
    eco::fuzz::DataKind kind;
    if (argc < 3 || !eco::fuzz::data_kind(argv[1], kind)) {
        std::fprintf(stderr, "usage: data_fuzz font|sounds|voice|picture RUNS [SEED]\n");
        return 2;
    }
    const long runs = std::atol(argv[2]);
    const auto& seeds = eco::fuzz::data_seeds(kind).bytes;
    for (const auto& s : seeds) eco::fuzz::check_data(kind, s);
    std::mt19937_64 rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    for (long r = 0; r < runs; ++r) eco::fuzz::check_data(kind, eco::fuzz::mutate_data(seeds, rng));
    std::printf("data_fuzz %s: %zu seeds and %ld inputs made from them, no fault\n", argv[1], seeds.size(), runs);
    return 0;
}
#endif
