#include "platform/real_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace eco {

bool real_window_size(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // SDL has loaded the X library already; taken from there, the game needs no link to it.
    using GetAttributes = int (*)(Display*, ::Window, XWindowAttributes*);
    static const GetAttributes get = [] {
        void* lib = SDL_LoadObject("libX11.so.6");
        return lib ? reinterpret_cast<GetAttributes>(SDL_LoadFunction(lib, "XGetWindowAttributes")) : nullptr;
    }();
    XWindowAttributes a{};
    if (!get || !get(info.info.x11.display, info.info.x11.window, &a)) return false;
    width = a.width;
    height = a.height;
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace eco
