// SdlSoundDevice: the sound device on SDL's audio, with our mixer; its stream drives the
// frame clock. Declared apart from openSoundDevice() so that the measuring program can
// read its figures; the game only needs the SoundDevice interface.
//
// Output: 48 kHz, stereo, s16, in blocks of 256 frames (5.3 ms), or of 512 (10.7 ms) on
// a device that cannot keep up with the smaller ones; SDL converts if the hardware wants
// otherwise. On PulseAudio, our own stream through libpulse instead, with a few blocks
// queued at the server (hosts/sound/pulse_stream.hpp).
#pragma once

#include "hosts/sound/mixer.hpp"
#include "hosts/sound/pulse_stream.hpp"
#include "hosts/sound/sound_device.hpp"
#include "hosts/sound/tick_clock.hpp"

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
    // A device whose callback has not come for this long is taken for lost.
    static constexpr long long stalledMicros = 500000;

    // On the default device, or, when none opens, silent on the steady clock until one
    // does (figures().onDevice tells which).
    static std::unique_ptr<SdlSoundDevice> open(const sound::Recordings& recordings);
    ~SdlSoundDevice() override;

    long long ticksDue() override;
    long long microsUntilDue(long long tick) override;
    void beginTick(long long tick) override;
    void endTick() override { inTick_ = false; }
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
    bool restartAudio();
    bool openDevice(long long resumeAt);
    // When the device last showed that it lives (or when we began to watch it).
    long long lastLive() const;
    void closeDevice();
    // The open device has stopped playing for good (its server gone, say).
    bool streamStopped() const;
    static void callback(void* self, std::uint8_t* stream, int bytes);
    long long position() const { return clock_.positionOf(tick_); }
    long long blockMicros() const { return 1000000LL * blockFrames_ / sound::sampleRate; }
    bool ringsAt(const sound::StartedVoices::Voice& v, long long position) const;

    sound::Mixer mixer_;
    sound::Recordings recordings_;
    sound::TickClock clock_ {tickLead, pressLead};
    // SDL's number of the open device, 0 while none is, pulseDevice while pulse_ plays:
    // SDL numbers its devices from 2 up, and never reaches this one.
    static constexpr std::uint32_t pulseDevice = 0xffffffffu;
    std::unique_ptr<sound::PulseStream> pulse_;
    std::uint32_t device_ = 0;
    long long tick_ = 0;
    bool inTick_ = false;
    // A press has stopped the sound and moved the grid; its fragment is yet to start.
    bool restarted_ = false;
    int blockFrames_ = bufferFrames;
    // The device was closed to be opened again with the larger blocks.
    bool largerBlocks_ = false;
    bool audioStarted_ = false, deviceAdded_ = false;
    long long nextRetry_ = 0, openedAt_ = 0, watchFrom_ = 0;
    double volume_ = 1, balance_ = 0;
    // The voices started since the last stop (at stream positions), to pick up where they
    // are on a new device.
    sound::StartedVoices started_;

    std::atomic<long long> lastCallbackMicros_ {0};
    std::atomic<long long> callbacks_ {0}, lateCallbacks_ {0}, dryCallbacks_ {0}, slowCallbacks_ {0};
    long long losses_ = 0, reopens_ = 0, earlierUnderruns_ = 0;
};

} // namespace trivelo
