// The slot lookup: which slot the pointer's x names at a palette press.
#pragma once

#include "app/slots.hpp"

namespace trivelo {

class Game;

// The slot whose right bound the pointer's x lies first below (bounds 10, 35, ..., 510),
// written to mousepointer. From x 510 on no slot matches and mousepointer keeps its value.
void slotLookup(Game& game);

} // namespace trivelo
