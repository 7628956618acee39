/*
 * Interprets a script line by line against one game on a headless host. run() cuts the script into
 * lines and hands the words of each to runLine(), which picks the handler. A handler returns an
 * empty string on success or the text of a problem; run() puts the line number before it, writes
 * it to `err` and stops with status 2. Each command acts on the game as the earlier lines left it,
 * and the tick limit counts across all of them.
 */
#include "tools/trace/trace_script.hpp"

#include "app/game.hpp"
#include "app/words.hpp"
#include "hosts/headless/headless_host.hpp"
#include "hosts/headless/headless_sound.hpp"
#include "playback/fragment_timing.hpp"

#include <cmath>
#include <string>

namespace trivelo {

namespace {

// The most ticks one run may take, all its lines together: an hour of play, which runs in
// a fraction of a second (with --wav, in a second or two and 700 MB of sound). More is a
// slip of the keyboard, not a test, and would keep the terminal waiting in silence.
constexpr long long maxTicks = 3600LL * ticksPerSecond;

// A word of the script as a message shows it: in quotes, bytes other than printable ASCII
// (and the quote and the backslash) as \xNN, and cut after 40, so that a binary or huge
// line can neither flood nor garble the terminal.
std::string quoted(std::string_view word)
{
    constexpr std::size_t shown = 40;
    std::string s = "'";
    for (std::size_t i = 0; i < word.size() && i < shown; ++i) {
        // Unsigned, because a plain char above 0x7f may be negative, and %02x would then print a
        // sign-extended int: ffffffe9 instead of e9.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\') {
            s += static_cast<char>(c);
        } else {
            // Room for the backslash, the x, two digits and the closing zero: a tab becomes \x09.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            s += hex;
        }
    }
    s += '\'';
    if (word.size() > shown) s += " (cut, " + std::to_string(word.size()) + " bytes)";
    return s;
}

std::string shortNumber(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%g", v);
    return s;
}

class Trace {
public:
    Trace(std::FILE* out, std::FILE* err, HeadlessSound* sound) : out_(out), err_(err), host_(out), game_(host_)
    {
        host_.attach(game_.stage);
        host_.setSound(sound);
    }

    long long ticks() const { return game_.stage.ticks(); }

    int run(std::string_view script)
    {
        // Blank lines and comments are counted too, so the number in a message matches the one an
        // editor shows.
        int lineNo = 0;
        for (std::string_view line : split(script, '\n')) {
            ++lineNo;
            // The split is at \n alone, so a script with CRLF line ends would otherwise carry a \r
            // into its last word.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Only a # in the first column makes a comment; after a space it reaches runLine() as
            // an unknown command.
            if (line.empty() || line[0] == '#') continue;
            std::string problem = runLine(wordsIn(line));
            if (!problem.empty()) {
                std::fprintf(err_, "trivelo-trace: line %d: %s\n", lineNo, problem.c_str());
                return 2;
            }
            // Checked after each line that succeeds: the lines below a quit do not run, and the
            // host's status becomes the result.
            if (host_.exitRequested()) return host_.exitStatus();
        }
        return 0;
    }

private:
    // Several spaces in a row give empty pieces, which are dropped; a tab does not separate words.
    static std::vector<std::string_view> wordsIn(std::string_view line)
    {
        std::vector<std::string_view> words;
        for (std::string_view w : split(line, ' '))
            if (!w.empty()) words.push_back(w);
        return words;
    }

    std::string runLine(const std::vector<std::string_view>& w)
    {
        // A line of nothing but spaces gets this far, since run() skips only empty ones.
        if (w.empty()) return {};
        std::string_view cmd = w[0];
        if (cmd == "tick") return tick(w);
        if (cmd == "press" || cmd == "release") return mouse(w);
        if (cmd == "move") {
            if (w.size() != 2) return "usage: move X";
            double x = number(w[1]);
            if (std::isnan(x)) return "not a number: " + quoted(w[1]);
            game_.stage.pointerMoved(x);
            return {};
        }
        if (cmd == "print") {
            if (w.size() < 2) return "usage: print NAME...";
            // Names are printed as they are reached, so those before a bad one are already on
            // `out` when the line fails.
            for (std::size_t i = 1; i < w.size(); ++i)
                if (std::string p = print(w[i]); !p.empty()) return p;
            return {};
        }
        if (cmd == "bounds") return bounds(w);
        if (cmd == "target") return target(w);
        return "unknown command " + quoted(cmd);
    }

    std::string tick(const std::vector<std::string_view>& w)
    {
        if (w.size() > 2) return "usage: tick [N]";
        long long n = 1;
        if (w.size() == 2) {
            n = wholeNumber(w[1]);
            if (n < 0) return "not a tick count: " + quoted(w[1]);
        }
        // Subtracting from the limit, rather than adding n to the ticks already run, cannot
        // overflow for a huge n. After 100 ticks the largest count accepted is maxTicks - 100.
        if (n > maxTicks - ticks())
            return "tick count " + std::to_string(n) + " takes the run past its limit of " + std::to_string(maxTicks) +
                " ticks (an hour of play)";
        // A quit in the middle of the count ends the loop early; run() then sees the same request.
        for (long long i = 0; i < n && !host_.exitRequested(); ++i) game_.tick();
        return {};
    }

