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
    bool before = overQuit_;
    overQuit_ = inside && game_.stage.pressTargetAt(p.x, p.y) == game_.controls.eindeknop;
    return overQuit_ != before;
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
    held_ = true;
    bool redraw = updateHover(p, true);
    clips::Clip* target = game_.stage.pressTargetAt(p.x, p.y);
    quitHeld_ = target && target == game_.controls.eindeknop;
    if (target) {
        redraw = selection_.clear() || redraw;
        game_.stage.press(*target);
    } else {
        // Texts are no elements of the core: a press that no element takes may select.
        redraw = selection_.clear() || redraw;
        selection_.begin(scene_.layOut(), p);
    }
    return redraw || quitHeld_;
}

bool MouseInput::buttonUp(int windowX, int windowY, bool insideWindow)
{
    RootPoint p = pointerTo(windowX, windowY);
    SDL_CaptureMouse(SDL_FALSE);
    bool wasQuitHeld = quitHeld_;
    held_ = quitHeld_ = false;
    clips::Clip* target = insideWindow ? game_.stage.pressTargetAt(p.x, p.y) : nullptr;
    game_.stage.release(target);
    if (auto text = selection_.finish(scene_.layOut())) SDL_SetClipboardText(text->c_str());
    return updateHover(p, insideWindow) || wasQuitHeld;
}

bool MouseInput::left()
{
    if (held_ || !overQuit_) return false;
    overQuit_ = false;
    return true;
}

ButtonLook MouseInput::quitLook() const
{
    if (!overQuit_) return ButtonLook::Rest;
    if (quitHeld_) return ButtonLook::Pressed;
    return held_ ? ButtonLook::Rest : ButtonLook::Hover;
}

} // namespace trivelo
