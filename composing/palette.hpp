#pragma once

namespace trivelo {
class Game;
// motieven: the twelve motif rows, the eleven highlighted rows and the writer clips.
void buildPalette(Game& game);
} // namespace trivelo
