/*
 * Turns shapes given in root units into pixel outlines for the raster. Rounded rectangles and
 * circles are first built as points in outline_; fill and stroke then convert them into pixels_, a
 * separate buffer, so the source points stay intact while they are read.
 */
#include "hosts/desktop/painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trivelo {

std::span<const SDL_FPoint> Painter::toPixels(std::span<const RootPoint> points)
{
    pixels_.clear();
    for (const RootPoint& p : points)
        pixels_.push_back({static_cast<float>(pixelX(p.x)), static_cast<float>(pixelY(p.y))});
    return pixels_;
}

void Painter::fill(std::span<const RootPoint> points, Colour top, Colour bottom)
{
    // Fewer than three points enclose no area, and an empty span has no points[0] to start the
    // height from.
    if (points.size() < 3) return;
    double minY = points[0].y, maxY = points[0].y;
    for (const RootPoint& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    raster_.fill(toPixels(points), top, bottom, static_cast<float>(pixelY(minY)), static_cast<float>(pixelY(maxY)));
}

void Painter::stroke(std::span<const RootPoint> points, bool closed, double width, Colour c)
{
    raster_.stroke(toPixels(points), closed, static_cast<float>(width * view_.scale()), c);
}

void Painter::appendArc(double cx, double cy, double radius, double from, double to)
{
    const double px = radius * view_.scale();
    // Steps of about two pixels along the arc: a full circle of radius 20 pixels gives ceil(62.8)
    // = 63. Above a radius of about 31 pixels a full circle stays at 96 and its steps grow longer.
    const int steps = std::clamp(static_cast<int>(std::ceil(std::abs(to - from) * px / 2.0)), 2, 96);
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        outline_.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
}

std::span<const RootPoint> Painter::arc(double cx, double cy, double radius, double from, double to)
{
    outline_.clear();
    appendArc(cx, cy, radius, from, to);
    return outline_;
}

std::span<const RootPoint> Painter::roundedRect(const clips::Rect& r, double radius)
{
    // At most half the shorter side, or the corners would overlap: 10 by 4 with radius 5 gets 2.
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    constexpr double q = std::numbers::pi / 2;
    outline_.clear();
    if (radius <= 0) {
        outline_.insert(outline_.end(), {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
        return outline_;
    }
    // Clockwise from the top right corner; the straight sides are simply the joins between one
    // arc's end and the next one's start.
    appendArc(r.x + r.w - radius, r.y + radius, radius, -q, 0);
    appendArc(r.x + r.w - radius, r.y + r.h - radius, radius, 0, q);
    appendArc(r.x + radius, r.y + r.h - radius, radius, q, 2 * q);
    appendArc(r.x + radius, r.y + radius, radius, 2 * q, 3 * q);
    // Where two corners meet (a pill), their shared point would make a zero-length edge.
    std::size_t kept = 0;
    // Compacts in place: kept never passes i, so no unread point is overwritten.
    for (std::size_t i = 0; i < outline_.size(); ++i) {
        const RootPoint p = outline_[i];
        if (kept == 0 || std::hypot(p.x - outline_[kept - 1].x, p.y - outline_[kept - 1].y) > 1e-6) outline_[kept++] = p;
    }
    outline_.resize(kept);
    // The loop compares neighbours only, not last with first. A rectangle 4 wide and 10 high with
    // radius 2 both starts and ends at the middle of its top side.
    if (kept > 1 && std::hypot(outline_.front().x - outline_.back().x, outline_.front().y - outline_.back().y) <= 1e-6)
        outline_.pop_back();
    return outline_;
}

void Painter::fillRoundedRect(const clips::Rect& r, double radius, Colour top, Colour bottom)
{
    fill(roundedRect(r, radius), top, bottom);
}

void Painter::strokeRoundedRect(const clips::Rect& r, double radius, double width, Colour c)
{
    stroke(roundedRect(r, radius), true, width, c);
}

void Painter::fillCircle(double cx, double cy, double radius, Colour c)
{
    arc(cx, cy, radius, 0, 2 * std::numbers::pi);
    // A full turn ends where it began; the closed outline needs that point once.
    outline_.pop_back();
    fill(outline_, c);
}

void Painter::strokeCircle(double cx, double cy, double radius, double width, Colour c)
{
    arc(cx, cy, radius, 0, 2 * std::numbers::pi);
    outline_.pop_back();
    stroke(outline_, true, width, c);
}

} // namespace trivelo
