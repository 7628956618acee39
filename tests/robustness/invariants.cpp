#include "tests/robustness/invariants.hpp"

#include "app/game.hpp"
#include "app/slots.hpp"
#include "playback/fragment_timing.hpp"

#include <cstdarg>
#include <cstdio>

namespace trivelo {

int motifIn(const Record& r, int slot)
{
    int found = 0;
    for (int k = 2; k <= motifCount; ++k) {
        if (r.flag(k, slot) != 1) continue;
        if (found) return -1;
        found = k;
    }
    return found;
}

namespace {

// Formats only when a rule is broken; the checks themselves allocate nothing.
std::optional<std::string> broken(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return std::string(text);
}


std::optional<std::string> arrangement(const Game& game)
{
    const Record& r = game.record;
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        int k = motifIn(r, slot);
        // Each write by a writer clip sets one flag of the slot to 1 and the others to 0.
        if (k < 0) return broken("slot %d has more than one arrangement flag at 1", slot);
        // A label shows the motif its slot holds, or nothing.
        int shows = game.controls.labels[slot]->frame();
        int expected = k ? k : 1;
        if (shows != expected)
            return broken("label tekstframe%d shows frame %d but slot %d holds frame %d's motif", slot, shows, slot,
                expected);
    }
    return {};
}

std::optional<std::string> fragmentFlags(const Record& r)
{
    int ones = 0;
    for (int n = 1; n <= fragmentCount; ++n)
        if (r.fragm[n] == 1) ++ones;
    if (ones > 1) return broken("%d fragment flags are 1 at once", ones);
    return {};
}

// The sequencer and the writers do their work within the jump that sends them to a
// frame and return to rest on frame 1 before anything else can look at them.
std::optional<std::string> restingClips(const Game& game)
{
    auto atRest = [](const clips::Clip& c) { return c.frame() == 1 && !c.playing(); };
    const clips::Clip& seq = *game.playback.fragmentenverbinden;
    if (!atRest(seq)) return broken("fragmentenverbinden is on frame %d, %s", seq.frame(), seq.playing() ? "playing" : "stopped");
    for (int k = 1; k <= motifCount; ++k) {
        const clips::Clip& w = *game.palette.writers[k];
        if (!atRest(w))
            return broken("writer blok%s is on frame %d, %s", motifs[k].name.data(), w.frame(),
                w.playing() ? "playing" : "stopped");
    }
    return {};
}

// A player plays from its start frame up to the frame before its end frame (arriving at
// the end frame sends it to rest), and rests only on frame 1.
std::optional<std::string> players(const Game& game, int& playing)
{
    playing = 0;
    for (int n = 1; n <= fragmentCount; ++n) {
        const clips::Clip& p = *game.playback.players[n];
        int f = p.frame();
        if (p.playing()) {
            ++playing;
            if (f < startFrame || f >= fragmentTiming[n].endFrame)
                return broken("fragm%d plays on frame %d, outside %d..%d", n, f, startFrame,
                    fragmentTiming[n].endFrame - 1);
        } else if (f != 1) {
            return broken("fragm%d rests on frame %d instead of 1", n, f);
        }
    }
    return {};
}

std::optional<std::string> volume(const Game& game)
{
    double x = game.controls.knop->x();
    if (!(x >= 0 && x <= 100)) return broken("the knob stands at x %g, outside 0..100", x);
    const Number& gain = game.record.gain;
    if (gain && !(*gain >= 0 && *gain <= 1)) return broken("gain is %g, outside 0..1", *gain);
    return {};
}

std::optional<std::string> solved(const Game& game)
{
    if (game.controls.solved->frame() != 2) return {};
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        if (game.record.flag(targetMotif[slot], slot) != 1)
            return broken("SOLVED! shows but slot %d does not hold %s", slot, motifs[targetMotif[slot]].name.data());
    return {};
}

std::optional<std::string> pointer(const Game& game)
{
    int slot = slotNamedBy(game.record.songpositie);
    int expected = isGridSlot(slot) ? slot : 1;
    int f = game.playback.aanwijzen->frame();
    if (f != expected) return broken("aanwijzen is on frame %d, songpositie asks for frame %d", f, expected);
    return {};
}

} // namespace

void InvariantChecker::pressing(const Game& game, const clips::Clip& target)
{
    if (&target == game.playback.aanwijs) forked_ = true;
    nextSlot_ = 0;
    // Before the start-up tick no row has its handler yet.
    rowPressed_ = false;
    if (game.stage.ticks() == 0) return;
    for (int k = 1; k <= motifCount; ++k)
        rowPressed_ |= target.shown() && (&target == game.palette.rows[k] || &target == game.palette.highlighted[k]);
}

