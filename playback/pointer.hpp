#pragma once

namespace trivelo {
class Game;
// aanwijzen, the position pointer, and aanwijs, its animation and replay button.
void buildPointer(Game& game);
} // namespace trivelo
