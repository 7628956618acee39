#include "hosts/desktop/text_cache.hpp"

namespace trivelo {

void TextCache::clear()
{
    for (auto& [key, image] : images_)
        if (image.texture) SDL_DestroyTexture(image.texture);
    images_.clear();
}

TextImage TextCache::get(std::string_view text, const clips::TextStyle& style, int pixelSize, int wrapPixels)
{
    if (text.empty()) return {};
    Key key {std::string(text), style.face, style.rgb, pixelSize, wrapPixels};
    if (auto it = images_.find(key); it != images_.end()) return it->second;

    TextImage image;
    if (TTF_Font* font = fonts_.font(style.face, pixelSize)) {
        SDL_Color colour {static_cast<Uint8>(style.rgb >> 16), static_cast<Uint8>(style.rgb >> 8),
            static_cast<Uint8>(style.rgb), 255};
        const std::string& s = std::get<0>(key);
        SDL_Surface* surface = wrapPixels > 0
            ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), colour, static_cast<Uint32>(wrapPixels))
            : TTF_RenderUTF8_Blended(font, s.c_str(), colour);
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
