#include "hosts/desktop/strip_drawer.hpp"

#include "hosts/desktop/command_bounds.hpp"
#include "hosts/desktop/draw_command.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace trivelo {

StripDrawer::StripDrawer(const Letterbox& view, TextCache& texts)
    : view_(view), texts_(texts), pool_(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)))
{
    for (int k = 0; k < pool_.workers(); ++k) painters_.push_back(std::make_unique<Painter>(view_));
}

void StripDrawer::draw(const DrawList& list, std::size_t from, std::size_t to, SDL_Surface* surface, const SDL_Rect& clip)
{
    to = std::min(to, list.commands.size());
    rows_.clear();
    for (std::size_t i = from; i < to; ++i) {
        const RootBox b = commandBounds(list, list.commands[i], texts_, view_.scale());
        if (b.empty())
            rows_.push_back({0, 0});
        else
            rows_.push_back({static_cast<int>(std::floor(view_.pixelY(b.y0))) - edgePixels,
                static_cast<int>(std::ceil(view_.pixelY(b.y1))) + edgePixels});
    }
    const int strips = std::clamp(clip.h / 16, 1, pool_.workers() * 4);
    std::atomic<int> next {0};
    auto work = [&](int k) {
        Painter& p = *painters_[static_cast<std::size_t>(k)];
        for (int strip; (strip = next.fetch_add(1)) < strips;) {
            const int top = clip.y + clip.h * strip / strips, bottom = clip.y + clip.h * (strip + 1) / strips;
            p.target(surface, {clip.x, top, clip.w, bottom - top});
            for (std::size_t i = from; i < to; ++i) {
                const auto [upper, lower] = rows_[i - from];
                if (upper < bottom && lower > top) drawCommand(p, texts_, list, list.commands[i]);
            }
        }
    };
    pool_.run(work);
}

} // namespace trivelo
