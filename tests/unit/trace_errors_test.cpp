// trivelo-trace rejects a bad line with a message naming it and status 2, and runs no
// further line.
#include "tools/trace/trace_script.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct TraceRun {
    int status;
    std::string out, err;
};

// Takes over the stream: it is closed here, which also deletes a tmpfile, so the caller must not
// use it again. The rewind is needed both to start at the beginning and to switch the stream from
// writing to reading.
std::string readAll(std::FILE* f)
{
    std::rewind(f);
    std::string s;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
}

// The script has finished before either stream is read, so both strings hold its complete output.
TraceRun run(const std::string& script)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int status = trivelo::runTraceScript(script, out, err);
    return {status, readAll(out), readAll(err)};
}

TEST(TraceScript, BadLinesAreRejectedByLine)
{
    struct Case {
        const char* line;
        const char* message;
    };
    // Numbers are held to plain decimals: nan and 0x10, which strtod would accept, are refused.
    // Control bytes, quotes and backslashes are echoed as \xNN, so a bad word cannot break out of
    // its quotes. In the last case the word has 42 bytes, of which 40 are shown.
    for (Case c : {Case {"jump 3", "unknown command 'jump'"}, {"tick -1", "not a tick count: '-1'"},
             {"tick 1 2", "usage: tick [N]"}, {"press motieven.rood", "usage: press PATH X"},
             {"press motieven.rood 1e999", "not a number: '1e999'"}, {"press motieven.rood nan", "not a number: 'nan'"},
             {"press motieven.paars 10", "no element 'motieven.paars' on its clip's current frame"},
             {"press motieven.rood1 10", "no element 'motieven.rood1' on its clip's current frame"},
             {"press - 10", "no element '-' on its clip's current frame"}, {"release slider 0x10", "not a number: '0x10'"},
             {"move", "usage: move X"}, {"print", "usage: print NAME..."},
             {"print blauw3", "no variable or element 'blauw3'"}, {"bounds fragm", "no element with an area 'fragm' on its clip's current frame"},
             {"target 2", "usage: target"}, 
             // The limit counts the whole run: the first line's tick and this one pass it.
             {"tick 144000", "tick count 144000 takes the run past its limit of 144000 ticks (an hour of play)"},
             {"press motieven.rood -1e300", "x '-1e300' is off the stage (0 to 540)"},
             {"release slider.knop 540.01", "x '540.01' is off the stage (0 to 540)"},
             {"tick 99999999999", "not a tick count: '99999999999'"},
             {"jump\x1b[2J\x01'\\", "unknown command 'jump\\x1b[2J\\x01\\x27\\x5c'"},
             {"move 12345678901234567890123456789012345678901x", "not a number: "
                 "'1234567890123456789012345678901234567890' (cut, 42 bytes)"}}) {
        // The comment and the blank line count too, which makes the bad line number 4. The print
        // after it would put "gain=" in the output if the run went on.
        TraceRun r = run("tick\n# a comment\n\n" + std::string(c.line) + "\nprint gain\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.err, "trivelo-trace: line 4: " + std::string(c.message) + "\n") << c.line;
        EXPECT_EQ(r.out.find("gain="), std::string::npos) << c.line;
    }
}

TEST(TraceScript, QuitEndsTheRunWithStatusZero)
{
    TraceRun r = run("tick\npress einde.eindeknop 500\nrelease einde.eindeknop 500\nprint gain\n");
    EXPECT_EQ(r.status, 0);
    // The exact match also shows that the final print never ran, although the status is 0.
    EXPECT_EQ(r.out,
        "@host exit 0 tick=1\n@host command quit tick=1\n@host open JavaScript:parent.close() _self tick=1\n");
}

} // namespace
