#include "tests/robustness/input_stream.hpp"

#include "app/game.hpp"
#include "app/slots.hpp"
#include "hosts/headless/headless_host.hpp"
#include "tests/robustness/invariants.hpp"

#include <cfloat>
#include <cmath>

namespace trivelo {

namespace {

// The elements that carry mouse handlers, in a fixed order: the twelve rows, the eleven
// highlighted rows, the replay button, the knob and the quit button.
constexpr int pressableCount = 2 * motifCount - 1 + 3;

clips::Clip* pressable(const Game& game, int i)
{
    if (i < motifCount) return game.palette.rows[i + 1];
    i -= motifCount;
    if (i < motifCount - 1) return game.palette.highlighted[i + 2];
    i -= motifCount - 1;
    if (i == 0) return game.playback.aanwijs;
    if (i == 1) return game.controls.knop;
    return game.controls.eindeknop;
}

constexpr double hugeValues[] = {1e6, -1e6, 1e18, -1e18, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN};

} // namespace

InputReader::InputReader(const Game& game, std::span<const std::uint8_t> bytes, bool quitAllowed)
    : game_(game), bytes_(bytes), quitAllowed_(quitAllowed)
{
}

std::uint8_t InputReader::byte()
{
    return at_ < bytes_.size() ? bytes_[at_++] : 0;
}

// Mostly an element with handlers; now and then any clip at all, shown or not.
clips::Clip* InputReader::element()
{
    std::uint8_t b = byte();
    if (b >= 224) {
        const auto& all = game_.stage.clips();
        std::size_t i = (static_cast<std::size_t>(b - 224) << 8 | byte()) % all.size();
        clips::Clip* c = const_cast<clips::Clip*>(&all[i]);
        if (quitAllowed_ || c != game_.controls.eindeknop) return c;
        return game_.palette.rows[1];
    }
    int count = quitAllowed_ ? pressableCount : pressableCount - 1;
    return pressable(game_, b % count);
}

double InputReader::pointerX()
{
    std::uint8_t mode = byte();
    // The right bounds of slots 0..23: the grid's and a few beyond either end.
    auto boundary = [this] { return slotRight(byte() % 24); };
    switch (mode % 8) {
    case 0:
        return boundary();
    case 1:
        return std::nextafter(boundary(), -DBL_MAX);
    case 2:
        return boundary() + byte() / 256.0;
    case 3:
        return -(byte() * 4.0) - byte() / 256.0;
    case 4:
        return hugeValues[byte() % std::size(hugeValues)];
    default: {
        // Fractions across the root space and 10 units beyond either edge.
        int hi = byte(), lo = byte();
        const clips::Rect& space = game_.space;
        return (hi * 256 + lo) / 65535.0 * (space.w + 20) + (space.x - 10);
    }
    }
}

bool InputReader::next(InputEvent& e)
{
    if (at_ >= bytes_.size()) return false;
    e = {};
    switch (byte() % 8) {
    case 0:
    case 1:
        e.kind = InputEvent::Kind::Press;
        e.target = element();
        e.x = pointerX();
        break;
    case 2:
        e.kind = InputEvent::Kind::Release;
        e.target = element();
        e.x = pointerX();
        break;
    case 3:
        e.kind = InputEvent::Kind::ReleaseNowhere;
        e.x = pointerX();
        break;
    case 4:
        e.kind = InputEvent::Kind::Move;
        e.x = pointerX();
        break;
    case 5:
        e.kind = InputEvent::Kind::PressAt;
        e.x = pointerX();
        e.y = byte() * (game_.space.h / 255.0);
        break;
    default: {
        // Mostly short runs; one in eight long enough for chains to hand off (20..640).
        e.kind = InputEvent::Kind::Ticks;
        std::uint8_t n = byte();
        e.ticks = n < 224 ? n % 16 + 1 : (n - 223) * 20;
        break;
    }
    }
    return true;
}

void apply(const InputEvent& e, Game& game, HeadlessHost& host, StreamObserver& observer, InvariantChecker* checker)
{
    using Kind = InputEvent::Kind;
    if (e.kind == Kind::Ticks) {
        for (int i = 0; i < e.ticks && !host.exitRequested(); ++i) {
            game.tick();
            observer.afterTick();
        }
        return;
    }
    game.stage.pointerMoved(e.x);
    clips::Clip* target = e.target;
    switch (e.kind) {
    case Kind::Press:
    case Kind::PressAt:
        if (e.kind == Kind::PressAt) target = game.stage.pressTargetAt(e.x, e.y);
        if (target) {
            if (checker) checker->pressing(game, *target);
            game.stage.press(*target);
        }
        break;
    case Kind::Release:
        game.stage.release(target);
        break;
    case Kind::ReleaseNowhere:
        game.stage.release(nullptr);
        break;
    default:
        break;
    }
    observer.afterEvent();
}

} // namespace trivelo
