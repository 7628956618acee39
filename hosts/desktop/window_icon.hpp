// The window's icon, built into the program (assets/icon.svg, rendered at build time).
#pragma once

#include <SDL.h>

namespace trivelo {

void setWindowIcon(SDL_Window* window);

}
