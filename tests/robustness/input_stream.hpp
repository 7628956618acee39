// Input streams: any bytes read as the mouse events and clock ticks a host could give
// the core. The fuzzer feeds its bytes straight in; the replay test, the soak tool and
// the benchmarks feed bytes from a seeded generator, so one reader serves them all.
//
// Each event takes one byte for its kind and a few more for its arguments; a stream that
// ends inside an event ends there. Pointer positions are finite, as a window gives them,
// and aim at what matters to the logic: the slots' bounds and the values just either
// side, negative and huge values, fractions anywhere across the root space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace trivelo {

class Game;
class HeadlessHost;
class InvariantChecker;

namespace clips {
class Clip;
}

struct InputEvent {
    enum class Kind : std::uint8_t {
        Press,          // on `target`, the pointer at x
        PressAt,        // on whatever the host finds under (x, y), if anything
        Release,        // over `target`, the pointer at x
        ReleaseNowhere, // over no element, the pointer at x
        Move,           // the pointer moves to x
        Ticks,          // `ticks` ticks of the frame clock
    };
    Kind kind = Kind::Ticks;
    clips::Clip* target = nullptr;
    double x = 0, y = 0;
    int ticks = 0;
};

class InputReader {
public:
    // With quitAllowed false the quit button is never pressed or released over, so that
    // a long stream runs to its end.
    InputReader(const Game& game, std::span<const std::uint8_t> bytes, bool quitAllowed = true);
    // False once the bytes are used up.
    bool next(InputEvent& event);

private:
    std::uint8_t byte();
    clips::Clip* element();
    double pointerX();

    const Game& game_;
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool quitAllowed_;
};

// Called after each event and after each tick of the stream.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void afterEvent() {}
    virtual void afterTick() {}
};

// Carries out one event as the host would. Tells `checker` about presses when given.
// Ticks stop early once the quit button has asked the host to end the program.
void apply(const InputEvent& event, Game& game, HeadlessHost& host, StreamObserver& observer,
    InvariantChecker* checker = nullptr);

} // namespace trivelo
