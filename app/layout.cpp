/*
 * Places the clips of an already built tree from the layout text, in two passes. The first parses
 * each line into Entry values, a range line unfolding into one entry per element; the second sorts
 * them by depth and sets each clip's rectangle. Malformed text therefore throws before a clip has
 * been touched, while an unknown element name is noticed only in the second pass, after earlier
 * entries have been applied.
 */
#include "app/layout.hpp"

#include "app/motifs.hpp"
#include "app/words.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace trivelo {

namespace {

// The rectangle and frame1X stay in root coordinates until the second pass; the line number
// travels along because sorting loses the file order that error messages need.
struct Entry {
    int line;
    std::string path;
    clips::Rect rect;
    bool movesWithFrame = false;
    double frameDx = 0, frame1X = 0;
};

[[noreturn]] void fail(int line, const std::string& what)
{
    throw std::runtime_error("layout.txt:" + std::to_string(line) + ": " + what);
}

double numberAt(const std::vector<std::string_view>& words, std::size_t i, int line)
{
    double d = i < words.size() ? number(words[i]) : NAN;
    if (std::isnan(d)) fail(line, "expected x y w h after the path");
    return d;
}

// A path with one "{motif:A..B}" or "{slot:A..B}" stands for one path per step.
void expand(const std::vector<std::string_view>& words, int line, std::vector<Entry>& out)
{
    std::string path(words[0]);
    clips::Rect rect {numberAt(words, 1, line), numberAt(words, 2, line), numberAt(words, 3, line),
        numberAt(words, 4, line)};
    double dx = 0, dy = 0;
    Entry proto {line, path, rect};
    for (std::size_t i = 5; i < words.size(); ++i) {
        auto [key, value] = keyValue(words[i]);
        double v = number(value);
        if (std::isnan(v)) fail(line, "option '" + std::string(words[i]) + "' needs a number");
        if (key == "dx") dx = v;
        else if (key == "dy") dy = v;
        else if (key == "frame-dx") proto.movesWithFrame = true, proto.frameDx = v;
        else if (key == "frame1-x") proto.movesWithFrame = true, proto.frame1X = v;
        else fail(line, "unknown option '" + std::string(words[i]) + "'");
    }
    auto open = path.find('{');
    if (open == std::string::npos) {
        out.push_back(proto);
        return;
    }
    auto close = path.find('}', open);
    auto range = std::string_view(path).substr(open + 1, close - open - 1);
    auto colon = range.find(':');
    auto dots = range.find("..");
    // Without a closing brace the length above wraps to a huge count and substr stops at the end,
    // so testing this late is well defined.
    if (close == std::string::npos || colon == std::string_view::npos || dots == std::string_view::npos)
        fail(line, "a range is written {motif:A..B} or {slot:A..B}");
    auto kind = range.substr(0, colon);
    int first = wholeNumber(range.substr(colon + 1, dots - colon - 1));
    int last = wholeNumber(range.substr(dots + 2));
    int limit = kind == "motif" ? motifCount : kind == "slot" ? lastSlot : -1;
    // An unreadable number arrives as -1 and fails the same tests as one out of range.
    if (limit < 0 || first < 1 || last > limit || last < first) fail(line, "bad range '" + std::string(range) + "'");
    for (int i = first; i <= last; ++i) {
        Entry e = proto;
        std::string name = kind == "motif" ? std::string(motifs[i].name) : std::to_string(i);
        e.path = path.substr(0, open) + name + path.substr(close + 1);
        // Steps count from the first of the range: x 10 with dx=25 over {slot:2..21} puts slot 2
        // at 10 and slot 21 at 10 + 25 * 19 = 485.
        e.rect.x += dx * (i - first);
        e.rect.y += dy * (i - first);
        out.push_back(e);
    }
}

} // namespace

clips::Rect applyLayout(clips::Stage& stage, std::string_view text)
{
    std::vector<Entry> entries;
    clips::Rect root {};
    bool haveRoot = false;
    int lineNo = 0;
    for (std::string_view raw : split(text, '\n')) {
        ++lineNo;
        auto words = wordsOf(raw);
        if (words.empty()) continue;
        if (words[0] == "root") {
            root = {numberAt(words, 1, lineNo), numberAt(words, 2, lineNo), numberAt(words, 3, lineNo),
                numberAt(words, 4, lineNo)};
            haveRoot = true;
            continue;
        }
        expand(words, lineNo, entries);
    }
    if (!haveRoot) fail(lineNo, "no 'root' line");
    // Parents before children, so that a child's root position can be turned into its
    // parent's coordinates.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Depth is the number of dots in the path. The stable sort keeps file order within a
        // depth, so of two entries for one element the later wins.
        return std::count(a.path.begin(), a.path.end(), '.') < std::count(b.path.begin(), b.path.end(), '.');
    });
    for (Entry& e : entries) {
        clips::Clip* clip = stage.find(e.path);
        if (!clip) fail(e.line, "no element '" + e.path + "'");
        double px = clip->parent()->rootX(), py = clip->parent()->rootY();
        clip->setRect({e.rect.x - px, e.rect.y - py, e.rect.w, e.rect.h});
        // frame1X is a position and is shifted like x; frameDx is a distance and passes unchanged.
        if (e.movesWithFrame) clip->moveWithParentFrame(e.frameDx, e.frame1X - px);
    }
    return root;
}

} // namespace trivelo
