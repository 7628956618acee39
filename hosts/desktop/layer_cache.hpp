// LayerCache: the backdrop with the elements over it, kept as one surface of the frame's
// size and format with the key it was rendered for, so that a present redraws it only
// when its key changes, and then only where the elements changed. The backdrop has no
// surface of its own: it changes only with the size, and drawing it again under the
// changed areas costs less than the frame's worth of memory that keeping it would. The pixels are kept across a resize to reuse, as long as
// the new size needs at least half of them: after a huge window, a small one gives the
// rest back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace trivelo {

class LayerCache {
public:
    LayerCache() = default;
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;
    ~LayerCache() { drop(); }

    // Null until made at the frame's size.
    SDL_Surface* surface() const { return layer_; }
    // Whether the surface shows what `key` names.
    bool shows(std::uint64_t key) const { return valid_ && key_ == key; }
    bool valid() const { return valid_; }
    void drawn(std::uint64_t key)
    {
        key_ = key;
        valid_ = true;
    }
    void forget() { valid_ = false; }

    // Drops the surface unless it has the frame's size and format.
    void fit(const SDL_Surface* frame);
    // Notes the frame's size and format for makePending(), which makes the surface then.
    void makeLater(const SDL_Surface* frame) { pending_ = {frame->w, frame->h, frame->format->format}; }
    bool pending() const { return pending_.w != 0; }
    // False if there was nothing pending or the surface could not be made.
    bool makePending();

private:
    bool make(int w, int h, Uint32 format);
    void drop();

    SDL_Surface* layer_ = nullptr;
    std::vector<Uint32> pixels_;
    std::uint64_t key_ = 0;
    bool valid_ = false;
    struct Pending {
        int w = 0, h = 0;
        Uint32 format = 0;
    } pending_;
};

} // namespace trivelo
