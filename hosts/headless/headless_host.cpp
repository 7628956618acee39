/*
 * Answers the core's requests by logging them and updating the state kept here; an exit, for one,
 * only sets a flag and a status for the owner to read. Lines pass from print, which formats them,
 * to printLine, which adds the stage's tick. Sound requests also go to sound_ when one is set,
 * dated by that same tick.
 */
#include "hosts/headless/headless_host.hpp"

#include "clips/stage.hpp"

#include <cstdarg>

namespace trivelo {

long long HeadlessHost::tick() const
{
    return stage_ ? stage_->ticks() : 0;
}

void HeadlessHost::print(const char* format, ...) const
{
    if (!log_) return;
    char line[256];
    va_list args;
    va_start(args, format);
    // Text past 255 characters is cut, so a long command or address loses its end but the tick
    // still follows.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    printLine(line, -1);
}

void HeadlessHost::printLine(const char* text, long long sample) const
{
    if (!log_) return;
    if (sample < 0)
        std::fprintf(log_, "%s tick=%lld\n", text, tick());
    else
        std::fprintf(log_, "%s tick=%lld sample=%lld\n", text, tick(), sample);
}

void HeadlessHost::startFragment(int fragment)
{
    // The line shows the sample that the sound answers with, so the start is passed on first.
    if (sound_) {
        const long long sample = sound_->startFragment(fragment, tick());
        char line[32];
        std::snprintf(line, sizeof line, "@sound start fragm%d", fragment);
        printLine(line, sample);
    } else {
        print("@sound start fragm%d", fragment);
    }
    voices_.add(fragment, tick(), [this](const sound::StartedVoices::Voice& v) { return rings(v); });
}

void HeadlessHost::stopAllSounds()
{
    print("@sound stop-all");
    if (sound_) sound_->stopAllSounds(tick());
    voices_.clear();
}

void HeadlessHost::setVolume(double volume, double balance)
{
    const sound::Volume applied = sound::appliedVolume(volume, balance);
    volume = applied.volume;
    balance = applied.balance;
    // Compared after clamping: a request that lands on the values in force is neither logged nor
    // passed on.
    if (volume == volume_ && balance == balance_) return;
    volume_ = volume;
    balance_ = balance;
    print("@volume %g balance %g", volume, balance);
    if (sound_) sound_->setVolume(volume, balance, tick());
}

void HeadlessHost::exitProgram(int status)
{
    print("@host exit %d", status);
    exitRequested_ = true;
    exitStatus_ = status;
}

void HeadlessHost::hostCommand(std::string_view command)
{
    print("@host command %.*s", static_cast<int>(command.size()), command.data());
}

void HeadlessHost::openAddress(std::string_view address, std::string_view window)
{
    print("@host open %.*s %.*s", static_cast<int>(address.size()), address.data(), static_cast<int>(window.size()),
        window.data());
}

bool HeadlessHost::rings(const Voice& v) const
{
    return sound::ringsAt(v.fragment, v.start * sound::framesPerTick, tick() * sound::framesPerTick);
}

int HeadlessHost::soundingVoices(Voice* out) const
{
    // Voices that have rung out are skipped here, not removed.
    int n = 0;
    for (const Voice& v : voices_.voices())
        if (rings(v)) out[n++] = v;
    return n;
}

} // namespace trivelo
