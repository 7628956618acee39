// The motif table: the twelve motifs in palette order, and the slot numbering.
//
// Motif K (1..12) has the palette row named by its name, the writer clip "blok" + name,
// the highlighted row name + "1" (none for wit), label frame K and palette frame K.
// Fragment 0 means the motif sounds nothing (wit, the eraser). Each motif's colour is
// the look's (look/colours.hpp).
#pragma once

#include <array>
#include <string_view>

namespace trivelo {

struct Motif {
    std::string_view name;
    int fragment;
};

inline constexpr int motifCount = 12;
inline constexpr int wit = 1;

// Index 0 is unused so that motif K is motifs[K].
inline constexpr std::array<Motif, motifCount + 1> motifs {{
    {"", 0},
    {"wit", 0},
    {"zandgeel", 9},
    {"donkerblauw", 4},
    {"groen", 3},
    {"donkergeel", 8},
    {"lichtroze", 11},
    {"lila", 7},
    {"lichtblauw", 5},
    {"donkergroen", 2},
    {"rood", 6},
    {"lichtgroen", 1},
    {"bruin", 10},
}};

inline constexpr int fragmentCount = 11;

// The motif whose fragment is N (1..11); the sequencer tests a slot in this order.
constexpr int motifOfFragment(int fragment)
{
    for (int k = 1; k <= motifCount; ++k)
        if (motifs[k].fragment == fragment) return k;
    return 0;
}

// Slot 1 is the strip left of the grid; slots 2..21 are the twenty places.
inline constexpr int firstSlot = 2;
inline constexpr int lastSlot = 21;

constexpr bool isGridSlot(int slot)
{
    return slot >= firstSlot && slot <= lastSlot;
}

// The target arrangement, by motif number, for slots 2..21.
inline constexpr std::array<int, lastSlot + 1> targetMotif {
    0, 0, 11, 9, 4, 9, 4, 3, 8, 3, 8, 10, 7, 10, 7, 9, 4, 5, 2, 12, 12, 6,
};

} // namespace trivelo
