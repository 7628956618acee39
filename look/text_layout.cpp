/*
 * Turns the stage's shown texts into blocks of runs to draw and cells to select, both in root
 * units. Fonts are measured in output pixels at the size the view's scale asks for, and the widths
 * are divided by that scale again. A plain text is wrapped into lines with a cell per code point;
 * a label stacks its children's texts with a cell per child. Selection works on cell indices,
 * which boundaryAt() finds from a point and textOf() turns back into text. textsKey() tells a
 * caller when a layout may be kept.
 */
#include "look/text_layout.hpp"

#include "look/key_hash.hpp"
#include "look/label_card.hpp"

#include <algorithm>
#include <cmath>

namespace trivelo {

namespace {

constexpr double textMargin = 2;

// Steps over UTF-8 continuation bytes (10xxxxxx), so that a cell never splits a character: from
// index 0 of the bytes C3 A9 it gives 2. The index passed in must be that of a character's first
// byte.
std::size_t nextCodePoint(const std::string& s, std::size_t i)
{
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Measures a byte range of a text in root units; the metrics themselves answer in output pixels.
struct Measure {
    TextMetrics& metrics;
    clips::Face face;
    int pixelSize;
    double scale;
    double width(const std::string& s, std::size_t from, std::size_t to) const
    {
        return metrics.width(face, pixelSize, std::string_view(s).substr(from, to - from)) / scale;
    }
};

// Greedy word wrap: line breaks at spaces, a word wider than the box stands alone.
std::vector<std::pair<std::size_t, std::size_t>> wrapLines(const std::string& s, const Measure& m, double width)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        std::size_t lineEnd = end;
        // A width of 0 or less turns wrapping off, and then only newlines break lines.
        if (width > 0 && m.width(s, start, end) > width) {
            std::size_t lastFit = std::string::npos;
            // Keeps the last space up to which the line still fits. If "aa bb cc" is too wide but
            // "aa bb" fits, the spaces at 2 and 5 both pass, the line is bytes 0 to 5 and the next
            // one starts at 6.
            for (std::size_t sp = s.find(' ', start); sp != std::string::npos && sp < end; sp = s.find(' ', sp + 1)) {
                if (m.width(s, start, sp) > width) break;
                lastFit = sp;
            }
            if (lastFit != std::string::npos) lineEnd = lastFit;
        }
        lines.emplace_back(start, lineEnd);
        // Skips the space or newline that ended the line, so it is in no line's range. Two
        // newlines in a row give an empty line between them.
        start = lineEnd + 1;
        if (lineEnd == s.size()) break;
    }
    return lines;
}

// The element must have a text style, which layOutTexts() checks. The block gets its element, text
// and area even when the font is missing or the text is empty; it then has no runs and no cells.
void layOutBox(TextBlock& block, const clips::Clip& e, TextMetrics& metrics, const Letterbox& view, bool centred)
{
    const clips::TextStyle& style = *e.textStyle();
    block.element = &e;
    block.text = e.text();
    block.area = {e.rootX(), e.rootY(), e.width(), e.height()};
    const int px = pixelSizeOf(style, view.scale());
    if (!metrics.has(style.face, px) || block.text.empty()) return;
    Measure m {metrics, style.face, px, view.scale()};
    const double lineHeight = metrics.lineSkip(style.face, px) / view.scale();
    const double ascent = metrics.ascent(style.face, px) / view.scale();
    const double boxW = e.width() - 2 * textMargin;
    auto lines = wrapLines(block.text, m, style.wraps ? boxW : 0);
    double y = block.area.y + textMargin;
    // Centres the lines as one group: two lines of 6 in a box 20 high start at (20 - 12) / 2 = 4.
    if (centred) y = block.area.y + (block.area.h - lineHeight * static_cast<double>(lines.size())) / 2;
    for (auto [from, to] : lines) {
        double x = block.area.x + textMargin;
        if (centred) x = block.area.x + (block.area.w - m.width(block.text, from, to)) / 2;
        // Whole output pixels, so that glyphs land on the pixel grid they were drawn for.
        x = block.area.x + (std::round(view.pixelX(x)) - view.pixelX(block.area.x)) / view.scale();
        // Rounded as a distance from the area's corner: at scale 2, with the corner at pixel 10
        // and the line at 13.4, the line moves to pixel 13, which is (13 - 10) / 2 = 1.5 units
        // below the corner.
        y = block.area.y + (std::round(view.pixelY(y)) - view.pixelY(block.area.y)) / view.scale();
        block.runs.push_back({block.text.substr(from, to - from), &style, px, {x, y}, ascent});
        for (std::size_t i = from; i < to; i = nextCodePoint(block.text, i)) {
            std::size_t j = nextCodePoint(block.text, i);
            // Both edges are measured from the line's start, not added up cell by cell, so
            // neighbouring cells meet and no error builds up along the line.
            double left = x + m.width(block.text, from, i), right = x + m.width(block.text, from, j);
            block.cells.push_back({i, j, {left, y, right - left, lineHeight}});
        }
        // The space where the line broke is selectable too: it belongs to this line's end.
        if (to < block.text.size()) {
            // The cell has no width, and a newline gets one as well, so the cells' byte ranges
            // follow each other without a gap from line to line.
            double right = x + m.width(block.text, from, to);
            block.cells.push_back({to, to + 1, {right, y, 0, lineHeight}});
        }
        y += lineHeight;
    }
}

void layOutLabel(TextBlock& block, const clips::Clip& label, TextMetrics& metrics, const Letterbox& view)
{
    block.element = &label;
    block.vertical = true;
    block.area = {label.rootX(), label.rootY(), label.width(), label.height()};
    double y = block.area.y + labelCard::stackTop;
    for (const clips::Clip* c : label.children()) {
        // A child left out here takes no height, so the ones after it move up.
        if (!c->shown() || !c->textStyle() || c->text().empty()) continue;
        const clips::TextStyle& style = *c->textStyle();
        const int px = pixelSizeOf(style, view.scale());
        if (!metrics.has(style.face, px)) continue;
        double w = metrics.width(style.face, px, c->text()) / view.scale();
        double h = metrics.height(style.face, px) / view.scale();
        double x = block.area.x + (block.area.w - w) / 2;
        RootPoint origin {block.area.x + (std::round(view.pixelX(x)) - view.pixelX(block.area.x)) / view.scale(),
            block.area.y + (std::round(view.pixelY(y)) - view.pixelY(block.area.y)) / view.scale()};
        block.runs.push_back({c->text(), &style, px, origin, metrics.ascent(style.face, px) / view.scale()});
        std::size_t begin = block.text.size();
        block.text += c->text();
        // The cell spans the child's whole text, however many bytes it has, so a selection takes
        // or leaves it as one.
        block.cells.push_back({begin, block.text.size(), {origin.x, origin.y, w, h * 0.92}});
        // The next child starts 0.92 of the height further down, just as tall as the cell: 9.2 for
        // a height of 10. The sum runs on the unrounded y, so the pixel rounding of one child does
        // not shift the next.
        y += h * 0.92;
    }
}

} // namespace

