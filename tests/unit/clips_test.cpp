// The clip runtime's rules, each on a small stage of its own.
#include "clips/stage.hpp"

#include <gtest/gtest.h>

#include <vector>

using trivelo::clips::Clip;
using trivelo::clips::FrameScript;
using trivelo::clips::Handler;
using trivelo::clips::Stage;

namespace {

// Records every frame script call as (tag, frame); tags tell the clips apart.
struct Log {
    std::vector<std::pair<int, int>> arrivals;
    // When clip `fromTag` arrives on `onFrame`, `target` jumps to `toFrame` (and plays).
    struct Jump {
        int fromTag, onFrame;
        Clip* target;
        int toFrame;
        bool play;
    };
    std::vector<Jump> jumps;

    static void script(void* owner, int tag, int frame)
    {
        auto* log = static_cast<Log*>(owner);
        log->arrivals.emplace_back(tag, frame);
        for (const Jump& j : log->jumps)
            if (j.fromTag == tag && j.onFrame == frame) {
                if (j.play)
                    j.target->gotoAndPlay(j.toFrame);
                else
                    j.target->gotoAndStop(j.toFrame);
            }
    }
    FrameScript scriptFor(int tag) { return {&Log::script, this, tag}; }
};

struct Counter {
    int count = 0;
    static void bump(void* owner, int) { ++static_cast<Counter*>(owner)->count; }
    Handler handler() { return {&Counter::bump, this, 0}; }
};

TEST(Clips, PlayingClipAdvancesOneFrameATickAndRunsEachFrame)
{
    Stage stage;
    Log log;
    Clip& c = stage.create(stage.root(), "c", 5);
    c.setScript(log.scriptFor(1));
    for (int i = 0; i < 7; ++i) stage.tick();
    // Start-up tick: frame 1; then 2, 3, 4, 5 and round to 1 and 2 again.
    std::vector<std::pair<int, int>> want {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 1}, {1, 2}};
    EXPECT_EQ(log.arrivals, want);
}

TEST(Clips, FirstTickRunsEveryFrameOneScriptOnceAndNoPerTickHandler)
{
    Stage stage;
    Log log;
    Counter perTick;
    for (int tag = 1; tag <= 3; ++tag) stage.create(stage.root(), "c" + std::to_string(tag), 4).setScript(log.scriptFor(tag));
    stage.everyTick(perTick.handler());
    stage.tick();
    std::vector<std::pair<int, int>> want {{1, 1}, {2, 1}, {3, 1}};
    EXPECT_EQ(log.arrivals, want);
    EXPECT_EQ(perTick.count, 0);
    stage.tick();
    EXPECT_EQ(perTick.count, 1);
}

// A clip moved by a jump during a tick does not advance again in that tick, whether it
// comes before or after the jumping clip in the advance order.
TEST(Clips, ClipJumpedDuringATickAdvancesOnlyOnTheNextTick)
{
    for (bool targetFirst : {true, false}) {
        Stage stage;
        Log log;
        Clip* target = nullptr;
        Clip* trigger = nullptr;
        if (targetFirst) target = &stage.create(stage.root(), "target", 10);
        trigger = &stage.create(stage.root(), "trigger", 10);
        if (!targetFirst) target = &stage.create(stage.root(), "target", 10);
        trigger->setScript(log.scriptFor(1));
        log.jumps.push_back({1, 3, target, 2, true});
        stage.tick(); // start-up: both on frame 1, playing
        target->gotoAndStop(7);
        stage.tick(); // trigger on 2, target stays on 7
        stage.tick(); // trigger on 3: target jumps to 2 and plays
        EXPECT_EQ(target->frame(), 2) << "target first: " << targetFirst;
        stage.tick();
        EXPECT_EQ(target->frame(), 3) << "target first: " << targetFirst;
    }
}

TEST(Clips, JumpRunsTheFrameScriptAtOnceAlsoOnTheSameFrame)
{
    Stage stage;
    Log log;
    Clip& c = stage.create(stage.root(), "c", 4);
    c.setScript(log.scriptFor(1));
    stage.tick();
    log.arrivals.clear();
    c.gotoAndStop(3);
    ASSERT_EQ(log.arrivals.size(), 1u);
    c.gotoAndStop(3);
    c.gotoAndPlay(3);
    EXPECT_EQ(log.arrivals.size(), 3u);
    EXPECT_TRUE(c.playing());
}

// A frame script that jumps elsewhere takes effect within its tick: by the end of the
// tick the clip stands on the new frame and the frame it left is never seen.
TEST(Clips, FrameScriptJumpTakesEffectWithinItsTick)
{
    Stage stage;
    Log log;
    Clip& c = stage.create(stage.root(), "c", 10);
    c.setScript(log.scriptFor(1));
    log.jumps.push_back({1, 3, &c, 8, true});
    stage.tick();
    stage.tick();
    stage.tick();
    EXPECT_EQ(c.frame(), 8);
    stage.tick();
    EXPECT_EQ(c.frame(), 9);
}

TEST(Clips, StopAndPlayDoNotRunScripts)
{
    Stage stage;
    Log log;
    Clip& c = stage.create(stage.root(), "c", 4);
    c.setScript(log.scriptFor(1));
    stage.tick();
    c.stop();
    stage.tick();
    EXPECT_EQ(c.frame(), 1);
    c.play();
    EXPECT_EQ(log.arrivals.size(), 1u);
    stage.tick();
    EXPECT_EQ(c.frame(), 2);
}

