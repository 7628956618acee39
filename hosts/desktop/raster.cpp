/*
 * Draws anti-aliased shapes row by row. fill() and stroke() turn the points into edges_; for each
 * row edgesNear() picks those that matter, fringeOf() finds the columns they may touch, and
 * sweepFrom() starts the left-to-right pass in which distanceAlong() gives cover() its amounts.
 * fill() also hands the solid inside to span(), leaving out the fringe so that a translucent pixel
 * is not blended twice. span() and cover() check columns only: their callers keep the rows within
 * clip_. The edge and row buffers are shared scratch, so one Raster serves one thread at a time.
 */
#include "hosts/desktop/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace trivelo {

namespace {

// Four pixels' bytes, and the same widened to 16 bits each.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes16 = std::uint16_t __attribute__((vector_size(32)));

Uint32* rowOf(SDL_Surface* s, int y)
{
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

Uint32 opaque(Colour c)
{
    return 0xFF000000u | static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
}

// `c` over the pixel with alpha a (0..255), straight alpha.
void blend(Uint32& pixel, Colour c, unsigned a)
{
    const unsigned keep = 255 - a;
    auto channel = [&](unsigned shift, unsigned v) {
        const unsigned d = (pixel >> shift) & 0xFF;
        return ((d * keep + v * a + 127) / 255) << shift;
    };
    pixel = 0xFF000000u | channel(16, c.r) | channel(8, c.g) | channel(0, c.b);
}

// `c` with alpha a over a premultiplied pixel, which stays premultiplied.
void gather(Uint32& pixel, Colour c, unsigned a)
{
    const unsigned keep = 255 - a;
    auto channel = [&](unsigned shift, unsigned v) {
        const unsigned d = (pixel >> shift) & 0xFF;
        return ((d * keep + v * a + 127) / 255) << shift;
    };
    // Alpha is gathered like a channel whose own value is 255. Over an empty pixel, red 200 at
    // alpha 128 leaves alpha 128 and red 100, already multiplied for overlay().
    pixel = channel(24, 255) | channel(16, c.r) | channel(8, c.g) | channel(0, c.b);
}

Colour mixed(Colour a, Colour b, float t)
{
    // The bytes are promoted to int, so y - x may be negative: 200 to 100 at t = 0.25 gives 175. t
    // must lie in 0..1 for the result to fit a byte.
    auto m = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

float segmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero; it counts as its first point.
    float t = len2 > 1e-12f ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
    // Clamping to the ends makes distances beyond them circular, which gives strokes their round
    // ends and joints.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

void Raster::target(SDL_Surface* surface, const SDL_Rect& clip, bool clear)
{
    surface_ = surface;
    clear_ = clear;
    SDL_Rect whole {0, 0, surface ? surface->w : 0, surface ? surface->h : 0};
    if (!SDL_IntersectRect(&clip, &whole, &clip_)) clip_ = {0, 0, 0, 0};
}

void Raster::collectEdges(std::span<const SDL_FPoint> points, bool closed)
{
    edges_.clear();
    const std::size_t n = points.size();
    // An open line has one edge fewer than points. n must not be 0 here, where n - 1 would wrap
    // round; fill() and stroke() turn away such input first.
    const std::size_t count = closed ? n : n - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const SDL_FPoint a = points[i], b = points[(i + 1) % n];
        edges_.push_back({a.x, a.y, b.x, b.y});
    }
}

void Raster::edgesNear(float yc, float reach)
{
    near_.clear();
    for (const Edge& e : edges_)
        if (std::max(e.y0, e.y1) >= yc - reach && std::min(e.y0, e.y1) <= yc + reach) near_.push_back(e);
}

void Raster::sweepFrom()
{
    std::sort(near_.begin(), near_.end(), [](const Edge& a, const Edge& b) { return std::min(a.x0, a.x1) < std::min(b.x0, b.x1); });
    active_.clear();
    entered_ = 0;
}

float Raster::distanceAlong(float x, float y, float reach)
{
    // Only edges that come within reach matter; most of a row's are far to the side, and
    // along a long edge (a panel's top) no other is near for hundreds of pixels.
    while (entered_ < near_.size() && !(x < std::min(near_[entered_].x0, near_[entered_].x1) - reach))
        active_.push_back(near_[entered_++]);
    float best = reach;
    for (std::size_t i = 0; i < active_.size();) {
        const Edge& e = active_[i];
        // x only grows within a row, so an edge left behind is not needed again. The last one
        // takes its place and i stays put to test it; order does not matter for a minimum.
        if (x > std::max(e.x0, e.x1) + reach) {
            active_[i] = active_.back();
            active_.pop_back();
            continue;
        }
        best = std::min(best, segmentDistance(x, y, e.x0, e.y0, e.x1, e.y1));
        ++i;
    }
    return best;
}

void Raster::fringeOf(float yc, float reach)
{
    fringe_.clear();
    const float ya = yc - reach, yb = yc + reach;
    for (const Edge& e : near_) {
        float xa = e.x0, xb = e.x1;
        const float dy = e.y1 - e.y0;
        // Only the part of the edge between ya and yb counts. From (0, 0) to (100, 10) with yc 5.5
        // and reach 0.5, t runs from 0.5 to 0.6 and x from 50 to 60, which gives columns 49 to 60.
        // A level edge keeps its whole width.
        if (std::fabs(dy) > 1e-6f) {
            const float t0 = std::clamp((ya - e.y0) / dy, 0.0f, 1.0f), t1 = std::clamp((yb - e.y0) / dy, 0.0f, 1.0f);
            xa = e.x0 + t0 * (e.x1 - e.x0);
            xb = e.x0 + t1 * (e.x1 - e.x0);
        }
        // Columns whose centre lies within reach of that part of the edge.
        const float from = std::min(xa, xb) - reach, to = std::max(xa, xb) + reach;
        fringe_.push_back({static_cast<int>(std::ceil(from - 0.5f)), static_cast<int>(std::floor(to - 0.5f)) + 1});
    }
    std::sort(fringe_.begin(), fringe_.end(), [](const Range& a, const Range& b) { return a.from < b.from; });
    std::size_t kept = 0;
    for (const Range& r : fringe_) {
        // Merging happens in place, as kept never passes the range being read. Overlapping or
        // touching ranges become one, so no column is visited twice.
        if (kept > 0 && r.from <= fringe_[kept - 1].to)
            fringe_[kept - 1].to = std::max(fringe_[kept - 1].to, r.to);
        else
            fringe_[kept++] = r;
    }
    fringe_.resize(kept);
}

void Raster::span(int y, int x0, int x1, Colour c)
{
    x0 = std::max(x0, clip_.x);
    x1 = std::min(x1, clip_.x + clip_.w);
    if (x0 >= x1 || c.a == 0) return;
    Uint32* row = rowOf(surface_, y);
    if (c.a == 255) {
        std::fill(row + x0, row + x1, opaque(c));
        return;
    }
    if (clear_) {
        for (int x = x0; x < x1; ++x) gather(row[x], c, c.a);
        return;
    }
    // One colour over many opaque pixels: its share is worked out once, and x / 255 is
    // taken as (x + x / 256 + 1) / 256, which is exact for every product that occurs here.
    // Every step stays below 2^16, so four pixels go through 16-bit lanes at a time; the
    // alpha lane keeps nothing and takes 255 * 255, which comes out as 255.
    const unsigned keep = 255 - c.a;
    // The 127 rounds to the nearest, as in blend(). Colour 200 at alpha 128 has the share 25727;
    // over 100 that makes 38427, and (38427 + 150 + 1) >> 8 = 150.
    const unsigned r = c.r * c.a + 127u, g = c.g * c.a + 127u, b = c.b * c.a + 127u;
    auto over = [keep](unsigned d, unsigned share) {
        const unsigned v = d * keep + share;
        return (v + (v >> 8) + 1) >> 8;
    };
    int x = x0;
    if (x1 - x0 >= 4) {
        // A pixel's bytes in memory order: blue, green, red, alpha on a little-endian
        // machine, the other way round on a big-endian one.
        constexpr bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
        const unsigned inOrder[4] {little ? b : 255 * 255, little ? g : r, little ? r : g, little ? 255 * 255 : b};
        const int alphaLane = little ? 3 : 0;
        Lanes16 keeps, shares;
        for (int i = 0; i < 16; ++i) {
            keeps[i] = static_cast<std::uint16_t>(i % 4 == alphaLane ? 0 : keep);
            shares[i] = static_cast<std::uint16_t>(inOrder[i % 4]);
        }
        // memcpy moves four pixels without asking for 16-byte alignment, which row + x need not
        // have.
        for (; x + 4 <= x1; x += 4) {
            Bytes16 d;
            std::memcpy(&d, row + x, sizeof d);
            const Lanes16 v = __builtin_convertvector(d, Lanes16) * keeps + shares;
            const Bytes16 out = __builtin_convertvector((v + (v >> 8) + 1) >> 8, Bytes16);
            std::memcpy(row + x, &out, sizeof out);
        }
    }
    for (; x < x1; ++x) {
        const Uint32 p = row[x];
        row[x] = 0xFF000000u | over((p >> 16) & 0xFF, r) << 16 | over((p >> 8) & 0xFF, g) << 8 | over(p & 0xFF, b);
    }
}

void Raster::cover(int x, int y, Colour c, float amount)
{
    if (x < clip_.x || x >= clip_.x + clip_.w) return;
    const unsigned a = static_cast<unsigned>(std::lround(c.a * std::clamp(amount, 0.0f, 1.0f)));
    if (a == 0) return;
    Uint32& pixel = rowOf(surface_, y)[x];
    if (a == 255)
        pixel = opaque(c);
    else if (clear_)
        gather(pixel, c, a);
    else
        blend(pixel, c, a);
}

void Raster::overlay(const SDL_Surface* shapes, int x, int y)
{
    SDL_Rect in, at {x, y, shapes->w, shapes->h};
    if (!surface_ || !SDL_IntersectRect(&at, &clip_, &in)) return;
    for (int row = in.y; row < in.y + in.h; ++row) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shapes->pixels)
                                 + static_cast<std::ptrdiff_t>(row - y) * shapes->pitch)
            + (in.x - x);
        Uint32* to = rowOf(surface_, row) + in.x;
        for (int i = 0; i < in.w; ++i) {
            const Uint32 s = from[i];
            const unsigned a = s >> 24;
            if (a == 0) continue;
            if (a == 255) {
                to[i] = s;
                continue;
            }
            const unsigned keep = 255 - a;
            auto channel = [&](unsigned shift) {
                const unsigned d = (to[i] >> shift) & 0xFF, v = (s >> shift) & 0xFF;
                // The shape's channel is already multiplied by its alpha, so only the target's is
                // scaled. The cap keeps a sum raised by rounding from spilling into the next
                // channel.
                return std::min(255u, v + (d * keep + 127) / 255) << shift;
            };
            to[i] = 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    }
}

