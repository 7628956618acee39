#include "hosts/desktop/text_cache.hpp"

namespace trivelo {

void TextCache::clear()
{
    for (auto& [key, image] : images_)
        if (image.texture) SDL_DestroyTexture(image.texture);
    images_.clear();
}

TextImage TextCache::get(std::string_view text, clips::Face face, Colour c, int pixelSize)
{
    if (text.empty()) return {};
    const std::uint32_t rgba = static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16
        | static_cast<std::uint32_t>(c.b) << 8 | c.a;
    Key key {std::string(text), face, rgba, pixelSize};
    if (auto it = images_.find(key); it != images_.end()) return it->second;

    TextImage image;
    if (TTF_Font* font = fonts_.font(face, pixelSize)) {
        const std::string& s = std::get<0>(key);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color {c.r, c.g, c.b, c.a});
        if (surface) {
            image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            image.w = surface->w;
            image.h = surface->h;
            SDL_FreeSurface(surface);
            if (image.texture) SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
        }
    }
    images_.emplace(std::move(key), image);
    return image;
}

} // namespace trivelo
