#include "hosts/desktop/list_renderer.hpp"

#include <algorithm>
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

bool empty(const SDL_Rect& r)
{
    return r.w <= 0 || r.h <= 0;
}

} // namespace

void ListRenderer::dropLayers()
{
    for (SDL_Surface*& layer : layers_) {
        if (layer) SDL_FreeSurface(layer);
        layer = nullptr;
    }
    valid_ = {};
}

void ListRenderer::setView(const Letterbox& view)
{
    if (view.scale() != view_.scale()) texts_.clear();
    view_ = view;
    valid_ = {};
    shownTop_ = {};
}

SDL_Rect ListRenderer::spaceArea() const
{
    return {view_.left(), view_.top(), view_.right() - view_.left(), view_.bottom() - view_.top()};
}

void ListRenderer::target(SDL_Surface* surface, const SDL_Rect& clip)
{
    targetSurface_ = surface;
    const SDL_Rect space = spaceArea();
    // Nothing is drawn outside the root space: the pointer waits off screen there.
    if (!SDL_IntersectRect(&clip, &space, &targetClip_)) targetClip_ = {0, 0, 0, 0};
    painter_.target(surface, targetClip_);
}

// Renders one layer over `below` (or the outside colour) into its surface, unless the
// surface already shows it; true when it was rendered.
bool ListRenderer::keepLayer(std::size_t layer, const DrawList& list, SDL_Surface* below)
{
    SDL_Surface* surface = layers_[layer];
    if (valid_[layer] && keys_[layer] == list.layerKey[layer]) return false;
    if (below) {
        copyArea(below, surface, nullptr);
    } else {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, list.outside.r, list.outside.g, list.outside.b));
    }
    target(surface, {0, 0, surface->w, surface->h});
    const Layer l = static_cast<Layer>(layer);
    drawRange(list, list.layerBegin(l), list.layerEnd[layer]);
    keys_[layer] = list.layerKey[layer];
    valid_[layer] = true;
    return true;
}

std::span<const SDL_Rect> ListRenderer::render(const DrawList& list, SDL_Surface* frame, bool whole)
{
    if (layers_[0] && (layers_[0]->w != frame->w || layers_[0]->h != frame->h || layers_[0]->format->format != frame->format->format))
        dropLayers();
    for (SDL_Surface*& layer : layers_) {
        if (layer) continue;
        layer = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, frame->format->format);
        if (!layer) return {};
        SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_NONE);
    }
    if (keepLayer(0, list, nullptr)) valid_[1] = false;
    const bool elementsNew = keepLayer(1, list, layers_[0]);

    const std::size_t from = list.layerBegin(Layer::Top), to = list.layerEnd[2];
    const SDL_Rect top = topArea(list);
    std::size_t count = 0;
    if (whole || elementsNew) {
        copyArea(layers_[1], frame, nullptr);
        target(frame, {0, 0, frame->w, frame->h});
        drawRange(list, from, to);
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
        for (std::size_t i = 0; i < count; ++i) copyArea(layers_[1], frame, &changed_[i]);
        for (std::size_t i = 0; i < count; ++i) {
            target(frame, changed_[i]);
            drawRange(list, from, to);
        }
    }
    shownTop_ = top;
    return {changed_.data(), count};
}

SDL_Rect ListRenderer::topArea(const DrawList& list)
{
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    auto take = [&](double ax, double ay, double bx, double by) {
        x0 = std::min(x0, ax);
        y0 = std::min(y0, ay);
        x1 = std::max(x1, bx);
        y1 = std::max(y1, by);
    };
    for (std::size_t i = list.layerBegin(Layer::Top); i < list.layerEnd[2] && i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        const double w = c.fill ? 0 : c.width / 2;
        switch (c.shape) {
        case Shape::Rect:
        case Shape::RoundedRect: take(c.rect.x - w, c.rect.y - w, c.rect.x + c.rect.w + w, c.rect.y + c.rect.h + w); break;
        case Shape::Circle:
        case Shape::Arc:
            take(c.centre.x - c.radius - w, c.centre.y - c.radius - w, c.centre.x + c.radius + w, c.centre.y + c.radius + w);
            break;
        case Shape::Polygon:
            for (std::uint32_t k = 0; k < c.count; ++k) {
                const RootPoint& p = list.pointsOf(c)[k];
                take(p.x - w, p.y - w, p.x + w, p.y + w);
            }
            break;
        case Shape::Glyphs:
            if (SDL_Surface* image = texts_.get(list.textOf(c), c.face, c.top, c.pixelSize))
                take(c.centre.x, c.centre.y, c.centre.x + image->w / view_.scale(), c.centre.y + image->h / view_.scale());
            break;
        }
    }
    if (x0 > x1) return {};
    // Two pixels more on each side: the fading edge, and lines kept at least a pixel wide.
    const int left = static_cast<int>(std::floor(view_.pixelX(x0))) - 2, upper = static_cast<int>(std::floor(view_.pixelY(y0))) - 2;
    const SDL_Rect area {left, upper, static_cast<int>(std::ceil(view_.pixelX(x1))) + 2 - left,
        static_cast<int>(std::ceil(view_.pixelY(y1))) + 2 - upper};
    const SDL_Rect space = spaceArea();
    SDL_Rect inside;
    return SDL_IntersectRect(&area, &space, &inside) ? inside : SDL_Rect {};
}

void ListRenderer::drawRange(const DrawList& list, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < list.commands.size(); ++i) drawCommand(list, list.commands[i]);
}

void ListRenderer::drawCommand(const DrawList& list, const DrawCommand& c)
{
    Painter& p = painter_;
    switch (c.shape) {
    case Shape::Rect: {
        const clips::Rect& r = c.rect;
        const RootPoint pts[] {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        p.fillConvex(pts, c.top, c.bottom);
        break;
    }
    case Shape::RoundedRect:
        if (c.fill)
            p.fillRoundedRect(c.rect, c.radius, c.top, c.bottom);
        else
            p.strokeRoundedRect(c.rect, c.radius, c.width, c.top);
        break;
    case Shape::Circle:
        if (c.fill)
            p.fillCircle(c.centre.x, c.centre.y, c.radius, c.top);
        else
            p.strokeCircle(c.centre.x, c.centre.y, c.radius, c.width, c.top);
        break;
    case Shape::Arc: p.stroke(p.arc(c.centre.x, c.centre.y, c.radius, c.from, c.to), false, c.width, c.top); break;
    case Shape::Polygon: {
        std::span<const RootPoint> pts(list.pointsOf(c), c.count);
        if (c.fill)
            p.fillAround(pts, c.centre, c.top, c.bottom);
        else
            p.stroke(pts, c.closed, c.width, c.top);
        break;
    }
    case Shape::Glyphs: {
        SDL_Surface* image = texts_.get(list.textOf(c), c.face, c.top, c.pixelSize);
        if (!image) break;
        SDL_Rect dst {static_cast<int>(std::lround(view_.pixelX(c.centre.x))),
            static_cast<int>(std::lround(view_.pixelY(c.centre.y))), image->w, image->h};
        SDL_SetClipRect(targetSurface_, &targetClip_);
        SDL_BlitSurface(image, nullptr, targetSurface_, &dst);
        break;
    }
    }
}

} // namespace trivelo
