/*
 * Runs the game for the page and reports its state back as JSON. Clock looks, pointer events and
 * keys first bring the ticks up to date, then answer with a reply that also carries a pending
 * close request. Drawing is asked for separately: input only marks that something may have moved,
 * and draw() decides whether a new list is worth sending.
 */
#include "hosts/web/web_page.hpp"

#include "app/slots.hpp"
#include "hosts/shared/tick_runner.hpp"
#include "page_calls.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace trivelo {

namespace {

// The keyboard's stops by the numbers the page calls them by.
constexpr std::pair<int, KeyFocus::Stop> stops[] = {{calls::stop::palette, KeyFocus::Stop::Palette},
    {calls::stop::playing, KeyFocus::Stop::Playing}, {calls::stop::knob, KeyFocus::Stop::Knob},
    {calls::stop::quit, KeyFocus::Stop::Quit}};

} // namespace

void Page::view(int pixelW, int pixelH)
{
    if (pixelW < 1 || pixelH < 1)
        std::fprintf(stderr, "trivelo: a canvas of %d x %d pixels; drawn as one of at least 1 x 1\n", pixelW, pixelH);
    view_ = Letterbox(game_.space, pixelW, pixelH, pixelW, pixelH);
    // A new letterbox makes the next draw() send every layer, even where the keys match the last
    // ones sent.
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
    // Refused before any tick runs, so a bad event changes nothing, neither the game nor the
    // redraw mark.
    if (!known || !std::isfinite(x) || !std::isfinite(y)) {
        std::fprintf(stderr, "trivelo: a pointer event the game does not know (kind %d at %g, %g), left alone\n", kind, x, y);
        return 0;
    }
    // Ticks due by the event's time run first, so the event meets the game as it stands at that
    // moment.
    runDueTicks(contextFrame, micros);
    PointerInput::Result r;
    if (kind == calls::pointer::move) r = pointer_.moved(x, y, inside != 0);
    if (kind == calls::pointer::press) r = pointer_.pressed(x, y, inside != 0);
    if (kind == calls::pointer::release) r = pointer_.released(x, y, inside != 0);
    if (kind == calls::pointer::leave) r = pointer_.left(x, y);
    int reply = r.taken ? calls::reply::taken : 0;
    // Asked last, to catch a request made by the ticks as well as by the event; taking it clears
    // it, so one reply alone carries it.
    if (host_.takeCloseRequest()) reply |= calls::reply::close;
    pointerMoved_ = true;
    return reply;
}

int Page::key(int which, double contextFrame, double micros)
{
    using calls::key::activate, calls::key::backTab, calls::key::down, calls::key::end, calls::key::home,
        calls::key::left, calls::key::pageDown, calls::key::pageUp, calls::key::right, calls::key::tab, calls::key::up;
    static constexpr std::pair<int, Key> keys[] = {{tab, Key::Tab}, {backTab, Key::BackTab}, {left, Key::Left},
        {right, Key::Right}, {up, Key::Up}, {down, Key::Down}, {pageUp, Key::PageUp}, {pageDown, Key::PageDown},
        {home, Key::Home}, {end, Key::End}, {activate, Key::Activate}};
    const auto* k = std::find_if(std::begin(keys), std::end(keys), [which](const auto& p) { return p.first == which; });
    if (k == std::end(keys)) {
        std::fprintf(stderr, "trivelo: a key the game does not know (%d), left alone\n", which);
        return 0;
    }
    runDueTicks(contextFrame, micros);
    const KeyFocus::Result r = keys_.key(k->second);
    int reply = r.taken ? calls::reply::taken : 0;
    if (host_.takeCloseRequest()) reply |= calls::reply::close;
    // Shares the pointer's mark, since a key can move the focus ring without the stage reporting a
    // change.
    pointerMoved_ = true;
    return reply;
}

void Page::focus(int stop, int row)
{
    const auto* s = std::find_if(std::begin(stops), std::end(stops), [stop](const auto& p) { return p.first == stop; });
    // A number outside the table means that the browser's focus left: the ring is hidden, while
    // keys_ is not told.
    focused_ = s != std::end(stops);
    if (focused_) keys_.enter(s->second, row);
    pointerMoved_ = true;
}

const char* Page::words()
{
    const Heard now = hear(game_);
    words_ = "{\"slots\":[";
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        words_ += (slot > firstSlot ? "," : "") + std::to_string(now.slot[slot]);
    words_ += "],\"playing\":" + std::to_string(now.playing) + ",\"solved\":" + (now.solved ? "true" : "false");
    words_ += ",\"level\":\"" + now.level + "\",\"knob\":" + std::to_string(game_.controls.knop->x());
    // The result is used unchecked, so each stop that keys_ can report needs its pair in the
    // table.
    const auto* stop =
        std::find_if(std::begin(stops), std::end(stops), [this](const auto& p) { return p.second == keys_.stop(); });
    words_ += ",\"focus\":[" + std::to_string(stop->first) + "," + std::to_string(keys_.row()) + ","
        + std::to_string(keys_.slot()) + "],\"highlighted\":" + std::to_string(game_.palette.motieven->frame());
    words_ += ",\"said\":[";
    bool first = true;
    // Our own sentences: no quote or backslash is among their characters.
    for (const std::string& s : tell(heard_, now)) {
        words_ += (first ? "\"" : ",\"") + s + "\"";
        first = false;
    }
    words_ += "]}";
    // The next call tells its sentences against this state, so calling words() uses up the news: a
    // second call straight after compares equal moments.
    heard_ = now;
    return words_.c_str();
}

const char* Page::draw()
{
    // Nothing moved and no look of the page's own changed: the frame stands as it is.
    if (!resend_ && !pointerMoved_ && !game_.stage.changed()) return "";
    // Cleared before the layout and even if the key then proves unchanged, so the same change does
    // not cause another layout on the next call.
    game_.stage.clearChanged();
    pointerMoved_ = false;
    look_.layOut(metrics_, view_);
    // The focus ring shows while the game has the browser's focus.
    const FocusMark mark = focused_ ? keys_.mark() : FocusMark {};
    const std::uint64_t key = look_.key(quitLook(), nullptr, &mark);
    // drawn_ keeps the first call from comparing against a key that no list was drawn for.
    if (!resend_ && drawn_ && key == drawnKey_) return "";
    drawnKey_ = key;
    drawn_ = true;
    look_.draw(list_, quitLook(), nullptr, &mark);
    // The text belongs to json_ and is overwritten by the next write, so the caller must read it
    // before drawing again.
    const char* json = json_.write(list_, resend_).c_str();
    resend_ = false;
    return json;
}

void Page::runDueTicks(double contextFrame, double micros)
{
    // The clocks go in first, because the device counts the ticks due from them. The casts drop
    // fractions, and a negative frame such as -1 stays negative, which the device reads as an
    // audio clock not running.
    device_.clockAt(static_cast<long long>(contextFrame), static_cast<long long>(micros));
    trivelo::runDueTicks(game_, device_, [](long long) { return true; });
}

} // namespace trivelo
