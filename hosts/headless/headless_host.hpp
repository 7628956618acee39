// HeadlessHost: the host of the tests and of trivelo-trace. No window, no sound device:
// it keeps the applied volume and the voices that would sound, and can print every
// request the core makes, one line each, with the tick it came on.
#pragma once

#include "app/host.hpp"
#include "hosts/headless/headless_sound.hpp"
#include "hosts/shared/voices.hpp"

#include <cstdio>

namespace trivelo {

namespace clips {
class Stage;
}

class HeadlessHost : public Host {
public:
    // Requests are printed to `log` when it is not null; `stage` gives their tick.
    explicit HeadlessHost(std::FILE* log = nullptr) : log_(log) {}
    void attach(const clips::Stage& stage) { stage_ = &stage; }
    // Sound requests also go to `sound` (not owned); a start then prints its sample.
    void setSound(HeadlessSound* sound) { sound_ = sound; }

    void startFragment(int fragment) override;
    void stopAllSounds() override;
    void setVolume(double volume, double balance) override;
    void exitProgram(int status) override;
    void hostCommand(std::string_view command) override;
    void openAddress(std::string_view address, std::string_view window) override;

    bool exitRequested() const { return exitRequested_; }
    int exitStatus() const { return exitStatus_; }
    double volume() const { return volume_; }
    double balance() const { return balance_; }

    // The voices that sound on the current tick: each started fragment rings until the
    // end of its recording (its end frame), or until stop all sounds.
    static constexpr int maxVoices = sound::maxVoices;
    using Voice = sound::StartedVoices::Voice; // start: the tick it came on
    int soundingVoices(Voice* out) const;

private:
    void print(const char* format, ...) const;
    void printLine(const char* text, long long sample) const;
    long long tick() const;
    bool rings(const Voice& v) const;

    std::FILE* log_;
    const clips::Stage* stage_ = nullptr;
    HeadlessSound* sound_ = nullptr;
    double volume_ = 1, balance_ = 0;
    bool exitRequested_ = false;
    int exitStatus_ = 0;
    sound::StartedVoices voices_;
};

} // namespace trivelo
