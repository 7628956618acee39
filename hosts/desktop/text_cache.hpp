// Rendered text, kept as surfaces by (text, face, colour, pixel size): the same label
// characters appear in many slots and a redraw must not rasterise them again, nor
// allocate to look them up. Cleared when the output scale changes, since every pixel size
// changes with it.
#pragma once

#include "clips/text_style.hpp"
#include "hosts/desktop/font_book.hpp"
#include "look/colour.hpp"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace trivelo {

class TextCache {
public:
    explicit TextCache(FontBook& fonts) : fonts_(fonts) {}
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache() { clear(); }

    // One line, straight alpha, blended when blitted. Null for an empty text or a failed
    // render.
    SDL_Surface* get(std::string_view text, clips::Face face, Colour colour, int pixelSize);
    void clear();

private:
    struct Key {
        std::string text;
        clips::Face face;
        std::uint32_t rgba;
        int pixelSize;
    };
    struct KeyView {
        std::string_view text;
        clips::Face face;
        std::uint32_t rgba;
        int pixelSize;
    };
    // Compares keys with views of keys, so that a look-up makes no string.
    struct Less {
        using is_transparent = void;
        template <typename A, typename B> bool operator()(const A& a, const B& b) const
        {
            return std::tie(a.face, a.rgba, a.pixelSize) < std::tie(b.face, b.rgba, b.pixelSize)
                || (std::tie(a.face, a.rgba, a.pixelSize) == std::tie(b.face, b.rgba, b.pixelSize)
                    && std::string_view(a.text) < std::string_view(b.text));
        }
    };
    FontBook& fonts_;
    std::map<Key, SDL_Surface*, Less> images_;
};

} // namespace trivelo
