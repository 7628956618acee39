/*
 * Turns each drawing call into one command appended to the draw list, so the order of calls is the
 * order of the commands. Simple shapes carry their figures in the command itself. Outlines and
 * glyph runs put their points or bytes at the end of an array that the whole list shares, and the
 * command keeps only the range. Those ranges count from the start of the arrays, so commands,
 * points and text have to be cleared together.
 */
#include "look/pen.hpp"

namespace trivelo {

void DrawList::clear()
{
    commands.clear();
    points.clear();
    text.clear();
    layerEnd = {};
    layerKey = {};
}

// Sets what every shape shares; the caller fills in the rest through the returned reference and
// should finish before the next add(). The element tag is whatever element() last set, held as a
// view, so its characters must stay alive while the pen is in use.
DrawCommand& Pen::add(Shape shape, bool fill, Colour top, Colour bottom)
{
    DrawCommand& c = list_.commands.emplace_back();
    c.shape = shape;
    c.fill = fill;
    c.top = top;
    c.bottom = bottom;
    c.element = element_;
    return c;
}

void Pen::fillRect(const clips::Rect& r, Colour top, Colour bottom)
{
    add(Shape::Rect, true, top, bottom).rect = r;
}

void Pen::fillRoundedRect(const clips::Rect& r, double radius, Colour top, Colour bottom)
{
    DrawCommand& c = add(Shape::RoundedRect, true, top, bottom);
    c.rect = r;
    c.radius = radius;
}

void Pen::strokeRoundedRect(const clips::Rect& r, double radius, double width, Colour colour)
{
    DrawCommand& c = add(Shape::RoundedRect, false, colour, colour);
    c.rect = r;
    c.radius = radius;
    c.width = width;
}

void Pen::fillCircle(double cx, double cy, double radius, Colour colour)
{
    DrawCommand& c = add(Shape::Circle, true, colour, colour);
    c.centre = {cx, cy};
    c.radius = radius;
}

void Pen::strokeCircle(double cx, double cy, double radius, double width, Colour colour)
{
    DrawCommand& c = add(Shape::Circle, false, colour, colour);
    c.centre = {cx, cy};
    c.radius = radius;
    c.width = width;
}

void Pen::strokeArc(double cx, double cy, double radius, double from, double to, double width, Colour colour)
{
    DrawCommand& c = add(Shape::Arc, false, colour, colour);
    c.centre = {cx, cy};
    c.radius = radius;
    c.from = from;
    c.to = to;
    c.width = width;
}

void Pen::polygon(std::span<const RootPoint> points, bool fill, bool closed, double width, Colour colour)
{
    DrawCommand& c = add(Shape::Polygon, fill, colour, colour);
    // The start is read before the points are appended: with 3 points in the list, a square gets
    // first 3 and count 4.
    c.first = static_cast<std::uint32_t>(list_.points.size());
    c.count = static_cast<std::uint32_t>(points.size());
    c.closed = closed;
    c.width = width;
    list_.points.insert(list_.points.end(), points.begin(), points.end());
}

void Pen::fillPolygon(std::span<const RootPoint> points, Colour c)
{
    polygon(points, true, true, 0, c);
}

void Pen::stroke(std::span<const RootPoint> points, bool closed, double width, Colour c)
{
    polygon(points, false, closed, width, c);
}

void Pen::line(double x0, double y0, double x1, double y1, double width, Colour c)
{
    const RootPoint pts[] {{x0, y0}, {x1, y1}};
    stroke(pts, false, width, c);
}

void Pen::glyphs(std::string_view text, clips::Face face, int pixelSize, Colour colour, RootPoint topLeft, double ascent)
{
    DrawCommand& c = add(Shape::Glyphs, true, colour, colour);
    c.face = face;
    c.pixelSize = pixelSize;
    // A glyph run has no centre, so this field carries its top left corner.
    c.centre = topLeft;
    c.ascent = ascent;
    c.first = static_cast<std::uint32_t>(list_.text.size());
    // Bytes, not characters: a two-byte UTF-8 letter counts as 2.
    c.count = static_cast<std::uint32_t>(text.size());
    list_.text.append(text);
}

} // namespace trivelo
