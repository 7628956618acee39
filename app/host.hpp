// Host: everything the puzzle asks of the world outside.
//
// The core never includes a platform header; a host (desktop, headless) implements this
// and the core calls it. A request a host cannot carry out does nothing.
#pragma once

#include <string_view>

namespace trivelo {

class Host {
public:
    virtual ~Host() = default;

    // The sound of fragment N (1..11) begins now and then plays on by itself. Starting a
    // fragment whose earlier sound still rings adds a new voice; the old one rings out.
    virtual void startFragment(int fragment) = 0;
    // Every sound that is sounding now falls silent.
    virtual void stopAllSounds() = 0;
    // The global volume factor (the host clamps it to 0..1) and the balance (0 = centre).
    virtual void setVolume(double volume, double balance) = 0;

    // The three quit requests, made one after the other by the quit button.
    virtual void exitProgram(int status) = 0;
    virtual void hostCommand(std::string_view command) = 0;
    virtual void openAddress(std::string_view address, std::string_view window) = 0;
};

} // namespace trivelo
