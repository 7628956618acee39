// Painter: filled and outlined shapes in root coordinates, written into a surface by the
// raster (smooth edges at any scale). Its buffers are kept from shape to shape, so a
// painter that lives as long as its window allocates nothing once warmed up.
#pragma once

#include "clips/clip.hpp"
#include "hosts/desktop/raster.hpp"
#include "look/colour.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <span>
#include <vector>

namespace trivelo {

class Painter {
public:
    explicit Painter(const Letterbox& view) : view_(view) {}
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    const Letterbox& view() const { return view_; }
    // Later shapes go into `surface`, within `clip` (its pixels), moved by (dx, dy)
    // pixels from where the view puts them; `clear` as the raster takes it.
    void target(SDL_Surface* surface, const SDL_Rect& clip, double dx = 0, double dy = 0, bool clear = false)
    {
        raster_.target(surface, clip, clear);
        dx_ = dx;
        dy_ = dy;
    }
    Raster& raster() { return raster_; }

    // The inside of a closed outline, as the raster takes it (by crossings: a star fills
    // as well as a triangle); the colour runs from `top` to `bottom` over its height.
    void fill(std::span<const RootPoint> points, Colour top, Colour bottom);
    void fill(std::span<const RootPoint> points, Colour c) { fill(points, c, c); }
    // A line of `width` root units along the points (never thinner than one pixel).
    void stroke(std::span<const RootPoint> points, bool closed, double width, Colour c);

    void fillRoundedRect(const clips::Rect& r, double radius, Colour top, Colour bottom);
    void strokeRoundedRect(const clips::Rect& r, double radius, double width, Colour c);
    void fillCircle(double cx, double cy, double radius, Colour c);
    void strokeCircle(double cx, double cy, double radius, double width, Colour c);

    // The outline of a rounded rectangle, and of a circle or arc (angles in radians,
    // clockwise on screen from the +x axis), fine enough for the current scale. Valid
    // until the next call of either.
    std::span<const RootPoint> roundedRect(const clips::Rect& r, double radius);
    std::span<const RootPoint> arc(double cx, double cy, double radius, double from, double to);

private:
    void appendArc(double cx, double cy, double radius, double from, double to);
    std::span<const SDL_FPoint> toPixels(std::span<const RootPoint> points);

    double pixelX(double x) const { return view_.pixelX(x) + dx_; }
    double pixelY(double y) const { return view_.pixelY(y) + dy_; }

    const Letterbox& view_;
    double dx_ = 0, dy_ = 0;
    Raster raster_;
    std::vector<RootPoint> outline_;
    std::vector<SDL_FPoint> pixels_;
};

} // namespace trivelo
