// SDL keeps its own idea of which mouse buttons are held and drops a press of a button
// it takes for held. After a release that the window system lost, that idea is wrong
// until a release reaches SDL, so the player's next real press would never arrive.
#pragma once

#include <SDL.h>

namespace trivelo {

// Hands SDL a release of the left button through the window system, as if the lost one
// had come at last. Only X11 has a way in; elsewhere this does nothing (and where the
// display server has no global button state to look at, no lost release is found).
void repairButtonState(SDL_Window* window);

} // namespace trivelo
