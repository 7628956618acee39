// The styles of the screen's fixed texts.
#pragma once

#include "clips/text_style.hpp"

namespace trivelo {

inline constexpr clips::TextStyle titleStyle {clips::Face::SansBold, 20, 0x000000, true};
inline constexpr clips::TextStyle solvedStyle {clips::Face::SansBold, 20, 0xff0000, false};
inline constexpr clips::TextStyle levelStyle {clips::Face::SansBold, 11, 0x2b2b2b, false};
inline constexpr clips::TextStyle labelStyle {clips::Face::LabelBold, 15, 0x000000, false};

} // namespace trivelo
