// The data that travels with the program: label texts and the layout, as the logic and
// the screen rely on them.
#include "app/game.hpp"
#include "app/layout.hpp"
#include "app/slots.hpp"
#include "app/words.hpp"
#include "assets/embedded.hpp"
#include "controls/label_texts.hpp"
#include "hosts/headless/headless_host.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using trivelo::Game;
using trivelo::HeadlessHost;

// The characters a label clip shows on a frame, in creation order.
std::string textOn(Game& game, int slot, int frame)
{
    // The clip stays on the frame it is sent to, so a call changes the game it is given. Tests can
    // still share one game between calls, because each call seeks its own frame first.
    trivelo::clips::Clip& label = *game.controls.labels[slot];
    label.gotoAndStop(frame);
    std::string text;
    // A frame with no shown child gives the empty string. The order of children() fixes the order
    // of the characters, so a swapped pair would read "9M" where "M9" is expected.
    for (auto* c : label.children())
        if (c->shown()) text += c->text();
    return text;
}

TEST(LabelTexts, ObjectCountsPerClip)
{
    HeadlessHost host;
    Game game(host);
    std::map<int, int> count;
    // Clips without text objects are entered with 0 too, so the map has a key for each slot and
    // must match `want` in keys as well as counts.
    for (int slot = trivelo::firstSlot; slot <= trivelo::lastSlot; ++slot)
        count[slot] = static_cast<int>(game.controls.labels[slot]->children().size());
    std::map<int, int> want {{2, 0}, {3, 0}, {4, 0}, {5, 12}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 11}, {11, 0}, {12, 14},
        {13, 13}, {14, 17}, {15, 13}, {16, 0}, {17, 13}, {18, 12}, {19, 12}, {20, 12}, {21, 12}};
    EXPECT_EQ(count, want);
}

TEST(LabelTexts, TextsPerFrame)
{
    HeadlessHost host;
    Game game(host);
    struct Case {
        int slot, frame;
        const char* text;
    };
    // The cases share one game and do not run in frame order: slot 10 goes through frames 3, 4 and
    // 5, then back to 2, so seeking backwards must show the right objects too.
    for (Case c : {Case {10, 3, "M9"}, {10, 4, "MF"}, {17, 5, "NT"}, {10, 5, ""}, {12, 7, "IH1"}, {19, 8, "U7S"},
             {21, 9, "O"}, {20, 10, "S-C"}, {18, 11, "M"}, {19, 12, "."}, {20, 12, "3"}, {21, 12, ""}, {13, 3, "TN1"},
             {15, 4, "R"}, {14, 7, "AB2"}, {13, 9, "LE8"}, {13, 10, "8CU"}, {5, 3, "TN1"}, {5, 4, "NA"}, {5, 8, "7Z"},
             {5, 9, "ER"}, {5, 10, "S-C"}, {14, 2, "r"}, {18, 2, "r"}, {21, 2, "r"}, {10, 2, ""}, {13, 2, ""}})
        EXPECT_EQ(textOn(game, c.slot, c.frame), c.text) << "tekstframe" << c.slot << " frame " << c.frame;
    // Frames 1 and 6 are blank in every label clip.
    for (int slot = trivelo::firstSlot; slot <= trivelo::lastSlot; ++slot) {
        // Slot 14 arrives here from frame 2, where it showed "r", so a blank frame 1 also proves
        // that earlier text is taken away.
        EXPECT_EQ(textOn(game, slot, 1), "") << slot;
        EXPECT_EQ(textOn(game, slot, 6), "") << slot;
    }
}

TEST(LabelTexts, StylesAndTheObjectsOnTwoFrames)
{
    auto texts = trivelo::parseLabelTexts(trivelo::assets::text(trivelo::assets::core::find("labels.txt")));
    // The same total as the counts in ObjectCountsPerClip: 12 + 11 + 14 + 13 + 17 + 13 + 13 + 4 *
    // 12 = 141. Text objects added to or removed from labels.txt change both tests.
    ASSERT_EQ(texts.size(), 141u);
    int twoFrames = 0;
    for (const auto& t : texts) {
        // An object may outlast its first frame only if it is an M from frame 3, an 8 from frame 9
        // or an N in slot 5.
        if (t.lastFrame != t.firstFrame) {
            ++twoFrames;
            EXPECT_TRUE((t.character == 'M' && t.firstFrame == 3) || (t.character == '8' && t.firstFrame == 9) ||
                (t.character == 'N' && t.slot == 5));
        }
        // The two exceptions to the common style. The r of slot 18 is not among them, so it must
        // have size 15 and a face other than Black.
        bool nine = t.character == '9' && t.firstFrame == 3;
        bool blackR = t.character == 'r' && (t.slot == 14 || t.slot == 21);
        // 15.5, 10 and 15 are exact in binary floating point, so plain equality needs no
        // tolerance.
        EXPECT_EQ(t.style.size, nine ? 15.5 : blackR ? 10 : 15) << t.slot << t.character;
        EXPECT_EQ(t.style.face == trivelo::clips::Face::Black, blackR) << t.slot << t.character;
    }
    EXPECT_EQ(twoFrames, 7 + 3 + 1);
}

