#include "look/look.hpp"

#include "look/colours.hpp"
#include "look/element_looks.hpp"
#include "look/focus_look.hpp"
#include "look/key_hash.hpp"
#include "look/pen.hpp"

#include <algorithm>

namespace trivelo {

Look::Look(const Game& game) : game_(game), kinds_(game)
{
    placeLayers();
}

// `aanwijs` moves on every tick of a chain; everything else changes only on a press. So
// everything but `aanwijs` goes into the elements layer, and `aanwijs` is drawn over it
// in the top layer: the same picture as the creation order gives, as long as nothing
// created after the position pointer reaches into the band it moves in. Should one do
// so, the elements layer ends where `aanwijzen` comes.
void Look::placeLayers()
{
    const auto& all = game_.stage.clips();
    const clips::Clip& aanwijs = *game_.playback.aanwijs;
    std::size_t aanwijzenAt = all.size();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (&all[i] == game_.playback.aanwijzen) aanwijzenAt = std::min(aanwijzenAt, i);
    bool clear = true;
    for (std::size_t i = aanwijzenAt; i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        if (&c == &aanwijs || &c == game_.playback.aanwijzen || !c.hasRect()) continue;
        if (c.rootY() < aanwijs.rootY() + aanwijs.height() && aanwijs.rootY() < c.rootY() + c.height()) clear = false;
    }
    aanwijsOnTop_ = clear;
    upperStart_ = clear ? all.size() : aanwijzenAt;
}

const std::vector<TextBlock>& Look::layOut(TextMetrics& metrics, const Letterbox& view)
{
    view_ = view;
    // Laid out again only when a text, its box or the output has changed: a chain moves
    // `aanwijs` on every tick and leaves every text as it was.
    const std::uint64_t key = textsKey(game_, view);
    if (laidOut_ && key == textsKey_) return blocks_;
    blocks_ = layOutTexts(game_, metrics, view);
    textsKey_ = key;
    laidOut_ = true;
    return blocks_;
}

// What a range of the creation order shows: each drawn element's frame, place and text
// (not the fragment players, which run frames without a look), and the selection.
void Look::addState(KeyHash& h, std::size_t from, std::size_t to, const TextSelection* selection, bool skipAanwijs) const
{
    const auto& all = game_.stage.clips();
    for (std::size_t i = from; i < to && i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        if (!kinds_.keyedAt(i) || (skipAanwijs && &c == game_.playback.aanwijs)) continue;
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

std::uint64_t Look::layerKey(std::size_t from, std::size_t to, const TextSelection* selection, bool skipAanwijs,
    double extra) const
{
    KeyHash h;
    addState(h, from, to, selection, skipAanwijs);
    for (double v : {extra, view_.scale(), view_.pixelX(0), view_.pixelY(0)}) h.add(v);
    return h.value();
}

namespace {

// A focus ring changes the key only while it is shown: without one, every key is as it was.
std::uint64_t withFocus(std::uint64_t key, const FocusMark* focus)
{
    if (!focus || !focus->shown()) return key;
    KeyHash h;
    addFocus(h, *focus);
    return key ^ h.value();
}

} // namespace

std::uint64_t Look::key(ButtonLook quitLook, const TextSelection* selection, const FocusMark* focus) const
{
    return withFocus(layerKey(0, game_.stage.clips().size(), selection, false, static_cast<double>(quitLook)), focus);
}

// The focus ring goes over every element: at the end of the elements layer while that
// holds them all, else at the end of the top layer.
void Look::draw(DrawList& list, ButtonLook quitLook, const TextSelection* selection, const FocusMark* focus) const
{
    list.clear();
    list.space = game_.space;
    list.outside = colours::outsideSpace;
    Pen p(list);
    const std::size_t count = game_.stage.clips().size();

    drawBackdrop(p, game_, kinds_);
    const auto& all = game_.stage.clips();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ElementLook* e = kinds_.lookAt(i);
        if (e && e->kind == ElementKind::Row && all[i].shown()) {
            p.element(kinds_.pathAt(i));
            drawRow(p, all[i], e->index);
        }
    }
    list.layerEnd[0] = list.commands.size();
    list.layerKey[0] = layerKey(0, 0, nullptr, false, 0);

    drawElements(p, 0, upperStart_, quitLook, selection, aanwijsOnTop_);
    const FocusMark* ringInElements = aanwijsOnTop_ ? focus : nullptr;
    if (ringInElements) drawFocus(p, *ringInElements);
    list.layerEnd[1] = list.commands.size();
    list.layerKey[1] =
        withFocus(layerKey(0, upperStart_, selection, aanwijsOnTop_, static_cast<double>(quitLook)), ringInElements);

    drawElements(p, upperStart_, count, quitLook, selection, false);
    if (aanwijsOnTop_ && game_.playback.aanwijs->shown()) drawAanwijsOf(p, *game_.playback.aanwijs);
    const FocusMark* ringOnTop = aanwijsOnTop_ ? nullptr : focus;
    if (ringOnTop) drawFocus(p, *ringOnTop);
    list.layerEnd[2] = list.commands.size();
    if (aanwijsOnTop_) {
        const clips::Clip& aanwijs = *game_.playback.aanwijs;
        KeyHash h;
        const double frame = stillPointer_ ? 1 : static_cast<double>(aanwijs.frame());
        for (double v : {frame, aanwijs.rootX(), aanwijs.shown() ? 1.0 : 0})
            h.add(v);
        list.layerKey[2] = layerKey(upperStart_, count, selection, false, 0) ^ h.value();
    } else {
        list.layerKey[2] =
            withFocus(layerKey(upperStart_, count, selection, false, static_cast<double>(quitLook)), ringOnTop);
    }
}

void Look::drawAanwijsOf(Pen& p, const clips::Clip& aanwijs) const
{
    p.element(kinds_.pathOf(aanwijs));
    drawAanwijs(p, aanwijs, stillPointer_);
}

void Look::drawBlockOf(Pen& p, const clips::Clip& element, const TextSelection* selection) const
{
    for (const TextBlock& b : blocks_) {
        if (b.element == &element) {
            drawTextBlock(p, b, selection);
            return;
        }
    }
}

void Look::drawElements(Pen& p, std::size_t from, std::size_t to, ButtonLook quitLook, const TextSelection* selection,
    bool skipAanwijs) const
{
    const auto& all = game_.stage.clips();
    for (std::size_t i = from; i < to && i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        const ElementLook* look = kinds_.lookAt(i);
        if (!look || !c.shown()) continue;
        p.element(kinds_.pathAt(i));
        switch (look->kind) {
        case ElementKind::Row: break; // in the backdrop
        case ElementKind::Highlight: drawHighlight(p, c, look->index); break;
        case ElementKind::Label:
            drawLabel(p, c);
            drawBlockOf(p, c, selection);
            break;
        case ElementKind::Aanwijs:
            if (!skipAanwijs) drawAanwijsOf(p, c);
            break;
        case ElementKind::Balk: drawBalk(p, c, *game_.controls.knop); break;
        case ElementKind::Knop: drawKnop(p, c); break;
        case ElementKind::LevelText:
            drawLevelBox(p, c);
            drawBlockOf(p, c, selection);
            break;
        case ElementKind::QuitButton: drawQuitButton(p, c, quitLook); break;
        case ElementKind::Text: drawBlockOf(p, c, selection); break;
        }
    }
}

} // namespace trivelo
