// Where the characters of every shown text stand, in root coordinates, at the current
// output scale. Drawing and text selection both use it, so that what is selected is
// exactly what is seen.
#pragma once

#include "app/game.hpp"
#include "look/letterbox.hpp"
#include "look/text_metrics.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace trivelo {

// One character, or one text object of a label stack.
struct TextCell {
    std::size_t begin = 0, end = 0; // bytes of the block's text
    clips::Rect area;
};

// One line of one style, drawn as one glyph run.
struct TextRun {
    std::string text;
    const clips::TextStyle* style = nullptr;
    int pixelSize = 0;
    RootPoint origin; // the line's top left
    double ascent = 0; // root units from the top to the baseline
};

// A text that is selected as a whole: a text element, or the character stack of a label.
struct TextBlock {
    const clips::Clip* element = nullptr;
    std::string text;
    std::vector<TextCell> cells;
    std::vector<TextRun> runs;
    clips::Rect area;  // where a press starts selecting it
    bool vertical = false;

    // The cell boundary (0..cells.size()) nearest to a point.
    std::size_t boundaryAt(RootPoint p) const;
    std::string textOf(std::size_t fromCell, std::size_t toCell) const;
};

// The texts that are shown now, in drawing order.
std::vector<TextBlock> layOutTexts(const Game& game, TextMetrics& metrics, const Letterbox& view);
// Changes whenever layOutTexts would lay the texts out otherwise: a text, its box,
// whether it is shown, or the output's scale and place.
std::uint64_t textsKey(const Game& game, const Letterbox& view);

} // namespace trivelo
