#include "look/look.hpp"

#include "app/slots.hpp"
#include "look/key_hash.hpp"
#include "look/motif_marks.hpp"
#include "look/pen.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace trivelo {

namespace {

// The house colours: a calm warm grey ground, paper-white panels, one ink for marks.
constexpr Colour groundTop {238, 234, 226, 255};
constexpr Colour groundBottom {222, 216, 205, 255};
constexpr Colour outsideSpace {58, 56, 60, 255};
constexpr Colour panel {251, 250, 246, 255};
constexpr Colour panelEdge {214, 207, 194, 255};
constexpr Colour shadow {60, 45, 20, 28};
constexpr Colour ink {44, 42, 46, 255};
constexpr Colour selectionTint {120, 170, 235, 110};

Colour lighter(Colour c, double t) { return mix(c, {255, 255, 255, c.a}, t); }
Colour darker(Colour c, double t) { return mix(c, {0, 0, 0, c.a}, t); }

// Marks and separators must stand out from the colour they are drawn on.
Colour markOn(Colour background)
{
    return lightness(background) > 0.6 ? Colour {30, 30, 34, 215} : Colour {255, 255, 255, 235};
}

void panelWithShadow(Pen& p, clips::Rect r, double radius)
{
    p.fillRoundedRect({r.x + 0.6, r.y + 1.4, r.w, r.h}, radius, shadow);
    p.fillRoundedRect(r, radius, panel);
    p.strokeRoundedRect(r, radius, 0.7, panelEdge);
}

std::string pathFor(const clips::Clip& c)
{
    if (!c.parent()) return {};
    std::string above = pathFor(*c.parent());
    return above.empty() ? c.name() : above + "." + c.name();
}

} // namespace

Look::Look(const Game& game) : game_(game)
{
    const auto& pal = game.palette;
    const auto& c = game.controls;
    for (int k = 1; k <= motifCount; ++k) kinds_[pal.rows[k]] = {Kind::Row, k};
    for (int k = 2; k <= motifCount; ++k) kinds_[pal.highlighted[k]] = {Kind::Highlight, k};
    for (int s = firstSlot; s <= lastSlot; ++s) kinds_[c.labels[s]] = {Kind::Label, s};
    kinds_[game.playback.aanwijs] = {Kind::Pointer, 0};
    kinds_[c.balk] = {Kind::Track, 0};
    kinds_[c.knop] = {Kind::Knob, 0};
    kinds_[c.displaylevel] = {Kind::LevelText, 0};
    kinds_[c.eindeknop] = {Kind::QuitButton, 0};
    for (const clips::Clip& clip : game.stage.clips()) {
        if (clip.textStyle() && clip.hasRect() && !kinds_.contains(&clip)) kinds_[&clip] = {Kind::Text, 0};
        paths_[&clip] = pathFor(clip);
    }
    // The same by place in the creation order, which every frame walks: no look-up then.
    for (const clips::Clip& clip : game.stage.clips()) {
        auto it = kinds_.find(&clip);
        entryAt_.push_back(it == kinds_.end() ? nullptr : &it->second);
        drawnAt_.push_back(it != kinds_.end() || (clip.parent() && kinds_.contains(clip.parent()) && clip.textStyle()));
        pathAt_.push_back(paths_[&clip]);
    }
    placeLayers();
}

std::string_view Look::pathOf(const clips::Clip& element) const
{
    auto it = paths_.find(&element);
    return it == paths_.end() ? std::string_view {} : std::string_view(it->second);
}

// The pointer moves on every tick of a chain; everything else changes only on a press.
// So everything but the pointer goes into the elements layer, and the pointer is drawn
// over it in the top layer: the same picture as the creation order gives, as long as
// nothing created after the pointer reaches into the band it moves in. Should one do so,
// the elements layer ends where the pointer comes.
void Look::placeLayers()
{
    const auto& all = game_.stage.clips();
    const clips::Clip& pointer = *game_.playback.aanwijs;
    std::size_t pointerAt = all.size();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (&all[i] == game_.playback.aanwijzen) pointerAt = std::min(pointerAt, i);
    bool clear = true;
    for (std::size_t i = pointerAt; i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        if (&c == &pointer || &c == game_.playback.aanwijzen || !c.hasRect()) continue;
        if (c.rootY() < pointer.rootY() + pointer.height() && pointer.rootY() < c.rootY() + c.height()) clear = false;
    }
    pointerOnTop_ = clear;
    upperStart_ = clear ? all.size() : pointerAt;
}

const std::vector<TextBlock>& Look::layOut(TextMetrics& metrics, const Letterbox& view)
{
    view_ = view;
    // Laid out again only when a text, its box or the output has changed: a chain moves
    // the pointer on every tick and leaves every text as it was.
    const std::uint64_t key = textsKey(game_, view);
    if (laidOut_ && key == textsKey_) return blocks_;
    blocks_ = layOutTexts(game_, metrics, view);
    textsKey_ = key;
    laidOut_ = true;
    return blocks_;
}

