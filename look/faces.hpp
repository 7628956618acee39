// The embedded font file of each face (assets/fonts): the desktop opens these files, the
// page loads its web fonts made from them.
#pragma once

#include "clips/text_style.hpp"

#include <string_view>

namespace trivelo {

inline constexpr int faceCount = 3;

constexpr std::string_view faceFile(clips::Face face)
{
    switch (face) {
    case clips::Face::SansBold: return "LiberationSans-Bold.ttf";
    case clips::Face::LabelBold: return "Carlito-Bold.ttf";
    case clips::Face::Black: return "Inter-Black.otf";
    }
    return "LiberationSans-Bold.ttf";
}

} // namespace trivelo
