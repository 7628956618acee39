/*
 * Moves clips between frames and works out where they stand and whether they are shown. Jumps from
 * the logic and steps of the stage's clock both end in arrive(), which runs the frame script as
 * its last act. Root position and visibility are computed on demand by walking up the parents, so
 * nothing has to be updated when an ancestor moves.
 */
#include "clips/clip.hpp"

#include "clips/stage.hpp"

namespace trivelo::clips {

Clip::Clip(Stage& stage, Clip* parent, std::string name, int frameCount)
    : stage_(stage), parent_(parent), name_(std::move(name)), frameCount_(frameCount < 1 ? 1 : frameCount)
{
    if (parent_) parent_->children_.push_back(this);
}

Clip* Clip::child(std::string_view name) const
{
    for (Clip* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Clip::stop()
{
    playing_ = false;
}

void Clip::play()
{
    playing_ = true;
}

void Clip::gotoAndStop(int frame)
{
    arrive(frame, false);
}

void Clip::gotoAndPlay(int frame)
{
    arrive(frame, true);
}

// A frame number outside the clip is taken to its nearest end, so a jump always lands on
// a real frame of this clip.
void Clip::arrive(int frame, bool playing)
{
    if (frame < 1) frame = 1;
    if (frame > frameCount_) frame = frameCount_;
    int left = frame_;
    frame_ = frame;
    playing_ = playing;
    // Between ticks this is the number of the last tick: a clip jumped after tick 5 still steps on
    // tick 6, while one jumped by a script during tick 6 does not.
    movedOnTick_ = stage_.ticks_;
    if (left != frame) {
        stage_.markChanged();
        // An element that stands on the frame we leave is gone, and with it its handlers.
        for (Clip* c : children_)
            if (c->standsOn(left) && !c->standsOn(frame)) {
                c->press_.clear();
                c->release_.clear();
            }
    }
    // Runs last, so that a stop() or a further jump in the script overrides the state set above,
    // and handlers it attaches are not cleared by this move.
    if (script_.fn) script_.fn(script_.owner, script_.tag, frame_);
}

void Clip::advance()
{
    // Without the one-frame test, a playing clip of a single frame would run its script again on
    // every tick.
    if (!playing_ || frameCount_ == 1 || movedOnTick_ == stage_.ticks_) return;
    arrive(frame_ == frameCount_ ? 1 : frame_ + 1, true);
}

void Clip::standOnParentFrames(int first, int last)
{
    firstParentFrame_ = first;
    lastParentFrame_ = last;
}

bool Clip::standsOn(int parentFrame) const
{
    return firstParentFrame_ == 0 || (parentFrame >= firstParentFrame_ && parentFrame <= lastParentFrame_);
}

bool Clip::shown() const
{
    for (const Clip* c = this; c->parent_; c = c->parent_)
        if (!c->standsOn(c->parent_->frame_)) return false;
    return true;
}

double Clip::x() const
{
    if (!movesWithParentFrame_ || !parent_) return rect_.x;
    int f = parent_->frame_;
    // With rect_.x 20 and frameDx_ 25, frame 4 gives 20 + 25 * 2 = 70.
    return f == 1 ? frame1X_ : rect_.x + frameDx_ * (f - 2);
}

void Clip::setX(double x)
{
    if (x != rect_.x) stage_.markChanged();
    rect_.x = x;
}

void Clip::moveWithParentFrame(double frameDx, double frame1X)
{
    movesWithParentFrame_ = true;
    frameDx_ = frameDx;
    frame1X_ = frame1X;
}

double Clip::rootX() const
{
    double x = 0;
    for (const Clip* c = this; c; c = c->parent_) x += c->x();
    return x;
}

double Clip::rootY() const
{
    double y = 0;
    for (const Clip* c = this; c; c = c->parent_) y += c->rect_.y;
    return y;
}

void Clip::setText(std::string_view text)
{
    if (text == text_) return;
    text_.assign(text);
    stage_.markChanged();
}

} // namespace trivelo::clips
