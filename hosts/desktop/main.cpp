// trivelo: the desktop game. One window, no command line.
#include "hosts/desktop/main_loop.hpp"
#include "hosts/sound/sdl_device.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace {

int cannotOpenWindow()
{
    std::fprintf(stderr, "trivelo: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
}

// Whether WAYLAND_DISPLAY names a socket that is there: a path, or a name in
// XDG_RUNTIME_DIR, as the Wayland client library reads it. Asked without one, that library
// prints complaints of its own before SDL falls back.
bool waylandSocketThere()
{
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return false;
    std::string path = name;
    if (name[0] != '/') {
        const char* dir = SDL_getenv("XDG_RUNTIME_DIR");
        if (!dir || !*dir) return false;
        path = std::string(dir) + "/" + name;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// One and a half times the root space, smaller if the screen is smaller.
void initialSize(int& w, int& h)
{
    w = 810;
    h = 606;
    SDL_Rect usable {};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double fit = std::min({1.0, usable.w * 0.9 / w, usable.h * 0.9 / h});
        w = static_cast<int>(w * fit);
        h = static_cast<int>(h * fit);
    }
}

} // namespace

int main()
{
    // Without a display SDL would quietly pick its offscreen driver and show nothing. The
    // Wayland client library is asked only where its socket is there, so that a missing
    // display gives exactly our line.
    if (!SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, waylandSocketThere() ? "wayland,x11" : "x11");
    // A puzzle is no reason to keep the screen awake or to turn off the compositor.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // We draw into the window's own surface and send only what changed: the static parts
    // are drawn once and a tick redraws little, so a GPU driver would cost far more memory
    // and start-up time than it saves, and its copy of the surface would be sent whole.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // No key is read and no text typed, so the input method's compose table is of no use;
    // Xlib (and xkbcommon on Wayland) would otherwise parse its thousands of lines at every
    // start, which takes longer than drawing the whole first frame.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    // Video alone: the sound device starts audio itself, so a missing sound card does not
    // keep the window from opening.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return cannotOpenWindow();
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "trivelo: cannot start the text renderer: %s\n", TTF_GetError());
        SDL_Quit();
        return 1;
    }
    int w = 0, h = 0;
    initialSize(w, h);
    SDL_Window* window = SDL_CreateWindow("trivelo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        TTF_Quit();
        return cannotOpenWindow();
    }
    SDL_SetWindowMinimumSize(window, 270, 202);
    if (!SDL_GetWindowSurface(window)) {
        SDL_DestroyWindow(window);
        TTF_Quit();
        return cannotOpenWindow();
    }

    int status = 0;
    {
        auto device = trivelo::openSoundDevice();
        status = trivelo::runGame(window, *device);
    }
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return status;
}
