/*
 * Works out the root-unit box that each draw command may touch and turns such boxes into pixel
 * rectangles. Both rangeBounds, which merges the boxes, and commandBoxes, which keeps them apart,
 * go through commandBounds, so they agree on every shape.
 */
#include "hosts/desktop/command_bounds.hpp"

#include <cmath>

namespace trivelo {

RootBox commandBounds(const DrawList& list, const DrawCommand& c, TextCache& texts, double scale)
{
    RootBox b;
    // A stroke lies half on each side of its outline: a width of 6 widens the box by 3 all round.
    const double w = c.fill ? 0 : c.width / 2;
    switch (c.shape) {
    case Shape::Rect:
    case Shape::RoundedRect: b.take(c.rect.x - w, c.rect.y - w, c.rect.x + c.rect.w + w, c.rect.y + c.rect.h + w); break;
    case Shape::Circle:
    // An arc takes its whole circle's box, whatever its angles: perhaps too large, never too
    // small.
    case Shape::Arc:
        b.take(c.centre.x - c.radius - w, c.centre.y - c.radius - w, c.centre.x + c.radius + w, c.centre.y + c.radius + w);
        break;
    case Shape::Polygon:
        for (std::uint32_t k = 0; k < c.count; ++k) {
            const RootPoint& p = list.pointsOf(c)[k];
            b.take(p.x - w, p.y - w, p.x + w, p.y + w);
        }
        break;
    case Shape::Glyphs:
        // The image is measured in pixels, so 90 pixels at scale 1.5 are 60 root units.
        if (SDL_Surface* image = texts.get(list.textOf(c), c.face, c.top, c.pixelSize))
            b.take(c.centre.x, c.centre.y, c.centre.x + image->w / scale, c.centre.y + image->h / scale);
        break;
    }
    return b;
}

SDL_Rect pixelsOf(const RootBox& b, const Letterbox& view)
{
    // An empty box still holds 1e300, which must not reach the casts to int.
    if (b.empty()) return {0, 0, 0, 0};
    // Rounded outwards: edges at 10.4 and 20.2 give left 8 and width 15.
    const int left = static_cast<int>(std::floor(view.pixelX(b.x0))) - edgePixels;
    const int upper = static_cast<int>(std::floor(view.pixelY(b.y0))) - edgePixels;
    return {left, upper, static_cast<int>(std::ceil(view.pixelX(b.x1))) + edgePixels - left,
        static_cast<int>(std::ceil(view.pixelY(b.y1))) + edgePixels - upper};
}

void commandBoxes(const DrawList& list, std::size_t from, std::size_t to, TextCache& texts, double scale,
    std::vector<RootBox>& boxes)
{
    // From here boxes[k] belongs to command from + k, so empty boxes are kept too.
    boxes.clear();
    for (std::size_t i = from; i < to && i < list.commands.size(); ++i)
        boxes.push_back(commandBounds(list, list.commands[i], texts, scale));
}

RootBox rangeBounds(const DrawList& list, std::size_t from, std::size_t to, TextCache& texts, double scale, bool& glyphs)
{
    RootBox all;
    glyphs = false;
    for (std::size_t i = from; i < to && i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        glyphs = glyphs || c.shape == Shape::Glyphs;
        const RootBox b = commandBounds(list, c, texts, scale);
        if (!b.empty()) all.take(b.x0, b.y0, b.x1, b.y1);
    }
    return all;
}

} // namespace trivelo
