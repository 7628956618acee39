// The desktop game's loop: ticks from the sound device's clock, mouse events between
// ticks, and a redraw only when something visible changed.
#pragma once

#include "hosts/shared/sound_device.hpp"

#include <SDL.h>

namespace trivelo {

// Runs until the game asks to quit or the window closes; the exit status.
int runGame(SDL_Window* window, SoundDevice& device);

} // namespace trivelo
