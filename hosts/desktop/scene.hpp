// Scene: the desktop's view of the stage. The look says what a frame shows; the scene
// measures its text with SDL2_ttf and renders its draw list into the window's surface.
#pragma once

#include "app/game.hpp"
#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/list_renderer.hpp"
#include "look/look.hpp"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace trivelo {

class Scene {
public:
    explicit Scene(const Game& game) : look_(game), renderer_(fonts_) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A new output size: text is rendered again at the new pixel sizes.
    void setView(const Letterbox& view);
    const Letterbox& view() const { return view_; }

    // The texts as they stand now (laid out again only when one of them has changed).
    const std::vector<TextBlock>& layOut() { return look_.layOut(fonts_, view_); }
    // Draws into the window's surface, all of it if `whole`, else what changed since the
    // last draw; the rectangles to send to the screen.
    std::span<const SDL_Rect> draw(ButtonLook quitLook, const TextSelection& selection, const FocusMark& focus,
        SDL_Surface* frame, bool whole);
    // Once the frame is on the screen: what draw() left for later (see ListRenderer).
    void catchUp()
    {
        renderer_.catchUp(list_);
        fonts_.forgetFilePages();
    }
    // False when a draw would show exactly what the last one showed: the core's changed
    // flag also rises for clips without a look (the fragment players).
    bool wouldChange(ButtonLook quitLook, const TextSelection& selection, const FocusMark& focus);

private:
    Letterbox view_;
    FontBook fonts_;
    Look look_;
    ListRenderer renderer_;
    DrawList list_;
    // Where the window's surface is not 32-bit RGB, the frame is drawn here and converted.
    SDL_Surface* canvas_ = nullptr;
    std::uint64_t shownKey_ = 0;
    bool shown_ = false;
};

} // namespace trivelo
