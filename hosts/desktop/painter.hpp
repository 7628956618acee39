// Painter: filled and outlined shapes in root coordinates, drawn as triangles with
// SDL_RenderGeometry. Every edge gets a one-pixel fringe that fades to transparent, which
// gives smooth rounded corners and circles at any scale without multisampling.
#pragma once

#include "clips/clip.hpp"
#include "look/colour.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace trivelo {

class Painter {
public:
    Painter(SDL_Renderer* renderer, const Letterbox& view) : renderer_(renderer), view_(view) {}

    const Letterbox& view() const { return view_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Convex shapes only; the colour runs from `top` to `bottom` over the shape's height.
    void fillConvex(std::span<const RootPoint> points, Colour top, Colour bottom);
    void fillConvex(std::span<const RootPoint> points, Colour c) { fillConvex(points, c, c); }
    // A shape whose every outline point the centre sees directly (a star, say).
    void fillAround(std::span<const RootPoint> points, RootPoint centre, Colour top, Colour bottom);
    // A line of `width` root units along the points (never thinner than one pixel).
    void stroke(std::span<const RootPoint> points, bool closed, double width, Colour c);

    void fillRoundedRect(const clips::Rect& r, double radius, Colour top, Colour bottom);
    void fillRoundedRect(const clips::Rect& r, double radius, Colour c) { fillRoundedRect(r, radius, c, c); }
    void strokeRoundedRect(const clips::Rect& r, double radius, double width, Colour c);
    void fillCircle(double cx, double cy, double radius, Colour c);
    void strokeCircle(double cx, double cy, double radius, double width, Colour c);
    void line(double x0, double y0, double x1, double y1, double width, Colour c);

    // The outline of a rounded rectangle, and of a circle or arc (angles in radians,
    // clockwise on screen from the +x axis), fine enough for the current scale.
    std::vector<RootPoint> roundedRect(const clips::Rect& r, double radius) const;
    std::vector<RootPoint> arc(double cx, double cy, double radius, double from, double to) const;

private:
    struct Layer {
        float offset; // pixels outward from the outline
        float alpha;  // 0..1
    };
    void band(const std::vector<SDL_FPoint>& pts, bool closed, std::span<const Layer> layers, const Colour* colours);
    void flush();

    SDL_Renderer* renderer_;
    const Letterbox& view_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_FPoint> pixels_, normals_;
};

} // namespace trivelo
