/*
 * Holds the clips in creation order, drives their frames and turns pointer input into handler
 * calls and drags. A tick walks that list forward to step the clips, while the search for the clip
 * under the pointer walks it backward. The pointer is kept in root coordinates; a drag subtracts
 * the parent's root position before it sets the element's x.
 */
#include "clips/stage.hpp"

#include <algorithm>

namespace trivelo::clips {

Stage::Stage()
{
    clips_.emplace_back(*this, nullptr, std::string(), 1);
    root_ = &clips_.back();
}

Clip& Stage::create(Clip& parent, std::string name, int frameCount)
{
    // The deque keeps existing clips at their addresses as it grows, which root_, parent_ and
    // children_ rely on. Growth does invalidate iterators, so a frame script must not create clips
    // while tick() loops over them.
    clips_.emplace_back(*this, &parent, std::move(name), frameCount);
    return clips_.back();
}

Clip* Stage::find(std::string_view path) const
{
    Clip* at = root_;
    while (at && !path.empty()) {
        auto dot = path.find('.');
        at = at->child(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return at == root_ ? nullptr : at;
}

std::string Stage::pathOf(const Clip& clip) const
{
    std::string path;
    for (const Clip* c = &clip; c && c->parent(); c = c->parent())
        path = path.empty() ? c->name() : c->name() + "." + path;
    return path;
}

void Stage::tick()
{
    ++ticks_;
    if (ticks_ == 1) {
        // Passing playing_ on means that a clip stopped before the first tick stays stopped.
        for (Clip& c : clips_)
            if (c.movedOnTick_ != ticks_) c.arrive(1, c.playing_);
    } else {
        for (Clip& c : clips_) c.advance();
        for (int i = 0; i < everyTick_.size(); ++i)
            if (everyTickStarted_[i] < ticks_) everyTick_[i]();
    }
}

void Stage::everyTick(Handler h)
{
    int before = everyTick_.size();
    everyTick_.add(h);
    // A handler already present leaves the size as it was, and so keeps its earlier start tick.
    if (everyTick_.size() > before) everyTickStarted_[before] = ticks_;
}

// Later clips are drawn above earlier ones, and children above their parent, so the
// topmost element is the last shown one in creation order whose area holds the point.
Clip* Stage::pressTargetAt(double rootX, double rootY) const
{
    for (auto it = clips_.rbegin(); it != clips_.rend(); ++it) {
        const Clip& c = *it;
        if (!c.hasRect() || !c.interactive() || !c.shown()) continue;
        double x = c.rootX(), y = c.rootY();
        if (rootX >= x && rootX < x + c.width() && rootY >= y && rootY < y + c.height())
            return const_cast<Clip*>(&c);
    }
    return nullptr;
}

void Stage::press(Clip& target)
{
    if (target.shown()) target.press_.runAll();
}

void Stage::release(Clip* target)
{
    if (target && target->shown()) target->release_.runAll();
    releaseAnywhere_.runAll();
}

void Stage::pointerMoved(double rootX)
{
    pointerX_ = rootX;
    if (!dragged_) return;
    double inParent = rootX - (dragged_->parent() ? dragged_->parent()->rootX() : 0);
    // For an element grabbed 3 right of its origin, with limits 0 to 100, a pointer at 60 in the
    // parent gives 57 and one at 150 gives 100.
    dragged_->setX(std::clamp(inParent - dragOffset_, dragLeft_, dragLeft_ + dragWidth_));
}

void Stage::startDrag(Clip& element, double left, double width)
{
    double inParent = pointerX_ - (element.parent() ? element.parent()->rootX() : 0);
    dragged_ = &element;
    dragOffset_ = inParent - element.x();
    dragLeft_ = left;
    // std::clamp needs a low bound no greater than the high one.
    dragWidth_ = width < 0 ? 0 : width;
}

} // namespace trivelo::clips
