// A point in root coordinates, the space every element's rectangle is given in.
#pragma once

namespace trivelo {

struct RootPoint {
    double x = 0, y = 0;
};

} // namespace trivelo
