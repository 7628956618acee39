// ListRenderer: renders the look's draw list into the window's surface. Shapes go
// through the painter, glyph runs through SDL2_ttf at their pixel size. The backdrop and
// the elements are kept as surfaces of the window's size while their keys stay, so a tick
// of a chain copies back and redraws only where the top layer (the pointer) was and is,
// and only that area is sent to the screen.
#pragma once

#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/painter.hpp"
#include "hosts/desktop/text_cache.hpp"
#include "look/draw_list.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trivelo {

class ListRenderer {
public:
    explicit ListRenderer(FontBook& fonts) : painter_(view_), texts_(fonts) {}
    ListRenderer(const ListRenderer&) = delete;
    ListRenderer& operator=(const ListRenderer&) = delete;
    ~ListRenderer()
    {
        dropLayers();
        dropSprites();
    }

    // A new output: the kept layers are dropped, and the texts too when the scale changed.
    void setView(const Letterbox& view);
    // Renders the list into `frame`, which holds what the last call left there unless
    // `whole`; returns the rectangles that changed (valid until the next call).
    std::span<const SDL_Rect> render(const DrawList& list, SDL_Surface* frame, bool whole);
    // After a render that drew the backdrop straight into the elements (a new backdrop), the
    // backdrop is kept for the next change; after one that drew both straight into the frame
    // (no layers at its size yet: the first frame, a resize), both are made, so that the
    // frame is shown before their memory is first touched.
    void catchUp(const DrawList& list);

private:
    bool keepLayer(std::size_t layer, const DrawList& list, SDL_Surface* below);
    void drawRange(const DrawList& list, std::size_t from, std::size_t to);
    // The same over a whole layer, its rows shared out among threads, each with a painter
    // of its own; the texts are rendered first (in finding where each command lies), so
    // that the threads only read the cache.
    void drawLayer(const DrawList& list, std::size_t from, std::size_t to, SDL_Surface* surface);
    // The root area that a command may touch (a text's once rendered); false if none. Its
    // pixels reach edgePixels further on each side: the fading edge, and lines kept at
    // least a pixel wide.
    static constexpr int edgePixels = 2;
    bool bounds(const DrawList& list, const DrawCommand& c, double& x0, double& y0, double& x1, double& y1);
    void drawCommand(Painter& p, const DrawList& list, const DrawCommand& c);
    // The root area that the top layer's commands may touch; false when it is empty.
    bool topBounds(const DrawList& list, double& x0, double& y0, double& x1, double& y1, bool& glyphs);
    // The pixels that the top layer's commands may touch, within the root space.
    SDL_Rect topArea(const DrawList& list);
    // The top layer as a picture of its own, made once for each look it takes at this
    // scale (the pointer's frames, wherever it stands); false where it has text, which is
    // drawn as it comes.
    struct Placed {
        const SDL_Surface* shapes = nullptr;
        int x = 0, y = 0;
    };
    bool placeTop(const DrawList& list, Placed& placed, SDL_Rect& area);
    void dropSprites();
    SDL_Rect spaceArea() const;
    void target(SDL_Surface* surface, const SDL_Rect& clip);
    void dropLayers();
    // The backdrop's and the elements' surfaces at the frame's size and format.
    bool makeLayers(int w, int h, Uint32 format);

    Letterbox view_;
    Painter painter_;
    std::vector<std::unique_ptr<Painter>> bandPainters_;
    // The pixel rows, from and to (excluded), of each command that drawLayer() draws.
    std::vector<std::pair<int, int>> rows_;
    TextCache texts_;
    SDL_Surface* targetSurface_ = nullptr;
    SDL_Rect targetClip_ {};
    // The backdrop and the elements, each as last rendered, and the key it was rendered for.
    std::array<SDL_Surface*, 2> layers_ {};
    // Their pixels, kept at the largest size yet: a resize back and forth reuses them.
    std::array<std::vector<Uint32>, 2> layerPixels_;
    std::array<std::uint64_t, 2> keys_ {};
    std::array<bool, 2> valid_ {};
    // The size and format of the layers catchUp is still to make (w 0: none).
    struct PendingLayers {
        int w = 0, h = 0;
        Uint32 format = 0;
    } pending_;
    SDL_Rect shownTop_ {};
    std::unordered_map<std::uint64_t, SDL_Surface*> sprites_;
    std::array<SDL_Rect, 2> changed_ {};
};

} // namespace trivelo
