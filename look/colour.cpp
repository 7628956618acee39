#include "look/colour.hpp"

#include <algorithm>
#include <cmath>

namespace trivelo {

Colour fromRgb(std::uint32_t rgb, std::uint8_t alpha)
{
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
        alpha};
}

Colour mix(Colour a, Colour b, double t)
{
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Colour withAlpha(Colour c, double factor)
{
    c.a = static_cast<std::uint8_t>(std::lround(std::clamp(c.a * factor, 0.0, 255.0)));
    return c;
}

double lightness(Colour c)
{
    return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0;
}

} // namespace trivelo
