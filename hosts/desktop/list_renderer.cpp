#include "hosts/desktop/list_renderer.hpp"

#include "look/key_hash.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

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

void ListRenderer::dropSprites()
{
    for (auto& [key, sprite] : sprites_) SDL_FreeSurface(sprite);
    sprites_.clear();
}

void ListRenderer::setView(const Letterbox& view)
{
    dropSprites();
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
    const Layer l = static_cast<Layer>(layer);
    drawLayer(list, list.layerBegin(l), list.layerEnd[layer], surface);
    keys_[layer] = list.layerKey[layer];
    valid_[layer] = true;
    return true;
}

bool ListRenderer::makeLayers(int w, int h, Uint32 format)
{
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i]) continue;
        std::vector<Uint32>& pixels = layerPixels_[i];
        const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        if (pixels.size() < size) pixels.resize(size);
        layers_[i] = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, format);
        if (!layers_[i]) return false;
        SDL_SetSurfaceBlendMode(layers_[i], SDL_BLENDMODE_NONE);
    }
    return true;
}

std::span<const SDL_Rect> ListRenderer::render(const DrawList& list, SDL_Surface* frame, bool whole)
{
    if (layers_[0] && (layers_[0]->w != frame->w || layers_[0]->h != frame->h || layers_[0]->format->format != frame->format->format))
        dropLayers();
    bool elementsNew = false;
    if (!layers_[1]) {
        // No layers at this size yet (the first frame, a resize): backdrop and elements go
        // straight into the frame, and the layers are made once it is out (catchUp), so
        // their memory's first touch and the copy wait until then.
        SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, list.outside.r, list.outside.g, list.outside.b));
        drawLayer(list, 0, list.layerEnd[1], frame);
        valid_ = {};
        pending_ = {frame->w, frame->h, frame->format->format};
        whole = true;
    } else if (!valid_[0] || keys_[0] != list.layerKey[0]) {
        // A new backdrop means new elements over it: both are drawn straight into the
        // elements' surface, and the backdrop's own is made once the frame is out.
        SDL_Surface* elements = layers_[1];
        SDL_FillRect(elements, nullptr, SDL_MapRGB(elements->format, list.outside.r, list.outside.g, list.outside.b));
        drawLayer(list, 0, list.layerEnd[1], elements);
        valid_[0] = false;
        keys_[1] = list.layerKey[1];
        valid_[1] = true;
        elementsNew = true;
    } else {
        elementsNew = keepLayer(1, list, layers_[0]);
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
        if (valid_[1]) copyArea(layers_[1], frame, nullptr);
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
        for (std::size_t i = 0; i < count; ++i) copyArea(layers_[1], frame, &changed_[i]);
        for (std::size_t i = 0; i < count; ++i) drawTop(changed_[i]);
    }
    shownTop_ = top;
    return {changed_.data(), count};
}

bool ListRenderer::bounds(const DrawList& list, const DrawCommand& c, double& x0, double& y0, double& x1, double& y1)
{
    x0 = y0 = 1e300;
    x1 = y1 = -1e300;
    auto take = [&](double ax, double ay, double bx, double by) {
        x0 = std::min(x0, ax);
        y0 = std::min(y0, ay);
        x1 = std::max(x1, bx);
        y1 = std::max(y1, by);
    };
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
    return x0 <= x1;
}

bool ListRenderer::topBounds(const DrawList& list, double& x0, double& y0, double& x1, double& y1, bool& glyphs)
{
    x0 = y0 = 1e300;
    x1 = y1 = -1e300;
    glyphs = false;
    for (std::size_t i = list.layerBegin(Layer::Top); i < list.layerEnd[2] && i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        glyphs = glyphs || c.shape == Shape::Glyphs;
        double a, b, e, f;
        if (!bounds(list, c, a, b, e, f)) continue;
        x0 = std::min(x0, a);
        y0 = std::min(y0, b);
        x1 = std::max(x1, e);
        y1 = std::max(y1, f);
    }
    return x0 <= x1;
}

void ListRenderer::catchUp(const DrawList& list)
{
    if (pending_.w) {
        const PendingLayers p = pending_;
        pending_ = {};
        if (!makeLayers(p.w, p.h, p.format)) return;
        keepLayer(0, list, nullptr);
        keepLayer(1, list, layers_[0]);
    } else if (layers_[0] && !valid_[0]) {
        keepLayer(0, list, nullptr);
    }
}

SDL_Rect ListRenderer::topArea(const DrawList& list)
{
    double x0, y0, x1, y1;
    bool glyphs;
    if (!topBounds(list, x0, y0, x1, y1, glyphs)) return {};
    const int left = static_cast<int>(std::floor(view_.pixelX(x0))) - edgePixels;
    const int upper = static_cast<int>(std::floor(view_.pixelY(y0))) - edgePixels;
    const SDL_Rect area {left, upper, static_cast<int>(std::ceil(view_.pixelX(x1))) + edgePixels - left,
        static_cast<int>(std::ceil(view_.pixelY(y1))) + edgePixels - upper};
    const SDL_Rect space = spaceArea();
    SDL_Rect inside;
    return SDL_IntersectRect(&area, &space, &inside) ? inside : SDL_Rect {};
}

