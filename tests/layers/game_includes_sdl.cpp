// Compiled as game code by the layer test, which expects the build to refuse it.
#include <SDL2/SDL.h>

int eco_probe() { return SDL_GetTicks() > 0 ? 1 : 0; }
