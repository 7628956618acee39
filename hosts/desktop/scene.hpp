// Scene: the desktop's view of the stage. The look says what a frame shows; the scene
// measures its text with SDL2_ttf and renders its draw list into the window.
#pragma once

#include "app/game.hpp"
#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/list_renderer.hpp"
#include "look/look.hpp"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace trivelo {

class Scene {
public:
    Scene(const Game& game, SDL_Renderer* renderer) : look_(game), renderer_(renderer, fonts_) {}

    // A new output size: text is rendered again at the new pixel sizes.
    void setView(const Letterbox& view);
    const Letterbox& view() const { return view_; }
    // The renderer lost its textures: render everything again.
    void forgetTextures() { renderer_.forgetTextures(); }

    // The texts as they stand now; draw() lays them out anew as well.
    const std::vector<TextBlock>& layOut() { return look_.layOut(fonts_, view_); }
    void draw(ButtonLook quitLook, const TextSelection& selection);
    // False when a draw would show exactly what the last one showed: the core's changed
    // flag also rises for clips without a look (the fragment players).
    bool wouldChange(ButtonLook quitLook, const TextSelection& selection);

private:
    Letterbox view_;
    FontBook fonts_;
    Look look_;
    ListRenderer renderer_;
    DrawList list_;
    std::uint64_t shownKey_ = 0;
    bool shown_ = false;
};

} // namespace trivelo
