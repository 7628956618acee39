// PointerInput: the pointer as every host hands it to the core, whatever its platform.
//
// A host gives points in its window's coordinates (the desktop's window, the page's canvas
// in device pixels) and says whether they lie inside; the letterbox turns them into root
// coordinates, and the core's pointer follows. A press goes to the topmost element under
// it, where and when it happened. Its release goes to the element under the pointer then,
// or to none outside the window. A release whose press was never seen ends nothing and
// reaches no element. A press whose release was lost ends over no element, before the
// next press or as soon as the host finds it lost. The quit button's look follows the
// pointer; the core's own pairing of a press with its release (the quit button's
// presstageeinde) is the core's.
#pragma once

#include "app/game.hpp"
#include "look/letterbox.hpp"
#include "look/quit_button_state.hpp"

namespace trivelo {

class PointerInput {
public:
    // `view`: the host's letterbox, read at each event.
    PointerInput(Game& game, const Letterbox& view) : game_(game), view_(view) {}

    // What an event did, for the host.
    struct Result {
        RootPoint at;
        // The quit button's look changed: the host redraws.
        bool lookChanged = false;
        // An element of the core took the press: it starts no text selection.
        bool taken = false;
        // The event ended a held press.
        bool ended = false;
    };
    Result moved(double x, double y, bool inside);
    Result pressed(double x, double y, bool inside);
    Result released(double x, double y, bool inside);
    // The pointer left the window (at the point given).
    Result left(double x, double y);
    // The window itself says the pointer left, without a point.
    bool left() { return quit_.left(); }

    // A press is held: its release has not come yet.
    bool held() const { return quit_.held(); }
    // While held(): the button's true state as the host can look at it, and whether a
    // release is already on its way to the host. Up on two looks running with none on its
    // way: the release was lost; true then, and the host ends the press (releaseLost()).
    bool buttonSeen(bool down, bool releaseOnItsWay);
    // The press's release will not come: it ends over no element.
    Result releaseLost();

    ButtonLook quitLook() const { return quit_.look(); }

private:
    RootPoint toRoot(double x, double y);
    bool over(RootPoint p, bool inside) const;
    Result end(clips::Clip* target, ButtonLook before);

    Game& game_;
    const Letterbox& view_;
    QuitButtonState quit_;
    int seenUp_ = 0;
};

} // namespace trivelo