void Raster::image(const SDL_Surface* argb, int x, int y)
{
    SDL_Rect in, at {x, y, argb->w, argb->h};
    if (!surface_ || argb->format->BytesPerPixel != 4 || !SDL_IntersectRect(&at, &clip_, &in)) return;
    const SDL_PixelFormat* f = argb->format;
    for (int row = in.y; row < in.y + in.h; ++row) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels)
                                 + static_cast<std::ptrdiff_t>(row - y) * argb->pitch)
            + (in.x - x);
        for (int i = 0; i < in.w; ++i) {
            const Uint32 s = from[i];
            // The image's own masks are read, so its channel order may differ from the target's. A
            // format without an alpha mask yields alpha 0 and draws nothing.
            const Colour c {static_cast<Uint8>((s & f->Rmask) >> f->Rshift), static_cast<Uint8>((s & f->Gmask) >> f->Gshift),
                static_cast<Uint8>((s & f->Bmask) >> f->Bshift), static_cast<Uint8>((s & f->Amask) >> f->Ashift)};
            cover(in.x + i, row, c, 1);
        }
    }
}

void Raster::fill(std::span<const SDL_FPoint> outline, Colour top, Colour bottom, float fromY, float toY)
{
    if (!surface_ || outline.size() < 3) return;
    collectEdges(outline, true);
    float minY = outline[0].y, maxY = outline[0].y;
    for (const SDL_FPoint& p : outline) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    constexpr float reach = 0.5f;
    const int y0 = std::max(clip_.y, static_cast<int>(std::floor(minY - reach)));
    const int y1 = std::min(clip_.y + clip_.h, static_cast<int>(std::ceil(maxY + reach)) + 1);
    for (int y = y0; y < y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        // The colour is taken at the row's centre: from 10 to 20, row 12 has t = 0.25. Without a
        // rising range the whole shape is `top`.
        const Colour c = toY > fromY ? mixed(top, bottom, std::clamp((yc - fromY) / (toY - fromY), 0.0f, 1.0f)) : top;
        crossings_.clear();
        // The half-open test counts a corner lying exactly on yc once where the outline passes
        // through, and twice or not at all at a peak, so crossings stay paired. Level edges fail
        // it, which also rules out dividing by zero.
        for (const Edge& e : edges_)
            if ((e.y0 <= yc) != (e.y1 <= yc)) crossings_.push_back(e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
        std::sort(crossings_.begin(), crossings_.end());
        edgesNear(yc, reach);
        fringeOf(yc, reach);
        // The inside, less the columns near an edge, in whole runs.
        for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2) {
            // The first column whose centre is not left of the crossing: 3.2 gives 3, 3.6 gives 4.
            // b is found the same way and is excluded.
            int a = static_cast<int>(std::ceil(crossings_[i] - 0.5f));
            const int b = static_cast<int>(std::ceil(crossings_[i + 1] - 0.5f));
            for (const Range& f : fringe_) {
                // The ranges are sorted, so the run is drawn up to each one and resumed after it.
                // A range that starts at or before a makes an empty span, which span() ignores.
                if (f.to <= a) continue;
                if (f.from >= b) break;
                span(y, a, f.from, c);
                a = std::max(a, f.to);
            }
            span(y, a, b, c);
        }
        // Near an edge: the cover by distance, full half a pixel inside, none half outside.
        sweepFrom();
        for (const Range& f : fringe_) {
            for (int x = std::max(f.from, clip_.x); x < std::min(f.to, clip_.x + clip_.w); ++x) {
                const float xc = static_cast<float>(x) + 0.5f;
                const bool inside =
                    (std::lower_bound(crossings_.begin(), crossings_.end(), xc) - crossings_.begin()) % 2 == 1;
                const float d = distanceAlong(xc, yc, reach);
                // d stops at 0.5, so the amount runs from 0 to 1. With an upright left edge at
                // 10.2, the centre 10.5 is 0.3 inside and the pixel gets 0.8, the part that is
                // truly covered.
                cover(x, y, c, inside ? 0.5f + d : 0.5f - d);
            }
        }
    }
}

