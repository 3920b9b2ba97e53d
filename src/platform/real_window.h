#pragma once
// The window's size as the display system has it, which can differ from SDL's own record: SDL
// takes a fullscreen request as done at once, whether or not the window manager carries it out.
struct SDL_Window;

namespace eco {

// False where the display system cannot be asked (then SDL's record is all there is).
bool real_window_size(SDL_Window* window, int& width, int& height);

}  // namespace eco
