// A measuring hook: the game binary links a probe that does nothing, the measuring binary
// one that reports on stderr (tools/measure/probe_report.cpp), so the game itself needs
// no option to be measured.
#pragma once

namespace trivelo::probe {

// After each present, with the output's size in pixels.
void presented(int width, int height);
void tickRan(long long tick);
// A press's handlers have run: what it sounds has been handed to the sound device.
void pressed();

} // namespace trivelo::probe
