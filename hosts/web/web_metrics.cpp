/*
 * Measures text for the layout from two sources: widths are asked of the page once and then kept,
 * while vertical figures are worked out here from a table of font units, found by font file.
 */
#include "hosts/web/web_metrics.hpp"

#include "face_figures.hpp"
#include "hosts/web/js_bridge.hpp"
#include "look/faces.hpp"

#include <cmath>

namespace trivelo {

namespace {

const FaceFigures* figuresOf(clips::Face face)
{
    for (const FaceFigures& f : faceFigures)
        if (f.file == faceFile(face)) return &f;
    return nullptr;
}

// Font units at a pixel size, as the font engine has them: in 1/64 pixels, rounded, and
// then up to a whole pixel.
double wholePixels(int units, int unitsPerEm, int pixelSize)
{
    // Rounding to 64ths first drops tiny excesses: 1001 units of 1000 per em at 5 pixels give
    // 320.32, so 320, so 5 pixels, where rounding 5.005 straight up would give 6.
    const double sixtyFourths = std::round(static_cast<double>(units) * pixelSize * 64 / unitsPerEm);
    return std::ceil(sixtyFourths / 64);
}

} // namespace

bool WebMetrics::has(clips::Face face, int)
{
    return figuresOf(face) != nullptr;
}

double WebMetrics::width(clips::Face face, int pixelSize, std::string_view text)
{
    if (text.empty()) return 0;
    auto key = std::make_tuple(face, pixelSize, std::string(text));
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    const double w = web::textWidth(static_cast<int>(face), pixelSize, text);
    widths_.emplace(std::move(key), w);
    return w;
}

double WebMetrics::ascent(clips::Face face, int pixelSize)
{
    const FaceFigures* f = figuresOf(face);
    return f ? wholePixels(f->ascender, f->unitsPerEm, pixelSize) : 0;
}

double WebMetrics::height(clips::Face face, int pixelSize)
{
    const FaceFigures* f = figuresOf(face);
    // Rounded once, on the whole span, so it can be less than ascent and descent rounded
    // separately.
    return f ? wholePixels(f->ascender - f->descender, f->unitsPerEm, pixelSize) : 0;
}

double WebMetrics::lineSkip(clips::Face face, int pixelSize)
{
    const FaceFigures* f = figuresOf(face);
    return f ? wholePixels(f->ascender - f->descender + f->lineGap, f->unitsPerEm, pixelSize) : 0;
}

} // namespace trivelo
