// DesktopHost: the core's requests on the desktop. Sounds and volume go to the sound
// device; a quit request is only noted here, so that the event being handled finishes
// before the program ends. Commands and addresses are not for a desktop game: ignored.
#pragma once

#include "app/host.hpp"
#include "hosts/sound/sound_device.hpp"

namespace trivelo {

class DesktopHost : public Host {
public:
    explicit DesktopHost(SoundDevice& device) : device_(device) {}

    void startFragment(int fragment) override { device_.startFragment(fragment); }
    void stopAllSounds() override { device_.stopAllSounds(); }
    void setVolume(double volume, double balance) override;
    void exitProgram(int status) override;
    void hostCommand(std::string_view) override {}
    void openAddress(std::string_view, std::string_view) override {}

    bool exitRequested() const { return exitRequested_; }
    int exitStatus() const { return exitStatus_; }

private:
    SoundDevice& device_;
    bool exitRequested_ = false;
    int exitStatus_ = 0;
};

} // namespace trivelo
