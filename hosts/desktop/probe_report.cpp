// Reports for tools/measure-desktop.sh: the wall-clock time of the first present, and
// once a second how many ticks ran in that second and whether any tick number was
// skipped or repeated.
#include "hosts/desktop/probe.hpp"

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

long long firstTickAt = -1;
long long lastTick = 0;
long long second = 0;
long long ticksThisSecond = 0;
long long irregular = 0;

} // namespace

void firstFramePresented()
{
    static bool done = false;
    if (done) return;
    done = true;
    std::fprintf(stderr, "probe first-present %lld\n", nanos(CLOCK_REALTIME));
}

void tickRan(long long tick)
{
    long long now = nanos(CLOCK_MONOTONIC);
    if (firstTickAt < 0) firstTickAt = now;
    if (tick != lastTick + 1) ++irregular;
    lastTick = tick;
    long long s = (now - firstTickAt) / 1000000000LL;
    while (s > second) {
        std::fprintf(stderr, "probe second %lld ticks %lld irregular %lld\n", second, ticksThisSecond, irregular);
        std::fflush(stderr);
        ++second;
        ticksThisSecond = 0;
    }
    ++ticksThisSecond;
}

} // namespace trivelo::probe
