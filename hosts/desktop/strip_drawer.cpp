/*
 * Draws a run of commands by cutting the areas into horizontal strips that pooled workers claim
 * from one counter. Strips share no pixels, and each goes through the commands in list order, so
 * later shapes still land on top.
 */
#include "hosts/desktop/strip_drawer.hpp"

#include "hosts/desktop/draw_command.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

namespace trivelo {

StripDrawer::StripDrawer(const Letterbox& view, TextCache& texts)
    : view_(view), texts_(texts), pool_(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)))
{
    for (int k = 0; k < pool_.workers(); ++k) painters_.push_back(std::make_unique<Painter>(view_));
}

void StripDrawer::draw(const DrawList& list, std::size_t from, std::span<const RootBox> boxes, SDL_Surface* surface,
    std::span<const SDL_Rect> areas)
{
    const std::size_t to = std::min(from + boxes.size(), list.commands.size());
    reach_.clear();
    for (std::size_t i = from; i < to; ++i) reach_.push_back(pixelsOf(boxes[i - from], view_));
    // Each area is cut into strips of sixteen rows or more, at most four for each worker.
    auto stripsOf = [&](const SDL_Rect& a) { return std::clamp(a.h / 16, 1, pool_.workers() * 4); };
    int strips = 0;
    for (const SDL_Rect& a : areas) strips += stripsOf(a);
    std::atomic<int> next {0};
    auto work = [&](int k) {
        Painter& p = *painters_[static_cast<std::size_t>(k)];
        // fetch_add gives each strip number out once, so no strip is drawn twice.
        for (int strip; (strip = next.fetch_add(1)) < strips;) {
            std::size_t at = 0;
            // The number counts across all areas; taking off each area's strips leaves the strip's
            // place within its own.
            for (int n; strip >= (n = stripsOf(areas[at])); strip -= n) ++at;
            const SDL_Rect& a = areas[at];
            // Multiplying before dividing makes neighbouring strips meet exactly: 100 rows in 6
            // strips end at 16, 33, 50, 66, 83 and 100.
            const int n = stripsOf(a), top = a.y + a.h * strip / n, bottom = a.y + a.h * (strip + 1) / n;
            const SDL_Rect band {a.x, top, a.w, bottom - top};
            p.target(surface, band);
            for (std::size_t i = from; i < to; ++i)
                if (SDL_HasIntersection(&reach_[i - from], &band)) drawCommand(p, texts_, list, list.commands[i]);
        }
    };
    pool_.run(work);
}

} // namespace trivelo
