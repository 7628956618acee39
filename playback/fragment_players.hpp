#pragma once

namespace trivelo {
class Game;
// fragm and its eleven fragment players.
void buildFragmentPlayers(Game& game);
} // namespace trivelo
