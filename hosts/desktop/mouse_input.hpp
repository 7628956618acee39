// The desktop's mouse: SDL's button and motion events handed to the shared pointer rules
// (hosts/shared/pointer_input.hpp), plus what only the window does with them: the mouse
// captured while a button is held, so that a release outside the window still arrives,
// and the selection of texts, which go to the clipboard.
#pragma once

#include "app/game.hpp"
#include "hosts/desktop/scene.hpp"
#include "hosts/shared/pointer_input.hpp"
#include "look/text_selection.hpp"

namespace trivelo {

class MouseInput {
public:
    MouseInput(Game& game, Scene& scene) : scene_(scene), pointer_(game, scene.view()) {}

    // Each returns true when the host's own looks changed and the window must be redrawn.
    bool moved(int windowX, int windowY);
    bool buttonDown(int windowX, int windowY);
    bool buttonUp(int windowX, int windowY, bool insideWindow);
    bool left() { return pointer_.left(); }
    // While held(): the button's true state, looked at by the loop, and whether a release
    // is already queued. True when the release was found lost and the press has ended.
    bool held() const { return pointer_.held(); }
    bool buttonSeen(bool down, bool releaseQueued);

    ButtonLook quitLook() const { return pointer_.quitLook(); }
    const PointerInput& pointer() const { return pointer_; }
    const TextSelection& selection() const { return selection_; }
    // After the stage changed: a selected text that changed is no longer selected.
    bool revalidateSelection() { return selection_.revalidate(scene_.layOut()); }

private:
    // A held press has ended: the window lets the mouse go, and a selection is copied.
    void ended();

    Scene& scene_;
    PointerInput pointer_;
    TextSelection selection_;
};

} // namespace trivelo
