/*
 * Works out once, in the constructor, the scale, offsets and pixel ratios that centre a root space
 * in an output, then maps window positions back through them.
 */
#include "look/letterbox.hpp"

#include <algorithm>
#include <cmath>

namespace trivelo {

Letterbox::Letterbox(clips::Rect space, int outputW, int outputH, int windowW, int windowH) : space_(space)
{
    // A zero width or height would be divided by below.
    if (space_.w <= 0 || space_.h <= 0) space_ = {0, 0, 1, 1};
    outputW = std::max(outputW, 1);
    outputH = std::max(outputH, 1);
    // A 400 by 300 space in 1000 by 600 pixels gets min(2.5, 2) = 2, which leaves 100 pixels free
    // at the left and right.
    scale_ = std::min(outputW / space_.w, outputH / space_.h);
    offsetX_ = (outputW - space_.w * scale_) / 2;
    offsetY_ = (outputH - space_.h * scale_) / 2;
    pixelsPerWindowX_ = windowW > 0 ? static_cast<double>(outputW) / windowW : 1;
    pixelsPerWindowY_ = windowH > 0 ? static_cast<double>(outputH) / windowH : 1;
}

RootPoint Letterbox::fromWindow(double windowX, double windowY) const
{
    // Window units become output pixels first, because the offsets are in output pixels.
    double px = windowX * pixelsPerWindowX_, py = windowY * pixelsPerWindowY_;
    return {space_.x + (px - offsetX_) / scale_, space_.y + (py - offsetY_) / scale_};
}

int Letterbox::left() const { return static_cast<int>(std::floor(pixelX(space_.x))); }
int Letterbox::top() const { return static_cast<int>(std::floor(pixelY(space_.y))); }
int Letterbox::right() const { return static_cast<int>(std::ceil(pixelX(space_.x + space_.w))); }
int Letterbox::bottom() const { return static_cast<int>(std::ceil(pixelY(space_.y + space_.h))); }

} // namespace trivelo
