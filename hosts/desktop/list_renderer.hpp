// ListRenderer: renders the look's draw list into the window's surface. Shapes go
// through the painter, glyph runs through SDL2_ttf at their pixel size. The backdrop with
// the elements over it is kept as a surface of the window's size while their keys stay
// (LayerCache), so a tick of a chain copies back and redraws only where the top layer
// (`aanwijs`, a kept picture: SpriteCache) was and is, and only that area is sent to
// the screen. When the elements change, the kept surface is drawn again only where they
// changed (ElementChanges), and only that is sent too. A layer is drawn in strips by a
// few threads (StripDrawer).
#pragma once

#include "hosts/desktop/area_set.hpp"
#include "hosts/desktop/command_bounds.hpp"
#include "hosts/desktop/element_changes.hpp"
#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/layer_cache.hpp"
#include "hosts/desktop/painter.hpp"
#include "hosts/desktop/sprite_cache.hpp"
#include "hosts/desktop/strip_drawer.hpp"
#include "hosts/desktop/text_cache.hpp"
#include "look/draw_list.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace trivelo {

class ListRenderer {
public:
    explicit ListRenderer(FontBook& fonts) : painter_(view_), texts_(fonts), strips_(view_, texts_) {}
    ListRenderer(const ListRenderer&) = delete;
    ListRenderer& operator=(const ListRenderer&) = delete;

    // A new output: the kept layers are dropped, and the texts too when the scale changed.
    void setView(const Letterbox& view);
    // Renders the list into `frame`, which holds what the last call left there unless
    // `whole`; returns the rectangles that changed (valid until the next call).
    std::span<const SDL_Rect> render(const DrawList& list, SDL_Surface* frame, bool whole);
    // After a render that drew backdrop and elements straight into the frame (no kept
    // surface at its size yet: the first frame, a resize), the kept surface is made, so that
    // the frame is shown before its memory is first touched.
    void catchUp(const DrawList& list);

private:
    static std::uint64_t keptKey(const DrawList& list);
    // Where each command of the backdrop and elements may touch (below_), for both the
    // changes and the strips.
    void boxBelowTop(const DrawList& list);
    // Backdrop and elements into `surface`, by below_: all of it, or only within `areas`
    // (inside the root space, none overlapping another).
    void drawBelowTop(const DrawList& list, SDL_Surface* surface);
    void drawBelowTop(const DrawList& list, SDL_Surface* surface, std::span<const SDL_Rect> areas);
    void drawRange(const DrawList& list, std::size_t from, std::size_t to);
    // The pixels that a root area's commands may touch, within the root space.
    SDL_Rect pixelArea(const RootBox& b) const;
    // The pixels that the top layer's commands may touch, within the root space.
    SDL_Rect topArea(const DrawList& list);
    // The top layer as a kept picture and where it goes; false where it has text, which
    // is drawn as it comes.
    struct Placed {
        const SDL_Surface* shapes = nullptr;
        int x = 0, y = 0;
    };
    bool placeTop(const DrawList& list, Placed& placed, SDL_Rect& area);
    SDL_Rect spaceArea() const;
    void target(SDL_Surface* surface, const SDL_Rect& clip);

    Letterbox view_;
    Painter painter_;
    TextCache texts_;
    StripDrawer strips_;
    LayerCache layers_;
    ElementChanges changes_;
    SpriteCache sprites_;
    std::vector<RootBox> below_;
    SDL_Rect shownTop_ {};
    // Where the kept surface was drawn again, and where the top was and is.
    AreaSet changed_;
};

} // namespace trivelo
