#include "hosts/desktop/sprite_cache.hpp"

#include "look/key_hash.hpp"

#include <cmath>

namespace trivelo {

std::uint64_t SpriteCache::keyOf(const DrawList& list, std::size_t from, std::size_t to, double x0, double y0, double scale)
{
    // A thousandth of a root unit absorbs the rounding of places.
    KeyHash h;
    auto at = [](double v) { return std::round(v * 1024); };
    h.add(scale);
    for (std::size_t i = from; i < to && i < list.commands.size(); ++i) {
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
        for (Colour k : {c.top, c.bottom}) h.add(static_cast<double>(packedRgba(k)));
        if (c.shape == Shape::Polygon)
            for (std::uint32_t k = 0; k < c.count; ++k) {
                h.add(at(list.pointsOf(c)[k].x - x0));
                h.add(at(list.pointsOf(c)[k].y - y0));
            }
    }
    return h.value();
}

const SDL_Surface* SpriteCache::find(std::uint64_t key) const
{
    auto it = sprites_.find(key);
    return it == sprites_.end() ? nullptr : it->second;
}

SDL_Surface* SpriteCache::make(std::uint64_t key, int w, int h)
{
    // A bound on the pictures kept: the frames of `aanwijs`, at a few offsets.
    if (sprites_.size() >= 512) clear();
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!made) return nullptr;
    SDL_FillRect(made, nullptr, 0);
    sprites_.emplace(key, made);
    return made;
}

void SpriteCache::clear()
{
    for (auto& [key, sprite] : sprites_) SDL_FreeSurface(sprite);
    sprites_.clear();
}

} // namespace trivelo
