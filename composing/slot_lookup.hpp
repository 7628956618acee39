#pragma once

namespace trivelo {

class Game;

// The slot whose bound the pointer's x lies first below (bounds 10, 35, ..., 510, each
// belonging to the slot on its right), written to mousepointer. From x 510 on no slot
// matches and mousepointer keeps its value.
void slotLookup(Game& game);

} // namespace trivelo
