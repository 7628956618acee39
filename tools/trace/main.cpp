// trivelo-trace: a developer tool, not part of the game. Runs the core on the headless
// host from a script on standard input and prints what happens:
//
//   tick [N]            run N ticks (default 1); the first tick is the start-up tick
//   press PATH X        a press on the element at PATH, the pointer at root x X
//   release PATH X      a release over that element; "release - X" over none
//   move X              the pointer moves to root x X; a drag follows it
//   print NAME...       variables, clips (frame and state), an element's x (PATH.x), texts
//   bounds [PATH]       an element's area in root coordinates; alone, the root space
//
// Requests to the host print as "@..." lines with the tick they came on.
#include "tools/trace/trace_script.hpp"

#include <iostream>
#include <iterator>
#include <string>

int main()
{
    std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    return trivelo::runTraceScript(script, stdout, stderr);
}
