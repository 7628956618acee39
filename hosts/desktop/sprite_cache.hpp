// SpriteCache: the top layer (`aanwijs`, the position pointer) as pictures of their own,
// one for each look it takes at this scale, wherever it stands: a tick of a chain lays a
// kept picture over the elements instead of drawing its shapes again. Cleared with the
// scale.
#pragma once

#include "look/draw_list.hpp"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace trivelo {

class SpriteCache {
public:
    SpriteCache() = default;
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;
    ~SpriteCache() { clear(); }

    // What the commands from..to show, seen from the top left (x0, y0) of their area, so
    // that the same look anywhere has the same key.
    static std::uint64_t keyOf(const DrawList& list, std::size_t from, std::size_t to, double x0, double y0, double scale);

    // The picture kept for a key, or null.
    const SDL_Surface* find(std::uint64_t key) const;
    // A new clear picture of w x h pixels for a key, to draw into; null if none could be had.
    SDL_Surface* make(std::uint64_t key, int w, int h);
    void clear();

private:
    std::unordered_map<std::uint64_t, SDL_Surface*> sprites_;
};

} // namespace trivelo
