// The desktop's keys: SDL's key events as the shared keyboard rules take them
// (hosts/shared/key_focus.hpp). Keys are read by where they lie (SDL_Keycode of the
// layout), so Enter on the keypad is Enter too; a held arrow repeats, a held Enter or
// Space does not press again.
#pragma once

#include "hosts/shared/key_focus.hpp"

#include <SDL.h>

#include <optional>

namespace trivelo {

std::optional<Key> keyOf(const SDL_KeyboardEvent& e);

} // namespace trivelo
