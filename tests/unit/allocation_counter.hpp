// Counts every call of the global operator new in the unit test binary.
#pragma once

namespace trivelo::test {
long allocationCount();
}
