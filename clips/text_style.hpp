// The look of a text element: which embedded face, its size and colour. Each face has
// its own weight (bold, black), so a style names none.
#pragma once

#include <cstdint>

namespace trivelo::clips {

enum class Face : std::uint8_t {
    SansBold,  // the title, "SOLVED!" and the level display
    LabelBold, // the label characters
    Black,     // the two small "r" of the labels
};

struct TextStyle {
    Face face = Face::SansBold;
    double size = 15;
    std::uint32_t rgb = 0x000000;
    bool wraps = false;
};

} // namespace trivelo::clips
