#include "hosts/web/web_device.hpp"

#include "hosts/shared/sound_format.hpp"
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
        const auto started = grid_.voices().voices();
        if (!started.empty()) {
            const sound::StartedVoices::Voice& newest = started.back();
            if (newest.start < resumeAt && sound::ringsAt(newest.fragment, newest.start, resumeAt)) offset_ = newest.start - pressLead - contextFrame;
        }
        running_ = true;
        sendGains(contextFrame + offset_);
        for (const sound::StartedVoices::Voice& v : grid_.voices().voices())
            if (sound::ringsAt(v.fragment, v.start, resumeAt))
                web::soundStart(v.fragment, static_cast<double>(v.start - offset_), 0, 0);
        return;
    }
    running_ = running && clock_.onStream();
}

void WebDevice::beginTick(long long tick)
{
    grid_.beginTick(tick);
}

void WebDevice::startFragment(int fragment)
{
    if (fragment < 1 || fragment > fragmentCount) return;
    const sound::TickGrid::Start s = grid_.start(fragment, running_, committed());
    // The page's graph has room for any number of voices: it is told which one gives way.
    const sound::StartedVoices::Voice& gone = s.gaveWay;
    if (running_)
        web::soundStart(fragment, static_cast<double>(s.at - offset_), gone.fragment,
            static_cast<double>(gone.start - offset_));
}

void WebDevice::stopAllSounds()
{
    const long long at = grid_.stopAll(running_, committed());
    if (running_) web::soundStopAll(static_cast<double>(at - offset_));
}

void WebDevice::setVolume(double volume, double balance)
{
    if (grid_.setVolume(volume, balance) && running_) sendGains(grid_.position());
}

void WebDevice::sendGains(long long position)
{
    const sound::ChannelGains g = sound::channelGains({grid_.volume(), grid_.balance()});
    web::soundGains(g.left, g.right, static_cast<double>(position - offset_));
}

} // namespace trivelo
