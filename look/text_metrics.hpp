// What the look needs to know of the embedded faces to place text: each host measures
// with the same font engine that draws its glyphs, so what is selected is what is seen.
// All figures are in output pixels at a face's pixel size.
#pragma once

#include "clips/text_style.hpp"

#include <string_view>

namespace trivelo {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // False when the face cannot be had at that size; its texts are then left out.
    virtual bool has(clips::Face face, int pixelSize) = 0;
    virtual double width(clips::Face face, int pixelSize, std::string_view text) = 0;
    // From one line's top to the next line's top.
    virtual double lineSkip(clips::Face face, int pixelSize) = 0;
    // From a line's top to its bottom, and from its top to the baseline.
    virtual double height(clips::Face face, int pixelSize) = 0;
    virtual double ascent(clips::Face face, int pixelSize) = 0;
};

// The pixel size of a style at an output scale, at least 1.
int pixelSizeOf(const clips::TextStyle& style, double scale);

} // namespace trivelo
