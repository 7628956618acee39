// The draw list: what one frame shows, as shapes and glyph runs in root coordinates, in
// drawing order. The look writes it; each host only renders it (SDL on the desktop, a
// canvas on the page), so what a thing looks like is decided in one place.
//
// Shapes are filled with a vertical gradient from `top` to `bottom` over their height
// (equal colours for a flat fill), or stroked with `top` at `width` root units, never
// thinner than one output pixel: a thinner line is drawn one pixel wide and as much
// fainter. Glyph runs stand at their pixel size on whole output pixels. A host clips
// everything to `space` and paints the letterbox around it in `outside`.
#pragma once

#include "clips/clip.hpp"
#include "clips/text_style.hpp"
#include "look/colour.hpp"
#include "look/root_point.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trivelo {

enum class Shape : std::uint8_t {
    Rect,        // `rect`
    RoundedRect, // `rect` with corner `radius`
    Circle,      // centre `centre`, `radius`
    Arc,         // centre `centre`, `radius`, angles `from`..`to` in radians, clockwise on screen
    Polygon,     // `count` points from `first`; `closed`; a fill takes the inside by crossings
    Glyphs,      // `count` bytes of text from `first`; `face`, `pixelSize`, top left `centre`
};

struct DrawCommand {
    Shape shape = Shape::Rect;
    bool fill = true;
    bool closed = true;
    clips::Face face = clips::Face::SansBold;
    Colour top, bottom;
    double width = 0;
    clips::Rect rect {};
    RootPoint centre {};
    double radius = 0, from = 0, to = 0;
    // Glyphs: the ascent in root units, from the top left to the baseline.
    double ascent = 0;
    int pixelSize = 0;
    std::uint32_t first = 0, count = 0;
    // The element this command draws, as its path of names ("motieven.rood"); empty for
    // the ground and panels, which belong to no element.
    std::string_view element;
};

// The list falls into three layers that change at different rates: the backdrop (only
// with the output size), the elements (on a press, a drag, a selection) and the top
// (`aanwijs`, the position pointer, every tick of a chain). Each layer's key changes
// whenever what it shows changes, so a host may keep a rendered layer while its key stays.
enum class Layer : std::uint8_t { Backdrop, Elements, Top };
inline constexpr std::size_t layerCount = 3;

struct DrawList {
    clips::Rect space {};
    Colour outside;
    std::vector<DrawCommand> commands;
    std::vector<RootPoint> points;
    std::string text;
    std::array<std::size_t, layerCount> layerEnd {};
    std::array<std::uint64_t, layerCount> layerKey {};

    std::size_t layerBegin(Layer l) const { return l == Layer::Backdrop ? 0 : layerEnd[static_cast<std::size_t>(l) - 1]; }
    std::string_view textOf(const DrawCommand& c) const { return std::string_view(text).substr(c.first, c.count); }
    const RootPoint* pointsOf(const DrawCommand& c) const { return points.data() + c.first; }
    void clear();
};

} // namespace trivelo