const TextBlock* Look::blockOf(const clips::Clip& element) const
{
    for (const TextBlock& b : blocks_)
        if (b.element == &element) return &b;
    return nullptr;
}

// What a range of the creation order shows: each drawn element's frame, place and text
// (not the fragment players, which run frames without a look), and the selection.
void Look::addState(KeyHash& h, std::size_t from, std::size_t to, const TextSelection* selection, bool skipPointer) const
{
    const auto& all = game_.stage.clips();
    for (std::size_t i = from; i < to && i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        if (!drawnAt_[i] || (skipPointer && &c == game_.playback.aanwijs)) continue;
        h.add(c.shown() ? 1.0 : 0.0);
        h.add(static_cast<double>(c.frame()));
        h.add(c.rootX());
        h.add(c.text());
    }
    if (selection) {
        for (const TextBlock& b : blocks_) {
            auto [first, last] = selection->rangeIn(b);
            h.add(static_cast<double>(first));
            h.add(static_cast<double>(last));
        }
    }
}

std::uint64_t Look::layerKey(std::size_t from, std::size_t to, const TextSelection* selection, bool skipPointer,
    double extra) const
{
    KeyHash h;
    addState(h, from, to, selection, skipPointer);
    for (double v : {extra, view_.scale(), view_.pixelX(0), view_.pixelY(0)}) h.add(v);
    return h.value();
}

std::uint64_t Look::key(ButtonLook quitLook, const TextSelection* selection) const
{
    return layerKey(0, game_.stage.clips().size(), selection, false, static_cast<double>(quitLook));
}

void Look::draw(DrawList& list, ButtonLook quitLook, const TextSelection* selection) const
{
    list.clear();
    list.space = game_.space;
    list.outside = outsideSpace;
    Pen p(list);
    const std::size_t count = game_.stage.clips().size();

    drawBackdrop(p);
    const auto& all = game_.stage.clips();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Entry* e = entryAt_[i];
        if (e && e->kind == Kind::Row && all[i].shown()) drawRow(p, all[i], e->index);
    }
    list.layerEnd[0] = list.commands.size();
    list.layerKey[0] = layerKey(0, 0, nullptr, false, 0);

    drawElements(p, 0, upperStart_, quitLook, selection, pointerOnTop_);
    list.layerEnd[1] = list.commands.size();
    list.layerKey[1] = layerKey(0, upperStart_, selection, pointerOnTop_, static_cast<double>(quitLook));

    drawElements(p, upperStart_, count, quitLook, selection, false);
    if (pointerOnTop_ && game_.playback.aanwijs->shown()) drawPointer(p, *game_.playback.aanwijs);
    list.layerEnd[2] = list.commands.size();
    if (pointerOnTop_) {
        const clips::Clip& pointer = *game_.playback.aanwijs;
        KeyHash h;
        for (double v : {static_cast<double>(pointer.frame()), pointer.rootX(), pointer.shown() ? 1.0 : 0})
            h.add(v);
        list.layerKey[2] = layerKey(upperStart_, count, selection, false, 0) ^ h.value();
    } else {
        list.layerKey[2] = layerKey(upperStart_, count, selection, false, static_cast<double>(quitLook));
    }
}

void Look::drawElements(Pen& p, std::size_t from, std::size_t to, ButtonLook quitLook, const TextSelection* selection,
    bool skipPointer) const
{
    const auto& all = game_.stage.clips();
    for (std::size_t i = from; i < to && i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        const Entry* entry = entryAt_[i];
        if (!entry || !c.shown()) continue;
        p.element(pathAt_[i]);
        switch (entry->kind) {
        case Kind::Row: break; // in the backdrop
        case Kind::Highlight: drawHighlight(p, c, entry->index); break;
        case Kind::Label:
            drawLabel(p, c);
            if (const TextBlock* b = blockOf(c)) drawBlock(p, *b, selection);
            break;
        case Kind::Pointer:
            if (!skipPointer) drawPointer(p, c);
            break;
        case Kind::Track: drawTrack(p, c); break;
        case Kind::Knob: drawKnob(p, c); break;
        case Kind::LevelText:
            p.fillRoundedRect({c.rootX() + 1, c.rootY() + 2, c.width() - 2, c.height() - 4}, 4, {233, 228, 219, 255});
            if (const TextBlock* b = blockOf(c)) drawBlock(p, *b, selection);
            break;
        case Kind::QuitButton: drawQuitButton(p, c, quitLook); break;
        case Kind::Text:
            if (const TextBlock* b = blockOf(c)) drawBlock(p, *b, selection);
            break;
        }
    }
}

