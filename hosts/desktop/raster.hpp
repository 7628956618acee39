// Raster: anti-aliased shapes written straight into a 32-bit surface (0xAARRGGBB or
// 0xXXRRGGBB), row by row. A pixel's cover follows its centre's distance to the outline,
// fading over one pixel, so rounded corners and circles are smooth at any scale; the
// inside of a shape is filled in whole runs of a row, so the cost follows the pixels a
// shape covers plus its outline, and nothing is allocated once the buffers have grown to
// the largest shape.
#pragma once

#include "look/colour.hpp"

#include <SDL.h>

#include <span>
#include <vector>

namespace trivelo {

class Raster {
public:
    // Later shapes go into `surface`, within `clip` (in the surface's pixels). An opaque
    // surface takes them over what it shows; a clear one (`clear`, starting all zero)
    // gathers them premultiplied by their alpha, to be laid over another with overlay().
    void target(SDL_Surface* surface, const SDL_Rect& clip, bool clear = false);

    // The inside of a closed outline (a point inside where a line from it crosses the
    // outline an odd number of times), its colour running from `top` at pixel row `fromY`
    // to `bottom` at `toY`.
    void fill(std::span<const SDL_FPoint> outline, Colour top, Colour bottom, float fromY, float toY);
    // A line `width` pixels wide (at least one) along the points.
    void stroke(std::span<const SDL_FPoint> points, bool closed, float width, Colour c);

    // A clear surface's shapes (see target()) laid over the target with their top left at
    // (x, y), within the clip.
    void overlay(const SDL_Surface* shapes, int x, int y);
    // A 32-bit ARGB image with straight alpha (rendered text) over the target at (x, y),
    // within the clip.
    void image(const SDL_Surface* argb, int x, int y);

private:
    struct Edge {
        float x0, y0, x1, y1;
    };
    void collectEdges(std::span<const SDL_FPoint> points, bool closed);
    // Edges that come within `reach` of the row whose centre is at yc.
    void edgesNear(float yc, float reach);
    // The distance from (x, y) to the nearest near edge, or `reach` if none is nearer,
    // for the pixels of a row from left to right: sweepFrom() starts the row, and x only
    // grows until the next start.
    void sweepFrom();
    float distanceAlong(float x, float y, float reach);
    void span(int y, int x0, int x1, Colour c);
    void cover(int x, int y, Colour c, float amount);

    SDL_Surface* surface_ = nullptr;
    SDL_Rect clip_ {};
    bool clear_ = false;
    std::vector<Edge> edges_, near_, active_;
    std::size_t entered_ = 0;
    struct Range {
        int from, to; // pixel columns, `to` excluded
    };
    // The columns of a row that lie within `reach` of a near edge, sorted and merged.
    void fringeOf(float yc, float reach);

    std::vector<float> crossings_;
    std::vector<Range> fringe_;
};

} // namespace trivelo