TEST(Clips, AttachingTwiceLeavesOneHandler)
{
    Stage stage;
    Counter press, release, perTick;
    Clip& button = stage.create(stage.root(), "button");
    button.setRect({0, 0, 10, 10});
    for (int i = 0; i < 2; ++i) {
        button.onPress(press.handler());
        button.onRelease(release.handler());
        stage.everyTick(perTick.handler());
    }
    stage.tick();
    stage.tick();
    stage.press(button);
    stage.release(&button);
    EXPECT_EQ(press.count, 1);
    EXPECT_EQ(release.count, 1);
    EXPECT_EQ(perTick.count, 1);
}

TEST(Clips, PerTickHandlerStartedDuringATickFirstRunsOnTheNext)
{
    Stage stage;
    Counter later;
    struct Starter {
        Stage* stage;
        Handler later;
        static void run(void* owner, int)
        {
            auto* s = static_cast<Starter*>(owner);
            s->stage->everyTick(s->later);
        }
    } starter {&stage, later.handler()};
    stage.tick();
    stage.everyTick({&Starter::run, &starter, 0});
    stage.tick(); // the starter runs and starts `later`
    EXPECT_EQ(later.count, 0);
    stage.tick();
    EXPECT_EQ(later.count, 1);
}

// An element on one frame of its clip exists only there; leaving the frame removes it
// with its handlers, and a press on it while it is gone reaches nothing.
TEST(Clips, ElementOnOneFrameExistsOnlyThere)
{
    Stage stage;
    Counter press;
    Clip& clip = stage.create(stage.root(), "clip", 3);
    Clip& only2 = stage.create(clip, "only2");
    only2.standOnParentFrames(2, 2);
    only2.setRect({0, 0, 10, 10});
    stage.tick();
    clip.gotoAndStop(2);
    ASSERT_TRUE(only2.shown());
    only2.onPress(press.handler());
    EXPECT_EQ(stage.pressTargetAt(5, 5), &only2);
    clip.gotoAndStop(2); // staying on the frame keeps the element and its handler
    stage.press(only2);
    EXPECT_EQ(press.count, 1);
    clip.gotoAndStop(1);
    EXPECT_FALSE(only2.shown());
    EXPECT_EQ(stage.pressTargetAt(5, 5), nullptr);
    stage.press(only2);
    clip.gotoAndStop(2);
    stage.press(only2); // shown again, but as a new element without handlers
    EXPECT_EQ(press.count, 1);
}

TEST(Clips, PressGoesToTheTopmostInteractiveElementOnly)
{
    Stage stage;
    Counter lower, upper;
    Clip& a = stage.create(stage.root(), "a");
    Clip& b = stage.create(stage.root(), "b");
    Clip& picture = stage.create(stage.root(), "picture"); // on top, but takes no presses
    a.setRect({0, 0, 100, 20});
    b.setRect({0, 10, 100, 10});
    picture.setRect({0, 0, 100, 20});
    a.onPress(lower.handler());
    b.onPress(upper.handler());
    EXPECT_EQ(stage.pressTargetAt(50, 15), &b);
    EXPECT_EQ(stage.pressTargetAt(50, 5), &a);
    EXPECT_EQ(stage.pressTargetAt(50, 25), nullptr);
}

TEST(Clips, PathsFromTheRoot)
{
    Stage stage;
    Clip& a = stage.create(stage.root(), "a");
    Clip& b = stage.create(a, "b");
    EXPECT_EQ(stage.find("a.b"), &b);
    EXPECT_EQ(stage.find("a"), &a);
    EXPECT_EQ(stage.pathOf(b), "a.b");
    for (const char* missing : {"", "b", "a.c", "a.b.c", "a..b", ".a"}) EXPECT_EQ(stage.find(missing), nullptr) << missing;
}

// The drag keeps the offset taken at the press, stays inside its range, and follows the
// pointer in the parent's coordinates, unscaled.
TEST(Clips, DragFollowsThePointerWithinItsRange)
{
    Stage stage;
    Clip& slider = stage.create(stage.root(), "slider");
    slider.setRect({300, 0, 200, 20});
    Clip& knob = stage.create(slider, "knob");
    knob.setRect({50, 0, 10, 20});
    stage.pointerMoved(354); // 4 right of the knob's origin at root 350
    stage.startDrag(knob, 0, 100);
    EXPECT_EQ(knob.x(), 50); // no jump at the press
    struct Case {
        double pointer, knobX;
    };
    for (Case c : std::vector<Case> {{364, 60}, {900, 100}, {410, 100}, {403, 99}, {0, 0}, {303.5, 0}, {304.5, 0.5}}) {
        stage.pointerMoved(c.pointer);
        EXPECT_EQ(knob.x(), c.knobX) << "pointer " << c.pointer;
    }
    stage.stopDrag();
    stage.pointerMoved(380);
    EXPECT_EQ(knob.x(), 0.5);
}

TEST(Clips, ReleaseRunsTheElementsHandlersThenTheWindowWideOnes)
{
    Stage stage;
    std::vector<int> order;
    struct Recorder {
        std::vector<int>* order;
        static void element(void* o, int) { static_cast<Recorder*>(o)->order->push_back(1); }
        static void anywhere(void* o, int) { static_cast<Recorder*>(o)->order->push_back(2); }
    } rec {&order};
    Clip& e = stage.create(stage.root(), "e");
    e.onRelease({&Recorder::element, &rec, 0});
    stage.onReleaseAnywhere({&Recorder::anywhere, &rec, 0});
    stage.release(&e);
    stage.release(nullptr);
    EXPECT_EQ(order, (std::vector<int> {1, 2, 2}));
}

} // namespace
