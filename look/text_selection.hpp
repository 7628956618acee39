// Text selection: texts can be selected and copied, never edited. A press-drag over a
// shown text highlights the characters it covers; on release they go to the clipboard.
#pragma once

#include "look/text_layout.hpp"

#include <optional>
#include <string>
#include <vector>

namespace trivelo {

class TextSelection {
public:
    // A press that no element of the core takes. True if it began on a text.
    bool begin(const std::vector<TextBlock>& blocks, RootPoint p);
    // True if the highlighted range changed.
    bool drag(const std::vector<TextBlock>& blocks, RootPoint p);
    // Ends a drag; the selected characters, if any, to put on the clipboard.
    std::optional<std::string> finish(const std::vector<TextBlock>& blocks);
    // True if there was a highlight to remove.
    bool clear();
    // Drops the selection when its text changed or left the screen; true if it did.
    bool revalidate(const std::vector<TextBlock>& blocks);

    // The selected cells of this block, as [first, last); first == last for none.
    std::pair<std::size_t, std::size_t> rangeIn(const TextBlock& block) const;
    bool dragging() const { return dragging_; }

private:
    const TextBlock* find(const std::vector<TextBlock>& blocks) const;

    const clips::Clip* element_ = nullptr;
    std::string text_;
    std::size_t anchor_ = 0, focus_ = 0;
    bool dragging_ = false;
};

} // namespace trivelo
