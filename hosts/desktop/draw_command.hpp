// One command of the draw list, rendered through a painter: shapes as the painter draws
// them, glyph runs as the text cache's images at whole output pixels.
#pragma once

#include "hosts/desktop/painter.hpp"
#include "hosts/desktop/text_cache.hpp"
#include "look/draw_list.hpp"

namespace trivelo {

void drawCommand(Painter& p, TextCache& texts, const DrawList& list, const DrawCommand& c);

} // namespace trivelo
