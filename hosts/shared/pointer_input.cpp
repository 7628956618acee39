#include "hosts/shared/pointer_input.hpp"

namespace trivelo {

RootPoint PointerInput::toRoot(double x, double y)
{
    const RootPoint p = view_.fromWindow(x, y);
    game_.stage.pointerMoved(p.x);
    return p;
}

bool PointerInput::over(RootPoint p, bool inside) const
{
    return inside && game_.stage.pressTargetAt(p.x, p.y) == game_.controls.eindeknop;
}

PointerInput::Result PointerInput::moved(double x, double y, bool inside)
{
    const ButtonLook before = quit_.look();
    Result r;
    r.at = toRoot(x, y);
    quit_.pointerOver(over(r.at, inside));
    r.lookChanged = quit_.look() != before;
    return r;
}

PointerInput::Result PointerInput::pressed(double x, double y, bool inside)
{
    const ButtonLook before = quit_.look();
    Result r;
    // The last press's release never came: it ends over no element first.
    if (held()) r.ended = end(nullptr, before).ended;
    seenUp_ = 0;
    r.at = toRoot(x, y);
    clips::Clip* target = game_.stage.pressTargetAt(r.at.x, r.at.y);
    quit_.pointerOver(over(r.at, inside));
    quit_.press(target && target == game_.controls.eindeknop);
    if (target) {
        game_.stage.press(*target);
        r.taken = true;
    }
    r.lookChanged = quit_.look() != before;
    return r;
}

PointerInput::Result PointerInput::released(double x, double y, bool inside)
{
    const ButtonLook before = quit_.look();
    const RootPoint p = toRoot(x, y);
    Result r;
    // A release whose press was never seen (it already ended as lost, say) ends nothing.
    if (held()) r = end(inside ? game_.stage.pressTargetAt(p.x, p.y) : nullptr, before);
    r.at = p;
    quit_.pointerOver(over(p, inside));
    r.lookChanged = quit_.look() != before;
    return r;
}

PointerInput::Result PointerInput::left(double x, double y)
{
    const ButtonLook before = quit_.look();
    Result r;
    r.at = toRoot(x, y);
    quit_.left();
    r.lookChanged = quit_.look() != before;
    return r;
}

bool PointerInput::buttonSeen(bool down, bool releaseOnItsWay)
{
    if (!held()) return false;
    // Up on one look may be a release still on its way; up on two looks running, with
    // none on its way, is a release that will not come.
    seenUp_ = down || releaseOnItsWay ? 0 : seenUp_ + 1;
    return seenUp_ >= 2;
}

PointerInput::Result PointerInput::releaseLost()
{
    return end(nullptr, quit_.look());
}

PointerInput::Result PointerInput::end(clips::Clip* target, ButtonLook before)
{
    Result r;
    if (!held()) return r;
    quit_.release();
    game_.stage.release(target);
    r.ended = true;
    r.lookChanged = quit_.look() != before;
    return r;
}

} // namespace trivelo
