#pragma once

namespace trivelo::soak {
// The resident set size in kilobytes, read without allocating (so that reading it does
// not disturb the allocation count); -1 if it cannot be read.
long residentKilobytes();
}