TEST(LabelTexts, MalformedLinesAreNamed)
{
    struct Case {
        const char* text;
        const char* message;
    };
    for (Case c : {Case {"3 M\n", "labels.txt:1: a text object before any group"},
             {"group 5\n13 M\n", "labels.txt:2: no label frame '13'"}, {"group 5\n3 MM\n", "labels.txt:2: expected one"},
             {"group 5\n3 M only=6\n", "labels.txt:2: only=6 is not in the group"}, {"group 1\n", "labels.txt:1: no slot '1'"},
             {"group 5\n3 M size=big\n", "labels.txt:2: unknown option 'size=big'"}}) {
        // A text that parses without an exception is recorded as a failure, but the loop goes on
        // to the remaining cases.
        try {
            trivelo::parseLabelTexts(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            // rfind from position 0 can match only at the start, so this is a prefix test: what()
            // may say more after the expected words.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// Every label stands in its slot's column, and every palette row spans slots 2..21.
TEST(Layout, ColumnsRowsAndSlider)
{
    HeadlessHost host;
    Game game(host);
    for (int slot = trivelo::firstSlot; slot <= trivelo::lastSlot; ++slot) {
        auto* label = game.controls.labels[slot];
        EXPECT_EQ(label->rootX(), trivelo::slotLeft(slot)) << slot;
        EXPECT_EQ(label->width(), trivelo::slotWidth) << slot;
        // The frame number of aanwijzen is the slot number, so seeking frame 7 must put aanwijs
        // inside the column of slot 7. It may be narrower than the column.
        game.playback.aanwijzen->gotoAndStop(slot);
        auto* p = game.playback.aanwijs;
        EXPECT_GE(p->rootX(), trivelo::slotLeft(slot)) << slot;
        EXPECT_LE(p->rootX() + p->width(), trivelo::slotRight(slot)) << slot;
    }
    for (int k = 1; k <= trivelo::motifCount; ++k) {
        auto* row = game.palette.rows[k];
        EXPECT_EQ(row->rootX(), trivelo::slotLeft(trivelo::firstSlot));
        EXPECT_EQ(row->rootX() + row->width(), trivelo::slotRight(trivelo::lastSlot));
        // Row 1 is checked for its span only; `highlighted` is read from row 2 on.
        if (k == 1) continue;
        auto* hi = game.palette.highlighted[k];
        // The highlighted row leaves part of its row pressable.
        EXPECT_GT(hi->rootY(), row->rootY()) << k;
        // The top edge must lie strictly lower than the row's, while the bottom edges may
        // coincide, so the strip left free is at the top.
        EXPECT_LE(hi->rootY() + hi->height(), row->rootY() + row->height()) << k;
    }
    game.tick();
    auto& c = game.controls;
    EXPECT_EQ(c.trackX, 0);
    EXPECT_EQ(c.boundWidth, 100);
    // Halfway along the track: 0 + 100 / 2 = 50.
    EXPECT_EQ(c.knop->x(), 50);
    EXPECT_EQ(game.space.w, 540);
}

TEST(Layout, MalformedLinesAreNamed)
{
    struct Case {
        const char* text;
        const char* message;
    };
    for (Case c : {Case {"titel 1 2 3 4\n", "layout.txt:1: no 'root' line"},
             {"root 0 0 10 10\nnothing 1 2 3 4\n", "layout.txt:2: no element 'nothing'"},
             {"root 0 0 10 10\ntitel 1 2 3\n", "layout.txt:2: expected x y w h"},
             {"root 0 0 10 10\ntekstframes.tekstframe{slot:2..22} 1 2 3 4\n", "layout.txt:2: bad range"},
             {"root 0 0 10 10\ntitel 1 2 3 4 tilt=3\n", "layout.txt:2: unknown option 'tilt=3'"}}) {
        // A fresh stage for each case, so that nothing applied before an error carries over into
        // the next one.
        trivelo::clips::Stage stage;
        stage.create(stage.root(), "titel");
        auto& t = stage.create(stage.root(), "tekstframes");
        // Clips 2 to 21 exist, so the range 2..22 in the fourth case runs one past the last.
        for (int p = 2; p <= 21; ++p) stage.create(t, "tekstframe" + std::to_string(p));
        try {
            trivelo::applyLayout(stage, c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

} // namespace

// The layout's numbers read as strtod reads them: the short decimals (read without it) and
// the rest alike, to the last bit and the sign of zero.
TEST(Words, NumbersReadAsStrtodReadsThem)
{
    // The last word is 1.7976931348623157e308, next to the largest finite double. 9999999999999999
    // lies above 2^53, where not every integer has a double of its own.
    std::vector<std::string> words = {"0", "-0", "0.0", "-0.0", "1", "12.5", "-3.25", "0.1", "0.3", ".5", "5.", "-.75",
        "123456789012345", "1234567890.12345", "0.000000000000001", "999999999999999", "9999999999999999",
        "0.1234567890123456", "1e3", "-2.5E-3", "17976931348623157e292"};
    // The fixed seed repeats the same words on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(18);
    for (int i = 0; i < 100000; ++i) {
        const int digits = std::uniform_int_distribution<int>(1, 17)(random);
        std::string w = i % 3 ? "" : "-";
        for (int d = 0; d < digits; ++d) w += static_cast<char>('0' + random() % 10);
        // The point goes in at most `digits` places from the end, so never before the sign: "-123"
        // can become "-123." or "-.123", but not ".-123".
        w.insert(w.size() - std::uniform_int_distribution<std::size_t>(0, static_cast<std::size_t>(digits))(random), ".");
        words.push_back(w);
    }
    for (const std::string& w : words) {
        const double want = std::strtod(w.c_str(), nullptr), got = trivelo::number(w);
        // Comparing bytes tells -0 from 0, which == would call equal. ASSERT stops at the first
        // mismatch instead of reporting up to 100,000 of them.
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << w << ": " << got << ", strtod " << want;
    }
}
