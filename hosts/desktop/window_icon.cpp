#include "hosts/desktop/window_icon.hpp"

#include "hosts/desktop/media_assets.hpp"

#include <cstdint>

namespace trivelo {

namespace {

std::uint32_t u32At(std::span<const unsigned char> bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

} // namespace

// The pixels come from tools/icon-pixels: width, height, then RGBA rows. Without them
// the window keeps the desktop's default icon; nothing else depends on it.
void setWindowIcon(SDL_Window* window)
{
    std::span<const unsigned char> bytes = assets::media::find("window-icon.rgba");
    if (bytes.size() < 8) return;
    const std::uint32_t w = u32At(bytes, 0), h = u32At(bytes, 4);
    if (w == 0 || h == 0 || w > 1024 || h > 1024 || bytes.size() != 8 + std::size_t {w} * h * 4) return;
    // SDL only reads the pixels: it copies them into the window's icon property.
    void* pixels = const_cast<unsigned char*>(bytes.data() + 8);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, static_cast<int>(w), static_cast<int>(h), 32,
        static_cast<int>(w * 4), SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace trivelo
