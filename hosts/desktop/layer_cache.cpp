#include "hosts/desktop/layer_cache.hpp"

namespace trivelo {

void LayerCache::fit(const SDL_Surface* frame)
{
    if (layer_ && (layer_->w != frame->w || layer_->h != frame->h || layer_->format->format != frame->format->format)) drop();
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
    if (layer_) return true;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // A resize back and forth reuses the pixels; a window that needs less than half of
    // them gives them back first, so that no more stays resident than it needs.
    if (size < pixels_.size() / 2) std::vector<Uint32>().swap(pixels_);
    if (pixels_.size() < size) pixels_.resize(size);
    layer_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), w, h, 32, w * 4, format);
    if (!layer_) return false;
    SDL_SetSurfaceBlendMode(layer_, SDL_BLENDMODE_NONE);
    return true;
}

void LayerCache::drop()
{
    if (layer_) SDL_FreeSurface(layer_);
    layer_ = nullptr;
    valid_ = false;
}

} // namespace trivelo
