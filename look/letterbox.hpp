// The letterbox: the root space scaled to the window's output pixels with its aspect
// kept and centred. Mouse positions arrive in window coordinates, which on HiDPI are not
// output pixels, so the window's size takes part too.
#pragma once

#include "clips/clip.hpp"
#include "look/root_point.hpp"

namespace trivelo {

class Letterbox {
public:
    Letterbox() = default;
    Letterbox(clips::Rect space, int outputW, int outputH, int windowW, int windowH);

    // Output pixels per root unit.
    double scale() const { return scale_; }
    double pixelX(double rootX) const { return offsetX_ + (rootX - space_.x) * scale_; }
    double pixelY(double rootY) const { return offsetY_ + (rootY - space_.y) * scale_; }
    RootPoint fromWindow(double windowX, double windowY) const;
    // The root space's area in output pixels, whole pixels that it covers.
    int left() const;
    int top() const;
    int right() const;
    int bottom() const;

private:
    clips::Rect space_ {0, 0, 1, 1};
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    double pixelsPerWindowX_ = 1, pixelsPerWindowY_ = 1;
};

} // namespace trivelo
