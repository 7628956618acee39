#include "hosts/desktop/desktop_host.hpp"

namespace trivelo {

void DesktopHost::exitProgram(int status)
{
    // The first request wins: the later steps of the quit handler may not change it.
    if (exitRequested_) return;
    exitRequested_ = true;
    exitStatus_ = status;
}

} // namespace trivelo