void Look::drawBackdrop(Pen& p) const
{
    const clips::Rect& s = game_.space;
    p.element({});
    p.fillRect(s, groundTop, groundBottom);
    // The palette's panel spans the twelve rows and the marks right of them. Slot 1, the
    // strip left of the grid, takes no press in the window: it stays bare panel, so that
    // nothing there looks like a thing to press.
    const auto& rows = game_.palette.rows;
    double top = rows[1]->rootY(), bottom = rows[motifCount]->rootY() + rows[motifCount]->height();
    p.element(pathOf(*game_.palette.motieven));
    panelWithShadow(p, {s.x + 1.5, top - 5, s.w - 3, bottom - top + 10}, 7);
    // The labels' panel.
    const clips::Clip& first = *game_.controls.labels[firstSlot];
    const clips::Clip& last = *game_.controls.labels[lastSlot];
    p.element(pathOf(*game_.controls.tekstframes));
    panelWithShadow(p, {s.x + 1.5, first.rootY() - 3, s.w - 3, last.rootY() + last.height() - first.rootY() + 5}, 7);
}

void Look::drawRow(Pen& p, const clips::Clip& row, int motif) const
{
    p.element(pathOf(row));
    const Colour base = fromRgb(motifs[motif].rgb);
    const clips::Rect r {row.rootX(), row.rootY() + 1, row.width(), row.height() - 2};
    p.fillRoundedRect(r, 4.5, lighter(base, 0.12), darker(base, 0.08));
    if (lightness(base) > 0.85) p.strokeRoundedRect(r, 4.5, 0.8, panelEdge);
    const Colour sep = lightness(base) > 0.6 ? Colour {0, 0, 0, 34} : Colour {255, 255, 255, 70};
    for (int slot = firstSlot + 1; slot <= lastSlot; ++slot)
        p.line(slotLeft(slot), r.y + 3, slotLeft(slot), r.y + r.h - 3, 0.6, sep);
    // The mark right of the row tells the motif without its colour.
    const double cx = r.x + r.w + 14, cy = r.y + r.h / 2;
    drawMark(p, motif, cx, cy, 5.2, ink);
}

