#include "hosts/sound/sdl_device.hpp"

#include "hosts/sound/alsa_quiet.hpp"
#include "hosts/sound/driver_choice.hpp"
#include "hosts/sound/fragment_stream.hpp"
#include "playback/fragment_timing.hpp"

#include <SDL.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace trivelo {

namespace {

long long steadyMicros()
{
    return sound::steadyNowMicros();
}

// Read once, before the first device sets SDL's hint to the drivers left to SDL.
const sound::DriverChoice& driverChoice()
{
    static const sound::DriverChoice choice = [] {
        std::vector<std::string> drivers;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) drivers.emplace_back(SDL_GetAudioDriver(i));
        return sound::chooseDrivers(SDL_GetHint(SDL_HINT_AUDIODRIVER), drivers);
    }();
    return choice;
}

} // namespace

long long SdlSoundDevice::now()
{
    return steadyMicros();
}

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::open(const sound::Recordings& recordings)
{
    silenceAlsaDiagnostics();
    std::unique_ptr<SdlSoundDevice> device(new SdlSoundDevice(recordings));
    const sound::DriverChoice& choice = driverChoice();
    device->pulseAllowed_ = choice.pulse;
    device->sdlDrivers_ = !choice.pulse || !choice.others.empty();
    if (choice.pulse && device->sdlDrivers_)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, choice.others.c_str(), SDL_HINT_OVERRIDE);
    // The ticks start on the steady clock whether or not a device opens: a device's
    // stream drives them only once it is seen to run. A PulseAudio server is only looked
    // for here; the device opens on a later tick once it answers, and meanwhile the game
    // plays silently, its first frames not held up.
    const long long now = steadyMicros();
    device->clock_.toSteady(0, now);
    device->seekDevice(now);
    return device;
}

void SdlSoundDevice::reportSilence(const char* problem)
{
    // Said once, at start; a device lost later and looked for again goes unsaid.
    if (settled_) return;
    settled_ = true;
    std::fprintf(stderr, "trivelo: no sound device (%s); playing silently\n", problem);
}

void SdlSoundDevice::opened()
{
    // Going over to the larger blocks is no loss of the device, nor its return; nor is
    // the first device found at start.
    if (settled_ && !largerBlocks_) ++reopens_;
    settled_ = true;
    largerBlocks_ = false;
}

void SdlSoundDevice::seekDevice(long long now)
{
    if (pulseAllowed_) {
        lookForPulse(now);
        if (device_ != 0) return;
        // A server that has taken the look and not yet answered: SDL's devices wait for
        // its word, as they would behind SDL's own driver (and ALSA's default device may
        // be that very server, which SDL would wait on).
        if (pulseLook_) return;
        if (!sdlDrivers_) return reportSilence(pulseProblem_);
    }
    if (now < nextRetry_ && !deviceAdded_) return;
    // A device announced is tried as things stand; the periodic look starts the audio
    // afresh, which is what finds a device that has come up since.
    if (now >= nextRetry_) {
        restartAudio();
        nextRetry_ = now + retryMicros;
    }
    deviceAdded_ = false;
    if (audioStarted_ && openDevice())
        opened();
    else
        reportSilence(SDL_GetError());
    clock_.lookLasted(steadyMicros());
}

bool SdlSoundDevice::restartAudio()
{
    // SDL settles on its audio driver when the subsystem starts, and keeps that driver's
    // connection: only a fresh start finds a sound server that has come up (or back)
    // since. Audio apart from video: no sound card must keep the window from opening.
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audioStarted_;
}

SdlSoundDevice::SdlSoundDevice(const sound::Recordings& recordings) : mixer_(recordings) {}

