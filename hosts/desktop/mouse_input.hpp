// The mouse, turned into the core's press, release and pointer moves, plus the host's
// own reactions to it: the quit button's looks and text selection.
//
// Window coordinates go to root coordinates through the scene's letterbox. A release
// goes to the element under the pointer, or to none when the pointer left the window
// (the mouse is captured while a button is held, so that release still arrives).
//
// A press acts where and when it happened. When the window system loses a release, the
// press ends over no element before the next press, or as soon as the button is seen up
// with no release on its way; the loop then puts SDL's idea of the button right, so that
// the next real press arrives as one. A release whose press was never seen ends nothing:
// it is not the core's. The core's own pairing of a press with its release (the quit
// button's presstageeinde) is left as it is.
#pragma once

#include "app/game.hpp"
#include "hosts/desktop/scene.hpp"
#include "look/quit_button_state.hpp"
#include "look/text_selection.hpp"

namespace trivelo {

class MouseInput {
public:
    MouseInput(Game& game, Scene& scene) : game_(game), scene_(scene) {}

    // Each returns true when the host's own looks changed and the window must be redrawn.
    bool moved(int windowX, int windowY);
    bool buttonDown(int windowX, int windowY);
    bool buttonUp(int windowX, int windowY, bool insideWindow);
    bool left() { return quit_.left(); }
    // While held(): the button's true state, looked at by the loop, and whether a release
    // is already queued. Up twice running with none queued: the release was lost, and the
    // press has ended; true then.
    bool held() const { return quit_.held(); }
    bool buttonSeen(bool down, bool releaseQueued);

    ButtonLook quitLook() const { return quit_.look(); }
    const TextSelection& selection() const { return selection_; }
    // After the stage changed: a selected text that changed is no longer selected.
    bool revalidateSelection() { return selection_.revalidate(scene_.layOut()); }

private:
    RootPoint pointerTo(int windowX, int windowY);
    bool updateHover(RootPoint p, bool inside);
    bool release(clips::Clip* target);

    Game& game_;
    Scene& scene_;
    TextSelection selection_;
    QuitButtonState quit_;
    int seenUp_ = 0;
};

} // namespace trivelo
