/*
 * Derives shades channel by channel; lighter and darker go through mix, so they round as it does.
 */
#include "look/colour.hpp"

#include <algorithm>
#include <cmath>

namespace trivelo {

Colour mix(Colour a, Colour b, double t)
{
    // The subtraction is done in int, so a falling channel works too: 200 to 100 at 0.25 gives
    // 175.
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Colour withAlpha(Colour c, double factor)
{
    c.a = static_cast<std::uint8_t>(std::lround(std::clamp(c.a * factor, 0.0, 255.0)));
    return c;
}

Colour lighter(Colour c, double t)
{
    return mix(c, {255, 255, 255, c.a}, t);
}

Colour darker(Colour c, double t)
{
    return mix(c, {0, 0, 0, c.a}, t);
}

double lightness(Colour c)
{
    return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0;
}

} // namespace trivelo
