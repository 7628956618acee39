/*
 * Turns the pointer's x into a slot number by trying the right bounds from slot 1 upward.
 */
#include "composing/slot_lookup.hpp"

#include "app/game.hpp"

namespace trivelo {

void slotLookup(Game& game)
{
    double x = game.stage.pointerX();
    for (int slot = 1; slot <= lastSlot; ++slot) {
        // An x of exactly 10 fails slot 1 and gives slot 2.
        if (x < slotRight(slot)) {
            game.record.mousepointer = slot;
            return;
        }
    }
}

} // namespace trivelo
