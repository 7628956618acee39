// Where a list's backdrop and elements differ from the last list taken: each run that
// changed (a text by what it says, not where it is kept), came or went, where it was and
// is; and the whole surface where that cannot be told.
#include "hosts/desktop/element_changes.hpp"
#include "hosts/desktop/font_book.hpp"
#include "look/pen.hpp"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace trivelo {
namespace {

// One run of a list: an element's square at x, or its text there.
struct Piece {
    const char* element;
    double x;
    const char* text = nullptr;
};

void drawRuns(DrawList& list, const std::vector<Piece>& runs)
{
    list.clear();
    Pen p(list);
    for (const Piece& r : runs) {
        p.element(r.element);
        if (r.text)
            p.glyphs(r.text, clips::Face::SansBold, 12, Colour {}, {r.x, 0}, 10);
        else
            p.fillRect({r.x, 0, 10, 10}, Colour {});
    }
}

TEST(ElementChanges, TellsTheRunsThatChangedCameOrWent)
{
    ASSERT_EQ(TTF_Init(), 0);
    {
        FontBook fonts;
        TextCache texts(fonts);
        struct Case {
            const char* what;
            std::vector<Piece> before, after;
            std::vector<double> changedAt; // the left edges of the areas given
            bool everything;
        };
        const Case cases[] {
            {"nothing changed", {{"a", 0}, {"b", 20}}, {{"a", 0}, {"b", 20}}, {}, false},
            {"one moved", {{"a", 0}, {"b", 20}}, {{"a", 0}, {"b", 40}}, {20, 40}, false},
            {"one went", {{"a", 0}, {"b", 20}}, {{"a", 0}}, {20}, false},
            {"one came", {{"a", 0}}, {{"a", 0}, {"b", 20}}, {20}, false},
            {"the same text at the same place", {{"a", 0, "50"}}, {{"a", 0, "50"}}, {}, false},
            {"a text that says otherwise", {{"a", 0, "50"}}, {{"a", 0, "80"}}, {0, 0}, false},
            {"a text after another that grew", {{"t", 0, "5"}, {"a", 30, "50"}}, {{"t", 0, "55"}, {"a", 30, "50"}},
                {0, 0}, false},
            {"two that changed places", {{"a", 0}, {"b", 20}}, {{"b", 20}, {"a", 0}}, {}, true},
        };
        for (const Case& c : cases) {
            ElementChanges changes;
            DrawList list;
            std::vector<RootBox> boxes;
            bool everything = false;
            drawRuns(list, c.before);
            commandBoxes(list, 0, list.commands.size(), texts, 1, boxes);
            changes.takeIn(list, boxes, everything);
            EXPECT_TRUE(everything) << c.what << ": the first list taken";
            drawRuns(list, c.after);
            commandBoxes(list, 0, list.commands.size(), texts, 1, boxes);
            std::vector<double> at;
            for (const RootBox& b : changes.takeIn(list, boxes, everything)) at.push_back(b.x0);
            std::sort(at.begin(), at.end());
            EXPECT_EQ(everything, c.everything) << c.what;
            if (!c.everything) {
                EXPECT_EQ(at, c.changedAt) << c.what;
            }
        }
    }
    TTF_Quit();
}

} // namespace
} // namespace trivelo
