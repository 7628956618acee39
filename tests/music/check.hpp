// A minimal check helper for the music tests: failures are printed and counted, and the
// test's exit status says whether any check failed.
#pragma once

#include <iostream>
#include <string>

namespace music_test {

inline int failures = 0;

inline void check(bool ok, const std::string& what)
{
    if (!ok) {
        ++failures;
        std::cerr << "FAIL: " << what << '\n';
    }
}

inline int result()
{
    if (failures) std::cerr << failures << " check(s) failed\n";
    return failures ? 1 : 0;
}

} // namespace music_test
