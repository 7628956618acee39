#include "look/motif_marks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace trivelo {

void drawMark(Pen& pen, int motif, double cx, double cy, double radius, Colour colour)
{
    if (motif < 1 || motif > motifCount) return;
    const MarkShape& s = markShapes[motif];
    const double outline = radius * 0.3;
    if (s.points == 0) {
        if (s.hollow)
            pen.strokeCircle(cx, cy, radius - outline / 2, outline, colour);
        else
            pen.fillCircle(cx, cy, radius * 0.85, colour);
        return;
    }
    // A triangle's centroid lies low in its circle: shift it so it looks centred.
    double dy = s.points == 3 ? radius * 0.22 * std::cos(s.rotation * std::numbers::pi / 180) : 0;
    const bool star = s.inner < 1;
    const int corners = star ? s.points * 2 : s.points;
    const double r = s.hollow ? radius - outline / 2 : radius;
    // Marks are drawn on every frame: their corners go on the stack, not the heap.
    constexpr int mostCorners = 2 * std::max_element(std::begin(markShapes), std::end(markShapes),
        [](const MarkShape& a, const MarkShape& b) { return a.points < b.points; })->points;
    std::array<RootPoint, mostCorners> corner {};
    for (int i = 0; i < corners; ++i) {
        double a = (s.rotation - 90) * std::numbers::pi / 180 + 2 * std::numbers::pi * i / corners;
        double ri = star && i % 2 == 1 ? r * s.inner : r;
        corner[static_cast<std::size_t>(i)] = {cx + ri * std::cos(a), cy + dy + ri * std::sin(a)};
    }
    const std::span<const RootPoint> pts(corner.data(), static_cast<std::size_t>(corners));
    if (s.hollow)
        pen.stroke(pts, true, outline, colour);
    else
        pen.fillPolygon(pts, colour);
}

} // namespace trivelo
