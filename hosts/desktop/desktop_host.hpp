// DesktopHost: the core's requests on the desktop. Sounds and volume go to the sound
// device (SoundHost); a quit request is only noted here, so that the event being handled
// finishes before the program ends. Commands and addresses are not for a desktop game.
#pragma once

#include "hosts/shared/sound_host.hpp"

namespace trivelo {

class DesktopHost : public SoundHost {
public:
    explicit DesktopHost(SoundDevice& device) : SoundHost(device) {}

    void exitProgram(int status) override;
    void hostCommand(std::string_view) override {}
    void openAddress(std::string_view, std::string_view) override {}

    bool exitRequested() const { return exitRequested_; }
    int exitStatus() const { return exitStatus_; }

private:
    bool exitRequested_ = false;
    int exitStatus_ = 0;
};

} // namespace trivelo
