// The draw list as JSON for the page's canvas renderer (page/canvas.js): the layers whose
// keys differ from those last sent, the others as null, so that a tick of a chain sends
// only the pointer.
#pragma once

#include "look/draw_list.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace trivelo {

class ListJson {
public:
    // The JSON of `list`; a layer is sent when its key changed since the last call (or
    // `all`, after the page lost what it kept).
    const std::string& write(const DrawList& list, bool all);

private:
    void command(const DrawList& list, const DrawCommand& c);
    void number(double v);
    void numbers(std::initializer_list<double> vs); // a JSON array
    void colour(Colour c);
    void text(std::string_view s);

    std::string out_;
    std::array<std::uint64_t, layerCount> sent_ {};
    bool any_ = false;
};

} // namespace trivelo
