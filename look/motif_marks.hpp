// The marks that tell the twelve motifs apart without their colours: one shape per
// motif, shown on its palette row and on every label of it.
#pragma once

#include "app/motifs.hpp"
#include "look/pen.hpp"

#include <string_view>

namespace trivelo {

struct MarkShape {
    int points;            // corners of the outline; 0 for a circle
    double inner;          // a star's inner radius as a share of the outer one; 1 for a plain polygon
    double rotation;       // degrees, clockwise; 0 puts a corner straight up
    bool hollow;           // drawn as an outline instead of filled
    std::string_view name; // the shape in words, for the page's screen reader
};

// Index 0 is unused so that motif K is markShapes[K]; no two entries are alike.
inline constexpr MarkShape markShapes[motifCount + 1] {
    {0, 1, 0, false, ""},
    {4, 0.4, 45, false, "cross"},              // wit, the eraser
    {0, 1, 0, false, "disc"},                  // zandgeel
    {4, 1, 45, false, "square"},               // donkerblauw
    {3, 1, 0, false, "triangle up"},           // groen
    {4, 1, 0, false, "diamond"},               // donkergeel
    {5, 0.45, 0, false, "star"},               // lichtroze
    {6, 1, 30, false, "hexagon"},              // lila
    {3, 1, 180, false, "triangle down"},       // lichtblauw
    {0, 1, 0, true, "ring"},                   // donkergroen
    {4, 0.42, 0, false, "four-pointed star"},  // rood
    {4, 1, 45, true, "open square"},           // lichtgroen
    {3, 1, 0, true, "open triangle"},          // bruin
};

// Draws motif K's mark centred on (cx, cy), `radius` root units from centre to corner.
void drawMark(Pen& pen, int motif, double cx, double cy, double radius, Colour colour);

} // namespace trivelo
