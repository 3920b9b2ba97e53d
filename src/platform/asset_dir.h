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
// Reads <asset_dir>/catalog.json into the game's catalogue once, whoever asks first. error: empty,
// or what is wrong, naming the file and the field.
const Catalog& load_catalog(std::string* error = nullptr);
// Reads dir/catalog.json into cat; false with the file and what is wrong in error.
bool read_catalog(const std::string& dir, Catalog& cat, std::string& error);

}  // namespace eco
