/*
 * Splits a comma-separated driver list, or SDL's own list when none is named, into a PulseAudio
 * flag and the other names, kept in order.
 */
#include "hosts/sound/driver_choice.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace trivelo::sound {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Both ends are given, so lengths must match too; tolower() needs the cast, as a negative char
    // is undefined there.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool isPulse(std::string_view name)
{
    return sameName(name, "pulseaudio") || sameName(name, "pulse");
}

} // namespace

DriverChoice chooseDrivers(const char* named, const std::vector<std::string>& sdlDrivers)
{
    DriverChoice choice;
    const auto add = [&](std::string_view name) {
        if (name.empty()) return;
        if (isPulse(name)) {
            choice.pulse = true;
            return;
        }
        if (!choice.others.empty()) choice.others += ',';
        choice.others += name;
    };
    if (!named || !*named) {
        // Set even if SDL's list lacks PulseAudio.
        choice.pulse = true;
        for (const std::string& name : sdlDrivers)
            // SDL takes these two only when they are named: sound into a file, and none.
            if (name != "disk" && name != "dummy") add(name);
        return choice;
    }
    std::string_view names(named);
    for (;;) {
        const std::size_t comma = names.find(',');
        // With no comma left, npos makes substr() take the whole rest: "pulse,,alsa" sets pulse,
        // skips the empty name and leaves others as "alsa".
        add(names.substr(0, comma));
        if (comma == std::string_view::npos) return choice;
        names.remove_prefix(comma + 1);
    }
}

} // namespace trivelo::sound
