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
    // The last press's release never came: it ends over no element first.
    bool redraw = held() && release(nullptr);
    RootPoint p = pointerTo(windowX, windowY);
    SDL_CaptureMouse(SDL_TRUE);
    seenUp_ = 0;
    redraw = updateHover(p, true) || redraw;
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
    // A release whose press was never seen (the press already ended as lost, say) ends
    // nothing and reaches no element.
    const bool redraw = held() && release(insideWindow ? game_.stage.pressTargetAt(p.x, p.y) : nullptr);
    return updateHover(p, insideWindow) || redraw;
}

bool MouseInput::release(clips::Clip* target)
{
    SDL_CaptureMouse(SDL_FALSE);
    const bool wasQuitHeld = quit_.release();
    game_.stage.release(target);
    if (auto text = selection_.finish(scene_.layOut())) SDL_SetClipboardText(text->c_str());
    return wasQuitHeld;
}

bool MouseInput::buttonSeen(bool down, bool releaseQueued)
{
    if (!held()) return false;
    // Up on one look may be a release still on its way to the queue; up on two looks
    // running, with none queued, is a release that will not come.
    seenUp_ = down || releaseQueued ? 0 : seenUp_ + 1;
    if (seenUp_ < 2) return false;
    release(nullptr);
    return true;
}

} // namespace trivelo
