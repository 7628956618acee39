#include "hosts/desktop/layer_cache.hpp"

namespace trivelo {

void LayerCache::fit(const SDL_Surface* frame)
{
    const SDL_Surface* kept = layers_[backdrop];
    if (kept && (kept->w != frame->w || kept->h != frame->h || kept->format->format != frame->format->format)) drop();
}

bool LayerCache::makePending()
{
    if (!pending()) return false;
    const Pending p = pending_;
    pending_ = {};
    return make(p.w, p.h, p.format);
}

bool LayerCache::make(int w, int h, Uint32 format)
{
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i]) continue;
        std::vector<Uint32>& pixels = pixels_[i];
        const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        // A resize back and forth reuses the pixels; a window that needs less than half
        // of them gives them back first, so that no more stays resident than it needs.
        if (size < pixels.size() / 2) std::vector<Uint32>().swap(pixels);
        if (pixels.size() < size) pixels.resize(size);
        layers_[i] = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, format);
        if (!layers_[i]) return false;
        SDL_SetSurfaceBlendMode(layers_[i], SDL_BLENDMODE_NONE);
    }
    return true;
}

void LayerCache::drop()
{
    for (SDL_Surface*& layer : layers_) {
        if (layer) SDL_FreeSurface(layer);
        layer = nullptr;
    }
    valid_ = {};
}

} // namespace trivelo
