// The marks that tell the twelve motifs apart without their colours: one shape per
// motif, shown on its palette row and on every label of it.
#pragma once

#include "app/motifs.hpp"
#include "look/pen.hpp"

namespace trivelo {

struct MarkShape {
    int points;      // corners of the outline; 0 for a circle
    double inner;    // a star's inner radius as a share of the outer one; 1 for a plain polygon
    double rotation; // degrees, clockwise; 0 puts a corner straight up
    bool hollow;     // drawn as an outline instead of filled
};

// Index 0 is unused so that motif K is markShapes[K]; no two entries are alike.
inline constexpr MarkShape markShapes[motifCount + 1] {
    {0, 1, 0, false},
    {4, 0.4, 45, false},  // wit, the eraser: a cross
    {0, 1, 0, false},     // zandgeel: a disc
    {4, 1, 45, false},    // donkerblauw: a square
    {3, 1, 0, false},     // groen: a triangle up
    {4, 1, 0, false},     // donkergeel: a diamond
    {5, 0.45, 0, false},  // lichtroze: a star
    {6, 1, 30, false},    // lila: a hexagon
    {3, 1, 180, false},   // lichtblauw: a triangle down
    {0, 1, 0, true},      // donkergroen: a ring
    {4, 0.42, 0, false},  // rood: a four-pointed star
    {4, 1, 45, true},     // lichtgroen: an open square
    {3, 1, 0, true},      // bruin: an open triangle
};

// Draws motif K's mark centred on (cx, cy), `radius` root units from centre to corner.
void drawMark(Pen& pen, int motif, double cx, double cy, double radius, Colour colour);

} // namespace trivelo
