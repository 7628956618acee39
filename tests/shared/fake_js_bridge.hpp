// The requests the page's sound device made of the page's JavaScript, for its tests.
#pragma once

#include "hosts/web/js_bridge.hpp"

#include <vector>

namespace trivelo::web {

struct Request {
    enum Kind { start, stop, gains } kind;
    int fragment;
    double frame;
    int goneFragment;
    double goneFrame;
};
extern std::vector<Request> requests;

} // namespace trivelo::web
