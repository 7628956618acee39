#include "hosts/desktop/font_book.hpp"

#include "hosts/desktop/media_assets.hpp"

#include <cmath>
#include <string>

namespace trivelo {

namespace {

std::string_view fileOf(clips::Face face)
{
    switch (face) {
    case clips::Face::SansBold: return "LiberationSans-Bold.ttf";
    case clips::Face::LabelBold: return "Carlito-Bold.ttf";
    case clips::Face::Black: return "Inter-Black.otf";
    }
    return "LiberationSans-Bold.ttf";
}

} // namespace

FontBook::~FontBook()
{
    clear();
}

void FontBook::clear()
{
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

int FontBook::pixelSize(const clips::TextStyle& style, double scale)
{
    long px = std::lround(style.size * scale);
    return px < 1 ? 1 : static_cast<int>(px);
}

TTF_Font* FontBook::font(clips::Face face, int pixelSize)
{
    auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto bytes = assets::media::find(fileOf(face));
    TTF_Font* font = nullptr;
    if (!bytes.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // At 72 dpi a point is a pixel. Each face file already has its weight (bold,
        // black), so no style is synthesised on top: a style's `bold` false with the
        // Black face is that face at its own, normal, weight.
        if (rw) font = TTF_OpenFontRW(rw, 1, pixelSize);
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[key] = font;
    return font;
}

int FontBook::widthOf(TTF_Font* font, std::string_view text)
{
    if (!font || text.empty()) return 0;
    std::string s(text);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return w;
}

} // namespace trivelo
