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
    keptCount_ = 0;
    for (Voice& v : s_.voices) v.active = false;
    s_.cursor = position;
    committed_.store(position, std::memory_order_release);
    ringing_.store(0, std::memory_order_relaxed);
}

long long Mixer::rewind(long long earliest)
{
    earliest = std::max(earliest, s_.cursor - rewindFrames);
    if (earliest >= s_.cursor) return s_.cursor;
    // The last state kept at or before `earliest` (or the oldest kept, if it is later)...
    int k = 0;
    while (k + 1 < keptCount_ && kept(k + 1).cursor <= earliest) ++k;
    // ...whose requests applied since are still known, and fit beside those pending.
    while (k < keptCount_ && (s_.applied - kept(k).applied > appliedKept ||
                                 pendingCount_ + (s_.applied - kept(k).applied) > static_cast<long long>(pending_.size())))
        ++k;
    if (k == keptCount_) return s_.cursor;
    const long long since = kept(k).applied, upTo = s_.applied;
    s_ = kept(k);
    keptEnd_ -= keptCount_ - k;
    keptCount_ = k;
    // Again on the frames they applied on, in the order they applied in, ahead of those
    // still pending (due later than anything mixed).
    const int replays = static_cast<int>(upTo - since);
    std::copy_backward(pending_.begin(), pending_.begin() + pendingCount_, pending_.begin() + pendingCount_ + replays);
    for (int i = 0; i < replays; ++i) {
        pending_[i] = applied_[static_cast<std::size_t>((since + i) % appliedKept)];
        pending_[i].replayed = true;
    }
    pendingCount_ += replays;
    // On from that block's start to `earliest` as before, so that a stream whose queue ends
    // within a block can go back to its very frame.
    while (s_.cursor < earliest) mix(skipped_.data(), static_cast<int>(std::min<long long>(earliest - s_.cursor, blockFrames)));
    committed_.store(s_.cursor, std::memory_order_release);
    publishRinging();
    return s_.cursor;
}

void Mixer::takeRequests()
{
    Request r;
    while (pendingCount_ < static_cast<int>(pending_.size()) && queue_.pop(r)) {
        if (r.position < s_.cursor && r.kind != Request::resume) late_.fetch_add(1, std::memory_order_relaxed);
        if (r.kind == Request::stop) {
            // Starts and stops sent before the stop but due after it never apply: the stop
            // silences everything asked for until then, and what is asked for after it is
            // not stopped by an older one (after a rewind, a chain's next fragment and the
            // press that cut the chain short).
            int kept = 0;
            for (int i = 0; i < pendingCount_; ++i) {
                const Scheduled& p = pending_[i];
                if ((p.request.kind != Request::start && p.request.kind != Request::stop) || p.at < r.position)
                    pending_[kept++] = p;
            }
            pendingCount_ = kept;
        }
        schedule({r, r.position});
    }
}

void Mixer::schedule(const Scheduled& s)
{
    // Stable: requests due on one frame apply in the order they were sent.
    int i = pendingCount_++;
    while (i > 0 && pending_[i - 1].at > s.at) {
        pending_[i] = pending_[i - 1];
        --i;
    }
    pending_[i] = s;
}

void Mixer::startVoice(int fragment, long long position, bool resumed, bool report)
{
    std::array<Voice, maxVoices>& voices = s_.voices;
    Voice* slot = nullptr;
    for (Voice& v : voices)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot)
        slot = &voices[givingWay(maxVoices, [&](int i) { return voices[i].fadeStep > 0; },
            [&](int i) { return voices[i].order; })];
    std::span<const std::int16_t> rec = recordings_[fragment];
    *slot = {rec.data(), fragment, static_cast<long long>(rec.size() / channels), position, 1.0f, 0.0f, s_.started++, true};
    if (!report) return;
    const long long first = std::max(position, s_.cursor);
    begun_.push({fragment, position, first, blockMicros_ + (first - blockStart_) * 1000000 / sampleRate, resumed});
}

