// LayerCache: the backdrop and the elements, each kept as a surface of the frame's size
// and format with the key it was rendered for, so that a present redraws a layer only
// when its key changes. The surfaces' pixels are kept across a resize to reuse, as long
// as the new size needs at least half of them: after a huge window, a small one gives
// the rest back.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace trivelo {

class LayerCache {
public:
    // The backdrop's and the elements' places.
    static constexpr std::size_t backdrop = 0, elements = 1;

    LayerCache() = default;
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;
    ~LayerCache() { drop(); }

    // Null until made at the frame's size.
    SDL_Surface* surface(std::size_t layer) const { return layers_[layer]; }
    // Whether a layer's surface shows what `key` names.
    bool shows(std::size_t layer, std::uint64_t key) const { return valid_[layer] && keys_[layer] == key; }
    bool valid(std::size_t layer) const { return valid_[layer]; }
    void drawn(std::size_t layer, std::uint64_t key)
    {
        keys_[layer] = key;
        valid_[layer] = true;
    }
    void forget(std::size_t layer) { valid_[layer] = false; }
    void forgetAll() { valid_ = {}; }

    // Drops the surfaces unless they have the frame's size and format.
    void fit(const SDL_Surface* frame);
    // Notes the frame's size and format for makePending(), which makes the surfaces then.
    void makeLater(const SDL_Surface* frame) { pending_ = {frame->w, frame->h, frame->format->format}; }
    bool pending() const { return pending_.w != 0; }
    // False if there was nothing pending or the surfaces could not be made.
    bool makePending();

private:
    bool make(int w, int h, Uint32 format);
    void drop();

    std::array<SDL_Surface*, 2> layers_ {};
    std::array<std::vector<Uint32>, 2> pixels_;
    std::array<std::uint64_t, 2> keys_ {};
    std::array<bool, 2> valid_ {};
    struct Pending {
        int w = 0, h = 0;
        Uint32 format = 0;
    } pending_;
};

} // namespace trivelo
