// Colours of the look: eight bits a channel with alpha, and the few operations the look
// derives its shades with.
#pragma once

#include <cstdint>

namespace trivelo {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(Colour, Colour) = default;
};

constexpr Colour fromRgb(std::uint32_t rgb, std::uint8_t alpha = 255)
{
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
        alpha};
}
// Red in the top byte, alpha in the lowest: one number for a colour, for the keys that
// tell colours apart.
constexpr std::uint32_t packedRgba(Colour c)
{
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16
        | static_cast<std::uint32_t>(c.b) << 8 | c.a;
}
// t = 0 gives a, t = 1 gives b.
Colour mix(Colour a, Colour b, double t);
Colour withAlpha(Colour c, double factor);
// Mixed towards white or black by t, keeping the alpha.
Colour lighter(Colour c, double t);
Colour darker(Colour c, double t);
// Perceived lightness 0..1, to choose dark or light marks on a colour.
double lightness(Colour c);

} // namespace trivelo
