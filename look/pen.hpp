// Pen: writes shapes and glyph runs into a draw list, each tagged with the element it
// draws. The look draws with it; it decides nothing about looks itself.
#pragma once

#include "look/draw_list.hpp"

#include <span>

namespace trivelo {

class Pen {
public:
    explicit Pen(DrawList& list) : list_(list) {}

    // The element that the following commands draw.
    void element(std::string_view path) { element_ = path; }

    void fillRect(const clips::Rect& r, Colour top, Colour bottom);
    void fillRect(const clips::Rect& r, Colour c) { fillRect(r, c, c); }
    void fillRoundedRect(const clips::Rect& r, double radius, Colour top, Colour bottom);
    void fillRoundedRect(const clips::Rect& r, double radius, Colour c) { fillRoundedRect(r, radius, c, c); }
    void strokeRoundedRect(const clips::Rect& r, double radius, double width, Colour c);
    void fillCircle(double cx, double cy, double radius, Colour c);
    void strokeCircle(double cx, double cy, double radius, double width, Colour c);
    void strokeArc(double cx, double cy, double radius, double from, double to, double width, Colour c);
    // The inside of a closed outline: a point is inside where a line from it crosses the
    // outline an odd number of times, so a star fills as well as a triangle.
    void fillPolygon(std::span<const RootPoint> points, Colour c);
    void stroke(std::span<const RootPoint> points, bool closed, double width, Colour c);
    void line(double x0, double y0, double x1, double y1, double width, Colour c);
    void glyphs(std::string_view text, clips::Face face, int pixelSize, Colour c, RootPoint topLeft, double ascent);

private:
    DrawCommand& add(Shape shape, bool fill, Colour top, Colour bottom);
    void polygon(std::span<const RootPoint> points, bool fill, bool closed, double width, Colour c);

    DrawList& list_;
    std::string_view element_;
};

} // namespace trivelo
