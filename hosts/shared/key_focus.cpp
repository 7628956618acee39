#include "hosts/shared/key_focus.hpp"

#include "app/slots.hpp"

#include <algorithm>

namespace trivelo {

namespace {

constexpr KeyFocus::Stop stops[] = {KeyFocus::Stop::Palette, KeyFocus::Stop::Playing, KeyFocus::Stop::Knob,
    KeyFocus::Stop::Quit};
constexpr int stopCount = static_cast<int>(std::size(stops));

RootPoint middleOf(const clips::Clip& c)
{
    return {c.rootX() + c.width() / 2, c.rootY() + c.height() / 2};
}

} // namespace

bool KeyFocus::playingShown() const
{
    const int frame = game_.palette.motieven->frame();
    return frame > wit && frame <= motifCount && game_.palette.highlighted[frame]->shown();
}

// The playing half goes with its highlighted row: after an erase the focus that stood
// on it stands on the palette.
KeyFocus::Stop KeyFocus::current() const
{
    return stop_ == Stop::Playing && !playingShown() ? Stop::Palette : stop_;
}

const clips::Clip* KeyFocus::focused() const
{
    switch (current()) {
    case Stop::Palette: return game_.palette.rows[row_];
    case Stop::Playing: return game_.palette.highlighted[game_.palette.motieven->frame()];
    case Stop::Knob: return game_.controls.knop;
    case Stop::Quit: return game_.controls.eindeknop;
    }
    return nullptr;
}

FocusMark KeyFocus::mark() const
{
    if (!used_) return {};
    const Stop s = current();
    return {focused(), s == Stop::Palette || s == Stop::Playing ? slot_ : 0};
}

void KeyFocus::enter(Stop stop, int row)
{
    used_ = true;
    if (stop == Stop::Playing && !playingShown()) return;
    stop_ = stop;
    if (stop == Stop::Palette && row >= 1 && row <= motifCount) row_ = row;
}

// False when the move would leave the stops and they do not wrap.
bool KeyFocus::moveStop(int by)
{
    int at = static_cast<int>(current());
    for (;;) {
        at += by;
        if (at < 0 || at >= stopCount) {
            if (!wraps_) return false;
            at = (at + stopCount) % stopCount;
        }
        if (stops[at] != Stop::Playing || playingShown()) break;
    }
    stop_ = stops[at];
    return true;
}

KeyFocus::Result KeyFocus::key(Key k)
{
    Result r;
    if (pointer_.held()) return r;
    const FocusMark before = mark();
    const bool wasUsed = used_;
    used_ = true;
    const Stop s = current();
    const bool onRow = s == Stop::Palette || s == Stop::Playing;
    r.taken = true;
    switch (k) {
    case Key::Tab:
    case Key::BackTab:
        // The first key only shows where the focus stands.
        if (wasUsed) r.taken = moveStop(k == Key::Tab ? 1 : -1);
        break;
    case Key::Up:
    case Key::Down:
        if (s == Stop::Palette) row_ = std::clamp(row_ + (k == Key::Down ? 1 : -1), 1, motifCount);
        if (s == Stop::Knob) dragKnob(k == Key::Up ? 1 : -1);
        break;
    case Key::Left:
    case Key::Right:
        if (onRow) slot_ = std::clamp(slot_ + (k == Key::Right ? 1 : -1), firstSlot, lastSlot);
        if (s == Stop::Knob) dragKnob(k == Key::Right ? 1 : -1);
        break;
    case Key::PageUp:
    case Key::PageDown:
        if (s == Stop::Knob) dragKnob(k == Key::PageUp ? pageStep : -pageStep);
        break;
    case Key::Home:
    case Key::End:
        if (onRow) slot_ = k == Key::Home ? firstSlot : lastSlot;
        if (s == Stop::Knob) dragKnob((k == Key::End ? 1 : -1) * game_.controls.boundWidth);
        break;
    case Key::Activate:
        if (s == Stop::Palette) {
            // The upper half of the row, which the highlighted row leaves to it.
            const clips::Clip& row = *game_.palette.rows[row_];
            click({slotMiddle(slot_), row.rootY() + row.height() / 4});
        } else if (s == Stop::Playing) {
            click({slotMiddle(slot_), middleOf(*focused()).y});
        } else if (s == Stop::Quit) {
            click(middleOf(*focused()));
        }
        break;
    }
    const FocusMark after = mark();
    r.markChanged = after.element != before.element || after.slot != before.slot;
    return r;
}

// A click as the mouse makes it: the pointer there, a press on the topmost element under
// it, then the release on the element under it then.
void KeyFocus::click(RootPoint at)
{
    clips::Stage& stage = game_.stage;
    stage.pointerMoved(at.x);
    clips::Clip* target = stage.pressTargetAt(at.x, at.y);
    if (!target) return;
    stage.press(*target);
    stage.release(stage.pressTargetAt(at.x, at.y));
}

// The pointer goes only as far as the knob can follow, and the release comes on the knob:
// a pointer carried on past the track's end would be released over whatever lies there
// (the quit button, whose release handler quits after a press on it that was released
// elsewhere).
void KeyFocus::dragKnob(double by)
{
    clips::Stage& stage = game_.stage;
    const Game::Controls& c = game_.controls;
    const RootPoint at = middleOf(*c.knop);
    stage.pointerMoved(at.x);
    clips::Clip* target = stage.pressTargetAt(at.x, at.y);
    if (target != c.knop) return;
    const double moved = std::clamp(c.knop->x() + by, c.trackX, c.trackX + c.boundWidth) - c.knop->x();
    stage.press(*target);
    stage.pointerMoved(at.x + moved);
    stage.release(stage.pressTargetAt(at.x + moved, at.y));
}

} // namespace trivelo
