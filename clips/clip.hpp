// Clip: one element of the display tree, with numbered frames.
//
// Every element is a clip; a plain picture or text is a clip of one frame. A clip owns its
// current frame and its playing state, and a frame script that runs when it arrives on a
// frame. An element may stand on only some frames of its parent clip (a highlighted row,
// the "SOLVED!" text, a label's characters): it exists while the parent stands there and
// loses its mouse handlers when the parent leaves, as a freshly shown element would.
#pragma once

#include "clips/handler.hpp"
#include "clips/text_style.hpp"

#include <string>
#include <vector>

namespace trivelo::clips {

class Stage;

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

// Called on arrival at a frame, with the clip's tag and the frame number.
struct FrameScript {
    void (*fn)(void* owner, int tag, int frame) = nullptr;
    void* owner = nullptr;
    int tag = 0;
};

class Clip {
public:
    Clip(Stage& stage, Clip* parent, std::string name, int frameCount);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    // The four operations of the logic. A jump runs the new frame's script at once, also
    // when the clip already stands on that frame.
    void stop();
    void play();
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);

    int frame() const { return frame_; }
    int frameCount() const { return frameCount_; }
    bool playing() const { return playing_; }
    const std::string& name() const { return name_; }
    Clip* parent() const { return parent_; }
    const std::vector<Clip*>& children() const { return children_; }
    Clip* child(std::string_view name) const;

    void setScript(FrameScript script) { script_ = script; }

    // Parent frames on which this element stands; 0, 0 means all of them.
    void standOnParentFrames(int first, int last);
    bool standsOn(int parentFrame) const;
    // Shown: this element and every ancestor stand on their parents' current frames.
    bool shown() const;

    // Position relative to the parent's origin, and the hit area's size. An element that
    // moves with its parent's frame (the pointer) gets x + frameDx * (frame - 2) on frames
    // 2 and up, and frame1X on frame 1.
    double x() const;
    void setX(double x);
    double y() const { return rect_.y; }
    double width() const { return rect_.w; }
    double height() const { return rect_.h; }
    void setRect(Rect r) { rect_ = r; hasRect_ = true; }
    bool hasRect() const { return hasRect_; }
    void moveWithParentFrame(double frameDx, double frame1X);
    double rootX() const;
    double rootY() const;

    // Mouse handlers on this element.
    void onPress(Handler h) { press_.add(h); }
    void onRelease(Handler h) { release_.add(h); }
    const HandlerSet<2>& pressHandlers() const { return press_; }
    const HandlerSet<2>& releaseHandlers() const { return release_; }
    bool interactive() const { return press_.size() + release_.size() > 0; }

    // Text shown by this element, if any.
    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    const TextStyle* textStyle() const { return style_; }
    void setTextStyle(const TextStyle* style) { style_ = style; }

    Stage& stage() const { return stage_; }

private:
    friend class Stage;
    void arrive(int frame, bool playing);
    void advance();

    Stage& stage_;
    Clip* parent_;
    std::string name_;
    std::vector<Clip*> children_;
    int frameCount_;
    int frame_ = 1;
    bool playing_ = true;
    long long movedOnTick_ = -1;
    FrameScript script_ {};
    int firstParentFrame_ = 0, lastParentFrame_ = 0;
    Rect rect_ {};
    bool hasRect_ = false;
    bool movesWithParentFrame_ = false;
    double frameDx_ = 0, frame1X_ = 0;
    HandlerSet<2> press_, release_;
    std::string text_;
    const TextStyle* style_ = nullptr;
};

} // namespace trivelo::clips
