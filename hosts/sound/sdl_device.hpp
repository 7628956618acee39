// SdlSoundDevice: the sound device on SDL's audio, with our mixer; its stream drives the
// frame clock once it is seen to run (see judgeStream()). Declared apart from openSoundDevice() so that the measuring program can
// read its figures; the game only needs the SoundDevice interface.
//
// Output: 48 kHz, stereo, s16, in blocks of 256 frames (5.3 ms), or of 512 (10.7 ms) on
// a device that cannot keep up with the smaller ones; SDL converts if the hardware wants
// otherwise. On PulseAudio, our own stream through libpulse instead, with a few blocks
// queued at the server (hosts/sound/pulse_stream.hpp).
#pragma once

#include "hosts/sound/mixer.hpp"
#include "hosts/shared/sound_device.hpp"
#include "hosts/shared/tick_grid.hpp"
#include "hosts/sound/pulse_stream.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace trivelo {

class SdlSoundDevice : public SoundDevice {
public:
    // The block asked for first: a press is heard within a block of it.
    static constexpr int bufferFrames = 256;
    // The block after a callback at 256 frames came late enough to run the device dry
    // (see callback()): the device cannot keep to the small blocks, and the larger ones
    // keep it fed.
    static constexpr int fallbackBufferFrames = 512;
    static constexpr int dryCallbacksBeforeFallback = 1;
    static constexpr long long probationCallbacks = 100;
    static constexpr long long dryGapMicros = 100000;
    // A tick's sounds are sent this far ahead of their frame: two of the larger blocks
    // (the one being mixed and the next) plus a 60 Hz frame of main-loop wait.
    static constexpr long long tickLead = 2 * fallbackBufferFrames + 800;
    // A press that starts the music afresh sounds from the first frame the audio thread
    // has yet to take on, so with the next block: the grid is laid when the press starts
    // its fragment, in the same call that sends it (see startFragment()).
    static constexpr long long pressLead = 0;
    // Without a device, the default device is tried this often, in microseconds; each try
    // starts SDL's audio afresh, a few milliseconds of the main thread.
    static constexpr long long retryMicros = 1000000;
    // Where SDL_AUDIODRIVER allows PulseAudio, a server is looked for this often while
    // there is no device, first at start: a look is a connection that the main thread
    // does not wait on, and where no server runs it is refused at once (some 0.15 ms of
    // the main thread a look). A player hears the game within about this long of a
    // server answering.
    static constexpr long long pulseLookMicros = 100000;
    // A server that has taken a look and not answered it within this long (a hung one, a
    // stale socket that another process holds) is looked for afresh; SDL's devices wait
    // meanwhile. A server answers in milliseconds, one starting up within a second.
    static constexpr long long pulseAnswerMicros = 1000000;
    // The steady clock runs the ticks until the stream is seen to take its frames at the
    // steady clock's pace, judged over this long; only then does the stream drive them.
    static constexpr long long judgeMicros = 100000;
    // A stream whose callback has not come for this long is slow: the steady clock carries
    // the ticks on from its last callback, and the stream stays open until it is seen to
    // run again. Only SDL's word (a stopped or removed device) makes a device lost.
    static constexpr long long slowMicros = 100000;

    // On the default device, or, when none opens, silent on the steady clock until one
    // does (figures().onDevice tells which).
    static std::unique_ptr<SdlSoundDevice> open(const sound::Recordings& recordings);
    ~SdlSoundDevice() override;

    long long ticksDue() override;
    long long microsUntilDue(long long tick) override;
    void beginTick(long long tick) override;
    void endTick() override { grid_.endTick(); }
    void startFragment(int fragment) override;
    void stopAllSounds() override;
    void setVolume(double volume, double balance) override;
    void outputDeviceAdded() override;
    void outputDeviceRemoved(std::uint32_t id) override;

