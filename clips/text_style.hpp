// The look of a text element: which embedded face, its size and its ink. Each face has
// its own weight (bold, black), so a style names none; an ink names a colour, whose
// shade the look gives (look/colours.hpp), as a face names a font that the host holds.
#pragma once

#include <cstdint>

namespace trivelo::clips {

enum class Face : std::uint8_t {
    SansBold,  // the title, "SOLVED!" and the level display
    LabelBold, // the label characters
    Black,     // the two small "r" of the labels
};

enum class Ink : std::uint8_t { Black, Red, DarkGrey };

struct TextStyle {
    Face face = Face::SansBold;
    double size = 15;
    Ink ink = Ink::Black;
    bool wraps = false;
};

} // namespace trivelo::clips
