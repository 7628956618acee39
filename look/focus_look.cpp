/*
 * Draws the keyboard's focus mark and adds to a key what that drawing depends on. Both do nothing
 * for a mark that is not shown. A value that drawFocus starts to use must also go into addFocus.
 */
#include "look/focus_look.hpp"

#include "app/slots.hpp"
#include "clips/clip.hpp"
#include "look/colours.hpp"

namespace trivelo {

namespace {

constexpr double ring = 1.6, edge = 0.8, gap = 1.5;

void ringAround(Pen& p, clips::Rect r, double width)
{
    const clips::Rect outer {r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap};
    p.strokeRoundedRect(outer, 3, width, colours::focusRing);
    // Half of each width sets the light line against the ring's inner side: 0.8 + 0.4 = 1.2
    // inwards.
    const double in = width / 2 + edge / 2;
    p.strokeRoundedRect({outer.x + in, outer.y + in, outer.w - 2 * in, outer.h - 2 * in}, 2, edge,
        colours::focusRingEdge);
}

} // namespace

void drawFocus(Pen& p, const FocusMark& mark)
{
    if (!mark.shown()) return;
    // The ring is no element's own look.
    p.element({});
    const clips::Clip& e = *mark.element;
    const clips::Rect box {e.rootX(), e.rootY(), e.width(), e.height()};
    if (!mark.slot) return ringAround(p, box, ring);
    // With a slot, the thin ring marks the whole element and the thick one the slot.
    ringAround(p, box, edge);
    ringAround(p, {slotLeft(mark.slot), box.y, slotWidth, box.h}, ring);
}

void addFocus(KeyHash& h, const FocusMark& mark)
{
    if (!mark.shown()) return;
    const clips::Clip& e = *mark.element;
    for (double v : {e.rootX(), e.rootY(), e.width(), e.height(), static_cast<double>(mark.slot)}) h.add(v);
}

} // namespace trivelo
