#include "look/element_looks.hpp"

#include "app/slots.hpp"
#include "look/colours.hpp"
#include "look/label_card.hpp"
#include "look/motif_marks.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trivelo {

namespace {

// Marks and separators must stand out from the colour they are drawn on.
Colour markOn(Colour background)
{
    return lightness(background) > 0.6 ? colours::markOnLight : colours::markOnDark;
}

void panelWithShadow(Pen& p, clips::Rect r, double radius)
{
    p.fillRoundedRect({r.x + 0.6, r.y + 1.4, r.w, r.h}, radius, colours::shadow);
    p.fillRoundedRect(r, radius, colours::panel);
    p.strokeRoundedRect(r, radius, 0.7, colours::panelEdge);
}

} // namespace

void drawBackdrop(Pen& p, const Game& game, const ElementKinds& kinds)
{
    const clips::Rect& s = game.space;
    p.element({});
    p.fillRect(s, colours::groundTop, colours::groundBottom);
    // The palette's panel spans the twelve rows and the marks right of them. Slot 1, the
    // strip left of the grid, takes no press in the window: it stays bare panel, so that
    // nothing there looks like a thing to press.
    const auto& rows = game.palette.rows;
    double top = rows[1]->rootY(), bottom = rows[motifCount]->rootY() + rows[motifCount]->height();
    p.element(kinds.pathOf(*game.palette.motieven));
    panelWithShadow(p, {s.x + 1.5, top - 5, s.w - 3, bottom - top + 10}, 7);
    // The labels' panel.
    const clips::Clip& first = *game.controls.labels[firstSlot];
    const clips::Clip& last = *game.controls.labels[lastSlot];
    p.element(kinds.pathOf(*game.controls.tekstframes));
    panelWithShadow(p, {s.x + 1.5, first.rootY() - 3, s.w - 3, last.rootY() + last.height() - first.rootY() + 5}, 7);
}

void drawRow(Pen& p, const clips::Clip& row, int motif)
{
    const Colour base = colours::motif[motif];
    const clips::Rect r {row.rootX(), row.rootY() + 1, row.width(), row.height() - 2};
    p.fillRoundedRect(r, 4.5, lighter(base, 0.12), darker(base, 0.08));
    if (lightness(base) > 0.85) p.strokeRoundedRect(r, 4.5, 0.8, colours::panelEdge);
    const Colour sep = lightness(base) > 0.6 ? colours::separatorOnLight : colours::separatorOnDark;
    for (int slot = firstSlot + 1; slot <= lastSlot; ++slot)
        p.line(slotLeft(slot), r.y + 3, slotLeft(slot), r.y + r.h - 3, 0.6, sep);
    // The mark right of the row tells the motif without its colour.
    const double cx = r.x + r.w + 14, cy = r.y + r.h / 2;
    drawMark(p, motif, cx, cy, 5.2, colours::markInk);
}

// The highlighted row covers only the lower half of its motif's row, and only that half
// plays: it alone is lit and carries the play marks, while the upper half keeps the
// row's own look, since a press there still places the motif.
void drawHighlight(Pen& p, const clips::Clip& half, int motif)
{
    const Colour base = colours::motif[motif];
    const clips::Rect band {half.rootX() + 0.8, half.rootY() + 0.3, half.width() - 1.6, half.height() - 1.6};
    p.fillRoundedRect({band.x - 0.8, band.y - 0.8, band.w + 1.6, band.h + 2.2}, 4.5, colours::highlightGlow);
    const Colour lit = lighter(base, 0.5);
    p.fillRoundedRect(band, 3.5, lit, lighter(base, 0.32));
    const Colour edge = lightness(base) > 0.6 ? darker(base, 0.45) : darker(base, 0.2);
    p.strokeRoundedRect(band, 3.5, 1.1, edge);
    const Colour mark = markOn(lit);
    const double cy = band.y + band.h / 2;
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        if (slot > firstSlot)
            p.line(slotLeft(slot), band.y + 1.5, slotLeft(slot), band.y + band.h - 1.5, 0.5, withAlpha(edge, 0.5));
        double cx = slotMiddle(slot);
        const RootPoint tri[] {{cx - 1.8, cy - 2.3}, {cx + 2.6, cy}, {cx - 1.8, cy + 2.3}};
        p.fillPolygon(tri, withAlpha(mark, 0.85));
    }
}

void drawLabel(Pen& p, const clips::Clip& label)
{
    const double x = label.rootX(), y = label.rootY(), w = label.width(), h = label.height();
    const int motif = label.frame();
    if (motif <= 1 || motif > motifCount) {
        // An empty slot: a quiet outline waiting for a motif.
        clips::Rect r {x + 2, y + 1.5, w - 4, h - 3};
        p.fillRoundedRect(r, 4, colours::emptyLabel);
        p.strokeRoundedRect(r, 4, 0.7, colours::emptyLabelEdge);
        return;
    }
    const Colour base = colours::motif[motif];
    clips::Rect card {x + 1.5, y + 1, w - 3, h - 2};
    p.fillRoundedRect(card, 4, colours::filledLabel);
    p.strokeRoundedRect(card, 4, 0.9, darker(base, 0.1));
    clips::Rect swatch {x + 3.5, y + labelCard::swatchTop, w - 7, labelCard::swatchHeight};
    p.fillRoundedRect(swatch, 3, lighter(base, 0.1), darker(base, 0.06));
    if (lightness(base) > 0.85) p.strokeRoundedRect(swatch, 3, 0.7, colours::panelEdge);
    drawMark(p, motif, swatch.x + swatch.w / 2, swatch.y + swatch.h / 2, 5.2, markOn(base));
}

