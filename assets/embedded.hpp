// Files built into the binary (cmake/embed.cmake), found by file name. Each group is one
// set of files: `core` holds what the puzzle's logic needs (layout, label texts), the
// desktop host adds its own groups for pictures, fonts and sounds.
#pragma once

#include <span>
#include <string_view>

namespace trivelo::assets {

// An empty span when the group holds no such file.
namespace core {
std::span<const unsigned char> find(std::string_view name);
}

inline std::string_view text(std::span<const unsigned char> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace trivelo::assets
