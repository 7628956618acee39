// ListRenderer: renders the look's draw list with SDL. Shapes go through the painter,
// glyph runs through SDL2_ttf at their pixel size. The backdrop and elements layers are
// kept as textures while their keys stay, so a tick of a chain redraws only the pointer.
#pragma once

#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/painter.hpp"
#include "hosts/desktop/text_cache.hpp"
#include "look/draw_list.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <array>

namespace trivelo {

class ListRenderer {
public:
    ListRenderer(SDL_Renderer* renderer, FontBook& fonts) : renderer_(renderer), texts_(renderer, fonts) {}
    ListRenderer(const ListRenderer&) = delete;
    ListRenderer& operator=(const ListRenderer&) = delete;
    ~ListRenderer() { forgetTextures(); }

    // A new output: the kept layers are dropped, and the texts too when the scale changed.
    void setView(const Letterbox& view);
    // The renderer lost its textures: everything is rendered again.
    void forgetTextures();
    void render(const DrawList& list);

private:
    bool keepLayer(std::size_t layer, const DrawList& list, SDL_Texture* below);
    void clearTo(const DrawList& list, SDL_Texture* below);
    void setClip();
    void drawRange(Painter& p, const DrawList& list, std::size_t from, std::size_t to);
    void drawCommand(Painter& p, const DrawList& list, const DrawCommand& c);
    void dropLayers();

    SDL_Renderer* renderer_;
    TextCache texts_;
    Letterbox view_;
    // The backdrop and the elements, each as last rendered, and the key it was rendered for.
    std::array<SDL_Texture*, 2> layers_ {};
    std::array<std::uint64_t, 2> keys_ {};
};

} // namespace trivelo
