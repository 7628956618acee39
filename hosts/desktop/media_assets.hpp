// The desktop host's own embedded files (cmake: trivelo_media_assets): the fonts and the window's icon.
#pragma once

#include "assets/embedded.hpp"

namespace trivelo::assets::media {
std::span<const unsigned char> find(std::string_view name);
}
