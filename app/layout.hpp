// The screen layout, read from the embedded layout.txt at start-up: every drawn or
// pressed element's rectangle in root coordinates, and the size of the root space.
#pragma once

#include "clips/clip.hpp"
#include "clips/stage.hpp"

#include <string_view>

namespace trivelo {

// Gives each element named in the layout its rectangle, turned into its parent's
// coordinates, and returns the root space. Throws std::runtime_error naming the line
// when the layout is malformed or names an element that does not exist.
clips::Rect applyLayout(clips::Stage& stage, std::string_view text);

} // namespace trivelo