SdlSoundDevice::~SdlSoundDevice()
{
    closeDevice();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundDevice::openDevice()
{
    SDL_AudioSpec want {};
    want.freq = sound::sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = sound::channels;
    want.samples = static_cast<Uint16>(blockFrames_);
    want.callback = &SdlSoundDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have {};
    // No changes allowed: SDL converts to what the hardware takes, and our frames stay
    // 48 kHz frames, so the clock stays exact.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    beginStream();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSoundDevice::adoptPulse(std::unique_ptr<sound::PulseStream> stream)
{
    pulse_ = std::move(stream);
    blockFrames_ = sound::PulseStream::blockFrames;
    device_ = pulseDevice;
    // What SDL does for its own audio thread: the highest priority the system grants
    // (a nice value, from the kernel or through RealtimeKit); none granted, none taken.
    // Not real time: under a full load, a real-time mixing thread here ran the stream dry
    // more often, not less (the server's requests came later).
    SDL_LinuxSetThreadPriorityAndPolicy(pulse_->threadId(), SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_OTHER);
    beginStream();
    pulse_->start();
}

void SdlSoundDevice::beginStream()
{
    // The mixer mixes silence until the stream takes over (takeOver()).
    mixer_.reset(0);
    lastCallbackMicros_.store(0);
    openedAt_ = steadyMicros();
    judgedFrom_ = -1;
}

void SdlSoundDevice::lookForPulse(long long now)
{
    if (pulseLook_ && pulseLook_->ready()) {
        adoptPulse(std::move(pulseLook_));
        opened();
        return;
    }
    if (pulseLook_ && pulseLook_->failed()) {
        pulseProblem_ = pulseLook_->problem();
        pulseLook_.reset();
    } else if (pulseLook_ && now - pulseLookedAt_ >= pulseAnswerMicros) {
        // Looked for afresh: a server that has come up at the address since answers the
        // next look (made at once), whatever still holds the old connection.
        pulseLook_.reset();
        reportSilence("the PulseAudio server does not answer");
    }
    if (pulseLook_ || now < nextPulseLook_) return;
    nextPulseLook_ = now + pulseLookMicros;
    pulseLookedAt_ = now;
    pulseLook_ = sound::PulseStream::connect(&SdlSoundDevice::callback, this);
}

void SdlSoundDevice::judgeStream(long long now)
{
    const long long committed = mixer_.committed();
    if (judgedFrom_ < 0 || lastCallbackMicros_.load(std::memory_order_acquire) == 0) {
        judgedFrom_ = now;
        judgedFrames_ = committed;
        return;
    }
    const long long elapsed = now - judgedFrom_;
    if (elapsed < judgeMicros) return;
    // At the steady clock's pace within a few blocks: a stream that has taken nothing is
    // slow, and one that takes seconds at once (a sink that nobody reads) keeps no time.
    const long long expected = elapsed * sound::sampleRate / 1000000;
    const long long taken = committed - judgedFrames_;
    const long long slack = 3 * blockFrames_;
    judgedFrom_ = now;
    judgedFrames_ = committed;
    if (taken >= expected * 3 / 4 - slack && taken <= expected * 3 / 2 + slack) takeOver(now);
}

void SdlSoundDevice::takeOver(long long now)
{
    // With the callback held off, the mixer goes on from where the ticks stand, with the
    // volume and the voices that still ring there.
    if (pulse_)
        pulse_->lock();
    else
        SDL_LockAudioDevice(device_);
    const long long resumeAt = clock_.toStream(now);
    mixer_.reset(resumeAt);
    mixer_.setVolume(grid_.volume(), grid_.balance(), resumeAt);
    for (const sound::StartedVoices::Voice& v : grid_.voices().voices())
        if (sound::ringsAt(v.fragment, v.start, resumeAt)) mixer_.resumeFragment(v.fragment, v.start);
    if (pulse_)
        pulse_->unlock();
    else
        SDL_UnlockAudioDevice(device_);
}

void SdlSoundDevice::closeDevice()
{
    if (device_ == 0) return;
    // Waits for a callback in progress: afterwards the mixer is ours alone.
    if (pulse_) {
        earlierUnderruns_ += pulse_->underruns();
        pulse_.reset();
    } else {
        SDL_CloseAudioDevice(device_);
    }
    device_ = 0;
}

bool SdlSoundDevice::streamStopped() const
{
    return pulse_ ? pulse_->failed() : SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlSoundDevice::callback(void* user, std::uint8_t* stream, int bytes)
{
    auto* self = static_cast<SdlSoundDevice*>(user);
    const long long start = steadyMicros();
    const long long previous = self->lastCallbackMicros_.load(std::memory_order_relaxed);
    // A block asked for more than two blocks' time after the last one: the device has
    // likely run dry in between.
    const long long gap = previous != 0 ? start - previous : 0;
    if (gap > 2 * self->blockMicros()) self->lateCallbacks_.fetch_add(1, std::memory_order_relaxed);
    // A device that holds little more than a block runs dry when a callback comes half a
    // block late; over its first callbacks, a quarter block late is taken as warning
    // enough, so that a device that cannot keep to small blocks leaves them before the
    // first sound. A gap longer than dryGapMicros is the whole process stopped and resumed.
    const long long slack = self->callbacks_.load(std::memory_order_relaxed) < probationCallbacks
        ? self->blockMicros() / 4
        : self->blockMicros() / 2;
    // (Not on our PulseAudio stream: the server asks for blocks in bursts as it pleases, and
    // says itself when the stream runs dry.)
    if (self->device_ != pulseDevice && gap > self->blockMicros() + slack && gap < dryGapMicros)
        self->dryCallbacks_.fetch_add(1, std::memory_order_relaxed);
    self->lastCallbackMicros_.store(start, std::memory_order_release);
    self->mixer_.mix(reinterpret_cast<std::int16_t*>(stream), bytes / static_cast<int>(sound::channels * sizeof(std::int16_t)), start);
    self->callbacks_.fetch_add(1, std::memory_order_relaxed);
    if (steadyMicros() - start > self->blockMicros()) self->slowCallbacks_.fetch_add(1, std::memory_order_relaxed);
}

void SdlSoundDevice::loseDevice()
{
    if (device_ == 0) return;
    closeDevice();
    // The stream stopped advancing at its last block, not now: the steady clock carries on
    // from that moment, so the time spent noticing the loss is caught up, not lost.
    clock_.toSteady(mixer_.committed(), lastLive());
    ++losses_;
    nextRetry_ = steadyMicros() + retryMicros;
    nextPulseLook_ = steadyMicros() + pulseLookMicros;
}

long long SdlSoundDevice::lastLive() const
{
    return std::max({lastCallbackMicros_.load(std::memory_order_acquire), openedAt_, watchFrom_});
}

long long SdlSoundDevice::ticksDue()
{
    const long long now = steadyMicros();
    // While the host was away (the whole process stopped, say) the device's silence tells
    // nothing about the device: it is judged from now on.
    if (clock_.look(now, grid_.tick()) > sound::TickClock::awayMicros) watchFrom_ = now;
    // A device that stopped without its event reaching us is lost all the same.
    if (device_ != 0 && streamStopped()) loseDevice();
    // One that has stopped asking for sound is slow, not lost: the ticks must not stop
    // with it, and its stream stays for when it runs again.
    if (streaming() && now - lastLive() > slowMicros) {
        clock_.toSteady(mixer_.committed(), lastLive());
        judgedFrom_ = -1;
    }
    // Small blocks that the device cannot keep fed: the larger ones from here on, on the
    // same device and at once.
    if (device_ != 0 && !pulse_ && blockFrames_ == bufferFrames && dryCallbacks_.load() >= dryCallbacksBeforeFallback) {
        closeDevice();
        clock_.toSteady(mixer_.committed(), lastLive());
        blockFrames_ = fallbackBufferFrames;
        largerBlocks_ = true;
        deviceAdded_ = true;
        nextRetry_ = now + retryMicros;
    }
    if (device_ == 0) seekDevice(now);
    if (device_ != 0 && !clock_.onStream()) judgeStream(now);
    return clock_.ticksDue(mixer_.committed(), now);
}

long long SdlSoundDevice::microsUntilDue(long long tick)
{
    const long long now = steadyMicros();
    if (!clock_.onStream()) return std::max(0LL, clock_.steadyMicrosOf(tick) - now);
    const long long shortBy = clock_.framesShortOf(tick, mixer_.committed());
    if (shortBy <= 0) return 0;
    // The stream moves on a block per callback: the tick comes due with the callback
    // that takes on its last missing frame.
    const long long blocks = (shortBy + blockFrames_ - 1) / blockFrames_;
    const long long last = std::max(lastCallbackMicros_.load(std::memory_order_acquire), openedAt_);
    const long long at = last + blocks * blockMicros();
    // A callback overdue (devices often take several blocks at once, then pause; or one
    // stalls): look again within half a block, well inside the lead; ticksDue() decides
    // whether the stream is slow.
    return at > now ? at - now : blockMicros() / 2;
}

void SdlSoundDevice::beginTick(long long tick)
{
    grid_.beginTick(tick);
}

// All that a press may write over, the mixer can mix again.
static_assert(sound::PulseStream::queuedFrames - sound::PulseStream::rewriteGuardFrames <= sound::Mixer::rewindFrames);

long long SdlSoundDevice::beginPress(PressRewrite& r)
{
    if (!pulse_ || !streaming() || grid_.inTick()) return mixer_.committed();
    pulse_->lock();
    r.held = true;
    r.to = mixer_.committed();
    r.from = mixer_.rewind(r.to - pulse_->rewritableFrames());
    return r.from;
}

void SdlSoundDevice::finishPress(const PressRewrite& r)
{
    if (!r.held) return;
    if (r.from < r.to) {
        const int frames = static_cast<int>(r.to - r.from);
        mixer_.mix(rewritten_.data(), frames, steadyMicros());
        pulse_->rewrite(rewritten_.data(), frames);
    }
    pulse_->unlock();
}

void SdlSoundDevice::startFragment(int fragment)
{
    if (fragment < 1 || fragment > fragmentCount) return;
    // The press's fragment goes out in the same call that reads where the stream stands.
    PressRewrite r;
    const long long committed = beginPress(r);
    const sound::TickGrid::Start s = grid_.start(fragment, streaming(), committed);
    if (streaming()) mixer_.startFragment(fragment, s.at);
    finishPress(r);
}

void SdlSoundDevice::stopAllSounds()
{
    PressRewrite r;
    const long long at = grid_.stopAll(streaming(), beginPress(r));
    if (streaming()) mixer_.stopAll(at);
    finishPress(r);
}

void SdlSoundDevice::setVolume(double volume, double balance)
{
    if (grid_.setVolume(volume, balance) && streaming()) mixer_.setVolume(volume, balance, grid_.position());
}

void SdlSoundDevice::outputDeviceRemoved(std::uint32_t id)
{
    if (device_ != 0 && id == device_) loseDevice();
}

void SdlSoundDevice::outputDeviceAdded()
{
    // While on the steady clock: try it at once rather than at the next retry.
    if (device_ == 0) deviceAdded_ = true;
}

SdlSoundDevice::Figures SdlSoundDevice::figures() const
{
    return {device_ != 0, mixer_.lateRequests(), mixer_.droppedRequests(), mixer_.clippedSamples(), callbacks_.load(),
        lateCallbacks_.load(), slowCallbacks_.load(), earlierUnderruns_ + (pulse_ ? pulse_->underruns() : 0), losses_,
        reopens_, blockFrames_};
}

std::unique_ptr<SoundDevice> openSoundDevice()
{
    static const sound::Recordings recordings = sound::streamedRecordings();
    return SdlSoundDevice::open(recordings);
}

} // namespace trivelo
