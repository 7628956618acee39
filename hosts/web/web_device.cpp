#include "hosts/web/web_device.hpp"

#include "hosts/sound/sound_format.hpp"
#include "hosts/web/js_bridge.hpp"

namespace trivelo {

void WebDevice::clockAt(long long contextFrame, long long micros)
{
    micros_ = micros;
    const bool running = contextFrame >= 0;
    if (running) contextFrame_ = contextFrame;
    if (!started_) {
        started_ = true;
        // The first look: the stream starts at the context's frame now, or without a
        // running context the ticks start on the steady clock.
        if (running)
            offset_ = -contextFrame;
        else
            clock_.toSteady(0, micros);
    } else if (running_ && !running) {
        clock_.toSteady(contextFrame_ + offset_, micros);
    }
    if (running && !running_ && !clock_.onStream()) {
        const long long resumeAt = clock_.toStream(micros);
        offset_ = resumeAt - contextFrame;
        // The press that let the audio run has most likely started a voice: it starts
        // whole, a press's lead ahead of the context, rather than part-way in, however
        // long the browser took to run its context (one has taken 0.8 s). The stream then
        // stands behind the ticks already run, and the clock waits for it.
        const auto started = voices_.voices();
        if (!started.empty()) {
            const sound::StartedVoices::Voice& newest = started.back();
            if (newest.start < resumeAt && ringsAt(newest, resumeAt)) offset_ = newest.start - pressLead - contextFrame;
        }
        running_ = true;
        sendGains(contextFrame + offset_);
        for (const sound::StartedVoices::Voice& v : voices_.voices())
            if (ringsAt(v, resumeAt)) web::soundStart(v.fragment, static_cast<double>(v.start - offset_));
        return;
    }
    running_ = running && clock_.onStream();
}

void WebDevice::beginTick(long long tick)
{
    tick_ = tick;
    inTick_ = true;
}

bool WebDevice::ringsAt(const sound::StartedVoices::Voice& v, long long position) const
{
    return v.start + sound::endFrames(v.fragment) > position;
}

void WebDevice::startFragment(int fragment)
{
    if (fragment < 1 || fragment > fragmentCount) return;
    const long long at = position();
    voices_.add(fragment, at, [&](const sound::StartedVoices::Voice& v) { return ringsAt(v, at); });
    if (running_) web::soundStart(fragment, static_cast<double>(at - offset_));
}

void WebDevice::stopAllSounds()
{
    // Between ticks only a press stops the sound, and it has just stopped every chain: the
    // grid may move to the press.
    if (!inTick_ && running_) clock_.restartAt(tick_, committed());
    voices_.clear();
    if (running_) web::soundStopAll(static_cast<double>(position() - offset_));
}

void WebDevice::setVolume(double volume, double balance)
{
    // The core sets the volume on every tick; only a change is worth a request.
    if (volume == volume_ && balance == balance_) return;
    volume_ = volume;
    balance_ = balance;
    if (running_) sendGains(position());
}

void WebDevice::sendGains(long long position)
{
    const sound::ChannelGains g = sound::channelGains({volume_, balance_});
    web::soundGains(g.left, g.right, static_cast<double>(position - offset_));
}

} // namespace trivelo
