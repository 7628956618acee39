// AreaSet: the few pixel rectangles that a present draws again and sends, none
// overlapping another: one that meets another becomes their union, so that nothing is
// laid over twice. Past a handful, a new one joins the one it adds the fewest pixels to,
// so that a present walks the draw list a few times at most.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <span>

namespace trivelo {

class AreaSet {
public:
    static constexpr std::size_t most = 6;

    void clear() { count_ = 0; }
    // An empty area adds nothing.
    void add(SDL_Rect area);
    std::span<const SDL_Rect> areas() const { return {areas_.data(), count_}; }

private:
    std::array<SDL_Rect, most> areas_ {};
    std::size_t count_ = 0;
};

} // namespace trivelo
