#pragma once

namespace trivelo {
class Game;
// fragmentenverbinden: frame P starts the fragment of slot P + 1, if that slot holds one.
void buildSequencer(Game& game);
} // namespace trivelo