// A press on a row looks up the slot under the pointer: mousepointer then names the slot
// whose column holds the pointer's x, by the columns' bounds (slotLeft, slotRight) rather
// than by the lookup's own walk over them. From the right end of the grid on the lookup
// finds nothing and mousepointer keeps what it held.
std::optional<std::string> InvariantChecker::lookedUp(const Game& game)
{
    if (!rowPressed_) return {};
    rowPressed_ = false;
    const double x = game.stage.pointerX();
    if (!(x < slotRight(lastSlot))) return {};
    const int slot = slotNamedBy(game.record.mousepointer);
    const bool holds = slot >= 1 && x < slotRight(slot) && (slot == 1 || x >= slotLeft(slot));
    if (!holds) return broken("a press at x %.17g left mousepointer on slot %d, whose column does not hold it", x, slot);
    return {};
}

// The hand-off carries the chain on: a player that stood a frame before its hand-off
// frame has handed off in this tick, and if songpositie named a slot of 2..20 and the
// next slot holds a motif, that motif's fragment has started (it stands on its start
// frame) and songpositie names the next slot.
std::optional<std::string> InvariantChecker::handedOff(const Game& game)
{
    const int slot = nextSlot_, fragment = nextFragment_;
    nextSlot_ = 0;
    if (!slot) return {};
    const clips::Clip& p = *game.playback.players[fragment];
    if (!(p.playing() && p.frame() == startFrame))
        return broken("the hand-off to slot %d did not start fragm%d (it %s on frame %d)", slot, fragment,
            p.playing() ? "plays" : "rests", p.frame());
    if (slotNamedBy(game.record.songpositie) != slot)
        return broken("the hand-off to slot %d left songpositie naming slot %d", slot, slotNamedBy(game.record.songpositie));
    return {};
}

void InvariantChecker::foresee(const Game& game)
{
    nextSlot_ = 0;
    // A forked chain may hand off twice in a tick; so may two players started together.
    if (forked_) return;
    int handing = 0;
    for (int n = 1; n <= fragmentCount; ++n) {
        const clips::Clip& p = *game.playback.players[n];
        handing += p.playing() && p.frame() == fragmentTiming[n].handoffFrame - 1;
    }
    const int from = slotNamedBy(game.record.songpositie);
    if (handing != 1 || from < firstSlot || from >= lastSlot) return;
    const int k = motifIn(game.record, from + 1);
    if (k <= 0) return;
    nextSlot_ = from + 1;
    nextFragment_ = motifs[k].fragment;
}

std::optional<std::string> InvariantChecker::betweenEvents(const Game& game)
{
    if (auto b = lookedUp(game)) return b;
    return always(game);
}

std::optional<std::string> InvariantChecker::always(const Game& game)
{
    // Before the start-up tick no frame script has run: nothing is in its place yet.
    if (game.stage.ticks() == 0) return {};
    if (auto b = arrangement(game)) return b;
    if (auto b = fragmentFlags(game.record)) return b;
    if (auto b = restingClips(game)) return b;
    int playing = 0;
    if (auto b = players(game, playing)) return b;
    // In a chain a player hands off long before the one it started hands off in turn, so
    // at most the outgoing and the incoming player sound together. The replay button
    // restarts a player without putting the others to rest: pressed while the outgoing
    // player's flag is still the 1 (the two ticks after a hand-off), it restarts that one,
    // which hands off a second time, and the chain runs on as two. So the bound holds on
    // streams without replay presses, and after a replay press again from the first
    // moment at most one player sounds: each line of a forked chain keeps a player
    // sounding until it runs out, so one player left means one line left.
    if (playing <= 1) forked_ = false;
    if (!forked_ && playing > 2) return broken("%d fragment players play at once in a chain", playing);
    return volume(game);
}

std::optional<std::string> InvariantChecker::afterTick(const Game& game)
{
    if (auto b = always(game)) return b;
    if (auto b = handedOff(game)) return b;
    foresee(game);
    // The solution check and the pointer follow the record on every tick from the one
    // after start-up; between ticks a press may leave them one tick behind.
    if (game.stage.ticks() < 2) return {};
    if (auto b = solved(game)) return b;
    return pointer(game);
}

} // namespace trivelo
