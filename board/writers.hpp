#pragma once

namespace trivelo {
class Game;
// blokjes and the twelve writer clips inside it; frame P of writer K puts motif K into slot P.
void buildWriters(Game& game);
} // namespace trivelo
