// The look's text measures on the page. Widths come from the browser, which draws the
// glyphs; the vertical figures come from the font files themselves, rounded as the
// desktop's font engine rounds them, so that lines and label stacks stand on the same
// pixels in both hosts. Each width is kept: the same few are asked every frame.
#pragma once

#include "look/text_metrics.hpp"

#include <map>
#include <string>
#include <tuple>

namespace trivelo {

class WebMetrics : public TextMetrics {
public:
    bool has(clips::Face face, int pixelSize) override;
    double width(clips::Face face, int pixelSize, std::string_view text) override;
    double lineSkip(clips::Face face, int pixelSize) override;
    double height(clips::Face face, int pixelSize) override;
    double ascent(clips::Face face, int pixelSize) override;

private:
    std::map<std::tuple<clips::Face, int, std::string>, double> widths_;
};

} // namespace trivelo
