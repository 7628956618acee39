/*
 * Lays out the texts, lists the draw commands and renders them straight into the window's surface
 * or, where its pixel format does not suit the raster, into a canvas that is then blitted across.
 */
#include "hosts/desktop/scene.hpp"

namespace trivelo {

namespace {

// What the raster writes: 32 bits a pixel, red, green and blue in the low three bytes.
bool rasterFormat(const SDL_Surface* s)
{
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

} // namespace

Scene::~Scene()
{
    if (canvas_) SDL_FreeSurface(canvas_);
}

void Scene::setView(const Letterbox& view)
{
    if (view.scale() != view_.scale()) fonts_.clear();
    renderer_.setView(view);
    view_ = view;
}

bool Scene::wouldChange(ButtonLook quitLook, const TextSelection& selection, const FocusMark& focus)
{
    layOut();
    const std::uint64_t key = look_.key(quitLook, &selection, &focus);
    if (shown_ && key == shownKey_) return false;
    // The key is recorded here, not in draw(), so a change is reported once: the caller must draw
    // after a true answer.
    shownKey_ = key;
    shown_ = true;
    return true;
}

std::span<const SDL_Rect> Scene::draw(ButtonLook quitLook, const TextSelection& selection, const FocusMark& focus,
    SDL_Surface* frame, bool whole)
{
    layOut();
    look_.draw(list_, quitLook, &selection, &focus);
    if (rasterFormat(frame)) return renderer_.render(list_, frame, whole);
    if (canvas_ && (canvas_->w != frame->w || canvas_->h != frame->h)) {
        SDL_FreeSurface(canvas_);
        canvas_ = nullptr;
    }
    if (!canvas_) {
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!canvas_) return {};
        SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
        // A new canvas holds nothing of earlier frames, so all of it is rendered whatever the
        // caller asked.
        whole = true;
    }
    std::span<const SDL_Rect> changed = renderer_.render(list_, canvas_, whole);
    for (const SDL_Rect& r : changed) {
        // SDL writes the clipped rectangle back into the destination one, so it gets a copy.
        SDL_Rect at = r;
        SDL_BlitSurface(canvas_, &r, frame, &at);
    }
    return changed;
}

} // namespace trivelo
