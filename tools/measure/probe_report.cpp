// Reports for tools/measure-desktop.sh, in lines that the minimal program it is measured
// against (tools/measure/minimal_sdl.c) prints too:
//   probe size W H NANOS               the first present at a new output size
//   probe second S ticks T irregular I presents P allocations A underruns U gap G
//                                      once a second: ticks run, tick numbers skipped or
//                                      repeated so far, presents, and heap allocations of
//                                      the whole process in that second, the times the
//                                      sound server found the stream dry so far, and the
//                                      longest wait in milliseconds before a tick of that
//                                      second (the main thread held up shows there)
//   probe press NANOS                  a press handled, its sound handed to the device
#include "hosts/desktop/probe.hpp"
#include "hosts/sound/pulse_stream.hpp"
#include "tools/measure/malloc_count.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace trivelo::probe {

namespace {

long long nanos(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long firstTickAt = -1, lastTickAt = -1;
long long longestGap = 0;
long long lastTick = 0;
long long second = 0;
long long ticksThisSecond = 0;
long long irregular = 0;
long long presentsThisSecond = 0;
long allocationsAtSecond = 0;
int shownWidth = 0, shownHeight = 0;

} // namespace

void presented(int width, int height)
{
    ++presentsThisSecond;
    if (width == shownWidth && height == shownHeight) return;
    if (shownWidth != 0) std::fprintf(stderr, "probe size %d %d %lld\n", width, height, nanos(CLOCK_REALTIME));
    std::fflush(stderr);
    shownWidth = width;
    shownHeight = height;
}

void pressed()
{
    std::fprintf(stderr, "probe press %lld\n", nanos(CLOCK_REALTIME));
    std::fflush(stderr);
}

void tickRan(long long tick)
{
    long long now = nanos(CLOCK_MONOTONIC);
    if (firstTickAt < 0) firstTickAt = now;
    if (tick != lastTick + 1) ++irregular;
    lastTick = tick;
    long long s = (now - firstTickAt) / 1000000000LL;
    while (s > second) {
        const long allocations = trivelo_malloc_count();
        std::fprintf(stderr,
            "probe second %lld ticks %lld irregular %lld presents %lld allocations %ld underruns %lld gap %.1f\n", second,
            ticksThisSecond, irregular, presentsThisSecond, allocations - allocationsAtSecond,
            sound::pulseUnderrunsSoFar(), static_cast<double>(longestGap) / 1e6);
        std::fflush(stderr);
        allocationsAtSecond = allocations;
        ++second;
        ticksThisSecond = 0;
        presentsThisSecond = 0;
        longestGap = 0;
    }
    if (lastTickAt >= 0) longestGap = std::max(longestGap, now - lastTickAt);
    lastTickAt = now;
    ++ticksThisSecond;
}

} // namespace trivelo::probe
