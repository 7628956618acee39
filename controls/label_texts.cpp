/*
 * Turns the label description into a flat list with one entry per character and slot. A group line
 * names the slots for the lines after it, up to the next group line. Each other non-blank line
 * describes one character, which is copied to the group's slots or to just those its "only" option
 * picks. The first malformed line throws, so a caller never gets a partial list.
 */
#include "controls/label_texts.hpp"

#include "app/text_styles.hpp"
#include "app/words.hpp"

#include <algorithm>
#include <stdexcept>

namespace trivelo {

namespace {

struct Line {
    int firstFrame, lastFrame;
    char character;
    std::vector<int> only;
    clips::TextStyle style;
};

[[noreturn]] void fail(int line, const std::string& what)
{
    throw std::runtime_error("labels.txt:" + std::to_string(line) + ": " + what);
}

int labelFrame(std::string_view word, int line)
{
    int f = wholeNumber(word);
    if (f < 1 || f > motifCount) fail(line, "no label frame '" + std::string(word) + "'");
    return f;
}

Line parseObject(const std::vector<std::string_view>& words, int line)
{
    Line l {};
    l.style = labelStyle;
    auto dash = words[0].find('-');
    l.firstFrame = labelFrame(words[0].substr(0, dash), line);
    // "3-5" gives frames 3 to 5, and a lone "4" gives 4 to 4.
    l.lastFrame = dash == std::string_view::npos ? l.firstFrame : labelFrame(words[0].substr(dash + 1), line);
    if (l.lastFrame < l.firstFrame) fail(line, "frames run backwards");
    if (words.size() < 2 || words[1].size() != 1) fail(line, "expected one character after the frames");
    l.character = words[1][0];
    for (std::size_t i = 2; i < words.size(); ++i) {
        auto [key, value] = keyValue(words[i]);
        if (key == "only") {
            for (std::string_view s : split(value, ',')) l.only.push_back(wholeNumber(s));
        } else if (key == "face" && value == "black") {
            l.style.face = clips::Face::Black;
        } else if (key == "size" && number(value) > 0) {
            // A size of zero or less fails the test above and is reported as an unknown option.
            l.style.size = number(value);
        } else {
            fail(line, "unknown option '" + std::string(words[i]) + "'");
        }
    }
    return l;
}

} // namespace

std::vector<LabelText> parseLabelTexts(std::string_view text)
{
    std::vector<LabelText> out;
    std::vector<int> group;
    int lineNo = 0;
    for (std::string_view raw : split(text, '\n')) {
        // Counted before blank lines are skipped, so that error messages match the lines of the
        // text.
        ++lineNo;
        auto words = wordsOf(raw);
        if (words.empty()) continue;
        if (words[0] == "group") {
            // A new group replaces the last one. A bare "group" leaves it empty, and a text object
            // after that fails below.
            group.clear();
            for (std::size_t i = 1; i < words.size(); ++i) {
                int slot = wholeNumber(words[i]);
                if (!isGridSlot(slot)) fail(lineNo, "no slot '" + std::string(words[i]) + "'");
                group.push_back(slot);
            }
            continue;
        }
        if (group.empty()) fail(lineNo, "a text object before any group");
        Line l = parseObject(words, lineNo);
        // Without this check, a slot outside the group would be dropped silently by the loop
        // below.
        for (int s : l.only)
            if (std::find(group.begin(), group.end(), s) == group.end())
                fail(lineNo, "only=" + std::to_string(s) + " is not in the group");
        // In a group of slots 2, 3 and 4, a line with only=3 adds one entry and a line without the
        // option adds three.
        for (int slot : group)
            if (l.only.empty() || std::find(l.only.begin(), l.only.end(), slot) != l.only.end())
                out.push_back({slot, l.firstFrame, l.lastFrame, l.character, l.style});
    }
    // The sort must be stable: entries with the same slot and first frame keep their order in the
    // text, and buildLabels() creates the clips in this order, which decides what is drawn on top.
    std::stable_sort(out.begin(), out.end(), [](const LabelText& a, const LabelText& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.firstFrame < b.firstFrame;
    });
    return out;
}

} // namespace trivelo
