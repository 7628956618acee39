// A hash over the whole observable state of a Game and its host, for replay tests: two
// runs of one input stream must agree on it after every tick.
#pragma once

#include "hosts/headless/headless_host.hpp"

#include <cstdint>
#include <string_view>

namespace trivelo {

class Game;

// 64-bit FNV-1a; doubles go in by their bit patterns, so that -0 and 0 differ too.
class Fnv {
public:
    void bytes(const void* data, std::size_t n);
    void number(double v);
    void integer(long long v);
    void text(std::string_view s);
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// The headless host that also folds every request the core makes, with its arguments
// and the tick it came on, into a running digest.
class RecordingHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    void startFragment(int fragment) override;
    void stopAllSounds() override;
    void setVolume(double volume, double balance) override;
    void exitProgram(int status) override;
    void hostCommand(std::string_view command) override;
    void openAddress(std::string_view address, std::string_view window) override;

    std::uint64_t requests() const { return requests_.value(); }
    void attach(const clips::Stage& stage)
    {
        stage_ = &stage;
        HeadlessHost::attach(stage);
    }

private:
    void request(int kind);
    Fnv requests_;
    const clips::Stage* stage_ = nullptr;
};

// Every clip's frame, playing state, position and text, every record variable with its
// unset-ness, the stage's clock and drag, and the host's state and requests.
std::uint64_t stateHash(const Game& game, const RecordingHost& host);

} // namespace trivelo
