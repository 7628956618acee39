#include "hosts/desktop/font_book.hpp"

#include "hosts/desktop/media_assets.hpp"
#include "hosts/posix/read_only_pages.hpp"
#include "look/faces.hpp"

#include <cmath>
#include <cstdint>
#include <string>

namespace trivelo {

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

TTF_Font* FontBook::font(clips::Face face, int pixelSize)
{
    used_ = true;
    auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto bytes = assets::media::find(faceFile(face));
    TTF_Font* font = nullptr;
    if (!bytes.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // At 72 dpi a point is a pixel. Each face file already has its weight (bold,
        // black), so no style is synthesised on top.
        if (rw) font = TTF_OpenFontRW(rw, 1, pixelSize);
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[key] = font;
    return font;
}

void FontBook::forgetFilePages()
{
    // The faces are read straight from the binary's own pages, some 1.4 MB of them; the
    // kernel reads them in again when a glyph or a table is next needed.
    if (!used_) return;
    used_ = false;
    for (int face = 0; face < faceCount; ++face) {
        const auto bytes = assets::media::find(faceFile(static_cast<clips::Face>(face)));
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
        forgetReadOnlyPages(begin, begin + bytes.size());
    }
}

double FontBook::width(clips::Face face, int pixelSize, std::string_view text)
{
    TTF_Font* f = font(face, pixelSize);
    if (!f || text.empty()) return 0;
    std::string s(text);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}

double FontBook::lineSkip(clips::Face face, int pixelSize)
{
    TTF_Font* f = font(face, pixelSize);
    return f ? TTF_FontLineSkip(f) : 0;
}

double FontBook::height(clips::Face face, int pixelSize)
{
    TTF_Font* f = font(face, pixelSize);
    return f ? TTF_FontHeight(f) : 0;
}

double FontBook::ascent(clips::Face face, int pixelSize)
{
    TTF_Font* f = font(face, pixelSize);
    return f ? TTF_FontAscent(f) : 0;
}

} // namespace trivelo