void Mixer::apply(const Scheduled& s)
{
    const Request& r = s.request;
    switch (r.kind) {
    case Request::start:
    case Request::resume: startVoice(r.fragment, r.position, r.kind == Request::resume, !s.replayed); break;
    case Request::stop:
        for (Voice& v : s_.voices)
            if (v.active && v.fadeStep == 0) v.fadeStep = v.gain / stopFadeFrames;
        break;
    case Request::volume: {
        s_.targetL = r.left;
        s_.targetR = r.right;
        // The glide only matters to a voice that hears it; in silence the gain just moves.
        bool ringing = false;
        for (const Voice& v : s_.voices) ringing = ringing || v.active;
        if (!ringing) {
            s_.gainL = s_.targetL;
            s_.gainR = s_.targetR;
            s_.rampLeft = 0;
            break;
        }
        s_.stepL = (s_.targetL - s_.gainL) / volumeRampFrames;
        s_.stepR = (s_.targetR - s_.gainR) / volumeRampFrames;
        s_.rampLeft = volumeRampFrames;
        break;
    }
    }
}

void Mixer::publishRinging()
{
    int ringing = 0;
    for (const Voice& v : s_.voices) ringing += v.active;
    ringing_.store(ringing, std::memory_order_relaxed);
}

void Mixer::applyDue(long long position)
{
    while (pendingCount_ > 0 && pending_[0].at <= position) {
        apply(pending_[0]);
        applied_[static_cast<std::size_t>(s_.applied++ % appliedKept)] = {pending_[0].request, position};
        std::copy(pending_.begin() + 1, pending_.begin() + pendingCount_, pending_.begin());
        --pendingCount_;
    }
}

void Mixer::keepState()
{
    kept_[static_cast<std::size_t>(keptEnd_++ % keptBlocks)] = s_;
    keptCount_ = std::min(keptCount_ + 1, keptBlocks);
}

void Mixer::mix(std::int16_t* out, int frames, long long clockMicros)
{
    blockStart_ = s_.cursor;
    blockMicros_ = clockMicros;
    if (frames == 0) {
        // Nothing to mix, but the queue is emptied and what is due now takes effect.
        takeRequests();
        applyDue(s_.cursor);
        publishRinging();
    }
    while (frames > 0) {
        const int n = std::min(frames, blockFrames);
        keepState();
        committed_.store(s_.cursor + n, std::memory_order_release);
        takeRequests();
        std::fill_n(sum_.begin(), n * channels, 0.0f);
        int at = 0;
        while (at < n) {
            applyDue(s_.cursor + at);
            int to = n;
            if (pendingCount_ > 0) to = static_cast<int>(std::min<long long>(n, pending_[0].at - s_.cursor));
            mixSpan(at, to);
            gainSpan(at, to);
            at = to;
        }
        long long clipped = 0;
        for (int i = 0; i < n; ++i) {
            const float l = std::nearbyint(sum_[2 * i]);
            const float r = std::nearbyint(sum_[2 * i + 1]);
            clipped += (std::fabs(l) > 32767.0f) + (std::fabs(r) > 32767.0f);
            out[2 * i] = static_cast<std::int16_t>(std::clamp(l, -32768.0f, 32767.0f));
            out[2 * i + 1] = static_cast<std::int16_t>(std::clamp(r, -32768.0f, 32767.0f));
        }
        if (clipped) clipped_.fetch_add(clipped, std::memory_order_relaxed);
        s_.cursor += n;
        if (recordings_.feed) recordings_.feed->mixedUpTo(s_.cursor);
        out += n * channels;
        frames -= n;
        publishRinging();
    }
}

void Mixer::gainSpan(int from, int to)
{
    // Span by span, so that a glide begins on its request's own frame.
    for (int i = from; i < to; ++i) {
        if (s_.rampLeft > 0) {
            s_.gainL = --s_.rampLeft == 0 ? s_.targetL : s_.gainL + s_.stepL;
            s_.gainR = s_.rampLeft == 0 ? s_.targetR : s_.gainR + s_.stepR;
        }
        sum_[2 * i] *= s_.gainL;
        sum_[2 * i + 1] *= s_.gainR;
    }
}

void Mixer::mixSpan(int from, int to)
{
    for (Voice& v : s_.voices) {
        if (!v.active) continue;
        // Frames of the recording for this span; a late voice starts part-way in.
        const long long first = s_.cursor + from - v.begin;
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
