// The shared state record: the fixed set of number variables that the clips talk through.
//
// Every variable starts unset and becomes set at its first write. std::optional gives
// exactly the comparison rule the logic relies on: an unset variable is unequal to every
// number (so every test whether it is 1, 0 or a given slot fails on it) and two unset
// variables are equal.
#pragma once

#include "app/motifs.hpp"

#include <optional>
#include <string_view>

namespace trivelo {

using Number = std::optional<double>;

struct Record {
    Number songpositie;
    Number mousepointer;
    Number aanwijsflag;
    Number fragm[fragmentCount + 1];                    // fragm[1] .. fragm[11]
    Number arrangement[motifCount + 1][lastSlot + 1];   // [motif 2..12][slot 2..21]
    Number presstageeinde;
    Number gain;

    // The arrangement flag named motif name + slot ("rood9").
    Number& flag(int motif, int slot) { return arrangement[motif][slot]; }
    const Number& flag(int motif, int slot) const { return arrangement[motif][slot]; }

    // The variable with this name, or nullptr: "songpositie", "fragm4", "lichtgroen21".
    Number* find(std::string_view name);
};

} // namespace trivelo
