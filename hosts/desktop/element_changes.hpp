// ElementChanges: where the backdrop and the elements of a draw list may show otherwise
// than those of the list that the kept surface was last drawn from, so that a press
// draws them again only there. The commands are taken in runs of one element each (the
// ground and panels are runs of no element); a run is known again by its element and by
// how many runs of that element come before it, and has changed when any of its commands
// differs. A pixel outside every run that changed, came or went is drawn by the same
// commands in the same order as before, as long as the runs that stayed keep their order;
// when they do not, the answer is the whole surface.
#pragma once

#include "hosts/desktop/command_bounds.hpp"
#include "look/draw_list.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trivelo {

class ElementChanges {
public:
    // Takes the commands of `list` that `boxes` are of (commandBoxes from 0 on) as what the
    // kept surface shows from now on, and returns the root areas where they may differ
    // from those taken last time (each run that changed, came or went, where it was and
    // where it is; valid until the next call); sets `everything` where that cannot be told
    // (nothing taken yet, or since forget(), or runs out of their order). Allocates nothing
    // once its buffers have grown.
    std::span<const RootBox> takeIn(const DrawList& list, std::span<const RootBox> boxes, bool& everything);
    // The kept surface was dropped or its view changed: the next takeIn() answers everything.
    void forget() { known_ = false; }

private:
    struct Run {
        std::uint64_t element = 0; // a hash of its element's path
        std::uint32_t ordinal = 0; // runs of the same element before it
        std::uint32_t order = 0;   // its place among all runs
        std::uint64_t look = 0;    // a hash of everything its commands draw
        RootBox box;
        bool before(const Run& o) const { return element != o.element ? element < o.element : ordinal < o.ordinal; }
    };
    void collect(const DrawList& list, std::span<const RootBox> boxes);
    bool stayedInOrder();

    // Sorted by element and ordinal: this time's and last time's runs.
    std::vector<Run> now_, last_;
    // For each run that stayed as it was, its place now and last time.
    struct Stayed {
        std::uint32_t now, last;
    };
    std::vector<Stayed> stayed_;
    std::vector<RootBox> changed_;
    bool known_ = false;
};

} // namespace trivelo
