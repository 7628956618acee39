// The script fuzzer: any bytes as a trivelo-trace script. The reader must not crash, and
// a script ends with status 0 (also when the quit button ends it) or 2 (a bad line).
//
// A run may take an hour of play (144000 ticks), a tenth of a second: too slow for a
// fuzzer's many runs. The clock's speed is measured in bench/, not here, so scripts that
// ask for more than maxTicks ticks in all are skipped.
#include "tools/trace/trace_script.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr long long maxTicks = 100'000;

// An upper bound on the ticks the script asks for, read as loosely as the reader could
// read it: any line whose first word is "tick".
long long ticksAskedFor(std::string_view script)
{
    long long total = 0;
    while (!script.empty()) {
        auto end = script.find('\n');
        std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        auto first = line.find_first_not_of(' ');
        if (first == std::string_view::npos || line.substr(first, 4) != "tick") continue;
        line.remove_prefix(first + 4);
        auto digits = line.find_first_not_of(' ');
        long long n = 1;
        if (digits != std::string_view::npos) {
            auto [p, err] = std::from_chars(line.data() + digits, line.data() + line.size(), n);
            if (err == std::errc::result_out_of_range) return maxTicks + 1;
            if (err != std::errc() || n < 1) n = 1;
        }
        // Compared before adding, so that a count near the type's limit cannot overflow.
        if (n > maxTicks - total) return maxTicks + 1;
        total += n;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::FILE* sink = std::fopen("/dev/null", "w");
    if (!sink) std::abort();
    std::string_view script(reinterpret_cast<const char*>(data), size);
    if (ticksAskedFor(script) > maxTicks) return -1;
    int status = trivelo::runTraceScript(script, sink, sink);
    if (status != 0 && status != 2) {
        std::fprintf(stderr, "trivelo-trace ended with status %d\n", status);
        std::abort();
    }
    return 0;
}
