#include <iostream>

#include "platform/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eco::RunOptions opts;
    std::string error;
    if (!eco::parse_args(args, opts, error)) {
        std::cerr << error << "\n\n" << eco::usage();
        return 2;
    }
    return eco::run(opts);
}
