// WebHost: the core's requests on the page. Sounds and volume go to the page's sound
// device. Of the three quit requests the page carries out the one made for a host like
// it: the address request, recognised as exactly the close address in the program's own
// window, and never opened, evaluated or passed on. A page cannot end a process or take
// host commands, so the other two do nothing here.
#pragma once

#include "controls/quit.hpp"
#include "hosts/shared/sound_host.hpp"

namespace trivelo {

class WebHost : public SoundHost {
public:
    explicit WebHost(SoundDevice& device) : SoundHost(device) {}

    void exitProgram(int) override {}
    void hostCommand(std::string_view) override {}
    void openAddress(std::string_view address, std::string_view window) override
    {
        if (address == closeAddress && window == closeWindow) closeRequested_ = true;
    }

    // True once; the page then closes itself.
    bool takeCloseRequest()
    {
        const bool was = closeRequested_;
        closeRequested_ = false;
        return was;
    }

private:
    bool closeRequested_ = false;
};

} // namespace trivelo
