// The look's colours: every colour that the look paints with, by what it colours. Only
// shades that follow from one of these (a motif's row lit, a mark that must stand out
// from what it lies on) are mixed where they are drawn.
#pragma once

#include "app/motifs.hpp"
#include "clips/text_style.hpp"
#include "look/colour.hpp"

#include <array>
#include <string_view>

namespace trivelo::colours {

// The house: a calm warm grey ground, paper-white panels, one ink for marks.
inline constexpr Colour groundTop {238, 234, 226, 255};
inline constexpr Colour groundBottom {222, 216, 205, 255};
inline constexpr Colour outsideSpace {58, 56, 60, 255};
inline constexpr Colour panel {251, 250, 246, 255};
inline constexpr Colour panelEdge {214, 207, 194, 255};
inline constexpr Colour shadow {60, 45, 20, 28};
inline constexpr Colour markInk {44, 42, 46, 255};
inline constexpr Colour selectionTint {120, 170, 235, 110};
// The keyboard's focus ring, and the light edge inside it.
inline constexpr Colour focusRing {20, 60, 140, 255};
inline constexpr Colour focusRingEdge {255, 255, 255, 230};

// Motif K's colour is motif[K]; index 0 is unused.
inline constexpr std::array<Colour, motifCount + 1> motif {{
    {},
    fromRgb(0xf4f1ea), // wit
    fromRgb(0xe3c27a), // zandgeel
    fromRgb(0x23408e), // donkerblauw
    fromRgb(0x3fa34d), // groen
    fromRgb(0xc99a06), // donkergeel
    fromRgb(0xf2b5c8), // lichtroze
    fromRgb(0xa58bd0), // lila
    fromRgb(0x7cc3ec), // lichtblauw
    fromRgb(0x1f5f3a), // donkergroen
    fromRgb(0xd8322f), // rood
    fromRgb(0xa9dd7e), // lichtgroen
    fromRgb(0x7a4a2a), // bruin
}};
// Motif K's colour in words, as a player would name it, for the page's screen reader.
inline constexpr std::array<std::string_view, motifCount + 1> motifColourName {
    "", "white", "sand yellow", "dark blue", "green", "dark yellow", "light pink", "lilac", "light blue",
    "dark green", "red", "light green", "brown"};

// A text's ink, by the name its style gives.
inline constexpr Colour textInk(clips::Ink ink)
{
    switch (ink) {
    case clips::Ink::Black: return fromRgb(0x000000);
    case clips::Ink::Red: return fromRgb(0xff0000);
    case clips::Ink::DarkGrey: return fromRgb(0x2b2b2b);
    }
    return {};
}

// Marks and separators on a light colour, and on a dark one.
inline constexpr Colour markOnLight {30, 30, 34, 215};
inline constexpr Colour markOnDark {255, 255, 255, 235};
inline constexpr Colour separatorOnLight {0, 0, 0, 34};
inline constexpr Colour separatorOnDark {255, 255, 255, 70};

// The glow around a highlighted row.
inline constexpr Colour highlightGlow {255, 250, 225, 200};

// A label: an empty slot's outline, and the card of a filled one.
inline constexpr Colour emptyLabel {241, 237, 229, 255};
inline constexpr Colour emptyLabelEdge {205, 198, 185, 255};
inline constexpr Colour filledLabel {255, 254, 250, 255};

// `aanwijs`, the position pointer, and its dot's glow while a fragment sounds.
inline constexpr Colour aanwijsBody {47, 59, 82, 255};
inline constexpr Colour aanwijsDot {255, 255, 255, 255};
inline constexpr Colour aanwijsDotLit {255, 214, 102, 255};

// The volume slider: `balk` (the track), the part of it left of `knop` (the knob), `knop`,
// and the level's box.
inline constexpr Colour balkTop {207, 200, 187, 255};
inline constexpr Colour balkBottom {222, 216, 205, 255};
inline constexpr Colour balkEdge {160, 152, 138, 255};
inline constexpr Colour balkFilledTop {96, 132, 176, 255};
inline constexpr Colour balkFilledBottom {74, 108, 150, 255};
inline constexpr Colour knopShadow {40, 30, 10, 45};
inline constexpr Colour knopTop {255, 255, 253, 255};
inline constexpr Colour knopBottom {231, 227, 219, 255};
inline constexpr Colour knopEdge {140, 132, 118, 255};
inline constexpr Colour knopGrip {150, 142, 128, 255};
inline constexpr Colour levelBox {233, 228, 219, 255};

// The quit button in each of its three looks, and its shadow at rest and under the aanwijs.
struct ButtonColours {
    Colour top, bottom, edge, icon;
};
inline constexpr ButtonColours quitAtRest {{248, 245, 239, 255}, {232, 226, 216, 255}, {176, 167, 152, 255}, {74, 68, 64, 255}};
inline constexpr ButtonColours quitHover {{253, 231, 226, 255}, {244, 205, 198, 255}, {196, 70, 63, 255}, {179, 38, 30, 255}};
inline constexpr ButtonColours quitPressed {{190, 60, 54, 255}, {170, 36, 30, 255}, {130, 28, 24, 255}, {255, 255, 255, 255}};
inline constexpr Colour quitShadow {40, 30, 10, 40};

} // namespace trivelo::colours
