// trivelo-trace: a developer tool, not part of the game. Runs the core on the headless
// host from a script on standard input and prints what happens:
//
//   tick [N]            run N ticks (default 1); the first tick is the start-up tick; a
//                       run takes at most an hour of play in all
//   press PATH X        a press on the element at PATH, the pointer at root x X (on the
//                       stage)
//   release PATH X      a release over that element; "release - X" over none
//   move X              the pointer moves to root x X; a drag follows it
//   print NAME...       variables, clips (frame and state), an element's x (PATH.x), texts
//   bounds [PATH]       an element's area in root coordinates; alone, the root space
//   target              the target arrangement: the motif names of slots 2..21, in order
//
// Requests to the host print as "@..." lines with the tick they came on.
//
//   trivelo-trace --wav FILE   also renders the run's sound through the game's mixer to
//                              FILE (48 kHz stereo 16-bit WAV); starts then print the
//                              output sample of their voice's first sample (sample=S).
#include "hosts/sound/fragment_sounds.hpp"
#include "tools/trace/trace_script.hpp"
#include "tools/trace/wav_file.hpp"
#include "tools/trace/wav_render.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The whole of standard input; false when it cannot be read (a directory, say), which is
// no empty script.
bool readScript(std::string& script)
{
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) script.append(buffer, n);
    return !std::ferror(stdin);
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> wavPath;
    if (argc == 3 && std::strcmp(argv[1], "--wav") == 0) {
        wavPath = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: trivelo-trace [--wav FILE] < script\n");
        return 2;
    }
    std::string script;
    if (!readScript(script)) {
        std::fprintf(stderr, "trivelo-trace: cannot read the script on standard input: %s\n", std::strerror(errno));
        return 2;
    }
    if (!wavPath) return trivelo::runTraceScript(script, stdout, stderr);

    trivelo::WavFile wav(*wavPath);
    if (!wav.ok()) {
        std::fprintf(stderr, "trivelo-trace: cannot write '%s'\n", wavPath->c_str());
        return 2;
    }
    const trivelo::sound::Recordings recordings = trivelo::sound::embeddedRecordings();
    trivelo::WavRender render(recordings, wav);
    trivelo::TraceOptions options;
    options.sound = &render;
    const int status = trivelo::runTraceScript(script, stdout, stderr, options);
    if (!wav.close()) {
        std::fprintf(stderr, "trivelo-trace: cannot write '%s'\n", wavPath->c_str());
        return 2;
    }
    return status;
}
