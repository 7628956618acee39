#include "hosts/desktop/button_repair.hpp"

#include <SDL_syswm.h>

namespace trivelo {

namespace {

using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
using Flush = int (*)(Display*);

} // namespace

void repairButtonState(SDL_Window* window)
{
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
    // SDL has loaded Xlib for the window already; it is looked up rather than linked, so
    // that the game needs no X library where it runs on another window system.
    static void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return;
    static auto sendEvent = reinterpret_cast<SendEvent>(SDL_LoadFunction(xlib, "XSendEvent"));
    static auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(xlib, "XFlush"));
    if (!sendEvent || !flush) return;
    XEvent e {};
    e.xbutton.type = ButtonRelease;
    e.xbutton.display = wm.info.x11.display;
    e.xbutton.window = wm.info.x11.window;
    e.xbutton.time = CurrentTime;
    e.xbutton.button = Button1;
    e.xbutton.state = Button1Mask;
    e.xbutton.same_screen = True;
    sendEvent(wm.info.x11.display, wm.info.x11.window, False, ButtonReleaseMask, &e);
    flush(wm.info.x11.display);
}

} // namespace trivelo
