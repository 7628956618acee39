#include "hosts/sound/mixer.hpp"

#include "hosts/sound/decode_feed.hpp"

#include <algorithm>
#include <cmath>

namespace trivelo::sound {

Mixer::Mixer(const Recordings& recordings) : recordings_(recordings) {}

bool Mixer::send(const Request& r)
{
    if (queue_.push(r)) return true;
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool Mixer::startFragment(int fragment, long long position)
{
    if (fragment < 1 || fragment > fragmentCount || recordings_[fragment].empty()) return false;
    return send({Request::start, fragment, position});
}

bool Mixer::resumeFragment(int fragment, long long position)
{
    if (fragment < 1 || fragment > fragmentCount || recordings_[fragment].empty()) return false;
    return send({Request::resume, fragment, position});
}

bool Mixer::stopAll(long long position)
{
    return send({Request::stop, 0, position});
}

bool Mixer::setVolume(double volume, double balance, long long position)
{
    const ChannelGains g = channelGains(appliedVolume(volume, balance));
    Request r {Request::volume, 0, position};
    r.left = static_cast<float>(g.left);
    r.right = static_cast<float>(g.right);
    return send(r);
}

void Mixer::reset(long long position)
{
    queue_.clear();
    pendingCount_ = 0;
    for (Voice& v : voices_) v.active = false;
    cursor_ = position;
    quietFrom_ = position;
    committed_.store(position, std::memory_order_release);
    ringing_.store(0, std::memory_order_relaxed);
}

bool Mixer::rewind(long long position)
{
    if (position < quietFrom_ || position > cursor_) return false;
    cursor_ = position;
    committed_.store(position, std::memory_order_release);
    return true;
}

void Mixer::takeRequests()
{
    Request r;
    while (pendingCount_ < static_cast<int>(pending_.size()) && queue_.pop(r)) {
        if (r.position < cursor_ && r.kind != Request::resume) late_.fetch_add(1, std::memory_order_relaxed);
        if (r.kind == Request::stop) {
            // Starts sent before the stop but due after it never sound: the stop silences
            // everything asked for until then.
            int kept = 0;
            for (int i = 0; i < pendingCount_; ++i) {
                const Request& p = pending_[i];
                if (p.kind != Request::start || p.position < r.position) pending_[kept++] = p;
            }
            pendingCount_ = kept;
        }
        // Stable: requests for one position apply in the order they were sent.
        int i = pendingCount_++;
        while (i > 0 && pending_[i - 1].position > r.position) {
            pending_[i] = pending_[i - 1];
            --i;
        }
        pending_[i] = r;
    }
}

void Mixer::startVoice(int fragment, long long position, bool resumed)
{
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot)
        slot = &voices_[givingWay(maxVoices, [&](int i) { return voices_[i].fadeStep > 0; },
            [&](int i) { return voices_[i].order; })];
    std::span<const std::int16_t> rec = recordings_[fragment];
    *slot = {rec.data(), fragment, static_cast<long long>(rec.size() / channels), position, 1.0f, 0.0f, started_++, true};
    startedInBlock_ = true;
    const long long first = std::max(position, cursor_);
    begun_.push({fragment, position, first, blockMicros_ + (first - blockStart_) * 1000000 / sampleRate, resumed});
}

void Mixer::apply(const Request& r)
{
    switch (r.kind) {
    case Request::start:
    case Request::resume: startVoice(r.fragment, r.position, r.kind == Request::resume); break;
    case Request::stop:
        for (Voice& v : voices_)
            if (v.active && v.fadeStep == 0) v.fadeStep = v.gain / stopFadeFrames;
        break;
    case Request::volume: {
        targetL_ = r.left;
        targetR_ = r.right;
        // The glide only matters to a voice that hears it; in silence the gain just moves.
        bool ringing = false;
        for (const Voice& v : voices_) ringing = ringing || v.active;
        if (!ringing) {
            gainL_ = targetL_;
            gainR_ = targetR_;
            rampLeft_ = 0;
            break;
        }
        stepL_ = (targetL_ - gainL_) / volumeRampFrames;
        stepR_ = (targetR_ - gainR_) / volumeRampFrames;
        rampLeft_ = volumeRampFrames;
        break;
    }
    }
}

void Mixer::publishRinging()
{
    int ringing = 0;
    for (const Voice& v : voices_) ringing += v.active;
    ringing_.store(ringing, std::memory_order_relaxed);
}

void Mixer::applyDue(long long position)
{
    while (pendingCount_ > 0 && pending_[0].position <= position) {
        apply(pending_[0]);
        std::copy(pending_.begin() + 1, pending_.begin() + pendingCount_, pending_.begin());
        --pendingCount_;
    }
}

void Mixer::mix(std::int16_t* out, int frames, long long clockMicros)
{
    blockStart_ = cursor_;
    blockMicros_ = clockMicros;
    if (frames == 0) {
        // Nothing to mix, but the queue is emptied and what is due now takes effect.
        takeRequests();
        applyDue(cursor_);
        publishRinging();
    }
    while (frames > 0) {
        const int n = std::min(frames, blockFrames);
        committed_.store(cursor_ + n, std::memory_order_release);
        takeRequests();
        bool sounded = false;
        for (const Voice& v : voices_) sounded = sounded || v.active;
        startedInBlock_ = false;
        std::fill_n(sum_.begin(), n * channels, 0.0f);
        int at = 0;
        while (at < n) {
            applyDue(cursor_ + at);
            int to = n;
            if (pendingCount_ > 0) to = static_cast<int>(std::min<long long>(n, pending_[0].position - cursor_));
            mixSpan(at, to);
            at = to;
        }
        long long clipped = 0;
        for (int i = 0; i < n; ++i) {
            if (rampLeft_ > 0) {
                gainL_ = --rampLeft_ == 0 ? targetL_ : gainL_ + stepL_;
                gainR_ = rampLeft_ == 0 ? targetR_ : gainR_ + stepR_;
            }
            const float l = std::nearbyint(sum_[2 * i] * gainL_);
            const float r = std::nearbyint(sum_[2 * i + 1] * gainR_);
            clipped += (std::fabs(l) > 32767.0f) + (std::fabs(r) > 32767.0f);
            out[2 * i] = static_cast<std::int16_t>(std::clamp(l, -32768.0f, 32767.0f));
            out[2 * i + 1] = static_cast<std::int16_t>(std::clamp(r, -32768.0f, 32767.0f));
        }
        if (clipped) clipped_.fetch_add(clipped, std::memory_order_relaxed);
        cursor_ += n;
        if (sounded || startedInBlock_) quietFrom_ = cursor_;
        if (recordings_.feed) recordings_.feed->mixedUpTo(cursor_);
        out += n * channels;
        frames -= n;
        publishRinging();
    }
}

void Mixer::mixSpan(int from, int to)
{
    for (Voice& v : voices_) {
        if (!v.active) continue;
        // Frames of the recording for this span; a late voice starts part-way in.
        const long long first = cursor_ + from - v.begin;
        long long count = std::min<long long>(to - from, v.length - first);
        if (DecodeFeed* feed = recordings_.feed) {
            if (feed->held(v.fragment)) {
                // Its start is not decoded yet (the first moments of the run): it waits,
                // to sound from its start.
                v.begin += to - from;
                continue;
            }
            count = feed->mixable(v.fragment, first, count);
        }
        const std::int16_t* src = v.frames + first * channels;
        float* dst = sum_.data() + from * channels;
        if (v.fadeStep == 0) {
            for (long long i = 0; i < count; ++i) {
                dst[2 * i] += src[2 * i];
                dst[2 * i + 1] += src[2 * i + 1];
            }
        } else {
            for (long long i = 0; i < count && v.gain > 0; ++i) {
                dst[2 * i] += src[2 * i] * v.gain;
                dst[2 * i + 1] += src[2 * i + 1] * v.gain;
                v.gain = std::max(0.0f, v.gain - v.fadeStep);
            }
            if (v.gain <= 0) v.active = false;
        }
        if (first + (to - from) >= v.length) v.active = false;
    }
}

} // namespace trivelo::sound
