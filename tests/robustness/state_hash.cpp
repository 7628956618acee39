/*
 * Reduces a whole game to one 64-bit number, so that two runs can be compared tick by tick.
 * RecordingHost folds each host request into a running digest before passing it on, and stateHash
 * mixes host.requests() with the clips, the record and the sounding voices. The order of the calls
 * is part of the result: adding or moving a field changes the hashes, the one pinned in the replay
 * test included.
 */
#include "tests/robustness/state_hash.hpp"

#include "app/game.hpp"

#include <cstring>

namespace trivelo {

// FNV-1a: xor first, then multiply by the 64-bit prime; the unsigned product wraps, which the hash
// relies on.
void Fnv::bytes(const void* data, std::size_t n)
{
    auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
}

// Works on the bit pattern, so 0.0 and -0.0 hash differently although they compare equal.
void Fnv::number(double v)
{
    // The bits of the number (memcpy, not std::bit_cast: every library has it).
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    bytes(&bits, sizeof bits);
}

void Fnv::integer(long long v)
{
    bytes(&v, sizeof v);
}

// The length goes first so that neighbouring texts cannot run together: "ab" then "c" differs from
// "a" then "bc".
void Fnv::text(std::string_view s)
{
    integer(static_cast<long long>(s.size()));
    bytes(s.data(), s.size());
}

void RecordingHost::request(int kind)
{
    // The kind leads each record, so that a fragment number and an exit status of the same value
    // stay apart.
    requests_.integer(kind);
    // Without a stage yet, the request counts as tick 0.
    requests_.integer(stage_ ? stage_->ticks() : 0);
}

void RecordingHost::startFragment(int fragment)
{
    request(1);
    requests_.integer(fragment);
    HeadlessHost::startFragment(fragment);
}

void RecordingHost::stopAllSounds()
{
    request(2);
    HeadlessHost::stopAllSounds();
}

void RecordingHost::setVolume(double volume, double balance)
{
    request(3);
    requests_.number(volume);
    requests_.number(balance);
    HeadlessHost::setVolume(volume, balance);
}

void RecordingHost::exitProgram(int status)
{
    request(4);
    requests_.integer(status);
    HeadlessHost::exitProgram(status);
}

void RecordingHost::hostCommand(std::string_view command)
{
    request(5);
    requests_.text(command);
    HeadlessHost::hostCommand(command);
}

void RecordingHost::openAddress(std::string_view address, std::string_view window)
{
    request(6);
    requests_.text(address);
    requests_.text(window);
    HeadlessHost::openAddress(address, window);
}

namespace {

void hashNumber(Fnv& h, const Number& n)
{
    // Presence goes first, so that an unset number differs from a set 0.
    h.integer(n.has_value());
    if (n) h.number(*n);
}

} // namespace

std::uint64_t stateHash(const Game& game, const RecordingHost& host)
{
    Fnv h;
    const clips::Stage& stage = game.stage;
    h.integer(stage.ticks());
    // The dragged clip is hashed by its place in the list, -1 for none, since an address could
    // differ between processes.
    long long dragged = -1, index = 0;
    for (const clips::Clip& c : stage.clips()) {
        if (&c == stage.dragged()) dragged = index;
        ++index;
        h.integer(c.frame());
        h.integer(c.playing());
        h.integer(c.shown());
        h.number(c.x());
        h.text(c.text());
        h.integer(c.pressHandlers().size());
        h.integer(c.releaseHandlers().size());
    }
    h.integer(dragged);

    const Record& r = game.record;
    for (const Number* n : {&r.songpositie, &r.mousepointer, &r.aanwijsflag, &r.presstageeinde, &r.gain})
        hashNumber(h, *n);
    for (const Number& n : r.fragm) hashNumber(h, n);
    for (const auto& motif : r.arrangement)
        for (const Number& n : motif) hashNumber(h, n);

    h.number(host.volume());
    h.number(host.balance());
    h.integer(host.exitRequested());
    h.integer(host.exitStatus());
    HeadlessHost::Voice voices[HeadlessHost::maxVoices];
    int n = host.soundingVoices(voices);
    for (int i = 0; i < n; ++i) {
        h.integer(voices[i].fragment);
        h.integer(voices[i].start);
    }
    h.integer(host.requests());
    return h.value();
}

} // namespace trivelo
