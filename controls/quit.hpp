#pragma once

#include <string_view>

namespace trivelo {
class Game;
// The third quit request: open this address in this window, the program's own.
inline constexpr std::string_view closeAddress = "JavaScript:parent.close()";
inline constexpr std::string_view closeWindow = "_self";
// einde and its button eindeknop: a press and a release on the button quit.
void buildQuitButton(Game& game);
} // namespace trivelo
