// StripDrawer: draws a layer, or a few areas of it, with every core it is given. The
// areas' rows are cut into more strips than there are workers, taken in turn: a worker
// that starts late (its processor was asleep) or meets the big panels takes fewer, and
// the others do the rest. Each worker has a painter of its own; a strip passes over the
// commands that miss it. The texts were rendered before the workers start (in finding
// where each command lies: commandBoxes), so that they only read the cache.
#pragma once

#include "hosts/desktop/command_bounds.hpp"
#include "hosts/desktop/painter.hpp"
#include "hosts/desktop/text_cache.hpp"
#include "hosts/desktop/worker_pool.hpp"
#include "look/draw_list.hpp"
#include "look/letterbox.hpp"

#include <SDL.h>

#include <memory>
#include <span>
#include <vector>

namespace trivelo {

class StripDrawer {
public:
    StripDrawer(const Letterbox& view, TextCache& texts);

    // The commands from on that `boxes` are of (commandBoxes) into `surface`, within each
    // of `areas` (its pixels, none overlapping another).
    void draw(const DrawList& list, std::size_t from, std::span<const RootBox> boxes, SDL_Surface* surface,
        std::span<const SDL_Rect> areas);

private:
    const Letterbox& view_;
    TextCache& texts_;
    WorkerPool pool_;
    std::vector<std::unique_ptr<Painter>> painters_;
    // The pixels that each command being drawn may touch.
    std::vector<SDL_Rect> reach_;
};

} // namespace trivelo