void drawAanwijs(Pen& p, const clips::Clip& aanwijs, bool still)
{
    // Frame 1 rests; frames 2 to the clip's last are one cycle of a small hop with a
    // widening ring, which the clip loops while a fragment sounds.
    const int frame = still ? 1 : aanwijs.frame();
    const int cycleFrames = aanwijs.frameCount() - 1;
    const double t = frame >= 2 ? static_cast<double>(frame - 2) / cycleFrames : 0;
    const double hop = frame >= 2 ? -3.0 * std::sin(std::numbers::pi * t) : 0;
    const double cx = aanwijs.rootX() + aanwijs.width() / 2;
    const double headY = aanwijs.rootY() + 8 + hop;
    const Colour body = colours::aanwijsBody;
    if (frame >= 2) {
        p.strokeCircle(cx, headY, 6.5 + 4.5 * t, 1.1, withAlpha(body, 0.55 * (1 - t)));
        p.fillRoundedRect({cx - 4, aanwijs.rootY() + 20.5, 8, 1.4}, 0.7, withAlpha(body, 0.25 + 0.2 * (1 - std::abs(hop) / 3)));
    }
    const RootPoint tip[] {{cx - 5.2, headY + 2.8}, {cx + 5.2, headY + 2.8}, {cx, headY + 12}};
    p.fillPolygon(tip, body);
    p.fillCircle(cx, headY, 6, body);
    const Colour dot = frame >= 2 ? mix(colours::aanwijsDot, colours::aanwijsDotLit, std::sin(std::numbers::pi * t))
                                  : colours::aanwijsDot;
    p.fillCircle(cx, headY, 2.3 + (frame >= 2 ? 0.8 * std::sin(std::numbers::pi * t) : 0), dot);
}

void drawBalk(Pen& p, const clips::Clip& balk, const clips::Clip& knop)
{
    const clips::Rect r {balk.rootX(), balk.rootY() + 1, balk.width(), balk.height() - 2};
    p.fillRoundedRect(r, r.h / 2, colours::balkTop, colours::balkBottom);
    const double filled = std::clamp(knop.rootX() + knop.width() / 2 - r.x, 0.0, r.w);
    if (filled > r.h) p.fillRoundedRect({r.x, r.y, filled, r.h}, r.h / 2, colours::balkFilledTop, colours::balkFilledBottom);
    p.strokeRoundedRect(r, r.h / 2, 0.6, colours::balkEdge);
}

void drawKnop(Pen& p, const clips::Clip& knop)
{
    const clips::Rect r {knop.rootX() + 0.5, knop.rootY() + 0.5, knop.width() - 1, knop.height() - 1};
    p.fillRoundedRect({r.x + 0.4, r.y + 1.2, r.w, r.h}, 3.5, colours::knopShadow);
    p.fillRoundedRect(r, 3.5, colours::knopTop, colours::knopBottom);
    p.strokeRoundedRect(r, 3.5, 0.8, colours::knopEdge);
    for (int i = -1; i <= 1; ++i) {
        double gx = r.x + r.w / 2 + 2.2 * i;
        p.line(gx, r.y + 6, gx, r.y + r.h - 6, 0.7, colours::knopGrip);
    }
}

void drawLevelBox(Pen& p, const clips::Clip& level)
{
    p.fillRoundedRect({level.rootX() + 1, level.rootY() + 2, level.width() - 2, level.height() - 4}, 4, colours::levelBox);
}

void drawQuitButton(Pen& p, const clips::Clip& button, ButtonLook look)
{
    const double dy = look == ButtonLook::Pressed ? 0.6 : 0;
    const clips::Rect r {button.rootX() + 1, button.rootY() + 1 + dy, button.width() - 2, button.height() - 2};
    const colours::ButtonColours& c = look == ButtonLook::Hover ? colours::quitHover
        : look == ButtonLook::Pressed                           ? colours::quitPressed
                                                                : colours::quitAtRest;
    if (look != ButtonLook::Pressed) p.fillRoundedRect({r.x + 0.4, r.y + 1.3, r.w, r.h}, 6, colours::quitShadow);
    p.fillRoundedRect(r, 6, c.top, c.bottom);
    p.strokeRoundedRect(r, 6, 0.9, c.edge);
    // A power sign: a ring open at the top with a bar through the gap.
    const double cx = r.x + r.w / 2, cy = r.y + r.h / 2 + 0.6;
    constexpr double gap = 0.7;
    p.strokeArc(cx, cy, 6.2, -std::numbers::pi / 2 + gap, 3 * std::numbers::pi / 2 - gap, 1.9, c.icon);
    p.line(cx, cy - 8.6, cx, cy - 2.2, 1.9, c.icon);
}

void drawTextBlock(Pen& p, const TextBlock& block, const TextSelection* selection)
{
    if (selection) {
        auto [from, to] = selection->rangeIn(block);
        for (std::size_t i = from; i < to && i < block.cells.size(); ++i)
            p.fillRect(block.cells[i].area, colours::selectionTint);
    }
    for (const TextRun& run : block.runs)
        p.glyphs(run.text, run.style->face, run.pixelSize, colours::textInk(run.style->ink), run.origin, run.ascent);
}

} // namespace trivelo
