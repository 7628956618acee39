// The solution check compares the twenty target flags with 1 on every tick and puts
// `solved` on frame 2 ("SOLVED!") when all are, on frame 1 otherwise.
#include "board/solution.hpp"

#include "app/game.hpp"
#include "app/text_styles.hpp"

namespace trivelo {

namespace {

void checkSolution(Game& game, int)
{
    bool all = true;
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        if (game.record.flag(targetMotif[slot], slot) != 1) all = false;
    game.controls.solved->gotoAndStop(all ? 2 : 1);
}

void onSolvedFrame(Game& game, int, int frame)
{
    if (frame == 1) game.stage.everyTick(handler<checkSolution>(game));
}

} // namespace

void buildSolutionCheck(Game& game)
{
    auto* solved = &game.stage.create(game.stage.root(), "solved", 2);
    solved->setScript(frameScript<onSolvedFrame>(game));
    auto& text = game.stage.create(*solved, "solvedtekst");
    text.standOnParentFrames(2, 2);
    text.setTextStyle(&solvedStyle);
    text.setText("SOLVED!");
    game.controls.solved = solved;
}

} // namespace trivelo
