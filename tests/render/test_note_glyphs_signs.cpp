// Rests, clefs, braces, key signatures, time signatures, bar lines, bar
// symbols and framed texts, as recorded operations.

#include <sstream>

#include "tests/render/note_glyphs_fixture.h"

namespace {
namespace test_note_glyphs_signs {

namespace {

using V = std::vector<std::string>;

// Shared base of the tests below. The test framework builds a new object for every test, so rec
// starts empty each time. Within one test the log keeps growing, so a test that draws again calls
// Clear first or its expected list would also have to hold the earlier operations.
class GlyphSigns : public NoteGlyphsTest {
protected:
    TRecord_Canvas rec;
};

// The points of a logged FillPathPolygon line.
std::vector<plat::TPoint> pathPoints(const std::string& line)
{
    // Reads a line of the form "FillPathPolygon n x,y x,y ...": the operation name and the count
    // come off first, then the loop takes the blank-separated pairs until the line ends.
    // "FillPathPolygon 2 77,379 97,200" gives the points (77, 379) and (97, 200).
    std::istringstream in(line);
    std::string op;
    int n = 0;
    in >> op >> n;
    std::vector<plat::TPoint> pts;
    std::string pair;
    while (in >> pair) {
        const auto comma = pair.find(',');
        pts.push_back({std::stoi(pair.substr(0, comma)), std::stoi(pair.substr(comma + 1))});
    }
    // Checks the logged count against the pairs really found. It has to be an EXPECT, since the
    // fatal ASSERT macros only compile in functions returning void.
    EXPECT_EQ(static_cast<int>(pts.size()), n);
    return pts;
}

} // namespace

// ------------------------------------------------ rests

TEST_F(GlyphSigns, RestsOnFiveLineStaffs)
{
    // Column 200, next event at 300: other rests stand at 200 + 100 div 20
    // + 3 = 208, whole rests at 200 + 100 div 4 + 3 = 228; the staff's
    // middle line lies at 140, 40 below its origin 100.
    struct Case {
        // A whole rest rises one staff space, from 152 to 132, when layer minus layerBase is 9: so
        // for 9 - 0 and 13 - 4, but not for 9 - 4 = 5 or 10 - 0. The "c" entries are the dots. On
        // a whole rest the dot follows that rise, 122 becoming 102.
        int code, layer, layerBase;
        V expected;
    } cases[] = {
        {0, 0, 0, {text(228, 152, "\\"), text(242, 122, "c")}},
        {0, 9, 0, {text(228, 132, "\\"), text(242, 102, "c")}},
        {0, 13, 4, {text(228, 132, "\\"), text(242, 102, "c")}},
        {1, 0, 0, {text(228, 152, "\\")}},
        {1, 9, 0, {text(228, 132, "\\")}},
        {1, 13, 4, {text(228, 132, "\\")}},
        {1, 9, 4, {text(228, 152, "\\")}},   // layer 9 on the lower staff of a grand staff
        {1, 10, 0, {text(228, 152, "\\")}},
        {3, 0, 0, {text(208, 141, "]"), text(228, 151, "c")}},
        {4, 0, 0, {text(208, 141, "]")}},
        {7, 0, 0, {text(208, 141, "]")}},
        {5, 0, 0, {text(208, 177, "^"), text(222, 151, "c"), text(240, 151, "c")}},
        {6, 0, 0, {text(208, 177, "^"), text(222, 151, "c")}},
        {8, 0, 0, {text(208, 177, "^")}},
        {11, 0, 0, {text(208, 177, "^")}},
        {10, 0, 0, {text(208, 167, "_"), text(222, 151, "c")}},
        {13, 0, 0, {text(208, 167, "_")}},
        {18, 0, 0, {text(208, 167, "_")}},
        {16, 0, 0, {text(208, 177, "`"), text(226, 151, "c")}},
        {19, 0, 0, {text(208, 177, "`")}},
        {21, 0, 0, {text(208, 177, "`")}},
        {20, 0, 0, {text(204, 177, "a"), text(222, 151, "c")}},
        {22, 0, 0, {text(208, 177, "a")}},
        {2, 0, 0, {text(200, 177, "a")}},    // outside the table: at the column
        {99, 0, 0, {text(200, 177, "a")}},
    };
    for (const auto& c : cases) {
        // The canvas appends to its log, so without this the operations of the previous row would
        // show up in the comparison.
        rec.Clear();
        DrawRest(rec, 200, 100, c.code, 300, plat::clBlack, c.layer, c.layerBase, 0, 1.0, false, false);
        EXPECT_EQ(drawn(rec), c.expected) << "code " << c.code << " layer " << c.layer;
    }
    // A whole-bar rest goes to the bar middle whatever its code.
    for (int code : {1, 8, 22}) {
        rec.Clear();
        DrawRest(rec, 200, 100, code, 150, plat::clBlack, 0, 0, 0, 1.0, false, true);
        // rfind with start position 0 can match at the beginning only, so this tests the prefix
        // and leaves height and sign open, which differ between the three codes. 350 is the column
        // 200 plus the 150 passed in the place of the next event.
        EXPECT_EQ(drawn(rec).front().rfind("TextOut 350 ", 0), 0u) << code;
    }
    // Zoom 0.32: round(52 x 0.32) = 17, next event 100 units away.
    rec.Clear();
    // The next event at 232 is 100 units x 0.32 = 32 device units away. The rest therefore stands
    // at 200 + 32 div 4 + 1 = 209, the fixed gap of 3 shrinking to 0.96 and rounding to 1, and at
    // 100 + 17 = 117 in height.
    DrawRest(rec, 200, 100, 1, 232, plat::clBlack, 0, 0, 0, 0.32, false, false);
    EXPECT_EQ(drawn(rec), V{text(209, 117, "\\")});
}

// Draws each rest twice, once moved by 20 and once by 0, and looks at the DrawLineWidth entries
// alone. A whole or half rest that has left its place needs a piece of staff line to hang from or
// sit on; code 8 gets none even when moved.
TEST_F(GlyphSigns, LedgerLineThroughAMovedRest)
{
    // The line reaches from 7 left of the rest to 32 right of it. For the whole rest at 228 that
    // is 221 to 260, for the half rest at 208 it is 201 to 240. The colour is logged with blue in
    // the high byte, so clBlue reads $FF0000.
    struct Case {
        int code;
        V ledger;
    } cases[] = {
        {0, {"DrawLineWidth 221 140 260 140 $FF0000 2"}},
        {1, {"DrawLineWidth 221 140 260 140 $FF0000 2"}},
        {3, {"DrawLineWidth 201 141 240 141 $FF0000 2"}},
        {4, {"DrawLineWidth 201 141 240 141 $FF0000 2"}},
        {8, {}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        DrawRest(rec, 200, 100, c.code, 300, plat::clBlue, 0, 0, 20, 1.0, false, false);
        EXPECT_EQ(ops(rec, {"DrawLineWidth"}), c.ledger) << c.code;
        rec.Clear();
        // Same rest with a move of 0: it stands in its normal place, and no extra line may appear.
        DrawRest(rec, 200, 100, c.code, 300, plat::clBlue, 0, 0, 0, 1.0, false, false);
        EXPECT_TRUE(ops(rec, {"DrawLineWidth"}).empty()) << c.code;
    }
    // A thin staff line still gives a line of at least one unit.
    StaffLineWidth = 0.2;
    rec.Clear();
    // DrawDrumRest has no layerBase argument: the move follows the layer directly, and the number
    // of staff lines comes after the zoom. The move is negative here, so this also shows that the
    // line appears for moves in both directions.
    DrawDrumRest(rec, 200, 100, 3, 300, plat::clBlue, 0, -20, 1.0, 5, false, false);
    EXPECT_EQ(ops(rec, {"DrawLineWidth"}), V{"DrawLineWidth 201 141 240 141 $FF0000 1"});
}

// Drum staffs may have fewer than five lines, and the rests change height with that number. In
// this table staffs of three lines or more share one set of heights, while one and two lines use a
// higher one: code 5 stands at 178 on five lines and at 152 on two.
TEST_F(GlyphSigns, RestsOnDrumStaffs)
{
    // Half rests tell one line from two, 121 against 141, and so do whole rests in layer 9, 132
    // against 112. On three lines layer 9 does not lift the whole rest, which stays at 152. The
    // dot of a whole rest is level with the rest itself, unlike on the five-line staffs above,
    // where it stands 30 higher.
    struct Case {
        int code, layer, lines;
        V expected;
    } cases[] = {
        {0, 0, 5, {text(228, 152, "\\"), text(242, 152, "c")}},
        {0, 9, 5, {text(228, 132, "\\"), text(242, 132, "c")}},
        {0, 9, 1, {text(228, 132, "\\"), text(242, 132, "c")}},
        {0, 9, 2, {text(228, 112, "\\"), text(242, 112, "c")}},
        {1, 9, 3, {text(228, 152, "\\")}},
        {1, 0, 4, {text(228, 152, "\\")}},
        {3, 0, 1, {text(208, 121, "]"), text(222, 121, "c")}},
        {3, 0, 2, {text(208, 141, "]"), text(222, 141, "c")}},
        {4, 0, 5, {text(208, 141, "]")}},
        {5, 0, 5, {text(208, 178, "^"), text(222, 149, "c"), text(240, 149, "c")}},
        {5, 0, 2, {text(208, 152, "^"), text(222, 132, "c"), text(240, 132, "c")}},
        {6, 0, 1, {text(208, 152, "^"), text(222, 123, "c")}},
        {8, 0, 3, {text(208, 178, "^")}},
        {10, 0, 5, {text(208, 167, "_"), text(222, 151, "c")}},
        {10, 0, 2, {text(208, 148, "_"), text(222, 128, "c")}},
        {13, 0, 1, {text(208, 148, "_")}},
        {18, 0, 4, {text(208, 167, "_")}},
        {16, 0, 5, {text(208, 178, "`"), text(224, 151, "c")}},
        {16, 0, 1, {text(208, 159, "`"), text(224, 131, "c")}},
        {21, 0, 2, {text(208, 159, "`")}},
        {20, 0, 5, {text(208, 178, "a"), text(225, 151, "c")}},
        {20, 0, 2, {text(208, 158, "a"), text(225, 131, "c")}},
        {22, 0, 1, {text(208, 158, "a")}},
        {2, 0, 5, {text(200, 178, "a")}},
        {2, 0, 1, {text(200, 152, "a")}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        DrawDrumRest(rec, 200, 100, c.code, 300, plat::clBlack, c.layer, 0, 1.0, c.lines, false, false);
        EXPECT_EQ(drawn(rec), c.expected) << "code " << c.code << " lines " << c.lines;
    }
    rec.Clear();
    // A move of 10, half a staff space, is already enough for the line, which keeps the same ends
    // and height as on the five-line staffs.
    DrawDrumRest(rec, 200, 100, 1, 300, plat::clBlack, 0, 10, 1.0, 5, false, false);
    EXPECT_EQ(ops(rec, {"DrawLineWidth"}), V{"DrawLineWidth 221 140 260 140 $000000 2"});
}

// Compares the complete log, settings included, because their order matters: ApplyFontSetting
// selects the face at 43 in black, and the later SetFontSize and SetFontColor replace size and
// colour. Moved in front of it, they would be overwritten.
TEST_F(GlyphSigns, CueRestSetsTheSmallFont)
{
    // The size 30 is 43 x 0.7 = 30.1 rounded, the cue factor and not the zoom, which happens to be
    // 0.7 too. The position follows the zoom: 200 + 100 div 20 + round(2.1) = 207, and 156 -
    // round(2.1) = 154.
    DrawRest(rec, 200, 100, 8, 300, plat::clBlue, 0, 0, 0, 0.7, true, false);
    // round(20 x 0.7) + ... : next event 100 away, y0 = 100 + trunc(56).
    EXPECT_EQ(rec.Lines(), (V{"ApplyFontSetting \"Orv6\" 43 1 $000000 0", "SetFontSize 30", "SetBrushStyle bsSolid",
                              "SetBkMode 1", "SetTextAlign 24", "SetFontColor $FF0000", text(207, 154, "^")}));
}

// ------------------------------------------------ clefs and braces

TEST_F(GlyphSigns, ClefsOfEveryStaffKind)
{
    // Origin (114, 320): x + round(14), y + trunc(120) for x 100, y 200.
    struct Case {
        // Heights are offsets from the origin's 320: kind 0 stands at 320 - 59 = 261. Kinds 3 and
        // 13 add a second sign below the clef of kind 0, at 331, and kinds 4 and 14 add it above,
        // at 166. Kinds 1 and 12 draw nothing.
        int kind;
        V expected;
    } cases[] = {
        {0, {text(114, 261, "=")}},
        {1, {}},
        {2, {text(114, 270, "<")}},
        {3, {text(114, 261, "="), text(132, 331, ">")}},
        {4, {text(114, 261, "="), text(140, 166, ">")}},
        {5, {text(114, 270, "<"), text(132, 291, ">")}},
        {6, {text(114, 279, "?")}},
        {7, {text(114, 260, "?")}},
        {8, {text(124, 282, "@")}},
        {9, {text(124, 318, ";")}},
        {10, {text(124, 318, ";")}},
        // A tablature-only staff: the large clef on the staff as on the
        // other string staffs.
        {11, {text(124, 318, ";")}},
        {12, {}},
        {13, {text(114, 261, "="), text(126, 331, "|")}},
        {14, {text(114, 261, "="), text(134, 166, "|")}},
        {15, {text(124, 318, ";")}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        DrawClef(rec, 100, 200, true, c.kind, false, 1, 0, false, 125, 1.0, plat::clBlack, false);
        EXPECT_EQ(drawn(rec), c.expected) << "kind " << c.kind;
    }
    // The tablature clef by staff height: small below 70.
    struct Tab {
        // 69 and 70 pin both sides of the limit: ":" below it, ";" from it on. The large sign
        // moves down by about half of what the staff gains in height, standing at 290, 318 and 342
        // for heights 70, 125 and 175.
        int kind, height;
        V expected;
    } tabs[] = {
        {9, 69, {text(124, 231, ":")}},  {9, 70, {text(124, 290, ";")}},  {11, 69, {text(124, 231, ":")}},
        {11, 70, {text(124, 290, ";")}}, {15, 50, {text(124, 240, ":")}}, {11, 175, {text(124, 342, ";")}},
    };
    for (const auto& t : tabs) {
        rec.Clear();
        DrawClef(rec, 100, 200, true, t.kind, false, 1, 0, false, t.height, 1.0, plat::clBlack, false);
        EXPECT_EQ(drawn(rec), t.expected) << "kind " << t.kind << " height " << t.height;
    }
    // Not shown: nothing; cue size at zoom 0.5 rounds and truncates the
    // halves: round(7) = 7, trunc(60) = 60, round(29.5) = 30 (to even).
    rec.Clear();
    DrawClef(rec, 100, 200, false, 0, false, 1, 0, false, 80, 1.0, plat::clBlack, false);
    EXPECT_TRUE(drawn(rec).empty());
    rec.Clear();
    // The sums are 100 + 7 = 107 and 200 + 60 - 30 = 230. The font size is 30, as for the cue rest
    // at zoom 0.7, so it depends on the cue flag and the font's base size, not on the zoom passed
    // here.
    DrawClef(rec, 100, 200, true, 0, false, 1, 0, false, 80, 0.5, plat::clBlack, true);
    EXPECT_EQ(drawn(rec), V{text(107, 230, "=")});
    EXPECT_EQ(ops(rec, {"SetFontSize"}), V{"SetFontSize 30"});
}

// The brace is a filled outline drawn in two halves, each by its own DrawClef call. The clef
// itself is switched off in these rows, and the test checks the outline's key points rather than
// its full curve.
TEST_F(GlyphSigns, BraceHalves)
{
    // Height 179 uses the scale 323 / 20: 16, the brace 20 units wide plus
    // 3; height 180 the narrower 323 / 24: 13, 25 wide plus 3.
    struct Case {
        // The tip lies 3 left of the column, at 97, and the first point one brace width further
        // left: 97 - 20 = 77, or 97 - 25 = 72 for the narrower scale. Half 1 runs down from its
        // tip at 200 to 200 + 179 = 379; half 2 runs up from its tip at 280 to 280 - 179 = 101.
        // The shift takes 18 off both x values.
        int half, height;
        bool shift;
        plat::TPoint first, tip;
    } cases[] = {
        {1, 179, false, {77, 379}, {97, 200}},
        {1, 180, false, {72, 380}, {97, 200}},
        {2, 179, false, {77, 101}, {97, 280}},   // lower half: from 99 above the staff to its bottom
        {2, 180, false, {72, 100}, {97, 280}},
        {1, 179, true, {59, 379}, {79, 200}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        DrawClef(rec, 100, 200, false, 0, true, c.half, c.height, c.shift, 80, 1.0, plat::clBlue, false);
        const V path = ops(rec, {"FillPathPolygon"});
        ASSERT_EQ(path.size(), 1u);
        const auto pts = pathPoints(path[0]);
        // Fatal on purpose: the checks below read the fixed indices 0, 12 and 24, which would run
        // past the end of a shorter outline. Point 12 is the tip in the middle of the path, and
        // point 24 repeats the first one.
        ASSERT_EQ(pts.size(), 25u);
        EXPECT_EQ(pts[0], c.first) << c.half << " " << c.height;
        EXPECT_EQ(pts[12], c.tip) << c.half << " " << c.height;
        EXPECT_EQ(pts[24], c.first) << "closed";
        EXPECT_EQ(ops(rec, {"SetPen", "SetBrush"}).back(), "SetBrush bsSolid $FF0000");
    }
    // A cue brace moves 26 units left instead of 18.
    rec.Clear();
    DrawClef(rec, 100, 200, false, 0, true, 1, 179, true, 80, 1.0, plat::clBlack, true);
    EXPECT_EQ(pathPoints(ops(rec, {"FillPathPolygon"})[0])[0], (plat::TPoint{51, 379}));
    // A zoom so large that the horizontal scale truncates to 0 takes 0.1.
    rec.Clear();
    DrawClef(rec, 100, 200, false, 0, true, 1, 100, false, 80, 20.0, plat::clBlack, false);
    // The outline width is 323 divided by the scale, so a scale of 0 could not be used; 0.1 makes
    // it 3230. That width cancels out at the tip, leaving 100 - 3 x 20 = 40, the usual gap of 3 at
    // zoom 20.
    EXPECT_EQ(pathPoints(ops(rec, {"FillPathPolygon"})[0])[12], (plat::TPoint{100 + 3230 - 3230 - 60, 200}));
    // No height, no brace.
    rec.Clear();
    // Here the clef is switched on together with a brace of height 0: dropping the brace must not
    // drop the clef.
    DrawClef(rec, 100, 200, true, 0, true, 1, 0, false, 80, 1.0, plat::clBlack, false);
    EXPECT_TRUE(ops(rec, {"FillPathPolygon"}).empty());
    EXPECT_EQ(drawn(rec), V{text(114, 261, "=")});
}

// ------------------------------------------------ key signatures

TEST_F(GlyphSigns, KeySignaturesOfEveryCode)
{
    // Flat keys by code with their count; the others sharps.
    const int flatCount[16] = {0, 0, 5, 0, 3, 0, 1, 0, 6, 0, 4, 0, 2, 0, 0, 7};
    // Indexed by the code modulo 16. Every index from 1 to 15 has a count in exactly one of the
    // two tables, and index 0 in neither. Even indices are mostly flats and odd ones sharps, but
    // 14 means five sharps, just like 13, and 15 means seven flats, so the count cannot be worked
    // out from parity.
    const int sharpCount[16] = {0, 7, 0, 2, 0, 4, 0, 6, 0, 1, 0, 3, 0, 5, 5, 0};
    // Distance from the given y down to the reference height of the flat pattern, by staff kind.
    // Kinds 1 and 11 take 0, and kinds without a case of their own share the default.
    auto flatDy = [](int kind) {
        switch (kind) {
        case 2: case 5: case 10: return 75;
        case 6: return 65;
        case 7: return 45;
        case 8: case 12: return 60;
        case 1: case 11: return 0;
        default: return 55;
        }
    };
    // The same for the sharps, mostly 26 less than for the flats: 75 and 49, 65 and 39, 55 and 29.
    // Kind 7 goes the other way, 45 and 88, because its sharps are drawn with a different pattern,
    // chosen in the loop below.
    auto sharpDy = [](int kind) {
        switch (kind) {
        case 2: case 5: case 10: return 49;
        case 6: return 39;
        case 7: return 88;
        case 8: case 12: return 31;
        case 1: case 11: return 0;
        default: return 29;
        }
    };
    for (int kind = 0; kind < 16; ++kind) {
        for (int code = 0; code < 32; ++code) {
            const int m = code % 16;
            const bool cancel = code >= 16;
            // The expectation is drawn by the lower-level pattern functions on a second canvas.
            // The test thus fixes which pattern, count, place and cancel flag DrawKeySignature
            // chooses, but not how the patterns look. A code from 16 on cancels the key 16 below
            // it: 22 is the cancel of 6, one flat. The 110 is the x of 100 plus a margin of 10.
            TRecord_Canvas expected;
            if (flatCount[m] > 0)
                DrawKeySignatureFlats2(expected, 110, 200 + flatDy(kind), flatCount[m], 1.0, !cancel);
            else if (sharpCount[m] > 0 && kind == 7)
                DrawKeySignatureTreble2(expected, 110, 200 + sharpDy(kind), sharpCount[m], 1.0, !cancel);
            else if (sharpCount[m] > 0)
                DrawKeySignatureBass2(expected, 110, 200 + sharpDy(kind), sharpCount[m], 1.0, !cancel);
            rec.Clear();
            DrawKeySignature(rec, 100, 200, code, kind, 1.0, plat::clBlack, false);
            EXPECT_EQ(drawn(rec), drawn(expected)) << "kind " << kind << " code " << code;
        }
    }
    // The cases by name: C major and its cancel draw nothing; code 22
    // cancels one flat with one natural in the flat pattern (16 lower).
    for (int code : {0, 16, 32, -1}) {
        rec.Clear();
        // 32 and -1 lie outside the codes 0 to 31 swept above, and must draw nothing rather than
        // fall back on some key.
        DrawKeySignature(rec, 100, 200, code, 0, 1.0, plat::clBlack, false);
        EXPECT_TRUE(drawn(rec).empty()) << code;
    }
    rec.Clear();
    DrawKeySignature(rec, 100, 200, 22, 0, 1.0, plat::clBlack, false);
    EXPECT_EQ(drawn(rec), V{text(110, 271, "H")});
    rec.Clear();
    // The flat itself, as reference for the natural above: 200 + 55 = 255, the default flat
    // offset, against 271 for the natural.
    DrawKeySignature(rec, 100, 200, 6, 0, 1.0, plat::clBlack, false);
    EXPECT_EQ(drawn(rec), V{text(110, 255, "F")});
}

// ------------------------------------------------ time signatures

TEST_F(GlyphSigns, MeterDigitsAndSigns)
{
    // Digits stand 105 below the given y. A lone 1 or 5 is set 5 or 3 to the right. With two
    // digits the tens stand at 90 for numbers from 10 to 19 and at 84 from 20 on. The codes 65 and
    // 66 select the signs "A" and "B", so those two values cannot be shown as numbers, while their
    // neighbour 64 can. Zero, negative values and 100 draw nothing.
    struct Case {
        int code;
        V expected;
    } cases[] = {
        {1, {text(105, 305, "1")}},
        {2, {text(100, 305, "2")}},
        {4, {text(100, 305, "4")}},
        {5, {text(103, 305, "5")}},
        {9, {text(100, 305, "9")}},
        {10, {text(90, 305, "1"), text(124, 305, "0")}},
        {11, {text(90, 305, "1"), text(116, 305, "1")}},
        {12, {text(90, 305, "1"), text(118, 305, "2")}},
        // Numbers past 12, as imported meters such as 13/8 and 3/16 have.
        {13, {text(90, 305, "1"), text(118, 305, "3")}},
        {16, {text(90, 305, "1"), text(118, 305, "6")}},
        {25, {text(84, 305, "2"), text(123, 305, "5")}},
        {32, {text(84, 305, "3"), text(120, 305, "2")}},
        {99, {text(84, 305, "9"), text(120, 305, "9")}},
        {65, {text(112, 245, "A")}},
        {66, {text(112, 245, "B")}},
        {0, {}},
        {100, {}},
        {64, {text(84, 305, "6"), text(120, 305, "4")}},
        {-3, {}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        DrawMeterDigit(rec, 100, 200, c.code, 1.0, plat::clBlack, false);
        EXPECT_EQ(drawn(rec), c.expected) << c.code;
    }
}

// ------------------------------------------------ bar lines and symbols

TEST_F(GlyphSigns, BarLines)
{
    // Widths 0 and 1 both give a pen line one unit right of x. From the zoom of 2.0 neither this
    // offset nor the width changes.
    DrawBarLine(rec, 50, 100, 180, plat::clBlue, 1, 2.0);
    EXPECT_EQ(rec.Lines(), (V{"SetPenColor $FF0000", "SetPenWidth 1", "MoveTo 51 100", "LineTo 51 180"}));
    rec.Clear();
    DrawBarLine(rec, 50, 100, 180, plat::clBlue, 0, 2.0);
    EXPECT_EQ(drawn(rec), (V{"MoveTo 51 100", "LineTo 51 180"}));
    rec.Clear();
    // A wider line is a filled rectangle starting at x itself, here 50 to 50 + 3 = 53. The pen
    // width goes to 0 and the brush takes the line's colour, so the rectangle alone makes up the
    // thickness.
    DrawBarLine(rec, 50, 100, 180, plat::clBlue, 3, 2.0);
    EXPECT_EQ(rec.Lines(), (V{"SetPenColor $FF0000", "SetBrush bsSolid $FF0000", "SetPenWidth 0",
                              "Rectangle 50 100 53 180"}));
}

TEST_F(GlyphSigns, BarSymbols)
{
    // Bar line at 300 on a staff from 100 to 180; bar-line width 3.
    const std::string thick = "Rectangle 300 99 311 181";
    // A start repeat builds to the right of the thick bar (thin line at 320, dots at 329), an end
    // repeat to the left (287 and 272). Dots on a tablature drop 25 for every two strings more:
    // 266, 291, 316 and 341 for 2, 4, 6 and 8 strings below a staff, 141 and 166 for 4 and 6 on a
    // tablature alone. For voltas the bracket's height is 100 - 60 = 40 and its right end 300 +
    // 200 = 500.
    struct Case {
        const char* what;
        int code, kind, lines;
        V expected;
    } cases[] = {
        {"repeat start", 126, 0, 5, {thick, "Rectangle 320 100 323 180", text(329, 156, "~")}},
        {"repeat end", 127, 0, 5, {thick, "Rectangle 287 100 290 180", text(272, 156, "~")}},
        {"repeat on a grand staff: dots on both staffs", 126, 1, 5,
         {thick, "Rectangle 320 100 323 180", text(329, 156, "~"), text(329, 226, "~")}},
        {"repeat on a tablature of 6 strings", 127, 11, 6,
         {thick, "Rectangle 287 100 290 180", text(272, 166, "~")}},
        {"repeat on a tablature of 4 strings", 126, 11, 4,
         {thick, "Rectangle 320 100 323 180", text(329, 141, "~")}},
        {"repeat on a staff with 6-string tablature below", 126, 9, 6,
         {thick, "Rectangle 320 100 323 180", text(329, 156, "~"), text(329, 316, "~")}},
        {"repeat on a staff with 2-string tablature below", 126, 10, 2,
         {thick, "Rectangle 320 100 323 180", text(329, 156, "~"), text(329, 266, "~")}},
        {"repeat on a staff with 4-string tablature below", 127, 15, 4,
         {thick, "Rectangle 287 100 290 180", text(272, 156, "~"), text(272, 291, "~")}},
        {"repeat on a staff with 8-string tablature below", 127, 15, 8,
         {thick, "Rectangle 287 100 290 180", text(272, 156, "~"), text(272, 341, "~")}},
        {"no lower dots for 9 strings", 127, 15, 9, {thick, "Rectangle 287 100 290 180", text(272, 156, "~")}},
        {"double bar", 130, 0, 5, {"Rectangle 287 100 290 180"}},
        {"end bar", 131, 0, 5, {thick, "Rectangle 287 100 290 180"}},
        {"end bar with mark", 153, 0, 5, {"Rectangle 287 100 290 180", text(272, 175, "c")}},
        {"multi-bar rest", 111, 0, 5, {text(300, 40, "o")}},
        {"volta 1", 132, 0, 5, {"MoveTo 300 90", "LineTo 300 40", "LineTo 500 40", text(310, 78, "1.")}},
        {"volta 2 starts 8 right, 8 shorter", 133, 0, 5,
         {"MoveTo 308 90", "LineTo 308 40", "LineTo 500 40", text(318, 78, "2.")}},
        {"volta without number", 134, 0, 5, {"MoveTo 308 90", "LineTo 308 40", "LineTo 500 40"}},
        {"volta continuation", 135, 0, 5, {"MoveTo 300 40", "LineTo 500 40"}},
        {"volta end", 136, 0, 5, {"MoveTo 300 40", "LineTo 500 40", "LineTo 500 90"}},
        {"line-break marker", 160, 0, 5, {"Polygon 300,37 300,79 342,79 342,37", text(300, 80, " ")}},
        {"page-break marker", 242, 0, 5, {"Polygon 300,37 300,79 342,79 342,37", text(300, 80, " ")}},
        {"other codes", 128, 0, 5, {}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        DrawBarSymbol(rec, 300, 100, 200, -60, 150, c.code, c.kind, plat::clBlack, 1.0, 100, 180, c.lines, "Arial",
                      false);
        EXPECT_EQ(drawn(rec), c.expected) << c.what;
    }
    // Volta lines in the staff-line width, numbers in bold.
    rec.Clear();
    DrawBarSymbol(rec, 300, 100, 200, -60, 150, 135, 0, plat::clBlue, 1.0, 100, 180, 5, "Arial", false);
    // back() takes the last pen set, the one in force when the bracket is drawn, whatever was set
    // before it.
    EXPECT_EQ(ops(rec, {"SetPen"}).back(), "SetPen 2 psSolid $FF0000");
    rec.Clear();
    DrawBarSymbol(rec, 300, 100, 200, -60, 150, 132, 0, plat::clBlue, 1.0, 100, 180, 5, "Arial", false);
    EXPECT_EQ(ops(rec, {"SetFontDefaultCharset"}), V{"SetFontDefaultCharset \"Arial\" 30 $FF0000 1"});
    // The multi-bar rest and the repeat dots are signs of the symbol face.
    rec.Clear();
    DrawBarSymbol(rec, 300, 100, 200, -60, 150, 110, 0, plat::clBlack, 1.0, 100, 180, 5, "Arial", false);
    EXPECT_EQ(ops(rec, {"ApplyFontSetting"}), V{"ApplyFontSetting \"Orv6 Symbole\" 43 1 $000000 0"});
    // The break marker: red outline, silver box, its sign at 0.7 size.
    rec.Clear();
    DrawBarSymbol(rec, 300, 100, 0, 0, 0, 160, 0, plat::clBlack, 1.0, 100, 180, 5, "Arial", false);
    // The order counts: red and silver are set for the box, and both pen and brush return to black
    // before the sign's font size is set, so the marker's colours do not carry over into what is
    // drawn next. The size is 43 x 0.7 = 30.1, rounded to 30.
    EXPECT_EQ(ops(rec, {"SetPenColor", "SetBrushColor", "SetFontSize"}),
              (V{"SetPenColor $0000FF", "SetBrushColor $C0C0C0", "SetPenColor $000000", "SetBrushColor $000000",
                 "SetFontSize 30"}));
    // The end mark at 0.9 of the symbol size.
    rec.Clear();
    DrawBarSymbol(rec, 300, 100, 0, 0, 0, 153, 0, plat::clBlack, 1.0, 100, 180, 5, "Arial", false);
    // 43 x 0.9 = 38.7, which must round to 39 and not be cut to 38.
    EXPECT_EQ(ops(rec, {"SetFontSize"}), V{"SetFontSize 39"});
}

TEST_F(GlyphSigns, CueRepeatSignOnAGrandStaff)
{
    // Cue size: the thick bar keeps the zoom, the dots move by 0.7 of it,
    // the end bar's thin line takes 0.7 of the bar-line width.
    DrawBarSymbol(rec, 300, 100, 0, 0, 150, 126, 1, plat::clBlack, 1.0, 100, 180, 5, "Arial", true);
    // The upper dots move from 156 to 100 + 39 = 139, as 56 x 0.7 = 39.2. The thin line of a start
    // repeat keeps its full width of 3, from 320 to 323, where 0.7 of it would give 2.
    EXPECT_EQ(drawn(rec), (V{"Rectangle 300 99 311 181", "Rectangle 320 100 323 180", text(329, 139, "~"),
                             text(329, 233, "~")}));
    rec.Clear();
    // A wider bar line makes the cue factor visible: 5 would end the thin line at 292, its cue
    // width of 4 ends it at 291. The left edge stays at 287.
    BarLineWidth = 5;
    DrawBarSymbol(rec, 300, 100, 0, 0, 150, 131, 1, plat::clBlack, 1.0, 100, 180, 5, "Arial", true);
    EXPECT_EQ(drawn(rec), (V{"Rectangle 300 99 311 181", "Rectangle 287 100 291 180"}));   // round(3.5) = 4
}

TEST_F(GlyphSigns, FramedTextsInAllAlignments)
{
    TRecord_Canvas m;
    m.SetFontDefaultCharset("Arial", 20, 0, 0);
    // The text is measured on a canvas of its own, so the expected frame follows the canvas's text
    // metrics instead of fixed numbers, and the call leaves no trace in rec.
    const int w = m.TextWidth("Intro");
    for (int align : {0, 2, 6}) {
        rec.Clear();
        DrawFramedText(rec, 200, 100, "Intro", "Arial", 20, 8 | 1, plat::clBlue, 1.0, align);
        // The frame starts 6 left of the text, and the text's left edge depends on the alignment:
        // 200 for 0 (left), 200 - w for 2 (right) and 200 - w / 2 for 6 (centred).
        const int left = align == 0 ? 194 : align == 2 ? 194 - w : 200 - w / 2 - 6;
        TRecord_Canvas frame;
        DrawRectFrame(frame, left, 74, 2, w + 13, 34, plat::clBlue);
        V expected = drawn(frame);
        // The frame comes first and the text after it. The text is given x 200 in all three cases,
        // as the alignment set on the canvas does the shifting; only the frame needs a computed
        // place.
        expected.push_back(text(200, 100, "Intro"));
        EXPECT_EQ(drawn(rec), expected) << align;
        // The style 8 | 1 must reach the font as 1: bit 8 asks for the frame and is no font style.
        // The alignment is combined with 24, giving 24, 26 and 30, so the text stands on its
        // baseline in every case.
        EXPECT_EQ(ops(rec, {"SetFontDefaultCharset", "SetTextAlign"}),
                  (V{"SetFontDefaultCharset \"Arial\" 20 $FF0000 1", "SetTextAlign " + std::to_string(align | 24)}))
            << "bold without the frame bit";
    }
    // Without the frame bit: only the text.
    rec.Clear();
    DrawFramedText(rec, 200, 100, "Intro", "Arial", 20, 0, plat::clBlue, 1.0, 0);
    EXPECT_EQ(drawn(rec), V{text(200, 100, "Intro")});
}

} // namespace test_note_glyphs_signs
} // namespace