    std::string mouse(const std::vector<std::string_view>& w)
    {
        bool press = w[0] == "press";
        if (w.size() != 3) return press ? "usage: press PATH X" : "usage: release PATH X";
        double x = number(w[2]);
        if (std::isnan(x)) return "not a number: " + quoted(w[2]);
        clips::Clip* target = nullptr;
        // Only a release may go without an element: for "release - X" `target` stays null and the
        // stage check is skipped, while a press on "-" looks it up as a path.
        if (press || w[1] != "-") {
            target = shownElement(w[1]);
            if (!target) return "no element " + quoted(w[1]) + " on its clip's current frame";
            // The pointer is over an element, so on the stage. (A move, or a release over
            // none, may be anywhere: a drag goes on beyond the window.)
            const clips::Rect& stage = game_.space;
            if (!(x >= stage.x && x <= stage.x + stage.w))
                return "x " + quoted(w[2]) + " is off the stage (" + shortNumber(stage.x) + " to " +
                    shortNumber(stage.x + stage.w) + ")";
        }
        // The pointer moves first, so that the press or release happens at x and not where an
        // earlier command left it.
        game_.stage.pointerMoved(x);
        if (press)
            game_.stage.press(*target);
        else
            game_.stage.release(target);
        return {};
    }

    // An element that exists but is not shown counts as missing, so press, release, print and
    // bounds all refuse it.
    clips::Clip* shownElement(std::string_view path) const
    {
        clips::Clip* c = game_.stage.find(path);
        return c && c->shown() ? c : nullptr;
    }

    void printNumber(std::string_view name, double v) const
    {
        std::fprintf(out_, "%.*s=%g\n", static_cast<int>(name.size()), name.data(), v);
    }

    // Tries a variable first, then an element's x if the name ends in .x, then the element itself.
    // A variable therefore hides an element of the same name, and a .x name with no shown element
    // before the suffix is looked up once more as a whole. A variable without a value prints as
    // unset and is no error.
    std::string print(std::string_view name)
    {
        const auto n = static_cast<int>(name.size());
        if (Number* v = game_.record.find(name)) {
            if (*v)
                printNumber(name, **v);
            else
                std::fprintf(out_, "%.*s=unset\n", n, name.data());
            return {};
        }
        if (name.ends_with(".x")) {
            if (clips::Clip* c = shownElement(name.substr(0, name.size() - 2))) {
                printNumber(name, c->x());
                return {};
            }
        }
        clips::Clip* c = shownElement(name);
        if (!c) return "no variable or element " + quoted(name);
        if (c->textStyle())
            std::fprintf(out_, "%.*s=\"%s\"\n", n, name.data(), c->text().c_str());
        else
            std::fprintf(out_, "%.*s=%d %s\n", n, name.data(), c->frame(), c->playing() ? "playing" : "stopped");
        return {};
    }

    std::string bounds(const std::vector<std::string_view>& w)
    {
        if (w.size() == 1) {
            const clips::Rect& r = game_.space;
            std::fprintf(out_, "root=%g %g %g %g\n", r.x, r.y, r.w, r.h);
            return {};
        }
        if (w.size() != 2) return "usage: bounds [PATH]";
        clips::Clip* c = shownElement(w[1]);
        if (!c || !c->hasRect()) return "no element with an area " + quoted(w[1]) + " on its clip's current frame";
        std::fprintf(out_, "%.*s=%g %g %g %g\n", static_cast<int>(w[1].size()), w[1].data(), c->rootX(), c->rootY(),
            c->width(), c->height());
        return {};
    }

    std::string target(const std::vector<std::string_view>& w)
    {
        if (w.size() != 1) return "usage: target";
        std::fputs("target=", out_);
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            // Each slot holds an index into motifs, and both end slots are included.
            const std::string_view name = motifs[targetMotif[slot]].name;
            std::fprintf(out_, "%s%.*s", slot == firstSlot ? "" : " ", static_cast<int>(name.size()), name.data());
        }
        std::fputc('\n', out_);
        return {};
    }

    std::FILE* out_;
    std::FILE* err_;
    // Must stay above game_: members are built in the order of declaration, and game_ is
    // constructed from host_.
    HeadlessHost host_;
    Game game_;
};

} // namespace

int runTraceScript(std::string_view script, std::FILE* out, std::FILE* err)
{
    return runTraceScript(script, out, err, TraceOptions {});
}

int runTraceScript(std::string_view script, std::FILE* out, std::FILE* err, const TraceOptions& options)
{
    Trace trace(out, err, options.sound);
    const int status = trace.run(script);
    // Reached after a bad line too, with the number of ticks that really ran.
    if (options.sound) options.sound->runEnded(trace.ticks());
    return status;
}

} // namespace trivelo
