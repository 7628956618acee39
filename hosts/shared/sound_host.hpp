// SoundHost: the sound half of a host on a SoundDevice, shared by every host that has
// one (the desktop game, the sound measuring program): the core's three sound requests go
// to the device, the volume as the shared rule applies it. The rest of Host is the
// owner's (the quit requests).
#pragma once

#include "app/host.hpp"
#include "hosts/shared/sound_device.hpp"
#include "hosts/shared/voices.hpp"

namespace trivelo {

class SoundHost : public Host {
public:
    explicit SoundHost(SoundDevice& device) : device_(device) {}

    void startFragment(int fragment) override { device_.startFragment(fragment); }
    void stopAllSounds() override { device_.stopAllSounds(); }
    void setVolume(double volume, double balance) override
    {
        const sound::Volume v = sound::appliedVolume(volume, balance);
        device_.setVolume(v.volume, v.balance);
    }

private:
    SoundDevice& device_;
};

} // namespace trivelo
