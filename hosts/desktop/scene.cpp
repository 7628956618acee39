#include "hosts/desktop/scene.hpp"

#include "hosts/desktop/motif_marks.hpp"
#include "hosts/desktop/painter.hpp"

#include <algorithm>
#include <cmath>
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

// Slot P's column runs from x 25P-40 to 25P-15.
constexpr double columnLeft(int slot) { return 25.0 * slot - 40; }

Colour lighter(Colour c, double t) { return mix(c, {255, 255, 255, c.a}, t); }
Colour darker(Colour c, double t) { return mix(c, {0, 0, 0, c.a}, t); }

// Marks and separators must stand out from the colour they are drawn on.
Colour markOn(Colour background)
{
    return lightness(background) > 0.6 ? Colour {30, 30, 34, 215} : Colour {255, 255, 255, 235};
}

void panelWithShadow(Painter& p, clips::Rect r, double radius)
{
    p.fillRoundedRect({r.x + 0.6, r.y + 1.4, r.w, r.h}, radius, shadow);
    p.fillRoundedRect(r, radius, panel);
    p.strokeRoundedRect(r, radius, 0.7, panelEdge);
}

} // namespace

Scene::Scene(const Game& game, SDL_Renderer* renderer) : game_(game), renderer_(renderer), texts_(renderer, fonts_)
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
    for (const clips::Clip& clip : game.stage.clips())
        if (clip.textStyle() && clip.hasRect() && !kinds_.contains(&clip)) kinds_[&clip] = {Kind::Text, 0};
    placeLayers();
}

// The pointer moves on every tick of a chain; everything else changes only on a press.
// So everything but the pointer goes into the cached layer, and the pointer is drawn
// over it: the same picture as the creation order gives, as long as nothing created
// after the pointer reaches into the band it moves in. Should one do so, the cached
// layer ends where the pointer comes.
void Scene::placeLayers()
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

Scene::~Scene()
{
    forgetTextures();
}

void Scene::setView(const Letterbox& view)
{
    if (view.scale() != view_.scale()) {
        texts_.clear();
        fonts_.clear();
    }
    view_ = view;
    for (SDL_Texture** layer : {&backdrop_, &lower_}) {
        if (*layer) SDL_DestroyTexture(*layer);
        *layer = nullptr;
    }
}

void Scene::forgetTextures()
{
    texts_.clear();
    for (SDL_Texture** layer : {&backdrop_, &lower_}) {
        if (*layer) SDL_DestroyTexture(*layer);
        *layer = nullptr;
    }
}

const std::vector<TextBlock>& Scene::layOut()
{
    blocks_ = layOutTexts(game_, fonts_, view_);
    return blocks_;
}

const TextBlock* Scene::blockOf(const clips::Clip& element) const
{
    for (const TextBlock& b : blocks_)
        if (b.element == &element) return &b;
    return nullptr;
}

void Scene::setClip()
{
    // Nothing is drawn outside the root space: the pointer waits off screen there.
    SDL_Rect clip {view_.left(), view_.top(), view_.right() - view_.left(), view_.bottom() - view_.top()};
    SDL_RenderSetClipRect(renderer_, &clip);
}

bool Scene::beginLayer(SDL_Texture*& layer)
{
    if (!layer) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        layer = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (layer) SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
    }
    if (!layer || SDL_SetRenderTarget(renderer_, layer) != 0) {
        if (layer) SDL_DestroyTexture(layer);
        layer = nullptr;
        return false;
    }
    return true;
}

