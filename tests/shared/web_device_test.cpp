// The page's sound device on a clock the test sets: the ticks come due on the audio
// context's frames while it runs and on the steady clock while it does not, a press
// sounds a press's lead after the context, a context that starts late picks the voices
// up, and the page is told which voice gives way.
#include "hosts/web/web_device.hpp"
#include "tests/shared/fake_js_bridge.hpp"

#include <gtest/gtest.h>

namespace trivelo {
namespace {

using web::Request;
constexpr long long perTick = sound::framesPerTick;

class WebDeviceTest : public ::testing::Test {
protected:
    WebDeviceTest() { web::requests.clear(); }

    // Runs the ticks due at this look, as the page does; a fragment started on tick `on`.
    void look(long long frame, long long micros, long long on = 0, int fragment = 1)
    {
        device.clockAt(frame, micros);
        for (long long due = device.ticksDue(); ran < due;) {
            device.beginTick(++ran);
            if (ran == on) device.startFragment(fragment);
            device.endTick();
        }
    }
    std::vector<Request> starts() const
    {
        std::vector<Request> out;
        for (const Request& r : web::requests)
            if (r.kind == Request::start) out.push_back(r);
        return out;
    }

    WebDevice device;
    long long ran = 0;
};

TEST_F(WebDeviceTest, TicksComeDueOnTheContextsFramesAndSoundALeadAhead)
{
    const long long f0 = 90000;
    look(f0, 0);
    EXPECT_EQ(ran, 1);
    look(f0 + 5 * perTick - 1, 0, 6);
    EXPECT_EQ(ran, 5);
    look(f0 + 5 * perTick, 0, 6);
    ASSERT_EQ(ran, 6);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].frame, static_cast<double>(f0 + 5 * perTick + WebDevice::tickLead));
}

// A press stops every sound and starts its fragment within one call, on the context's
// frame read once for the call: both land a press's lead after it, and the ticks after
// the press keep to the grid laid there.
TEST_F(WebDeviceTest, APressSoundsAPressLeadAfterTheContext)
{
    look(0, 0);
    const long long now = 7 * perTick + 333;
    look(now, 0);
    device.stopAllSounds();
    device.startFragment(3);
    ASSERT_EQ(web::requests.size(), 2u);
    EXPECT_EQ(web::requests[0].kind, Request::stop);
    EXPECT_EQ(web::requests[0].frame, static_cast<double>(now + WebDevice::pressLead));
    EXPECT_EQ(web::requests[1].frame, static_cast<double>(now + WebDevice::pressLead));
    look(now + perTick - WebDevice::tickLead + WebDevice::pressLead, 0, ran + 1, 4);
    ASSERT_EQ(starts().size(), 2u);
    EXPECT_EQ(starts()[1].frame, static_cast<double>(now + WebDevice::pressLead + perTick));
}

TEST_F(WebDeviceTest, WithoutARunningContextTheSteadyClockRunsTheTicksSilently)
{
    look(-1, 5000000);
    look(-1, 5000000 + 10 * microsPerTick - 1);
    EXPECT_EQ(ran, 10);
    look(-1, 5000000 + 10 * microsPerTick, 11);
    EXPECT_EQ(ran, 11);
    EXPECT_TRUE(web::requests.empty());
}

// A context that starts running late (a browser that waits for a gesture, one has taken
// 0.8 s) takes over where the ticks stand: the voice of the press that let the audio run
// sounds whole, however long the context took, and so does one begun a second before.
TEST_F(WebDeviceTest, ALateContextStartsThePressesVoiceWhole)
{
    const long long resumedOn = 100;
    for (const long long startedOn : {2LL, 94LL}) {
        SCOPED_TRACE(startedOn);
        WebDevice late;
        web::requests.clear();
        for (long long tick = 1; tick <= resumedOn; ++tick) {
            late.clockAt(-1, (tick - 1) * microsPerTick);
            ASSERT_EQ(late.ticksDue(), tick);
            late.beginTick(tick);
            if (tick == startedOn) late.startFragment(2);
            late.endTick();
        }
        EXPECT_TRUE(web::requests.empty());
        const long long frame = 48000;
        late.clockAt(frame, (resumedOn - 1) * microsPerTick + 1000);
        ASSERT_EQ(starts().size(), 1u);
        EXPECT_EQ(starts()[0].frame, static_cast<double>(frame + WebDevice::pressLead));
    }
}

TEST_F(WebDeviceTest, ThePageIsToldWhichVoiceGivesWay)
{
    look(0, 0);
    for (int n = 0; n <= sound::maxVoices; ++n) look((n + 1) * perTick, 0, ran + 1, n % fragmentCount + 1);
    const std::vector<Request> s = starts();
    ASSERT_EQ(s.size(), static_cast<std::size_t>(sound::maxVoices + 1));
    for (int n = 0; n < sound::maxVoices; ++n) EXPECT_EQ(s[n].goneFragment, 0);
    EXPECT_EQ(s.back().goneFragment, s[0].fragment);
    EXPECT_EQ(s.back().goneFrame, s[0].frame);
}

// Suspended, the context's frame stands still: the steady clock carries the ticks on from
// where the stream left them.
TEST_F(WebDeviceTest, AContextThatStopsHandsTheTicksToTheSteadyClock)
{
    look(0, 1000000);
    look(20 * perTick, 2000000);
    EXPECT_EQ(ran, 21);
    look(-1, 2000000);
    EXPECT_EQ(ran, 21);
    look(-1, 2000000 + 40 * microsPerTick);
    EXPECT_EQ(ran, 61);
}

} // namespace
} // namespace trivelo
