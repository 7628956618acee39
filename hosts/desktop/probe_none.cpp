/*
 * Empty hooks: presents, ticks and presses go by without a report.
 */
#include "hosts/desktop/probe.hpp"

namespace trivelo::probe {

void presented(int, int) {}
void tickRan(long long) {}
void pressed() {}

} // namespace trivelo::probe
