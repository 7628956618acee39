// Scene: draws the stage as it stands, every element in creation order (the stacking
// order), each in its own look: palette rows, highlighted row, labels, pointer, slider,
// quit button and the texts.
#pragma once

#include "app/game.hpp"
#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/letterbox.hpp"
#include "hosts/desktop/painter.hpp"
#include "hosts/desktop/text_cache.hpp"
#include "hosts/desktop/text_layout.hpp"
#include "hosts/desktop/text_selection.hpp"

#include <SDL.h>

#include <unordered_map>
#include <vector>

namespace trivelo {

enum class ButtonLook { Rest, Hover, Pressed };

class Scene {
public:
    Scene(const Game& game, SDL_Renderer* renderer);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A new output size: text is rendered again at the new pixel sizes.
    void setView(const Letterbox& view);
    const Letterbox& view() const { return view_; }
    // The renderer lost its textures: render the texts again.
    void forgetTextures();

    // The texts as they stand now; draw() lays them out anew as well.
    const std::vector<TextBlock>& layOut();
    void draw(ButtonLook quitLook, const TextSelection& selection);
    // False when a draw would show exactly what the last one showed: the core's changed
    // flag also rises for clips without a look (the fragment players).
    bool wouldChange(ButtonLook quitLook, const TextSelection& selection);

private:
    enum class Kind { Row, Highlight, Label, Pointer, Track, Knob, LevelText, QuitButton, Text };
    struct Entry {
        Kind kind;
        int index;
    };

    // The parts that never change between two resizes (ground, panels, the rows) are
    // drawn once into a texture: a software renderer fills large blended areas slowly.
    void buildBackdrop();
    void drawBackdrop(Painter& p);
    void setClip();
    bool beginLayer(SDL_Texture*& layer);
    void clearTo(SDL_Texture* below);
    std::vector<double> stateOf(std::size_t from, std::size_t to, const TextSelection& selection,
        bool skipPointer = false) const;
    void drawElements(Painter& p, std::size_t from, std::size_t to, ButtonLook quitLook, const TextSelection& selection,
        bool rowsDrawn, bool skipPointer = false);
    void placeLayers();
    void drawRow(Painter& p, const clips::Clip& row, int motif);
    void drawHighlight(Painter& p, const clips::Clip& row, int motif);
    void drawLabel(Painter& p, const clips::Clip& label);
    void drawPointer(Painter& p, const clips::Clip& pointer);
    void drawTrack(Painter& p, const clips::Clip& track);
    void drawKnob(Painter& p, const clips::Clip& knob);
    void drawQuitButton(Painter& p, const clips::Clip& button, ButtonLook look);
    void drawBlock(Painter& p, const TextBlock& block, const TextSelection& selection);
    const TextBlock* blockOf(const clips::Clip& element) const;

    const Game& game_;
    SDL_Renderer* renderer_;
    Letterbox view_;
    FontBook fonts_;
    TextCache texts_;
    std::unordered_map<const clips::Clip*, Entry> kinds_;
    std::vector<TextBlock> blocks_;
    SDL_Texture* backdrop_ = nullptr;
    SDL_Texture* lower_ = nullptr;
    std::vector<double> lowerState_, shownState_;
    // Elements from this index of the creation order on are drawn every time.
    std::size_t upperStart_ = 0;
    bool pointerOnTop_ = false;
};

} // namespace trivelo
