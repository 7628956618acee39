// A translucent run blends several pixels at a time; every pixel must come out as the
// one-at-a-time rule has it, ((below * (255 - a) + colour * a + 127) / 255), whatever the
// run's length (the pixels left over after the wide steps) and the colour below.
#include "hosts/desktop/raster.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace trivelo {
namespace {

Uint32& at(SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

Uint32 below(int x, int y)
{
    // Every channel differs from pixel to pixel and runs through dark and light.
    const Uint32 r = (x * 37 + y * 91) & 0xFF, g = (x * 113 + 7) & 0xFF, b = (255 - x * 29 - y * 53) & 0xFF;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

Uint32 blended(Uint32 pixel, Colour c)
{
    auto channel = [&](unsigned shift, unsigned v) {
        const unsigned d = (pixel >> shift) & 0xFF;
        return ((d * (255u - c.a) + v * c.a + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(16, c.r) | channel(8, c.g) | channel(0, c.b);
}

TEST(Raster, TranslucentRunsBlendEachPixelAsOnItsOwn)
{
    constexpr int w = 16, h = 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(s, nullptr);
    Raster raster;
    for (int alpha : {1, 77, 128, 200, 254})
        for (int from = 0; from < 3; ++from)
            for (int width = 1; width + from <= w; ++width) {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) at(s, x, y) = below(x, y);
                const Colour c {200, 30, 120, static_cast<Uint8>(alpha)};
                // Edges on pixel boundaries: each pixel of the rectangle is wholly inside;
                // those along its edges are blended one by one, the rows between in runs.
                const float x0 = static_cast<float>(from), x1 = static_cast<float>(from + width);
                const SDL_FPoint box[] {{x0, 0}, {x1, 0}, {x1, h}, {x0, h}};
                raster.target(s, {0, 0, w, h});
                raster.fill(box, c, c, 0, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool inside = x >= from && x < from + width;
                        ASSERT_EQ(at(s, x, y), inside ? blended(below(x, y), c) : below(x, y))
                            << "alpha " << alpha << ", run " << from << "+" << width << ", pixel " << x << "," << y;
                    }
            }
    SDL_FreeSurface(s);
}

} // namespace
} // namespace trivelo
