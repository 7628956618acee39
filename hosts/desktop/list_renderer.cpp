#include "hosts/desktop/list_renderer.hpp"

#include "hosts/desktop/command_bounds.hpp"
#include "hosts/desktop/draw_command.hpp"

#include <cmath>

namespace trivelo {

namespace {

// The same area of two surfaces of one size and format, copied as it is.
void copyArea(SDL_Surface* from, SDL_Surface* to, const SDL_Rect* area)
{
    SDL_SetClipRect(to, nullptr);
    SDL_Rect at = area ? *area : SDL_Rect {0, 0, to->w, to->h};
    SDL_BlitSurface(from, area, to, &at);
}

void fillOutside(SDL_Surface* surface, const DrawList& list)
{
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, list.outside.r, list.outside.g, list.outside.b));
}

bool empty(const SDL_Rect& r)
{
    return r.w <= 0 || r.h <= 0;
}

} // namespace

void ListRenderer::setView(const Letterbox& view)
{
    sprites_.clear();
    if (view.scale() != view_.scale()) texts_.clear();
    view_ = view;
    layers_.forgetAll();
    shownTop_ = {};
}

SDL_Rect ListRenderer::spaceArea() const
{
    return {view_.left(), view_.top(), view_.right() - view_.left(), view_.bottom() - view_.top()};
}

void ListRenderer::target(SDL_Surface* surface, const SDL_Rect& clip)
{
    const SDL_Rect space = spaceArea();
    SDL_Rect inside;
    // Nothing is drawn outside the root space: `aanwijs` waits off screen there.
    if (!SDL_IntersectRect(&clip, &space, &inside)) inside = {0, 0, 0, 0};
    painter_.target(surface, inside);
}

// Renders one layer over `below` (or the outside colour) into its surface, unless the
// surface already shows it; true when it was rendered.
bool ListRenderer::keepLayer(std::size_t layer, const DrawList& list, SDL_Surface* below)
{
    SDL_Surface* surface = layers_.surface(layer);
    if (layers_.shows(layer, list.layerKey[layer])) return false;
    if (below)
        copyArea(below, surface, nullptr);
    else
        fillOutside(surface, list);
    const Layer l = static_cast<Layer>(layer);
    drawLayer(list, list.layerBegin(l), list.layerEnd[layer], surface);
    layers_.drawn(layer, list.layerKey[layer]);
    return true;
}

std::span<const SDL_Rect> ListRenderer::render(const DrawList& list, SDL_Surface* frame, bool whole)
{
    constexpr std::size_t backdrop = LayerCache::backdrop, elements = LayerCache::elements;
    layers_.fit(frame);
    bool elementsNew = false;
    if (!layers_.surface(elements)) {
        // No layers at this size yet (the first frame, a resize): backdrop and elements go
        // straight into the frame, and the layers are made once it is out (catchUp), so
        // their memory's first touch and the copy wait until then.
        fillOutside(frame, list);
        drawLayer(list, 0, list.layerEnd[elements], frame);
        layers_.forgetAll();
        layers_.makeLater(frame);
        whole = true;
    } else if (!layers_.shows(backdrop, list.layerKey[backdrop])) {
        // A new backdrop means new elements over it: both are drawn straight into the
        // elements' surface, and the backdrop's own is made once the frame is out.
        SDL_Surface* surface = layers_.surface(elements);
        fillOutside(surface, list);
        drawLayer(list, 0, list.layerEnd[elements], surface);
        layers_.forget(backdrop);
        layers_.drawn(elements, list.layerKey[elements]);
        elementsNew = true;
    } else {
        elementsNew = keepLayer(elements, list, layers_.surface(backdrop));
    }

    const std::size_t from = list.layerBegin(Layer::Top), to = list.layerEnd[2];
    Placed placed;
    SDL_Rect top;
    const bool sprite = placeTop(list, placed, top);
    if (!sprite) top = topArea(list);
    auto drawTop = [&](const SDL_Rect& clip) {
        target(frame, clip);
        if (sprite)
            painter_.raster().overlay(placed.shapes, placed.x, placed.y);
        else
            drawRange(list, from, to);
    };
    std::size_t count = 0;
    if (whole || elementsNew) {
        if (layers_.valid(elements)) copyArea(layers_.surface(elements), frame, nullptr);
        drawTop({0, 0, frame->w, frame->h});
        changed_[count++] = {0, 0, frame->w, frame->h};
    } else {
        // Only where the top layer was and is: one area where the two meet, else two.
        SDL_Rect both;
        if (!empty(shownTop_) && !empty(top) && SDL_IntersectRect(&shownTop_, &top, &both)) {
            SDL_UnionRect(&shownTop_, &top, &changed_[count++]);
        } else {
            if (!empty(shownTop_)) changed_[count++] = shownTop_;
            if (!empty(top)) changed_[count++] = top;
        }
        for (std::size_t i = 0; i < count; ++i) copyArea(layers_.surface(elements), frame, &changed_[i]);
        for (std::size_t i = 0; i < count; ++i) drawTop(changed_[i]);
    }
    shownTop_ = top;
    return {changed_.data(), count};
}

