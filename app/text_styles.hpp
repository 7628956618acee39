// The styles of the screen's fixed texts.
#pragma once

#include "clips/text_style.hpp"

namespace trivelo {

inline constexpr clips::TextStyle titleStyle {clips::Face::SansBold, 20, clips::Ink::Black, true};
// The solution check passes this style by address; an inline constexpr variable has static storage
// and is one object across all files that include it.
inline constexpr clips::TextStyle solvedStyle {clips::Face::SansBold, 20, clips::Ink::Red, false};
inline constexpr clips::TextStyle levelStyle {clips::Face::SansBold, 11, clips::Ink::DarkGrey, false};
inline constexpr clips::TextStyle labelStyle {clips::Face::LabelBold, 15, clips::Ink::Black, false};

} // namespace trivelo