bool ListRenderer::placeTop(const DrawList& list, Placed& placed, SDL_Rect& area)
{
    double x0, y0, x1, y1;
    bool glyphs;
    if (!topBounds(list, x0, y0, x1, y1, glyphs) || glyphs) return false;
    // The commands seen from the top left of their area, so that the same look anywhere
    // is the same picture; a thousandth of a root unit absorbs the rounding of places.
    KeyHash h;
    auto at = [](double v) { return std::round(v * 1024); };
    h.add(view_.scale());
    for (std::size_t i = list.layerBegin(Layer::Top); i < list.layerEnd[2] && i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        const bool inRect = c.shape == Shape::Rect || c.shape == Shape::RoundedRect;
        const bool round = c.shape == Shape::Circle || c.shape == Shape::Arc;
        for (double v : {static_cast<double>(c.shape), c.fill ? 1.0 : 0.0, c.closed ? 1.0 : 0.0, c.width, c.radius, c.from,
                 c.to, static_cast<double>(c.count)})
            h.add(v);
        // Only the places that the shape uses: an unused one stands at 0, not beside it.
        if (inRect)
            for (double v : {at(c.rect.x - x0), at(c.rect.y - y0), at(c.rect.w), at(c.rect.h)}) h.add(v);
        else if (round)
            for (double v : {at(c.centre.x - x0), at(c.centre.y - y0)}) h.add(v);
        for (Colour k : {c.top, c.bottom})
            h.add(static_cast<double>(static_cast<std::uint32_t>(k.r) << 24 | static_cast<std::uint32_t>(k.g) << 16
                | static_cast<std::uint32_t>(k.b) << 8 | k.a));
        if (c.shape == Shape::Polygon)
            for (std::uint32_t k = 0; k < c.count; ++k) {
                h.add(at(list.pointsOf(c)[k].x - x0));
                h.add(at(list.pointsOf(c)[k].y - y0));
            }
    }
    // The shapes' own edge pixels, and one for the rounding of the place.
    constexpr int margin = edgePixels + 1;
    const double px = view_.pixelX(x0), py = view_.pixelY(y0);
    auto kept = sprites_.find(h.value());
    if (kept == sprites_.end()) {
        // A bound on the pictures kept: the pointer's frames, at a few offsets.
        if (sprites_.size() >= 512) dropSprites();
        const int w = static_cast<int>(std::ceil((x1 - x0) * view_.scale())) + 2 * margin;
        const int hgt = static_cast<int>(std::ceil((y1 - y0) * view_.scale())) + 2 * margin;
        SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, w, hgt, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!made) return false;
        SDL_FillRect(made, nullptr, 0);
        targetSurface_ = made;
        targetClip_ = {0, 0, w, hgt};
        painter_.target(made, targetClip_, margin - px, margin - py, true);
        drawRange(list, list.layerBegin(Layer::Top), list.layerEnd[2]);
        kept = sprites_.emplace(h.value(), made).first;
    }
    const SDL_Surface* sprite = kept->second;
    placed = {sprite, static_cast<int>(std::lround(px)) - margin, static_cast<int>(std::lround(py)) - margin};
    const SDL_Rect whole {placed.x, placed.y, sprite->w, sprite->h};
    const SDL_Rect space = spaceArea();
    if (!SDL_IntersectRect(&whole, &space, &area)) area = {};
    return true;
}

void ListRenderer::drawRange(const DrawList& list, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < list.commands.size(); ++i) drawCommand(painter_, list, list.commands[i]);
}

void ListRenderer::drawLayer(const DrawList& list, std::size_t from, std::size_t to, SDL_Surface* surface)
{
    to = std::min(to, list.commands.size());
    // The rows each command may touch, so that a strip passes over those that miss it.
    rows_.clear();
    for (std::size_t i = from; i < to; ++i) {
        double x0, y0, x1, y1;
        if (bounds(list, list.commands[i], x0, y0, x1, y1))
            rows_.push_back({static_cast<int>(std::floor(view_.pixelY(y0))) - edgePixels,
                static_cast<int>(std::ceil(view_.pixelY(y1))) + edgePixels});
        else
            rows_.push_back({0, 0});
    }
    target(surface, {0, 0, surface->w, surface->h});
    const SDL_Rect all = targetClip_;
    const int bands = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    while (bandPainters_.size() + 1 < static_cast<std::size_t>(bands)) bandPainters_.push_back(std::make_unique<Painter>(view_));
    // More strips than threads, taken in turn: a thread that starts late (its processor
    // was asleep) or meets the big panels takes fewer, and the others do the rest.
    const int strips = std::clamp(all.h / 16, 1, bands * 4);
    std::atomic<int> next {0};
    auto band = [&](int k) {
        Painter& p = k == 0 ? painter_ : *bandPainters_[static_cast<std::size_t>(k - 1)];
        for (int strip; (strip = next.fetch_add(1)) < strips;) {
            const int top = all.y + all.h * strip / strips, bottom = all.y + all.h * (strip + 1) / strips;
            p.target(surface, {all.x, top, all.w, bottom - top});
            for (std::size_t i = from; i < to; ++i) {
                const auto [upper, lower] = rows_[i - from];
                if (upper < bottom && lower > top) drawCommand(p, list, list.commands[i]);
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < bands; ++k) helpers.emplace_back(band, k);
    band(0);
    for (std::thread& t : helpers) t.join();
    painter_.target(surface, targetClip_);
}

void ListRenderer::drawCommand(Painter& p, const DrawList& list, const DrawCommand& c)
{
    switch (c.shape) {
    case Shape::Rect: {
        const clips::Rect& r = c.rect;
        const RootPoint pts[] {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        p.fill(pts, c.top, c.bottom);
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
            p.fill(pts, c.top, c.bottom);
        else
            p.stroke(pts, c.closed, c.width, c.top);
        break;
    }
    case Shape::Glyphs: {
        SDL_Surface* image = texts_.get(list.textOf(c), c.face, c.top, c.pixelSize);
        if (!image) break;
        p.raster().image(image, static_cast<int>(std::lround(view_.pixelX(c.centre.x))),
            static_cast<int>(std::lround(view_.pixelY(c.centre.y))));
        break;
    }
    }
}

} // namespace trivelo
