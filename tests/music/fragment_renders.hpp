// The eleven renders as the music tests read them, once for the whole test program: fragment
// n at index n, index 0 empty; a render that cannot be read fails the test that asked.
#pragma once

#include "song_mix.hpp"

#include <vector>

namespace trivelo::music {

const std::vector<Frames>& fragmentRenders();

} // namespace trivelo::music
