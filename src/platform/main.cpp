/*
 * Parses the command line, locates the data folder and checks the catalog, then hands over to
 * eco::run, whose result becomes the exit code. Bad arguments exit with 2, unusable data with 3.
 */
#include <iostream>

#include <SDL.h>

#include "platform/asset_dir.h"
#include "platform/data_dir.h"
#include "platform/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eco::RunOptions opts;
    std::string error;
    if (!eco::parse_args(args, opts, error)) {
        std::cerr << error << "\n\n" << eco::usage();
        return 2;
    }
    // Help and version skip the data search, so a missing folder cannot stop them.
    if (!opts.help && !opts.version) {
        char* base = SDL_GetBasePath();
        // SDL may return null here; the current folder then stands in.
        const eco::DataDirResult data = eco::find_data_dir(base ? base : ".", ECO_DATA_RELDIR);
        SDL_free(base);
        if (data.dir.empty()) {
            std::cerr << data.error << "\n";
            return 3;
        }
        eco::set_asset_dir(data.dir);
        // A broken picture list would only fail later and less clearly.
        std::string catalog_error;
        eco::load_catalog(&catalog_error);
        if (!catalog_error.empty()) {
            std::cerr << "EcoCaptain cannot use its data: " << catalog_error << "\n";
            return 3;
        }
    }
    return eco::run(opts);
}