    // Figures for the measuring program.
    struct Figures {
        bool onDevice;
        long long lateRequests, droppedRequests, clippedSamples;
        long long callbacks, lateCallbacks, slowCallbacks;
        // Times the server found the stream dry, over every stream so far (PulseAudio's
        // alone report them).
        long long underruns;
        long long deviceLosses, reopens;
        int blockFrames;
    };
    Figures figures() const;
    sound::Mixer& mixer() { return mixer_; }
    const sound::TickClock& clock() const { return clock_; }
    // The steady clock in microseconds, as the callbacks date their blocks.
    static long long now();
    // Drops the device as if it had been unplugged (tests, measurements).
    void loseDevice();

private:
    explicit SdlSoundDevice(const sound::Recordings& recordings);
    // While there is no device: a look for a PulseAudio server and, once none is there,
    // a try of SDL's drivers now and then (retryMicros).
    void seekDevice(long long now);
    bool restartAudio();
    bool openDevice();
    void opened();
    // No device at start, and why (said once).
    void reportSilence(const char* problem);
    // Our PulseAudio stream, connected, plays from now on.
    void adoptPulse(std::unique_ptr<sound::PulseStream> stream);
    void beginStream();
    // The look for a PulseAudio server while there is no device (pulseLookMicros).
    void lookForPulse(long long now);
    // The stream is seen to run: it takes over the ticks from where they stand.
    void judgeStream(long long now);
    void takeOver(long long now);
    bool streaming() const { return device_ != 0 && clock_.onStream(); }
    // When the device last showed that it lives (or when we began to watch it).
    long long lastLive() const;
    void closeDevice();
    // The open device has stopped playing for good (its server gone, say).
    bool streamStopped() const;
    static void callback(void* self, std::uint8_t* stream, int bytes);
    // A press's requests, on our PulseAudio stream, go in over what is queued at the
    // server rather than behind it: the press is heard that much sooner, while the queue
    // stays as long against late refills. beginPress() holds the mixing off and returns the
    // first frame the requests can reach; finishPress() mixes those frames again, sends
    // them in place of what was queued there and lets the mixing go on.
    struct PressRewrite {
        bool held = false;
        long long from = 0, to = 0;
    };
    long long beginPress(PressRewrite& r);
    void finishPress(const PressRewrite& r);
    long long blockMicros() const { return 1000000LL * blockFrames_ / sound::sampleRate; }

    sound::Mixer mixer_;
    sound::TickGrid grid_ {tickLead, pressLead};
    // The grid's clock, which the device moves between the stream and the steady clock.
    sound::TickClock& clock_ = grid_.clock();
    // SDL's number of the open device, 0 while none is, pulseDevice while pulse_ plays:
    // SDL numbers its devices from 2 up, and never reaches this one.
    static constexpr std::uint32_t pulseDevice = 0xffffffffu;
    std::unique_ptr<sound::PulseStream> pulse_;
    std::array<std::int16_t, sound::PulseStream::queuedFrames * sound::channels> rewritten_ {};
    // A look for a PulseAudio server under way, begun at pulseLookedAt_; whether
    // SDL_AUDIODRIVER allows PulseAudio, and other drivers for SDL.
    std::unique_ptr<sound::PulseStream> pulseLook_;
    bool pulseAllowed_ = false, sdlDrivers_ = true;
    long long nextPulseLook_ = 0, pulseLookedAt_ = 0;
    // Why the last look failed.
    const char* pulseProblem_ = "no PulseAudio server answers";
    // A device opened, or the game said it had none: start-up is over.
    bool settled_ = false;
    std::uint32_t device_ = 0;
    int blockFrames_ = bufferFrames;
    // The device was closed to be opened again with the larger blocks.
    bool largerBlocks_ = false;
    bool audioStarted_ = false, deviceAdded_ = false;
    long long nextRetry_ = 0, openedAt_ = 0, watchFrom_ = 0;
    // Where the judging of the stream began: the steady clock and the stream's position.
    long long judgedFrom_ = -1, judgedFrames_ = 0;

    std::atomic<long long> lastCallbackMicros_ {0};
    std::atomic<long long> callbacks_ {0}, lateCallbacks_ {0}, dryCallbacks_ {0}, slowCallbacks_ {0};
    long long losses_ = 0, reopens_ = 0, earlierUnderruns_ = 0;
};

// The default sound device through SDL's audio, with our mixer and the embedded
// fragments; silent on the steady clock while there is no sound device.
std::unique_ptr<SoundDevice> openSoundDevice();

} // namespace trivelo
