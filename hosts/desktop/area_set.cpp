#include "hosts/desktop/area_set.hpp"

namespace trivelo {

namespace {

long pixels(const SDL_Rect& r)
{
    return static_cast<long>(r.w) * r.h;
}

SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

} // namespace

void AreaSet::add(SDL_Rect area)
{
    if (area.w <= 0 || area.h <= 0) return;
    for (;;) {
        // A union may meet one that the area did not: every join looks again from the start.
        std::size_t joined = count_;
        for (std::size_t i = 0; i < count_ && joined == count_; ++i)
            if (SDL_HasIntersection(&areas_[i], &area)) joined = i;
        if (joined == count_ && count_ < most) break;
        if (joined == count_) {
            // Full: the area joins the one it adds the fewest pixels to.
            long least = 0;
            for (std::size_t i = 0; i < count_; ++i) {
                const long added = pixels(unionOf(areas_[i], area)) - pixels(areas_[i]);
                if (i == 0 || added < least) {
                    least = added;
                    joined = i;
                }
            }
        }
        area = unionOf(areas_[joined], area);
        areas_[joined] = areas_[--count_];
    }
    areas_[count_++] = area;
}

} // namespace trivelo
