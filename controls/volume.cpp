// The volume slider. The knob's x in the slider is the level; the root clip turns it
// into `gain` on every tick and applies it on the next, so the sound follows the knob one
// tick late. The level display shows the knob's x rounded, a half upward.
#include "controls/volume.hpp"

#include "app/game.hpp"
#include "app/text_styles.hpp"

#include <charconv>
#include <cmath>

namespace trivelo {

namespace {

// The root clip's volume step. With `gain` still unset (the very first step) the volume
// is left as it is: no knob position stands behind it yet.
void volumeStep(Game& game, int)
{
    Record& r = game.record;
    if (r.gain) game.host.setVolume(*r.gain, 0);
    r.gain = game.controls.knop->x() * 0.01;
}

void onRootFrame(Game& game, int, int)
{
    volumeStep(game, 0);
    game.stage.everyTick(handler<volumeStep>(game));
}

void startDragging(Game& game, int)
{
    auto& s = game.controls.boundsRect;
    game.stage.startDrag(*game.controls.knop, s.x, s.w);
}

void stopDragging(Game& game, int)
{
    game.stage.stopDrag();
}

void upStage(Game& game, int)
{
    game.stage.stopDrag();
}

void onSliderFrame(Game& game, int, int)
{
    auto& c = game.controls;
    c.knobWidth = c.knop->width();
    c.trackWidth = c.balk->width();
    c.trackX = c.balk->x();
    c.boundWidth = c.trackWidth - c.knobWidth;
    c.boundsRect = {c.trackX, 0, c.boundWidth, 0};
    c.knop->setX(50);
    c.knop->onPress(handler<startDragging>(game));
    c.knop->onRelease(handler<stopDragging>(game));
    game.stage.onReleaseAnywhere(handler<upStage>(game));
}

void updateLevel(Game& game, int)
{
    char digits[32];
    long level = static_cast<long>(std::floor(game.controls.knop->x() + 0.5));
    auto end = std::to_chars(digits, digits + sizeof digits, level).ptr;
    game.controls.displaylevel->setText({digits, static_cast<std::size_t>(end - digits)});
}

void onLevelFrame(Game& game, int, int)
{
    game.stage.everyTick(handler<updateLevel>(game));
}

} // namespace

void buildVolumeControl(Game& game)
{
    auto& c = game.controls;
    game.stage.root().setScript(frameScript<onRootFrame>(game));
    c.slider = &game.stage.create(game.stage.root(), "slider");
    c.slider->setScript(frameScript<onSliderFrame>(game));
    c.balk = &game.stage.create(*c.slider, "balk");
    c.knop = &game.stage.create(*c.slider, "knop");
    c.textInput = &game.stage.create(*c.slider, "textInput");
    c.textInput->setScript(frameScript<onLevelFrame>(game));
    c.displaylevel = &game.stage.create(*c.textInput, "displaylevel");
    c.displaylevel->setTextStyle(&levelStyle);
}

} // namespace trivelo
