#include "hosts/desktop/probe.hpp"

namespace trivelo::probe {

void firstFramePresented() {}
void tickRan(long long) {}

} // namespace trivelo::probe
