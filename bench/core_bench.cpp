// The core's costs: one tick while a chain plays, the whole solved song, a palette press,
// and the heap allocations they make (the "allocs" counters; the goal is none).
// Goals: under 1 us a tick, under 10 ms for the whole song.
#include "app/slots.hpp"
#include "tests/robustness/allocation_count.hpp"
#include "tests/robustness/input_stream.hpp"
#include "tests/robustness/session.hpp"
#include "tests/robustness/solved_game.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace trivelo;

struct Unwatched : StreamObserver {};

// A started game with the target arrangement placed; the placing press on slot 2 has
// started the song.
struct SolvedBoard : Session {
    Unwatched none;
    SolvedBoard()
    {
        game.tick();
        placeTargetArrangement(game, host, none);
    }
    void restartSong()
    {
        game.stage.pointerMoved(slotMiddle(firstSlot));
        game.stage.press(*game.palette.rows[targetMotif[firstSlot]]);
    }
    bool playing() const
    {
        for (int n = 1; n <= fragmentCount; ++n)
            if (game.playback.players[n]->playing()) return true;
        return false;
    }
};

// Allocations made since `before`, per iteration of the benchmark.
void countAllocations(benchmark::State& state, long before)
{
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - before),
        benchmark::Counter::kAvgIterations);
}

// One tick of a playing chain. The song restarts from slot 2 when it has run out, once in
// about 6000 ticks.
void tickDuringChain(benchmark::State& state)
{
    SolvedBoard b;
    long before = allocationCount();
    for (auto _ : state) {
        b.game.tick();
        if (!b.playing()) b.restartSong();
    }
    countAllocations(state, before);
}
BENCHMARK(tickDuringChain);

// The whole song from the press on slot 2 to the end of the last fragment.
void wholeSolvedSong(benchmark::State& state)
{
    SolvedBoard b;
    long ticks = 0;
    long before = allocationCount();
    for (auto _ : state) {
        b.restartSong();
        while (b.playing()) {
            b.game.tick();
            ++ticks;
        }
    }
    countAllocations(state, before);
    state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
    state.SetLabel("press on slot 2 to the last fragment's end");
}
BENCHMARK(wholeSolvedSong)->Unit(benchmark::kMillisecond);

// A press on a palette row over a slot: stops the sounds, writes the slot's flags, moves
// the label and starts the motif's fragment. Motif and slot change on every press.
void palettePress(benchmark::State& state)
{
    Session s;
    s.game.tick();
    int i = 0;
    long before = allocationCount();
    for (auto _ : state) {
        int motif = 2 + i % (motifCount - 1), slot = firstSlot + i % (lastSlot - firstSlot + 1);
        s.game.stage.pointerMoved(slotMiddle(slot));
        s.game.stage.press(*s.game.palette.rows[motif]);
        ++i;
    }
    countAllocations(state, before);
}
BENCHMARK(palettePress);

} // namespace
