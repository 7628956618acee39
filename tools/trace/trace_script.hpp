// The script reader of trivelo-trace: runs the core on the headless host, one command a
// line, and prints what happens. Kept apart from main() so that tests and fuzzers can
// feed it any bytes.
#pragma once

#include <cstdio>
#include <string_view>

namespace trivelo {

class HeadlessSound;

struct TraceOptions {
    // Where the run's sound goes (trivelo-trace --wav); none when null.
    HeadlessSound* sound = nullptr;
};

// Runs the whole script; returns the exit status (0, or 2 for a bad line, with a message
// naming the line on `err`). Stops after the quit handler has returned.
int runTraceScript(std::string_view script, std::FILE* out, std::FILE* err);
int runTraceScript(std::string_view script, std::FILE* out, std::FILE* err, const TraceOptions& options);

} // namespace trivelo
