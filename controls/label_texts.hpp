// The label texts, read from the embedded labels.txt at start-up.
#pragma once

#include "app/motifs.hpp"
#include "clips/text_style.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace trivelo {

struct LabelText {
    int slot;
    int firstFrame, lastFrame;
    char character;
    clips::TextStyle style;
};

// Every text object of every label, in slot order and, per slot, in creation order.
// Throws std::runtime_error naming the line when the text is malformed.
std::vector<LabelText> parseLabelTexts(std::string_view text);

} // namespace trivelo
