// KeyFocus: the game played from the keyboard, whatever the host. A host translates its
// key events into Key and hands them here; what a key does is decided once, here.
//
// The focus stops, in Tab order: the palette (Up and Down pick its row), the playing
// half of the highlighted row (only while one is shown), the volume knob and the quit
// button. On the palette and the playing half a column marker runs over slots 2..21
// (Left, Right, Home, End), and Enter or Space is a mouse press at the middle of the
// marked slot on that row, then its release there: the same handlers on the same
// elements at the same place as a click. On the knob, arrows, Page Up/Down, Home and End
// move it as a drag would: a press on it, the pointer moved by that much, a release.
// Enter or Space on the quit button clicks it.
//
// Nothing is shown until a key is used. While a mouse press is held the keys do nothing:
// a key's press and release would cut into it.
#pragma once

#include "app/game.hpp"
#include "hosts/shared/pointer_input.hpp"
#include "look/focus_mark.hpp"
#include "look/root_point.hpp"

namespace trivelo {

enum class Key { Tab, BackTab, Left, Right, Up, Down, PageUp, PageDown, Home, End, Activate };

class KeyFocus {
public:
    enum class Stop { Palette, Playing, Knob, Quit };

    // `wraps`: Tab past the last stop comes back to the first (the desktop). Without it
    // (the page) Tab there is not taken, so that the browser moves on to what follows.
    KeyFocus(Game& game, const PointerInput& pointer, bool wraps) : game_(game), pointer_(pointer), wraps_(wraps) {}

    struct Result {
        // The key was the game's: the host keeps it from doing anything else.
        bool taken = false;
        // What the focus mark shows changed.
        bool markChanged = false;
    };
    Result key(Key k);
    // The focus is put on a stop from outside (the page's browser moved its focus onto
    // the element that stands for it), on row `row` for the palette; it shows from now on.
    // The playing half while no highlighted row is shown stays where the focus was.
    void enter(Stop stop, int row);

    // What the look draws; nothing until a key was used.
    FocusMark mark() const;
    Stop stop() const { return current(); }
    int row() const { return row_; }
    int slot() const { return slot_; }

    // The knob moves by this many units on a Page Up or Page Down, one on an arrow.
    static constexpr double pageStep = 10;

private:
    Stop current() const;
    bool playingShown() const;
    const clips::Clip* focused() const;
    bool moveStop(int by);
    void click(RootPoint at);
    void dragKnob(double by);

    Game& game_;
    const PointerInput& pointer_;
    bool wraps_;
    bool used_ = false;
    Stop stop_ = Stop::Palette;
    int row_ = 1;
    int slot_ = firstSlot;
};

} // namespace trivelo