// The highlighted row covers only the lower half of its motif's row, and only that half
// plays: it alone is lit and carries the play marks, while the upper half keeps the
// row's own look, since a press there still places the motif.
void Look::drawHighlight(Pen& p, const clips::Clip& half, int motif) const
{
    const Colour base = fromRgb(motifs[motif].rgb);
    const clips::Rect band {half.rootX() + 0.8, half.rootY() + 0.3, half.width() - 1.6, half.height() - 1.6};
    p.fillRoundedRect({band.x - 0.8, band.y - 0.8, band.w + 1.6, band.h + 2.2}, 4.5, Colour {255, 250, 225, 200});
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

void Look::drawLabel(Pen& p, const clips::Clip& label) const
{
    const double x = label.rootX(), y = label.rootY(), w = label.width(), h = label.height();
    const int motif = label.frame();
    if (motif <= 1 || motif > motifCount) {
        // An empty slot: a quiet outline waiting for a motif.
        clips::Rect r {x + 2, y + 1.5, w - 4, h - 3};
        p.fillRoundedRect(r, 4, {241, 237, 229, 255});
        p.strokeRoundedRect(r, 4, 0.7, {205, 198, 185, 255});
        return;
    }
    const Colour base = fromRgb(motifs[motif].rgb);
    clips::Rect card {x + 1.5, y + 1, w - 3, h - 2};
    p.fillRoundedRect(card, 4, {255, 254, 250, 255});
    p.strokeRoundedRect(card, 4, 0.9, darker(base, 0.1));
    clips::Rect swatch {x + 3.5, y + 3, w - 7, 18};
    p.fillRoundedRect(swatch, 3, lighter(base, 0.1), darker(base, 0.06));
    if (lightness(base) > 0.85) p.strokeRoundedRect(swatch, 3, 0.7, panelEdge);
    drawMark(p, motif, swatch.x + swatch.w / 2, swatch.y + swatch.h / 2, 5.2, markOn(base));
}

void Look::drawPointer(Pen& p, const clips::Clip& pointer) const
{
    p.element(pathOf(pointer));
    // Frame 1 rests; frames 2 to the clip's last are one cycle of a small hop with a
    // widening ring, which the clip loops while a fragment sounds.
    const int frame = pointer.frame();
    const int cycleFrames = pointer.frameCount() - 1;
    const double t = frame >= 2 ? static_cast<double>(frame - 2) / cycleFrames : 0;
    const double hop = frame >= 2 ? -3.0 * std::sin(std::numbers::pi * t) : 0;
    const double cx = pointer.rootX() + pointer.width() / 2;
    const double headY = pointer.rootY() + 8 + hop;
    const Colour body {47, 59, 82, 255};
    if (frame >= 2) {
        p.strokeCircle(cx, headY, 6.5 + 4.5 * t, 1.1, withAlpha(body, 0.55 * (1 - t)));
        p.fillRoundedRect({cx - 4, pointer.rootY() + 20.5, 8, 1.4}, 0.7, withAlpha(body, 0.25 + 0.2 * (1 - std::abs(hop) / 3)));
    }
    const RootPoint tip[] {{cx - 5.2, headY + 2.8}, {cx + 5.2, headY + 2.8}, {cx, headY + 12}};
    p.fillPolygon(tip, body);
    p.fillCircle(cx, headY, 6, body);
    const Colour dot = frame >= 2 ? mix(Colour {255, 255, 255, 255}, Colour {255, 214, 102, 255}, std::sin(std::numbers::pi * t))
                                  : Colour {255, 255, 255, 255};
    p.fillCircle(cx, headY, 2.3 + (frame >= 2 ? 0.8 * std::sin(std::numbers::pi * t) : 0), dot);
}

void Look::drawTrack(Pen& p, const clips::Clip& track) const
{
    const clips::Rect r {track.rootX(), track.rootY() + 1, track.width(), track.height() - 2};
    p.fillRoundedRect(r, r.h / 2, {207, 200, 187, 255}, {222, 216, 205, 255});
    const clips::Clip& knob = *game_.controls.knop;
    const double filled = std::clamp(knob.rootX() + knob.width() / 2 - r.x, 0.0, r.w);
    if (filled > r.h) p.fillRoundedRect({r.x, r.y, filled, r.h}, r.h / 2, {96, 132, 176, 255}, {74, 108, 150, 255});
    p.strokeRoundedRect(r, r.h / 2, 0.6, {160, 152, 138, 255});
}

void Look::drawKnob(Pen& p, const clips::Clip& knob) const
{
    const clips::Rect r {knob.rootX() + 0.5, knob.rootY() + 0.5, knob.width() - 1, knob.height() - 1};
    p.fillRoundedRect({r.x + 0.4, r.y + 1.2, r.w, r.h}, 3.5, {40, 30, 10, 45});
    p.fillRoundedRect(r, 3.5, {255, 255, 253, 255}, {231, 227, 219, 255});
    p.strokeRoundedRect(r, 3.5, 0.8, {140, 132, 118, 255});
    for (int i = -1; i <= 1; ++i) {
        double gx = r.x + r.w / 2 + 2.2 * i;
        p.line(gx, r.y + 6, gx, r.y + r.h - 6, 0.7, {150, 142, 128, 255});
    }
}

void Look::drawQuitButton(Pen& p, const clips::Clip& button, ButtonLook look) const
{
    const double dy = look == ButtonLook::Pressed ? 0.6 : 0;
    const clips::Rect r {button.rootX() + 1, button.rootY() + 1 + dy, button.width() - 2, button.height() - 2};
    Colour top {248, 245, 239, 255}, bottom {232, 226, 216, 255}, edge {176, 167, 152, 255}, icon {74, 68, 64, 255};
    if (look == ButtonLook::Hover) {
        top = {253, 231, 226, 255};
        bottom = {244, 205, 198, 255};
        edge = {196, 70, 63, 255};
        icon = {179, 38, 30, 255};
    } else if (look == ButtonLook::Pressed) {
        top = {190, 60, 54, 255};
        bottom = {170, 36, 30, 255};
        edge = {130, 28, 24, 255};
        icon = {255, 255, 255, 255};
    }
    if (look != ButtonLook::Pressed) p.fillRoundedRect({r.x + 0.4, r.y + 1.3, r.w, r.h}, 6, {40, 30, 10, 40});
    p.fillRoundedRect(r, 6, top, bottom);
    p.strokeRoundedRect(r, 6, 0.9, edge);
    // A power sign: a ring open at the top with a bar through the gap.
    const double cx = r.x + r.w / 2, cy = r.y + r.h / 2 + 0.6;
    constexpr double gap = 0.7;
    p.strokeArc(cx, cy, 6.2, -std::numbers::pi / 2 + gap, 3 * std::numbers::pi / 2 - gap, 1.9, icon);
    p.line(cx, cy - 8.6, cx, cy - 2.2, 1.9, icon);
}

void Look::drawBlock(Pen& p, const TextBlock& block, const TextSelection* selection) const
{
    if (selection) {
        auto [from, to] = selection->rangeIn(block);
        for (std::size_t i = from; i < to && i < block.cells.size(); ++i) p.fillRect(block.cells[i].area, selectionTint);
    }
    for (const TextRun& run : block.runs)
        p.glyphs(run.text, run.style->face, run.pixelSize, fromRgb(run.style->rgb), run.origin, run.ascent);
}

} // namespace trivelo
