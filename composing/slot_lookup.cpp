#include "composing/slot_lookup.hpp"

#include "app/game.hpp"

namespace trivelo {

void slotLookup(Game& game)
{
    double x = game.host.pointerX();
    for (int slot = 1; slot <= lastSlot; ++slot) {
        if (x < 25.0 * slot - 15) {
            game.record.mousepointer = slot;
            return;
        }
    }
}

} // namespace trivelo