// Gives a boundary between cells, from 0 before the first to cells.size() after the last. The
// nearest cell wins, the earlier one on a tie, and its middle decides the side: for cell 3 from x
// 10 to 16, a point at 14 is past 13 and gives 4.
std::size_t TextBlock::boundaryAt(RootPoint p) const
{
    std::size_t best = 0;
    double bestDistance = 1e300;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const clips::Rect& a = cells[i].area;
        // 0 while the point is within the cell's extent on this axis, else the distance to the
        // nearer edge.
        double dx = std::max({a.x - p.x, 0.0, p.x - (a.x + a.w)});
        double dy = std::max({a.y - p.y, 0.0, p.y - (a.y + a.h)});
        double d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (cells.empty()) return 0;
    const clips::Rect& a = cells[best].area;
    bool before = vertical ? p.y < a.y + a.h / 2 : p.x < a.x + a.w / 2;
    return before ? best : best + 1;
}

// The range is half open, so two boundaries from boundaryAt() fit as they are, the smaller one
// first; an empty or reversed range gives an empty text.
std::string TextBlock::textOf(std::size_t fromCell, std::size_t toCell) const
{
    toCell = std::min(toCell, cells.size());
    if (fromCell >= toCell) return {};
    return text.substr(cells[fromCell].begin, cells[toCell - 1].end - cells[fromCell].begin);
}

int pixelSizeOf(const clips::TextStyle& style, double scale)
{
    long px = std::lround(style.size * scale);
    // Never below 1: a size of 12 at scale 0.02 would round to 0.
    return px < 1 ? 1 : static_cast<int>(px);
}

std::vector<TextBlock> layOutTexts(const Game& game, TextMetrics& metrics, const Letterbox& view)
{
    std::vector<TextBlock> blocks;
    for (const clips::Clip& c : game.stage.clips()) {
        if (!c.shown()) continue;
        bool isLabel = false;
        for (int slot = firstSlot; slot <= lastSlot; ++slot) isLabel = isLabel || &c == game.controls.labels[slot];
        if (isLabel) {
            TextBlock b;
            layOutLabel(b, c, metrics, view);
            // A label without cells is dropped, while a text box is kept even when it has none.
            if (!b.cells.empty()) blocks.push_back(std::move(b));
        } else if (c.textStyle() && c.hasRect()) {
            TextBlock b;
            layOutBox(b, c, metrics, view, &c == game.controls.displaylevel);
            blocks.push_back(std::move(b));
        }
    }
    return blocks;
}

// Has to take in whatever can change during play and alters the layout, or the caller goes on
// using old blocks.
std::uint64_t textsKey(const Game& game, const Letterbox& view)
{
    KeyHash h;
    // These three fix the whole mapping, since pixelX(x) is pixelX(0) + x * scale.
    for (double v : {view.scale(), view.pixelX(0), view.pixelY(0)}) h.add(v);
    auto add = [&h](const clips::Clip& c) {
        for (double v : {c.shown() ? 1.0 : 0.0, c.hasRect() ? 1.0 : 0.0, c.rootX(), c.rootY(), c.width(), c.height()})
            h.add(v);
        h.add(c.text());
    };
    // The text elements, those of the label stacks among them, and the labels' own boxes.
    for (const clips::Clip& c : game.stage.clips())
        if (c.textStyle()) add(c);
    // The stacks are centred in these boxes, so a moved label changes the key even if its
    // characters stay the same.
    for (int slot = firstSlot; slot <= lastSlot; ++slot) add(*game.controls.labels[slot]);
    return h.value();
}

} // namespace trivelo