void Raster::stroke(std::span<const SDL_FPoint> points, bool closed, float width, Colour c)
{
    if (!surface_ || points.size() < 2) return;
    // A thinner line is drawn one pixel wide but fainter: width 0.5 at alpha 200 becomes width 1
    // at alpha 100. Zero or less gives alpha 0.
    if (width < 1) {
        c.a = static_cast<Uint8>(std::lround(c.a * std::max(width, 0.0f)));
        width = 1;
    }
    collectEdges(points, closed);
    float minY = points[0].y, maxY = points[0].y;
    for (const SDL_FPoint& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float half = width / 2, reach = half + 0.5f;
    const int y0 = std::max(clip_.y, static_cast<int>(std::floor(minY - reach)));
    const int y1 = std::min(clip_.y + clip_.h, static_cast<int>(std::ceil(maxY + reach)) + 1);
    for (int y = y0; y < y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        edgesNear(yc, reach);
        if (near_.empty()) continue;
        fringeOf(yc, reach);
        sweepFrom();
        // The line's whole body lies within reach, so no span() is needed. At width 3 the cover is
        // full up to 1 pixel from the line, half at 1.5 and none at 2. Segments share one nearest
        // distance, so joints are not darkened.
        for (const Range& f : fringe_)
            for (int x = std::max(f.from, clip_.x); x < std::min(f.to, clip_.x + clip_.w); ++x)
                cover(x, y, c, half + 0.5f - distanceAlong(static_cast<float>(x) + 0.5f, yc, reach));
    }
}

} // namespace trivelo
