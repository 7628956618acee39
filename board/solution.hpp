#pragma once

namespace trivelo {
class Game;
// solved: shows "SOLVED!" while the arrangement equals the target.
void buildSolutionCheck(Game& game);
} // namespace trivelo
