/*
 * Draws one command by its shape: outlines go to the painter in root units, text to its raster in
 * pixels. Text is asked of the cache with the same arguments as in commandBounds, so the image
 * drawn is the one measured.
 */
#include "hosts/desktop/draw_command.hpp"

#include <cmath>

namespace trivelo {

void drawCommand(Painter& p, TextCache& texts, const DrawList& list, const DrawCommand& c)
{
    switch (c.shape) {
    case Shape::Rect: {
        const clips::Rect& r = c.rect;
        // The corners run round the outline in order; a Rect is filled whatever c.fill says.
        const RootPoint pts[] {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        p.fill(pts, c.top, c.bottom);
        break;
    }
    case Shape::RoundedRect:
        if (c.fill)
            p.fillRoundedRect(c.rect, c.radius, c.top, c.bottom);
        else
            p.strokeRoundedRect(c.rect, c.radius, c.width, c.top);
        break;
    case Shape::Circle:
        if (c.fill)
            p.fillCircle(c.centre.x, c.centre.y, c.radius, c.top);
        else
            p.strokeCircle(c.centre.x, c.centre.y, c.radius, c.width, c.top);
        break;
    // Stroked as an open line, so its ends are not joined.
    case Shape::Arc: p.stroke(p.arc(c.centre.x, c.centre.y, c.radius, c.from, c.to), false, c.width, c.top); break;
    case Shape::Polygon: {
        std::span<const RootPoint> pts(list.pointsOf(c), c.count);
        if (c.fill)
            p.fill(pts, c.top, c.bottom);
        else
            p.stroke(pts, c.closed, c.width, c.top);
        break;
    }
    case Shape::Glyphs: {
        SDL_Surface* image = texts.get(list.textOf(c), c.face, c.top, c.pixelSize);
        if (!image) break;
        // Rounded to whole pixels, so the image is not resampled: 12.6 becomes 13.
        p.raster().image(image, static_cast<int>(std::lround(p.view().pixelX(c.centre.x))),
            static_cast<int>(std::lround(p.view().pixelY(c.centre.y))));
        break;
    }
    }
}

} // namespace trivelo
