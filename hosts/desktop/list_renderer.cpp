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

// The letterbox's colour, under everything that the layers draw.
void fillOutside(SDL_Surface* surface, const DrawList& list, const SDL_Rect* area)
{
    SDL_FillRect(surface, area, SDL_MapRGB(surface->format, list.outside.r, list.outside.g, list.outside.b));
}

} // namespace

void ListRenderer::setView(const Letterbox& view)
{
    sprites_.clear();
    if (view.scale() != view_.scale()) texts_.clear();
    view_ = view;
    layers_.forget();
    changes_.forget();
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

// What the kept surface shows: the backdrop and the elements over it.
std::uint64_t ListRenderer::keptKey(const DrawList& list)
{
    return list.layerKey[0] * 0x9E3779B97F4A7C15ull ^ list.layerKey[1];
}

void ListRenderer::boxBelowTop(const DrawList& list)
{
    commandBoxes(list, 0, list.layerEnd[1], texts_, view_.scale(), below_);
}

void ListRenderer::drawBelowTop(const DrawList& list, SDL_Surface* surface)
{
    fillOutside(surface, list, nullptr);
    const SDL_Rect whole {0, 0, surface->w, surface->h}, space = spaceArea();
    SDL_Rect clip;
    // Nothing is drawn outside the root space.
    if (!SDL_IntersectRect(&whole, &space, &clip)) clip = {0, 0, 0, 0};
    strips_.draw(list, 0, below_, surface, {&clip, 1});
}

void ListRenderer::drawBelowTop(const DrawList& list, SDL_Surface* surface, std::span<const SDL_Rect> areas)
{
    for (const SDL_Rect& area : areas) fillOutside(surface, list, &area);
    strips_.draw(list, 0, below_, surface, areas);
}

std::span<const SDL_Rect> ListRenderer::render(const DrawList& list, SDL_Surface* frame, bool whole)
{
    layers_.fit(frame);
    changed_.clear();
    if (!layers_.surface()) {
        // No kept surface at this size yet (the first frame, a resize): backdrop and
        // elements go straight into the frame, and the surface is made once it is out
        // (catchUp), so that its memory's first touch and the copy wait until then.
        boxBelowTop(list);
        drawBelowTop(list, frame);
        layers_.forget();
        layers_.makeLater(frame);
        whole = true;
    } else if (!layers_.shows(keptKey(list))) {
        bool everything = false;
        boxBelowTop(list);
        const std::span<const RootBox> changed = changes_.takeIn(list, below_, everything);
        if (everything || !layers_.valid()) {
            drawBelowTop(list, layers_.surface());
            whole = true;
        } else {
            for (const RootBox& b : changed) changed_.add(pixelArea(b));
            drawBelowTop(list, layers_.surface(), changed_.areas());
        }
        layers_.drawn(keptKey(list));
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
    if (whole) {
        if (layers_.valid()) copyArea(layers_.surface(), frame, nullptr);
        drawTop({0, 0, frame->w, frame->h});
        changed_.clear();
        changed_.add({0, 0, frame->w, frame->h});
    } else {
        // Only where the kept surface was drawn again and where the top layer was and is.
        changed_.add(shownTop_);
        changed_.add(top);
        for (const SDL_Rect& area : changed_.areas()) copyArea(layers_.surface(), frame, &area);
        for (const SDL_Rect& area : changed_.areas()) drawTop(area);
    }
    shownTop_ = top;
    return changed_.areas();
}

void ListRenderer::catchUp(const DrawList& list)
{
    if (!layers_.makePending()) return;
    boxBelowTop(list);
    drawBelowTop(list, layers_.surface());
    layers_.drawn(keptKey(list));
    // What the surface shows now, for the next change to be measured against.
    bool everything;
    changes_.takeIn(list, below_, everything);
}

SDL_Rect ListRenderer::pixelArea(const RootBox& b) const
{
    const SDL_Rect area = pixelsOf(b, view_), space = spaceArea();
    SDL_Rect inside;
    return SDL_IntersectRect(&area, &space, &inside) ? inside : SDL_Rect {};
}

SDL_Rect ListRenderer::topArea(const DrawList& list)
{
    bool glyphs;
    return pixelArea(rangeBounds(list, list.layerBegin(Layer::Top), list.layerEnd[2], texts_, view_.scale(), glyphs));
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

} // namespace trivelo
