// Which look each element of the stage takes, found once from the tree's names: the
// palette rows and highlighted rows by motif, the labels by slot, the position pointer's
// `aanwijs`, the slider's `balk` and `knop`, the level display, the quit button and the
// other texts. The
// look walks the stage in creation order on every frame; these answer by that place.
#pragma once

#include "app/game.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trivelo {

enum class ElementKind : std::uint8_t { Row, Highlight, Label, Aanwijs, Balk, Knop, LevelText, QuitButton, Text };

struct ElementLook {
    ElementKind kind;
    int index; // the motif of a row or highlighted row, the slot of a label
};

class ElementKinds {
public:
    explicit ElementKinds(const Game& game);
    ElementKinds(const ElementKinds&) = delete;
    ElementKinds& operator=(const ElementKinds&) = delete;

    // By place in the creation order: the element's look (null for none), whether the
    // layer keys take in what it shows (it has a look, or it is a text of one that has),
    // and its path.
    const ElementLook* lookAt(std::size_t place) const { return lookAt_[place]; }
    bool keyedAt(std::size_t place) const { return keyedAt_[place]; }
    std::string_view pathAt(std::size_t place) const { return pathAt_[place]; }

    // The path of names of an element ("motieven.rood"); empty for the root.
    std::string_view pathOf(const clips::Clip& element) const;

private:
    std::unordered_map<const clips::Clip*, ElementLook> looks_;
    std::unordered_map<const clips::Clip*, std::string> paths_;
    std::vector<const ElementLook*> lookAt_;
    std::vector<bool> keyedAt_;
    std::vector<std::string_view> pathAt_;
};

} // namespace trivelo
