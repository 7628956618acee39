// StripDrawer: draws a whole layer with every core it is given. The layer's rows are cut
// into more strips than there are workers, taken in turn: a worker that starts late (its
// processor was asleep) or meets the big panels takes fewer, and the others do the rest.
// Each worker has a painter of its own; a strip passes over the commands that miss its
// rows. The texts are rendered before the workers start (in finding where each command
// lies), so that they only read the cache.
#pragma once

#include "hosts/desktop/painter.hpp"
#include "hosts/desktop/text_cache.hpp"
#include "hosts/desktop/worker_pool.hpp"
#include "look/draw_list.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <memory>
#include <utility>
#include <vector>

namespace trivelo {

class StripDrawer {
public:
    StripDrawer(const Letterbox& view, TextCache& texts);

    // The commands from..to into `surface`, within `clip` (its pixels).
    void draw(const DrawList& list, std::size_t from, std::size_t to, SDL_Surface* surface, const SDL_Rect& clip);

private:
    const Letterbox& view_;
    TextCache& texts_;
    WorkerPool pool_;
    std::vector<std::unique_ptr<Painter>> painters_;
    // The pixel rows, from and to (excluded), of each command being drawn.
    std::vector<std::pair<int, int>> rows_;
};

} // namespace trivelo
