// FocusMark: where the keyboard's focus stands, as the look draws it. The keys' rules
// (hosts/shared/key_focus.hpp) decide where it goes; the look only shows it. A mark that
// is not shown draws nothing and leaves every layer's key as it was, so a player who
// never touches a key sees the screen without it, pixel for pixel.
#pragma once

namespace trivelo {

namespace clips {
class Clip;
}

struct FocusMark {
    // The focused element: a palette row, a highlighted row, `knop` or `eindeknop`.
    const clips::Clip* element = nullptr;
    // On a row, the column marker's slot (2..21); 0 elsewhere.
    int slot = 0;
    bool shown() const { return element != nullptr; }
};

} // namespace trivelo
