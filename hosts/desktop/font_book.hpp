// The embedded faces opened with SDL2_ttf, one TTF_Font per face and pixel size.
//
// Glyphs are rasterised at the size they appear on screen (a style's size in root units
// times the output scale), never scaled afterwards, so text stays crisp at any window
// size and on HiDPI outputs.
#pragma once

#include "clips/text_style.hpp"

#include <SDL_ttf.h>

#include <map>
#include <string_view>
#include <utility>

namespace trivelo {

class FontBook {
public:
    FontBook() = default;
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;
    ~FontBook();

    // nullptr only if the embedded file cannot be opened (SDL_GetError tells why).
    TTF_Font* font(clips::Face face, int pixelSize);
    // The pixel size of a style at an output scale, at least 1.
    static int pixelSize(const clips::TextStyle& style, double scale);
    // Width in pixels of the first `bytes` bytes of text.
    int widthOf(TTF_Font* font, std::string_view text);

    // Frees every font; the next request opens them again at the sizes then needed.
    void clear();

private:
    std::map<std::pair<clips::Face, int>, TTF_Font*> fonts_;
};

} // namespace trivelo
