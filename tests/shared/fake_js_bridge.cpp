// The page's JavaScript as the device tests see it: every sound request, in order.
#include "tests/shared/fake_js_bridge.hpp"

namespace trivelo::web {

std::vector<Request> requests;

void soundStart(int fragment, double contextFrame, int goneFragment, double goneFrame)
{
    requests.push_back({Request::start, fragment, contextFrame, goneFragment, goneFrame});
}

void soundStopAll(double contextFrame)
{
    requests.push_back({Request::stop, 0, contextFrame, 0, 0});
}

void soundGains(double, double, double contextFrame)
{
    requests.push_back({Request::gains, 0, contextFrame, 0, 0});
}

double textWidth(int, int, std::string_view)
{
    return 0;
}

} // namespace trivelo::web
