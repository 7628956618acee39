#pragma once

namespace trivelo {
class Game;
// tekstframes and the twenty label clips tekstframe2 .. tekstframe21 with their texts.
void buildLabels(Game& game);
} // namespace trivelo
