/*
 * Maps an SDL key event to a Key, or to nothing for keys not named here.
 */
#include "hosts/desktop/key_input.hpp"

namespace trivelo {

std::optional<Key> keyOf(const SDL_KeyboardEvent& e)
{
    switch (e.keysym.sym) {
    case SDLK_TAB: return (e.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        // Only the activating keys look at the repeat flag; the others answer each repeat like a
        // first press.
        if (e.repeat) return std::nullopt;
        return Key::Activate;
    default: return std::nullopt;
    }
}

} // namespace trivelo
