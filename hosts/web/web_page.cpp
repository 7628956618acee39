#include "hosts/web/web_page.hpp"

#include "hosts/shared/tick_runner.hpp"
#include "page_calls.hpp"

#include <cmath>
#include <cstdio>

namespace trivelo {

void Page::view(int pixelW, int pixelH)
{
    if (pixelW < 1 || pixelH < 1)
        std::fprintf(stderr, "trivelo: a canvas of %d x %d pixels; drawn as one of at least 1 x 1\n", pixelW, pixelH);
    view_ = Letterbox(game_.space, pixelW, pixelH, pixelW, pixelH);
    resend_ = true;
}

int Page::frame(double contextFrame, double micros)
{
    runDueTicks(contextFrame, micros);
    return host_.takeCloseRequest() ? calls::reply::close : 0;
}

int Page::pointer(int kind, double x, double y, int inside, double contextFrame, double micros)
{
    // The page sends nothing else; should it, it hears of it rather than a guess.
    const bool known = kind == calls::pointer::move || kind == calls::pointer::press || kind == calls::pointer::release
        || kind == calls::pointer::leave;
    if (!known || !std::isfinite(x) || !std::isfinite(y)) {
        std::fprintf(stderr, "trivelo: a pointer event the game does not know (kind %d at %g, %g), left alone\n", kind, x, y);
        return 0;
    }
    runDueTicks(contextFrame, micros);
    PointerInput::Result r;
    if (kind == calls::pointer::move) r = pointer_.moved(x, y, inside != 0);
    if (kind == calls::pointer::press) r = pointer_.pressed(x, y, inside != 0);
    if (kind == calls::pointer::release) r = pointer_.released(x, y, inside != 0);
    if (kind == calls::pointer::leave) r = pointer_.left(x, y);
    int reply = r.taken ? calls::reply::taken : 0;
    if (host_.takeCloseRequest()) reply |= calls::reply::close;
    pointerMoved_ = true;
    return reply;
}

const char* Page::draw()
{
    // Nothing moved and no look of the page's own changed: the frame stands as it is.
    if (!resend_ && !pointerMoved_ && !game_.stage.changed()) return "";
    game_.stage.clearChanged();
    pointerMoved_ = false;
    look_.layOut(metrics_, view_);
    const std::uint64_t key = look_.key(quitLook(), nullptr);
    if (!resend_ && drawn_ && key == drawnKey_) return "";
    drawnKey_ = key;
    drawn_ = true;
    look_.draw(list_, quitLook(), nullptr);
    const char* json = json_.write(list_, resend_).c_str();
    resend_ = false;
    return json;
}

void Page::runDueTicks(double contextFrame, double micros)
{
    device_.clockAt(static_cast<long long>(contextFrame), static_cast<long long>(micros));
    trivelo::runDueTicks(game_, device_, [](long long) { return true; });
}

} // namespace trivelo
