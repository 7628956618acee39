#pragma once

namespace trivelo {
class Game;
// slider with knop, balk and textInput.displaylevel, and the root clip's volume step.
void buildVolumeControl(Game& game);
} // namespace trivelo
