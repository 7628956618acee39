/*
 * Hands mouse events to pointer_ first and lets selection_ act on the result. The capture taken on
 * a press is given back in ended(), which a release, a release found lost or a further press can
 * reach.
 */
#include "hosts/desktop/mouse_input.hpp"

#include <SDL.h>

namespace trivelo {

bool MouseInput::moved(int windowX, int windowY)
{
    const PointerInput::Result r = pointer_.moved(windowX, windowY, true);
    bool redraw = r.lookChanged;
    // The drag stands left of ||, so it is applied even when the look has already changed.
    if (selection_.dragging()) redraw = selection_.drag(scene_.layOut(), r.at) || redraw;
    return redraw;
}

bool MouseInput::buttonDown(int windowX, int windowY)
{
    const PointerInput::Result r = pointer_.pressed(windowX, windowY, true);
    // Must come before the capture below: ended() lets the mouse go, which would undo the new
    // press's capture.
    if (r.ended) ended();
    SDL_CaptureMouse(SDL_TRUE);
    bool redraw = selection_.clear() || r.lookChanged;
    // Texts are no elements of the core: a press that no element takes may select.
    if (!r.taken) selection_.begin(scene_.layOut(), r.at);
    return redraw;
}

bool MouseInput::buttonUp(int windowX, int windowY, bool insideWindow)
{
    const PointerInput::Result r = pointer_.released(windowX, windowY, insideWindow);
    if (r.ended) ended();
    return r.lookChanged;
}

bool MouseInput::buttonSeen(bool down, bool releaseQueued)
{
    if (!pointer_.buttonSeen(down, releaseQueued)) return false;
    pointer_.releaseLost();
    ended();
    return true;
}

void MouseInput::ended()
{
    SDL_CaptureMouse(SDL_FALSE);
    if (auto text = selection_.finish(scene_.layOut())) SDL_SetClipboardText(text->c_str());
}

} // namespace trivelo
