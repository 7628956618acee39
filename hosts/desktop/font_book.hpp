// The embedded faces opened with SDL2_ttf, one TTF_Font per face and pixel size.
//
// Glyphs are rasterised at the size they appear on screen (a style's size in root units
// times the output scale), never scaled afterwards, so text stays crisp at any window
// size and on HiDPI outputs.
#pragma once

#include "clips/text_style.hpp"
#include "look/text_metrics.hpp"

#include <SDL_ttf.h>

#include <map>
#include <string_view>
#include <utility>

namespace trivelo {

class FontBook : public TextMetrics {
public:
    FontBook() = default;
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;
    ~FontBook() override;

    // nullptr only if the embedded file cannot be opened (SDL_GetError tells why).
    TTF_Font* font(clips::Face face, int pixelSize);
    bool has(clips::Face face, int pixelSize) override { return font(face, pixelSize) != nullptr; }
    double width(clips::Face face, int pixelSize, std::string_view text) override;
    double lineSkip(clips::Face face, int pixelSize) override;
    double height(clips::Face face, int pixelSize) override;
    double ascent(clips::Face face, int pixelSize) override;

    // Frees every font; the next request opens them again at the sizes then needed.
    void clear();
    // Once the text of a frame is drawn: the pages of the face files that were read for it
    // are given back (see font_book.cpp).
    void forgetFilePages();

private:
    std::map<std::pair<clips::Face, int>, TTF_Font*> fonts_;
    bool used_ = false; // since forgetFilePages()
};

} // namespace trivelo
