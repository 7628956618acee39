/*
 * Renders a text on first request and hands out the kept surface afterwards. The cache owns it, so
 * callers must not free it or hold it past clear().
 */
#include "hosts/desktop/text_cache.hpp"

namespace trivelo {

void TextCache::clear()
{
    for (auto& [key, image] : images_)
        if (image) SDL_FreeSurface(image);
    images_.clear();
}

SDL_Surface* TextCache::get(std::string_view text, clips::Face face, Colour c, int pixelSize)
{
    if (text.empty()) return nullptr;
    const std::uint32_t rgba = packedRgba(c);
    if (auto it = images_.find(KeyView {text, face, rgba, pixelSize}); it != images_.end()) return it->second;

    Key key {std::string(text), face, rgba, pixelSize};
    SDL_Surface* image = nullptr;
    if (TTF_Font* font = fonts_.font(face, pixelSize)) {
        image = TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color {c.r, c.g, c.b, c.a});
        if (image) SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_BLEND);
    }
    // A failed render is kept as null, so it is not tried again before clear().
    images_.emplace(std::move(key), image);
    return image;
}

} // namespace trivelo
