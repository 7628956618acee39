#include "hosts/desktop/desktop_host.hpp"

#include <algorithm>
#include <cmath>

namespace trivelo {

void DesktopHost::setVolume(double volume, double balance)
{
    if (std::isnan(volume)) volume = 0;
    device_.setVolume(std::clamp(volume, 0.0, 1.0), balance);
}

void DesktopHost::exitProgram(int status)
{
    // The first request wins: the later steps of the quit handler may not change it.
    if (exitRequested_) return;
    exitRequested_ = true;
    exitStatus_ = status;
}

} // namespace trivelo