void Scene::clearTo(SDL_Texture* below)
{
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (below) {
        SDL_RenderCopy(renderer_, below, nullptr, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, outsideSpace.r, outsideSpace.g, outsideSpace.b, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    setClip();
}

void Scene::buildBackdrop()
{
    if (!beginLayer(backdrop_)) return;
    clearTo(nullptr);
    Painter p(renderer_, view_);
    drawBackdrop(p);
    for (const clips::Clip& c : game_.stage.clips()) {
        auto it = kinds_.find(&c);
        if (it != kinds_.end() && it->second.kind == Kind::Row) drawRow(p, c, it->second.index);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
}

// What a range of the creation order shows: each drawn element's frame, place and text
// (not the fragment players, which run frames without a look), and the selection.
std::vector<double> Scene::stateOf(std::size_t from, std::size_t to, const TextSelection& selection, bool skipPointer) const
{
    std::vector<double> state;
    const auto& all = game_.stage.clips();
    for (std::size_t i = from; i < to && i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        bool drawn = kinds_.contains(&c) || (c.parent() && kinds_.contains(c.parent()) && c.textStyle());
        if (!drawn || (skipPointer && &c == game_.playback.aanwijs)) continue;
        state.insert(state.end(), {c.shown() ? 1.0 : 0.0, static_cast<double>(c.frame()), c.rootX(),
            static_cast<double>(std::hash<std::string>()(c.text()))});
    }
    for (const TextBlock& b : blocks_) {
        auto [first, last] = selection.rangeIn(b);
        state.insert(state.end(), {static_cast<double>(first), static_cast<double>(last)});
    }
    return state;
}

bool Scene::wouldChange(ButtonLook quitLook, const TextSelection& selection)
{
    layOut();
    std::vector<double> state = stateOf(0, game_.stage.clips().size(), selection);
    state.push_back(static_cast<double>(quitLook));
    if (state == shownState_) return false;
    shownState_ = std::move(state);
    return true;
}

void Scene::drawElements(Painter& p, std::size_t from, std::size_t to, ButtonLook quitLook, const TextSelection& selection,
    bool rowsDrawn, bool skipPointer)
{
    const auto& all = game_.stage.clips();
    for (std::size_t i = from; i < to && i < all.size(); ++i) {
        const clips::Clip& c = all[i];
        auto it = kinds_.find(&c);
        if (it == kinds_.end() || !c.shown()) continue;
        switch (it->second.kind) {
        case Kind::Row:
            if (!rowsDrawn) drawRow(p, c, it->second.index);
            break;
        case Kind::Highlight: drawHighlight(p, c, it->second.index); break;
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

// Three layers: the backdrop (rebuilt on resize), the elements (rebuilt when one of them
// changes: a placement, the highlighted row, the knob, a selection), and the pointer,
// drawn every time (see placeLayers). While a chain plays only the pointer moves, so a
// tick redraws little.
void Scene::draw(ButtonLook quitLook, const TextSelection& selection)
{
    layOut();
    if (!backdrop_) buildBackdrop();
    const std::size_t count = game_.stage.clips().size();
    std::vector<double> state = stateOf(0, upperStart_, selection, pointerOnTop_);
    state.push_back(static_cast<double>(quitLook));
    if (!lower_ || state != lowerState_) {
        if (beginLayer(lower_)) {
            clearTo(backdrop_);
            Painter p(renderer_, view_);
            if (!backdrop_) drawBackdrop(p);
            drawElements(p, 0, upperStart_, quitLook, selection, backdrop_ != nullptr, pointerOnTop_);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            lowerState_ = std::move(state);
        }
    }
    Painter p(renderer_, view_);
    if (lower_) {
        clearTo(lower_);
        drawElements(p, upperStart_, count, quitLook, selection, true);
        if (pointerOnTop_ && game_.playback.aanwijs->shown()) drawPointer(p, *game_.playback.aanwijs);
    } else {
        clearTo(backdrop_);
        if (!backdrop_) drawBackdrop(p);
        drawElements(p, 0, count, quitLook, selection, backdrop_ != nullptr);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Scene::drawBackdrop(Painter& p)
{
    const clips::Rect& s = game_.space;
    p.fillConvex(std::vector<RootPoint> {{s.x, s.y}, {s.x + s.w, s.y}, {s.x + s.w, s.y + s.h}, {s.x, s.y + s.h}},
        groundTop, groundBottom);
    // The palette's panel spans the twelve rows and the marks right of them. Slot 1, the
    // strip left of the grid, takes no press in the window: it stays bare panel, so that
    // nothing there looks like a thing to press.
    const auto& rows = game_.palette.rows;
    double top = rows[1]->rootY(), bottom = rows[motifCount]->rootY() + rows[motifCount]->height();
    panelWithShadow(p, {s.x + 1.5, top - 5, s.w - 3, bottom - top + 10}, 7);
    // The labels' panel.
    const clips::Clip& first = *game_.controls.labels[firstSlot];
    const clips::Clip& last = *game_.controls.labels[lastSlot];
    panelWithShadow(p, {s.x + 1.5, first.rootY() - 3, s.w - 3, last.rootY() + last.height() - first.rootY() + 5}, 7);
}

void Scene::drawRow(Painter& p, const clips::Clip& row, int motif)
{
    const Colour base = fromRgb(motifs[motif].rgb);
    const clips::Rect r {row.rootX(), row.rootY() + 1, row.width(), row.height() - 2};
    p.fillRoundedRect(r, 4.5, lighter(base, 0.12), darker(base, 0.08));
    if (lightness(base) > 0.85) p.strokeRoundedRect(r, 4.5, 0.8, panelEdge);
    const Colour sep = lightness(base) > 0.6 ? Colour {0, 0, 0, 34} : Colour {255, 255, 255, 70};
    for (int slot = firstSlot + 1; slot <= lastSlot; ++slot)
        p.line(columnLeft(slot), r.y + 3, columnLeft(slot), r.y + r.h - 3, 0.6, sep);
    // The mark right of the row tells the motif without its colour.
    const double cx = r.x + r.w + 14, cy = r.y + r.h / 2;
    drawMark(p, motif, cx, cy, 5.2, ink);
}

// The highlighted row covers only the lower half of its motif's row, and only that half
// plays: it alone is lit and carries the play marks, while the upper half keeps the
// row's own look, since a press there still places the motif.
void Scene::drawHighlight(Painter& p, const clips::Clip& half, int motif)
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
            p.line(columnLeft(slot), band.y + 1.5, columnLeft(slot), band.y + band.h - 1.5, 0.5, withAlpha(edge, 0.5));
        double cx = columnLeft(slot) + 12.5;
        std::vector<RootPoint> tri {{cx - 1.8, cy - 2.3}, {cx + 2.6, cy}, {cx - 1.8, cy + 2.3}};
        p.fillConvex(tri, withAlpha(mark, 0.85));
    }
}

void Scene::drawLabel(Painter& p, const clips::Clip& label)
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

void Scene::drawPointer(Painter& p, const clips::Clip& pointer)
{
    // Frame 1 rests; frames 2..38 are one cycle of a small hop with a widening ring.
    const int frame = pointer.frame();
    const double t = frame >= 2 ? (frame - 2) / 37.0 : 0;
    const double hop = frame >= 2 ? -3.0 * std::sin(std::numbers::pi * t) : 0;
    const double cx = pointer.rootX() + pointer.width() / 2;
    const double headY = pointer.rootY() + 8 + hop;
    const Colour body {47, 59, 82, 255};
    if (frame >= 2) {
        p.strokeCircle(cx, headY, 6.5 + 4.5 * t, 1.1, withAlpha(body, 0.55 * (1 - t)));
        p.fillRoundedRect({cx - 4, pointer.rootY() + 20.5, 8, 1.4}, 0.7, withAlpha(body, 0.25 + 0.2 * (1 - std::abs(hop) / 3)));
    }
    std::vector<RootPoint> tip {{cx - 5.2, headY + 2.8}, {cx + 5.2, headY + 2.8}, {cx, headY + 12}};
    p.fillConvex(tip, body);
    p.fillCircle(cx, headY, 6, body);
    const Colour dot = frame >= 2 ? mix(Colour {255, 255, 255, 255}, Colour {255, 214, 102, 255}, std::sin(std::numbers::pi * t))
                                  : Colour {255, 255, 255, 255};
    p.fillCircle(cx, headY, 2.3 + (frame >= 2 ? 0.8 * std::sin(std::numbers::pi * t) : 0), dot);
}

void Scene::drawTrack(Painter& p, const clips::Clip& track)
{
    const clips::Rect r {track.rootX(), track.rootY() + 1, track.width(), track.height() - 2};
    p.fillRoundedRect(r, r.h / 2, {207, 200, 187, 255}, {222, 216, 205, 255});
    const clips::Clip& knob = *game_.controls.knop;
    const double filled = std::clamp(knob.rootX() + knob.width() / 2 - r.x, 0.0, r.w);
    if (filled > r.h) p.fillRoundedRect({r.x, r.y, filled, r.h}, r.h / 2, {96, 132, 176, 255}, {74, 108, 150, 255});
    p.strokeRoundedRect(r, r.h / 2, 0.6, {160, 152, 138, 255});
}

void Scene::drawKnob(Painter& p, const clips::Clip& knob)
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

void Scene::drawQuitButton(Painter& p, const clips::Clip& button, ButtonLook look)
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
    auto ring = p.arc(cx, cy, 6.2, -std::numbers::pi / 2 + gap, 3 * std::numbers::pi / 2 - gap);
    p.stroke(ring, false, 1.9, icon);
    p.line(cx, cy - 8.6, cx, cy - 2.2, 1.9, icon);
}

void Scene::drawBlock(Painter& p, const TextBlock& block, const TextSelection& selection)
{
    auto [from, to] = selection.rangeIn(block);
    for (std::size_t i = from; i < to && i < block.cells.size(); ++i) {
        const clips::Rect& a = block.cells[i].area;
        p.fillConvex(std::vector<RootPoint> {{a.x, a.y}, {a.x + a.w, a.y}, {a.x + a.w, a.y + a.h}, {a.x, a.y + a.h}},
            selectionTint);
    }
    for (const TextRun& run : block.runs) {
        TextImage image = texts_.get(run.text, *run.style, run.pixelSize, 0);
        if (!image.texture) continue;
        SDL_Rect dst {static_cast<int>(std::lround(view_.pixelX(run.origin.x))),
            static_cast<int>(std::lround(view_.pixelY(run.origin.y))), image.w, image.h};
        SDL_RenderCopy(renderer_, image.texture, nullptr, &dst);
    }
}

} // namespace trivelo
