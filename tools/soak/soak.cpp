// trivelo-soak [TICKS] [SEED]: runs the core for TICKS ticks (10^7 by default) under a
// pseudo-random stream of presses, releases, moves and runs of ticks, checking every
// rule after every event and tick. Prints the resident set size at intervals, which
// should stay flat, and the heap allocations made after start-up, which should be none:
// the core builds its whole tree up front and keeps every text within its first buffer.
// Exits 1 on a broken rule or any allocation, 2 on a bad argument.
#include "tests/robustness/allocation_count.hpp"
#include "tests/robustness/input_stream.hpp"
#include "tests/robustness/invariants.hpp"
#include "tests/robustness/session.hpp"
#include "tools/soak/rss.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

using namespace trivelo;

class Soak : public StreamObserver {
public:
    explicit Soak(long long ticks) : ticks_(ticks) {}
    void afterEvent() override { note(checker.betweenEvents(s.game)); }
    void afterTick() override
    {
        note(checker.afterTick(s.game));
        long long t = s.game.stage.ticks();
        if (t % interval == 0) report(t);
    }
    bool done() const { return s.game.stage.ticks() >= ticks_ || broken_; }
    bool broken() const { return broken_; }
    void report(long long t) const
    {
        std::printf("%12lld ticks  rss %6ld kB  allocations since start-up %ld\n", t, soak::residentKilobytes(),
            allocationCount() - startAllocations);
        std::fflush(stdout);
    }

    Session s;
    InvariantChecker checker;
    long startAllocations = 0;
    static constexpr long long interval = 1'000'000;

private:
    void note(const std::optional<std::string>& b)
    {
        if (!b || broken_) return;
        broken_ = true;
        std::printf("broken after tick %lld: %s\n", s.game.stage.ticks(), b->c_str());
    }
    long long ticks_;
    bool broken_ = false;
};

constexpr const char* usage = "usage: trivelo-soak [TICKS [SEED]]   TICKS 1..10^12 (10^7 by default), SEED 0..2^64-1\n";

// A whole number in plain digits from `low` to `high`, or false.
template <typename Whole>
bool wholeArgument(std::string_view word, Whole low, Whole high, Whole& value)
{
    const auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && word[0] != '-' && err == std::errc() && end == word.data() + word.size() && value >= low &&
        value <= high;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    long long ticks = 10'000'000;
    std::uint64_t seed = 1;
    auto refuse = [&](const char* what, int i) {
        std::fprintf(stderr, "trivelo-soak: %s: '%s'\n%s", what, argv[i], usage);
        return 2;
    };
    if (argc > 3) return refuse("one argument too many", 3);
    if (argc > 1 && !wholeArgument<long long>(argv[1], 1, 1'000'000'000'000, ticks)) return refuse("bad tick count", 1);
    if (argc > 2 && !wholeArgument<std::uint64_t>(argv[2], 0, UINT64_MAX, seed)) return refuse("bad seed", 2);
    auto soak = std::make_unique<Soak>(ticks);
    std::mt19937_64 rng(seed);
    std::array<std::uint8_t, 4096> bytes {};

    apply({InputEvent::Kind::Ticks, nullptr, 0, 0, 1}, soak->s.game, soak->s.host, *soak);
    soak->startAllocations = allocationCount();
    soak->report(soak->s.game.stage.ticks());
    auto start = std::chrono::steady_clock::now();
    long long events = 0;
    while (!soak->done()) {
        fillRandom(bytes, rng);
        // No quit: the run goes on to its last tick.
        InputReader reader(soak->s.game, bytes, false);
        InputEvent e;
        while (!soak->done() && reader.next(e)) {
            apply(e, soak->s.game, soak->s.host, *soak, &soak->checker);
            ++events;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long long ran = soak->s.game.stage.ticks();
    long allocations = allocationCount() - soak->startAllocations;
    soak->report(ran);
    std::printf("%lld ticks, %lld events in %.1f s (%.3f us a tick, checks included); %ld allocations after "
                "start-up (%.3g a tick); %s\n",
        ran, events, seconds, seconds * 1e6 / static_cast<double>(ran), allocations,
        static_cast<double>(allocations) / static_cast<double>(ran), soak->broken() ? "a rule broke" : "every rule held");
    return soak->broken() || allocations != 0 ? 1 : 0;
}
