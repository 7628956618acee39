#include "hosts/desktop/mouse_input.hpp"

#include <SDL.h>

namespace trivelo {

RootPoint MouseInput::pointerTo(int windowX, int windowY)
{
    RootPoint p = scene_.view().fromWindow(windowX, windowY);
    game_.stage.pointerMoved(p.x);
    return p;
}

bool MouseInput::updateHover(RootPoint p, bool inside)
{
    return quit_.pointerOver(inside && game_.stage.pressTargetAt(p.x, p.y) == game_.controls.eindeknop);
}

bool MouseInput::moved(int windowX, int windowY)
{
    RootPoint p = pointerTo(windowX, windowY);
    bool redraw = updateHover(p, true);
    if (selection_.dragging()) redraw = selection_.drag(scene_.layOut(), p) || redraw;
    return redraw;
}

bool MouseInput::buttonDown(int windowX, int windowY)
{
    RootPoint p = pointerTo(windowX, windowY);
    SDL_CaptureMouse(SDL_TRUE);
    bool redraw = updateHover(p, true);
    clips::Clip* target = game_.stage.pressTargetAt(p.x, p.y);
    quit_.press(target && target == game_.controls.eindeknop);
    if (target) {
        redraw = selection_.clear() || redraw;
        game_.stage.press(*target);
    } else {
        // Texts are no elements of the core: a press that no element takes may select.
        redraw = selection_.clear() || redraw;
        selection_.begin(scene_.layOut(), p);
    }
    return redraw || quit_.quitHeld();
}

bool MouseInput::buttonUp(int windowX, int windowY, bool insideWindow)
{
    RootPoint p = pointerTo(windowX, windowY);
    SDL_CaptureMouse(SDL_FALSE);
    const bool wasQuitHeld = quit_.release();
    clips::Clip* target = insideWindow ? game_.stage.pressTargetAt(p.x, p.y) : nullptr;
    game_.stage.release(target);
    if (auto text = selection_.finish(scene_.layOut())) SDL_SetClipboardText(text->c_str());
    return updateHover(p, insideWindow) || wasQuitHeld;
}

} // namespace trivelo
