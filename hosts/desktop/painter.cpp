#include "hosts/desktop/painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trivelo {

namespace {

SDL_FPoint normalOf(SDL_FPoint a, SDL_FPoint b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-6f) return {0, 0};
    return {dy / len, -dx / len};
}

} // namespace

void Painter::flush()
{
    if (!indices_.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
            static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

// Per point, the direction in which a layer's offset moves it, so that each layer runs
// parallel to the outline (a miter, limited at sharp corners).
void Painter::band(const std::vector<SDL_FPoint>& pts, bool closed, std::span<const Layer> layers, const Colour* colours)
{
    const int n = static_cast<int>(pts.size());
    normals_.assign(pts.size(), {0, 0});
    for (int i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i < n - 1;
        SDL_FPoint n1 = hasPrev ? normalOf(pts[(i + n - 1) % n], pts[i]) : SDL_FPoint {0, 0};
        SDL_FPoint n2 = hasNext ? normalOf(pts[i], pts[(i + 1) % n]) : SDL_FPoint {0, 0};
        if (!hasPrev) n1 = n2;
        if (!hasNext) n2 = n1;
        SDL_FPoint m {n1.x + n2.x, n1.y + n2.y};
        float len = std::sqrt(m.x * m.x + m.y * m.y);
        if (len < 1e-6f) {
            normals_[i] = n1;
            continue;
        }
        m = {m.x / len, m.y / len};
        float cosHalf = m.x * n1.x + m.y * n1.y;
        float k = cosHalf > 0.35f ? 1.0f / cosHalf : 1.0f / 0.35f;
        normals_[i] = {m.x * k, m.y * k};
    }
    const int base = static_cast<int>(vertices_.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        for (int i = 0; i < n; ++i) {
            Colour c = withAlpha(colours[i], layers[l].alpha);
            vertices_.push_back({{pts[i].x + normals_[i].x * layers[l].offset, pts[i].y + normals_[i].y * layers[l].offset},
                {c.r, c.g, c.b, c.a}, {0, 0}});
        }
    }
    // The two triangles of each quad go in separate passes: SDL 2.26's software renderer
    // draws two consecutive triangles that form an upright rectangle as one rectangle of
    // one colour, which would turn a fading fringe into a solid bar.
    const int edges = closed ? n : n - 1;
    for (int half = 0; half < 2; ++half) {
        for (std::size_t l = 0; l + 1 < layers.size(); ++l) {
            int inner = base + static_cast<int>(l) * n, outer = inner + n;
            for (int i = 0; i < edges; ++i) {
                int j = (i + 1) % n;
                if (half == 0)
                    indices_.insert(indices_.end(), {inner + i, inner + j, outer + j});
                else
                    indices_.insert(indices_.end(), {inner + i, outer + j, outer + i});
            }
        }
    }
}

void Painter::fillConvex(std::span<const RootPoint> points, Colour top, Colour bottom)
{
    RootPoint centre;
    for (const RootPoint& p : points) {
        centre.x += p.x / static_cast<double>(points.size());
        centre.y += p.y / static_cast<double>(points.size());
    }
    fillAround(points, centre, top, bottom);
}

void Painter::fillAround(std::span<const RootPoint> points, RootPoint centre, Colour top, Colour bottom)
{
    if (points.size() < 3) return;
    pixels_.clear();
    double minY = points[0].y, maxY = points[0].y;
    for (const RootPoint& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    auto colourAt = [&](double y) { return maxY > minY ? mix(top, bottom, (y - minY) / (maxY - minY)) : top; };
    // The outward side depends on the points' winding; the fringe must go outward.
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const RootPoint &a = points[i], &b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    float out = area > 0 ? 1.0f : -1.0f;
    std::vector<Colour> colours;
    colours.reserve(points.size());
    for (const RootPoint& p : points) {
        pixels_.push_back({static_cast<float>(view_.pixelX(p.x)), static_cast<float>(view_.pixelY(p.y))});
        colours.push_back(colourAt(p.y));
    }
    const Layer layers[] {{-0.5f * out, 1.0f}, {0.5f * out, 0.0f}};
    const int base = static_cast<int>(vertices_.size());
    band(pixels_, true, layers, colours.data());
    const int n = static_cast<int>(pixels_.size());
    const int middle = static_cast<int>(vertices_.size());
    Colour c = colourAt(centre.y);
    vertices_.push_back({{static_cast<float>(view_.pixelX(centre.x)), static_cast<float>(view_.pixelY(centre.y))},
        {c.r, c.g, c.b, c.a}, {0, 0}});
    for (int parity = 0; parity < 2; ++parity)
        for (int i = parity; i < n; i += 2) indices_.insert(indices_.end(), {middle, base + i, base + (i + 1) % n});
    flush();
}

void Painter::stroke(std::span<const RootPoint> points, bool closed, double width, Colour c)
{
    if (points.size() < 2) return;
    pixels_.clear();
    for (const RootPoint& p : points)
        pixels_.push_back({static_cast<float>(view_.pixelX(p.x)), static_cast<float>(view_.pixelY(p.y))});
    double w = width * view_.scale();
    if (w < 1) {
        c = withAlpha(c, w);
        w = 1;
    }
    float h = static_cast<float>(w / 2);
    const Layer layers[] {{-h - 0.5f, 0}, {-h + 0.5f, 1}, {h - 0.5f, 1}, {h + 0.5f, 0}};
    std::vector<Colour> colours(pixels_.size(), c);
    band(pixels_, closed, layers, colours.data());
    flush();
}

std::vector<RootPoint> Painter::arc(double cx, double cy, double radius, double from, double to) const
{
    double px = radius * view_.scale();
    int steps = std::clamp(static_cast<int>(std::ceil(std::abs(to - from) * px / 2.0)), 2, 96);
    std::vector<RootPoint> pts;
    pts.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        double a = from + (to - from) * i / steps;
        pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return pts;
}

std::vector<RootPoint> Painter::roundedRect(const clips::Rect& r, double radius) const
{
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    constexpr double q = std::numbers::pi / 2;
    std::vector<RootPoint> pts;
    auto corner = [&](double cx, double cy, double from) {
        auto a = arc(cx, cy, radius, from, from + q);
        pts.insert(pts.end(), a.begin(), a.end());
    };
    if (radius <= 0) return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    corner(r.x + r.w - radius, r.y + radius, -q);
    corner(r.x + r.w - radius, r.y + r.h - radius, 0);
    corner(r.x + radius, r.y + r.h - radius, q);
    corner(r.x + radius, r.y + radius, 2 * q);
    // Where two corners meet (a pill), their shared point would make a zero-length edge.
    std::vector<RootPoint> clean;
    for (const RootPoint& p : pts)
        if (clean.empty() || std::hypot(p.x - clean.back().x, p.y - clean.back().y) > 1e-6) clean.push_back(p);
    if (clean.size() > 1 && std::hypot(clean.front().x - clean.back().x, clean.front().y - clean.back().y) <= 1e-6)
        clean.pop_back();
    return clean;
}

void Painter::fillRoundedRect(const clips::Rect& r, double radius, Colour top, Colour bottom)
{
    auto pts = roundedRect(r, radius);
    fillConvex(pts, top, bottom);
}

void Painter::strokeRoundedRect(const clips::Rect& r, double radius, double width, Colour c)
{
    auto pts = roundedRect(r, radius);
    stroke(pts, true, width, c);
}

void Painter::fillCircle(double cx, double cy, double radius, Colour c)
{
    auto pts = arc(cx, cy, radius, 0, 2 * std::numbers::pi);
    pts.pop_back();
    fillConvex(pts, c);
}

void Painter::strokeCircle(double cx, double cy, double radius, double width, Colour c)
{
    auto pts = arc(cx, cy, radius, 0, 2 * std::numbers::pi);
    pts.pop_back();
    stroke(pts, true, width, c);
}

void Painter::line(double x0, double y0, double x1, double y1, double width, Colour c)
{
    const RootPoint pts[] {{x0, y0}, {x1, y1}};
    stroke(pts, false, width, c);
}

} // namespace trivelo
