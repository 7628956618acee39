// The slots as places on the screen and as values of the record: where each slot's
// column lies in root x, and which slot a variable names. The palette's slot lookup,
// the pointer, the sequencer and the look all read them here.
#pragma once

#include "app/motifs.hpp"
#include "app/record.hpp"

namespace trivelo {

// Slot P's column runs from root x 25P-40 up to 25P-15: slot 1 is the strip left of the
// grid, slot 2 begins at x 10 and slot 21 ends at x 510.
inline constexpr double slotWidth = 25;
constexpr double slotLeft(int slot) { return slotWidth * slot - 40; }
constexpr double slotRight(int slot) { return slotLeft(slot) + slotWidth; }
constexpr double slotMiddle(int slot) { return slotLeft(slot) + slotWidth / 2; }

// The slot that songpositie names, 1..21; 0 when it is unset or names none (a fraction,
// a number out of range).
constexpr int slotNamedBy(const Number& position)
{
    for (int slot = 1; slot <= lastSlot; ++slot)
        if (position == slot) return slot;
    return 0;
}

} // namespace trivelo