void ListRenderer::catchUp(const DrawList& list)
{
    if (layers_.pending()) {
        if (!layers_.makePending()) return;
        keepLayer(LayerCache::backdrop, list, nullptr);
        keepLayer(LayerCache::elements, list, layers_.surface(LayerCache::backdrop));
    } else if (layers_.surface(LayerCache::backdrop) && !layers_.valid(LayerCache::backdrop)) {
        keepLayer(LayerCache::backdrop, list, nullptr);
    }
}

SDL_Rect ListRenderer::topArea(const DrawList& list)
{
    bool glyphs;
    const RootBox b = rangeBounds(list, list.layerBegin(Layer::Top), list.layerEnd[2], texts_, view_.scale(), glyphs);
    if (b.empty()) return {};
    const int left = static_cast<int>(std::floor(view_.pixelX(b.x0))) - edgePixels;
    const int upper = static_cast<int>(std::floor(view_.pixelY(b.y0))) - edgePixels;
    const SDL_Rect area {left, upper, static_cast<int>(std::ceil(view_.pixelX(b.x1))) + edgePixels - left,
        static_cast<int>(std::ceil(view_.pixelY(b.y1))) + edgePixels - upper};
    const SDL_Rect space = spaceArea();
    SDL_Rect inside;
    return SDL_IntersectRect(&area, &space, &inside) ? inside : SDL_Rect {};
}

bool ListRenderer::placeTop(const DrawList& list, Placed& placed, SDL_Rect& area)
{
    const std::size_t from = list.layerBegin(Layer::Top), to = list.layerEnd[2];
    bool glyphs;
    const RootBox b = rangeBounds(list, from, to, texts_, view_.scale(), glyphs);
    if (b.empty() || glyphs) return false;
    const std::uint64_t key = SpriteCache::keyOf(list, from, to, b.x0, b.y0, view_.scale());
    // The shapes' own edge pixels, and one for the rounding of the place.
    constexpr int margin = edgePixels + 1;
    const double px = view_.pixelX(b.x0), py = view_.pixelY(b.y0);
    const SDL_Surface* sprite = sprites_.find(key);
    if (!sprite) {
        const int w = static_cast<int>(std::ceil((b.x1 - b.x0) * view_.scale())) + 2 * margin;
        const int h = static_cast<int>(std::ceil((b.y1 - b.y0) * view_.scale())) + 2 * margin;
        SDL_Surface* made = sprites_.make(key, w, h);
        if (!made) return false;
        painter_.target(made, {0, 0, w, h}, margin - px, margin - py, true);
        drawRange(list, from, to);
        sprite = made;
    }
    placed = {sprite, static_cast<int>(std::lround(px)) - margin, static_cast<int>(std::lround(py)) - margin};
    const SDL_Rect whole {placed.x, placed.y, sprite->w, sprite->h};
    const SDL_Rect space = spaceArea();
    if (!SDL_IntersectRect(&whole, &space, &area)) area = {};
    return true;
}

void ListRenderer::drawRange(const DrawList& list, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < list.commands.size(); ++i) drawCommand(painter_, texts_, list, list.commands[i]);
}

void ListRenderer::drawLayer(const DrawList& list, std::size_t from, std::size_t to, SDL_Surface* surface)
{
    const SDL_Rect whole {0, 0, surface->w, surface->h}, space = spaceArea();
    SDL_Rect clip;
    // Nothing is drawn outside the root space.
    if (!SDL_IntersectRect(&whole, &space, &clip)) clip = {0, 0, 0, 0};
    strips_.draw(list, from, to, surface, clip);
}

} // namespace trivelo
