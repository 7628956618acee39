// Stage: the display tree, its frame clock, and the mouse.
//
// The stage creates every clip at start-up and frees none until it ends. One tick:
//   1. every playing clip advances one frame and runs the script of the frame it reaches,
//      in creation order; a clip that a jump moved during this tick does not advance again;
//   2. the per-tick handlers run, in the order they were started; one started during a
//      tick first runs on the next tick.
// The very first tick instead runs every clip's frame-1 script once, in creation order.
// Mouse events happen between ticks; the host decides what lies under the pointer.
#pragma once

#include "clips/clip.hpp"
#include "clips/handler.hpp"

#include <deque>
#include <string_view>

namespace trivelo::clips {

class Stage {
public:
    // The root clip has a single frame, on which it stands for the whole run.
    Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    Clip& root() { return *root_; }
    const Clip& root() const { return *root_; }
    Clip& create(Clip& parent, std::string name, int frameCount = 1);

    // Names from the root joined by dots ("motieven.rood1"); nullptr if there is none.
    Clip* find(std::string_view path) const;
    std::string pathOf(const Clip& clip) const;
    const std::deque<Clip>& clips() const { return clips_; }

    void tick();
    // Ticks run so far, counting the one in progress.
    long long ticks() const { return ticks_; }

    void everyTick(Handler h);
    void onReleaseAnywhere(Handler h) { releaseAnywhere_.add(h); }

    // The topmost shown element with a hit area and a mouse handler under the root point,
    // or nullptr: the one a press or release there goes to.
    Clip* pressTargetAt(double rootX, double rootY) const;

    // Mouse input. A press reaches only the element given; a release runs that element's
    // release handlers (if any element) and then the window-wide ones. Every driver of the
    // mouse moves the pointer here first, so that handlers read where a press was made.
    void press(Clip& target);
    void release(Clip* target);
    void pointerMoved(double rootX);
    // The pointer's x position in root coordinates, as the last move left it.
    double pointerX() const { return pointerX_; }

    // Dragging: the element follows the pointer horizontally within [left, left + width],
    // keeping the offset between pointer and origin taken when the drag starts.
    void startDrag(Clip& element, double left, double width);
    void stopDrag() { dragged_ = nullptr; }
    const Clip* dragged() const { return dragged_; }

    // Set by anything that changes what is drawn; the host clears it after drawing.
    bool changed() const { return changed_; }
    void markChanged() { changed_ = true; }
    void clearChanged() { changed_ = false; }

private:
    friend class Clip;

    std::deque<Clip> clips_;
    Clip* root_;
    HandlerSet<16> everyTick_;
    long long everyTickStarted_[16] {};
    HandlerSet<4> releaseAnywhere_;
    long long ticks_ = 0;
    double pointerX_ = 0;
    Clip* dragged_ = nullptr;
    double dragOffset_ = 0, dragLeft_ = 0, dragWidth_ = 0;
    bool changed_ = true;
};

} // namespace trivelo::clips
