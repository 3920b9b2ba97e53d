#pragma once
// The data folder is the platform's choice alone; the game only ever sees the catalogue text.
#include <string>

#include "core/catalog.h"

namespace eco {

// The desktop's choice, found from the binary's own place (SDL_GetBasePath); set before loading.
void set_asset_dir(std::string dir);
// The choice if one was made, else assets/ beside the running binary (the build's own layout),
// else ./assets.
std::string asset_dir();
// Reads <asset_dir>/catalog.json into the game's catalogue once, whoever asks first.
const Catalog& load_catalog(std::string* error = nullptr);

}  // namespace eco
