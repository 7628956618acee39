// Heap allocations made through the global operator new since the program started, in
// binaries that link trivelo_allocation_count.
#pragma once

namespace trivelo {
long allocationCount();
}
