#include "hosts/desktop/list_renderer.hpp"

#include <cmath>

namespace trivelo {

void ListRenderer::dropLayers()
{
    for (SDL_Texture*& layer : layers_) {
        if (layer) SDL_DestroyTexture(layer);
        layer = nullptr;
    }
}

void ListRenderer::setView(const Letterbox& view)
{
    if (view.scale() != view_.scale()) texts_.clear();
    view_ = view;
    dropLayers();
}

void ListRenderer::forgetTextures()
{
    texts_.clear();
    dropLayers();
}

void ListRenderer::setClip()
{
    // Nothing is drawn outside the root space: the pointer waits off screen there.
    SDL_Rect clip {view_.left(), view_.top(), view_.right() - view_.left(), view_.bottom() - view_.top()};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void ListRenderer::clearTo(const DrawList& list, SDL_Texture* below)
{
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (below) {
        SDL_RenderCopy(renderer_, below, nullptr, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, list.outside.r, list.outside.g, list.outside.b, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    setClip();
}

// Renders one layer over `below` into its texture, unless the texture already shows it.
bool ListRenderer::keepLayer(std::size_t layer, const DrawList& list, SDL_Texture* below)
{
    SDL_Texture*& texture = layers_[layer];
    if (texture && keys_[layer] == list.layerKey[layer]) return true;
    if (!texture) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    if (!texture || SDL_SetRenderTarget(renderer_, texture) != 0) {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        return false;
    }
    clearTo(list, below);
    Painter p(renderer_, view_);
    const Layer l = static_cast<Layer>(layer);
    drawRange(p, list, list.layerBegin(l), list.layerEnd[layer]);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    keys_[layer] = list.layerKey[layer];
    return true;
}

void ListRenderer::render(const DrawList& list)
{
    const bool backdrop = keepLayer(0, list, nullptr);
    const bool elements = backdrop && keepLayer(1, list, layers_[0]);
    Painter p(renderer_, view_);
    const std::size_t end = list.layerEnd[2];
    if (elements) {
        clearTo(list, layers_[1]);
        drawRange(p, list, list.layerBegin(Layer::Top), end);
    } else if (backdrop) {
        clearTo(list, layers_[0]);
        drawRange(p, list, list.layerBegin(Layer::Elements), end);
    } else {
        clearTo(list, nullptr);
        drawRange(p, list, 0, end);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void ListRenderer::drawRange(Painter& p, const DrawList& list, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < list.commands.size(); ++i) drawCommand(p, list, list.commands[i]);
}

void ListRenderer::drawCommand(Painter& p, const DrawList& list, const DrawCommand& c)
{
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
        TextImage image = texts_.get(list.textOf(c), c.face, c.top, c.pixelSize);
        if (!image.texture) break;
        SDL_Rect dst {static_cast<int>(std::lround(view_.pixelX(c.centre.x))),
            static_cast<int>(std::lround(view_.pixelY(c.centre.y))), image.w, image.h};
        SDL_RenderCopy(renderer_, image.texture, nullptr, &dst);
        break;
    }
    }
}

} // namespace trivelo
