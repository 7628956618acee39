// The quit button's three looks and which one the pointer asks for: at rest, under the
// pointer, or pressed while a press that began on it is held over it. Every host feeds
// it the same pointer events, so the button behaves alike in the window and the page.
#pragma once

namespace trivelo {

enum class ButtonLook { Rest, Hover, Pressed };

class QuitButtonState {
public:
    // Whether the pointer is over the button now; true when the look changed.
    bool pointerOver(bool over)
    {
        const bool was = over_;
        over_ = over;
        return was != over_;
    }
    void press(bool onButton)
    {
        held_ = true;
        quitHeld_ = onButton;
    }
    // True when a press on the button ends, which changes its look.
    bool release()
    {
        const bool was = quitHeld_;
        held_ = quitHeld_ = false;
        return was;
    }
    // The pointer left the window: no longer under it, unless a press is held.
    bool left()
    {
        if (held_ || !over_) return false;
        over_ = false;
        return true;
    }

    ButtonLook look() const
    {
        if (!over_) return ButtonLook::Rest;
        if (quitHeld_) return ButtonLook::Pressed;
        return held_ ? ButtonLook::Rest : ButtonLook::Hover;
    }
    bool quitHeld() const { return quitHeld_; }
    // A press is held: its release has not come yet.
    bool held() const { return held_; }

private:
    bool held_ = false, quitHeld_ = false, over_ = false;
};

} // namespace trivelo
