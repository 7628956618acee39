#pragma once

namespace trivelo {
class Game;
// einde and its button eindeknop: a press and a release on the button quit.
void buildQuitButton(Game& game);
} // namespace trivelo
