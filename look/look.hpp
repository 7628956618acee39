// Look: what the stage looks like. Turns the stage as it stands into a draw list, every
// element in creation order (the stacking order), each in its own look
// (look/element_looks.hpp), in three layers that change at different rates, each with a
// key that changes whenever what it shows does. It includes no platform header; a host
// renders the list and measures text for it.
#pragma once

#include "app/game.hpp"
#include "look/draw_list.hpp"
#include "look/element_kinds.hpp"
#include "look/focus_mark.hpp"
#include "look/key_hash.hpp"
#include "look/letterbox.hpp"
#include "look/pen.hpp"
#include "look/quit_button_state.hpp"
#include "look/text_layout.hpp"
#include "look/text_selection.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace trivelo {

class Look {
public:
    explicit Look(const Game& game);
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    // Lays the shown texts out for an output; drawing and selection use what it gives.
    const std::vector<TextBlock>& layOut(TextMetrics& metrics, const Letterbox& view);
    const std::vector<TextBlock>& blocks() const { return blocks_; }

    // The frame as it stands, with the texts as last laid out. No selection: none shown;
    // no focus, or one not shown: no focus ring.
    void draw(DrawList& list, ButtonLook quitLook, const TextSelection* selection, const FocusMark* focus = nullptr) const;
    // Changes whenever draw() would write another list.
    std::uint64_t key(ButtonLook quitLook, const TextSelection* selection, const FocusMark* focus = nullptr) const;

    // The position pointer without its hop (the page's prefers-reduced-motion).
    void setStillPointer(bool still) { stillPointer_ = still; }

    // The path of names of an element ("motieven.rood"); empty for the root.
    std::string_view pathOf(const clips::Clip& element) const { return kinds_.pathOf(element); }

private:
    void placeLayers();
    void addState(KeyHash& h, std::size_t from, std::size_t to, const TextSelection* selection, bool skipAanwijs) const;
    std::uint64_t layerKey(std::size_t from, std::size_t to, const TextSelection* selection, bool skipAanwijs,
        double extra) const;
    void drawElements(Pen& p, std::size_t from, std::size_t to, ButtonLook quitLook, const TextSelection* selection,
        bool skipAanwijs) const;
    void drawAanwijsOf(Pen& p, const clips::Clip& aanwijs) const;
    void drawBlockOf(Pen& p, const clips::Clip& element, const TextSelection* selection) const;

    const Game& game_;
    ElementKinds kinds_;
    Letterbox view_;
    std::vector<TextBlock> blocks_;
    std::uint64_t textsKey_ = 0;
    bool laidOut_ = false;
    // Elements from this index of the creation order on are in the top layer.
    std::size_t upperStart_ = 0;
    bool aanwijsOnTop_ = false;
    bool stillPointer_ = false;
};

} // namespace trivelo
