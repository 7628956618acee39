// Where the commands of a draw list may touch, in root units and in pixels: what a
// layer's strips skip and what a present sends. A text's area is that of its rendered
// image, so the text cache renders it on the way.
#pragma once

#include "hosts/desktop/text_cache.hpp"
#include "look/draw_list.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace trivelo {

// A command's pixels reach this far beyond its root area on each side: the fading edge,
// and lines kept at least a pixel wide.
inline constexpr int edgePixels = 2;

struct RootBox {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;

    bool empty() const { return x0 > x1; }
    void take(double ax, double ay, double bx, double by)
    {
        x0 = std::min(x0, ax);
        y0 = std::min(y0, ay);
        x1 = std::max(x1, bx);
        y1 = std::max(y1, by);
    }
};

// The root area that one command may touch; empty if none (a text that renders to nothing).
RootBox commandBounds(const DrawList& list, const DrawCommand& c, TextCache& texts, double scale);
// The same for each of the commands from..to, in `boxes` (what it held goes): found once
// for all that a layer's drawing asks of them.
void commandBoxes(const DrawList& list, std::size_t from, std::size_t to, TextCache& texts, double scale,
    std::vector<RootBox>& boxes);
// The pixels of `view` that commands within a root area may touch; none for an empty one.
SDL_Rect pixelsOf(const RootBox& b, const Letterbox& view);
// The same over the commands from..to, and whether any of them is a text.
RootBox rangeBounds(const DrawList& list, std::size_t from, std::size_t to, TextCache& texts, double scale, bool& glyphs);

} // namespace trivelo
