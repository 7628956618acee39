/*
 * Turns a press, drag and release over the laid-out texts into a range of cells within one text.
 * begin() picks the block and sets both ends, drag() moves one, finish() returns what lies
 * between. The block is remembered by its element, so each call may bring a fresh layout.
 */
#include "look/text_selection.hpp"

#include <algorithm>

namespace trivelo {

namespace {

bool inside(const clips::Rect& r, RootPoint p)
{
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

} // namespace

const TextBlock* TextSelection::find(const std::vector<TextBlock>& blocks) const
{
    for (const TextBlock& b : blocks)
        if (b.element == element_ && element_) return &b;
    return nullptr;
}

bool TextSelection::begin(const std::vector<TextBlock>& blocks, RootPoint p)
{
    // The topmost text under the point: later blocks are drawn above earlier ones.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (!inside(it->area, p) || it->cells.empty()) continue;
        element_ = it->element;
        text_ = it->text;
        // Both ends start equal, an empty range, so a press without a drag copies nothing.
        anchor_ = focus_ = it->boundaryAt(p);
        dragging_ = true;
        return true;
    }
    clear();
    return false;
}

bool TextSelection::drag(const std::vector<TextBlock>& blocks, RootPoint p)
{
    if (!dragging_) return false;
    const TextBlock* b = find(blocks);
    if (!b) return false;
    std::size_t before = focus_;
    focus_ = b->boundaryAt(p);
    return focus_ != before;
}

std::optional<std::string> TextSelection::finish(const std::vector<TextBlock>& blocks)
{
    if (!dragging_) return std::nullopt;
    dragging_ = false;
    const TextBlock* b = find(blocks);
    if (!b || anchor_ == focus_) return std::nullopt;
    // A drag may run backwards: anchor 5 and focus 2 give cells 2 to 4.
    return b->textOf(std::min(anchor_, focus_), std::max(anchor_, focus_));
}

bool TextSelection::clear()
{
    // Must be read before the reset below, which empties the range.
    bool had = element_ && anchor_ != focus_;
    element_ = nullptr;
    anchor_ = focus_ = 0;
    dragging_ = false;
    return had;
}

bool TextSelection::revalidate(const std::vector<TextBlock>& blocks)
{
    if (!element_) return false;
    const TextBlock* b = find(blocks);
    // The ends count cells of the remembered text and would mark other characters in a changed
    // one.
    if (b && b->text == text_) return false;
    return clear();
}

std::pair<std::size_t, std::size_t> TextSelection::rangeIn(const TextBlock& block) const
{
    if (block.element != element_ || !element_) return {0, 0};
    return {std::min(anchor_, focus_), std::max(anchor_, focus_)};
}

} // namespace trivelo
