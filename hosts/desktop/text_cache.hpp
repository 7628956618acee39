// Rendered text, kept as textures by (text, face, colour, pixel size): the same
// label characters appear in many slots and a redraw must not rasterise them again.
// Cleared when the output scale changes, since every pixel size changes with it.
#pragma once

#include "clips/text_style.hpp"
#include "hosts/desktop/font_book.hpp"
#include "look/colour.hpp"

#include <SDL.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace trivelo {

struct TextImage {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, FontBook& fonts) : renderer_(renderer), fonts_(fonts) {}
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache() { clear(); }

    // One line. An empty text or a failed render gives an empty image.
    TextImage get(std::string_view text, clips::Face face, Colour colour, int pixelSize);
    void clear();

private:
    using Key = std::tuple<std::string, clips::Face, std::uint32_t, int>;
    SDL_Renderer* renderer_;
    FontBook& fonts_;
    std::map<Key, TextImage> images_;
};

} // namespace trivelo
