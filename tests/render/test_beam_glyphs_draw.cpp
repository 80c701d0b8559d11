// Recorded operation lists of the beams and stems of groups, the stems and
// flags of unbeamed notes, the tablature stems and the ledger lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "tests/render/beam_glyphs_fixture.h"

namespace {
namespace test_beam_glyphs_draw {

using namespace beamtest;

namespace {

using Lines = std::vector<std::string>;

constexpr plat::TColor Black = 0x000000;
constexpr plat::TColor Blue = 0xFF0000;   // marked items

// The four corners of a logged polygon.
struct Quad {
    int x[4], y[4];
};
Quad quadOf(const std::string& line)
{
    Quad q{};
    EXPECT_EQ(std::sscanf(line.c_str(), "Polygon %d,%d %d,%d %d,%d %d,%d", &q.x[0], &q.y[0], &q.x[1], &q.y[1], &q.x[2],
                          &q.y[2], &q.x[3], &q.y[3]),
              8)
        << line;
    return q;
}
struct Seg {
    int x1, y1, x2, y2, width;
};
Seg segOf(const std::string& line)
{
    Seg s{};
    char colour[16];
    EXPECT_EQ(std::sscanf(line.c_str(), "DrawLineWidth %d %d %d %d %15s %d", &s.x1, &s.y1, &s.x2, &s.y2, colour, &s.width), 6)
        << line;
    return s;
}

TBeamGroupRecord analysed(std::initializer_list<Pos> positions, std::initializer_list<int> codes, int kind = 0,
                          int layer = 9)
{
    TBeamGroupRecord r = makeGroup(positions);
    int p = 0;
    for (int c : codes)
        r.connection(++p) = static_cast<std::uint8_t>(c);
    AnalyseBeamGroup(r, kind, layer, 0, false, nullptr);
    return r;
}

} // namespace

class BeamDrawing : public NoteGlyphsTest {};

TEST_F(BeamDrawing, FlatEighthsUpAndDown)
{
    TRecord_Canvas c;
    TBeamGroupRecord up = analysed({{30, 30, 100, 13}, {30, 30, 160, 13}}, {1, 5});
    DrawBeamsAndStems(c, 0, up, 0, 1.0, Black, false, false, 5);
    // Stems from 2 units above the heads' centres (y 80) into the beam;
    // beam step 30 is even: beam line 65 units above the heads.
    EXPECT_EQ(c.Lines(), (Lines{"DrawLineWidth 128 78 128 17 $000000 2", "DrawLineWidth 188 78 188 17 $000000 2",
                                "SetBrush bsSolid $000000", "SetPen 1 psSolid $000000",
                                "Polygon 128,15 188,15 188,25 128,25"}));
    EXPECT_EQ(up.stemEnd(1), 15);
    EXPECT_EQ(up.stemStart(2), 78);

    c.Clear();
    TBeamGroupRecord down = analysed({{40, 40, 100, 13}, {40, 40, 160, 13}}, {1, 5});
    DrawBeamsAndStems(c, 0, down, 0, 1.0, Blue, false, false, 5);
    EXPECT_EQ(c.Lines(), (Lines{"DrawLineWidth 101 -18 101 43 $FF0000 2", "DrawLineWidth 161 -18 161 43 $FF0000 2",
                                "SetBrush bsSolid $FF0000", "SetPen 1 psSolid $FF0000",
                                "Polygon 101,45 161,45 161,35 101,35"}));
}

TEST_F(BeamDrawing, SecondHalfSlantRisesToTheRight)
{
    // G4 to A4: a second, so half slant (5 units) and a shift of 10 on the
    // odd beam step 33; the stem ends follow the beam line.
    TRecord_Canvas c;
    TBeamGroupRecord r = analysed({{32, 32, 100, 13}, {33, 33, 160, 13}}, {1, 5});
    ASSERT_EQ(r.LastAnchored, 1);
    DrawBeamsAndStems(c, 0, r, 0, 1.0, Black, false, false, 5);
    EXPECT_EQ(drawn(c), (Lines{"DrawLineWidth 128 58 128 -3 $000000 2", "DrawLineWidth 188 48 188 -8 $000000 2",
                               "Polygon 128,-5 188,-10 188,0 128,5"}));
}

TEST_F(BeamDrawing, SlopedGroupsKeepEveryStemOnTheBeamLine)
{
    struct Case {
        const char* what;
        TBeamGroupRecord r;
        double zoom;
        int rise;   // sign of the beam's y change to the right
    } cases[] = {
        {"rising thirds, stems up", analysed({{30, 30, 100, 13}, {32, 32, 150, 13}, {34, 34, 200, 13}}, {1, 3, 5}), 1.0, -1},
        {"falling thirds, stems up", analysed({{34, 34, 100, 13}, {32, 32, 150, 13}, {30, 30, 200, 13}}, {1, 3, 5}), 1.0, 1},
        {"rising, stems down", analysed({{35, 35, 100, 19}, {37, 37, 170, 19}, {40, 40, 240, 19}, {42, 42, 310, 19}},
                                        {7, 12, 12, 14}), 1.0, -1},
        {"falling, stems down, page zoom", analysed({{44, 44, 100, 13}, {41, 41, 130, 13}, {38, 38, 160, 13}}, {1, 3, 5}),
         0.32, 1},
    };
    for (Case& k : cases) {
        TRecord_Canvas c;
        DrawBeamsAndStems(c, 500, k.r, 0, k.zoom, Black, false, false, 5);
        const int first = k.r.FirstPos, n = k.r.NoteCount;
        const double x1 = k.r.x(first), x2 = k.r.x(n), y1 = k.r.stemEnd(first), y2 = k.r.stemEnd(n);
        EXPECT_EQ((y2 > y1) - (y2 < y1), k.rise) << k.what;
        for (int p = first; p <= n; ++p) {
            const double onLine = y1 + (y2 - y1) * (k.r.x(p) - x1) / (x2 - x1);
            EXPECT_NEAR(k.r.stemEnd(p), onLine, 1.0) << k.what << " position " << p;
        }
        // The primary beam joins the first and last stem ends.
        const Lines ops = drawn(c);
        const Quad beam = quadOf(ops.at(static_cast<std::size_t>(n - first + 1)));
        EXPECT_EQ(beam.y[0], y1) << k.what;
        EXPECT_EQ(beam.y[1], y2) << k.what;
    }
}

TEST_F(BeamDrawing, SixteenthStubsAndRuns)
{
    // Dotted eighth and sixteenth: a left stub on the sixteenth's stem,
    // 16 units below the primary beam.
    TRecord_Canvas c;
    TBeamGroupRecord r = analysed({{30, 30, 100, 10}, {30, 30, 160, 19}}, {1, 14});
    DrawBeamsAndStems(c, 0, r, 0, 1.0, Black, false, false, 5);
    EXPECT_EQ(drawn(c), (Lines{"DrawLineWidth 128 78 128 17 $000000 2", "DrawLineWidth 188 78 188 17 $000000 2",
                               "Polygon 128,15 188,15 188,25 128,25", "Polygon 161,31 188,31 188,41 161,41"}));
    // Sixteenth and dotted eighth: a right stub.
    c.Clear();
    r = analysed({{30, 30, 100, 19}, {30, 30, 160, 10}}, {7, 5});
    DrawBeamsAndStems(c, 0, r, 0, 1.0, Black, false, false, 5);
    EXPECT_EQ(drawn(c).back(), "Polygon 128,31 155,31 155,41 128,41");
}

TEST_F(BeamDrawing, ThirtySecondLevelsOfMixedGroups)
{
    // Sixteenth, two thirty-seconds, sixteenth (codes 7 16 20 14): level 2
    // spans the group, level 3 the two thirty-seconds; levels lie 17 apart.
    TRecord_Canvas c;
    TBeamGroupRecord r = analysed({{30, 30, 100, 19}, {30, 30, 140, 22}, {30, 30, 180, 22}, {30, 30, 220, 19}},
                                  {7, 16, 20, 14});
    DrawBeamsAndStems(c, 0, r, 0, 1.0, Black, false, false, 5);
    const Lines ops = drawn(c);
    ASSERT_EQ(ops.size(), 7u);
    const Quad primary = quadOf(ops[4]), l2 = quadOf(ops[5]), l3 = quadOf(ops[6]);
    EXPECT_EQ(l2.x[0], primary.x[0]);
    EXPECT_EQ(l2.x[1], primary.x[1]);
    EXPECT_EQ(l2.y[0], primary.y[0] + 17);
    EXPECT_EQ(l3.x[0], 168);   // stem x of position 2
    EXPECT_EQ(l3.x[1], 208);   // of position 3
    EXPECT_EQ(l3.y[0], primary.y[0] + 34);
    // Even beam step with thirty-seconds: the beam line moves up by 10.
    EXPECT_EQ(primary.y[0], 370 - 300 - 60 - 10);

    // Dotted sixteenth and thirty-second: level 2 joins both, level 3 a left stub.
    c.Clear();
    r = analysed({{30, 30, 100, 16}, {30, 30, 160, 22}}, {7, 21});
    DrawBeamsAndStems(c, 0, r, 0, 1.0, Black, false, false, 5);
    const Lines stub = drawn(c);
    ASSERT_EQ(stub.size(), 5u);
    EXPECT_EQ(quadOf(stub[3]).x[0], 128);
    EXPECT_EQ(quadOf(stub[4]).x[0], 188 - 27);
    EXPECT_EQ(quadOf(stub[4]).x[1], 188);
}

TEST_F(BeamDrawing, RunOfCodeTwelveStartsOneStubLeft)
{
    // Eighth, sixteenth, sixteenth, sixteenth in an off-beat pattern: a
    // level-2 run opened by code 12 starts a head width left of its stem.
    TRecord_Canvas c;
    TBeamGroupRecord r = analysed({{30, 30, 100, 13}, {30, 30, 160, 19}, {30, 30, 220, 19}}, {1, 12, 14});
    DrawBeamsAndStems(c, 0, r, 0, 1.0, Black, false, false, 5);
    const Quad run = quadOf(drawn(c).back());
    EXPECT_EQ(run.x[0], 188 - 27);
    EXPECT_EQ(run.x[1], 248);
}

TEST_F(BeamDrawing, DrumStaffsSmallStaffsAndShortStems)
{
    // Drum map, one line, stems down: flat, the beam 40 units nearer.
    TRecord_Canvas five, one;
    TBeamGroupRecord r = analysed({{34, 34, 100, 13}, {36, 36, 160, 13}}, {1, 5}, 8, 1);
    ASSERT_EQ(r.StemDir, 2);
    TBeamGroupRecord r1 = r;
    DrawBeamsAndStems(five, 0, r, 8, 1.0, Black, false, false, 5);
    DrawBeamsAndStems(one, 0, r1, 8, 1.0, Black, false, false, 1);
    EXPECT_EQ(r.stemEnd(1) - r1.stemEnd(1), 40);
    EXPECT_EQ(r.stemEnd(1), r.stemEnd(2));   // drum beams are flat

    // A small staff draws at 0.7 of the zoom; the stems keep the view's width.
    TRecord_Canvas small;
    TBeamGroupRecord s = analysed({{30, 30, 100, 13}, {30, 30, 160, 13}}, {1, 5});
    DrawBeamsAndStems(small, 0, s, 0, 2.0, Black, false, true, 5);
    // z = 1.4: x moved by round(0.98) = 1, head width round(37.8) = 38,
    // start trunc(1.4 x 78), beam line trunc(1.4 x 15).
    EXPECT_EQ(drawn(small).front(), "DrawLineWidth 139 109 139 25 $000000 4");

    // Short stems pull a high up-stem beam down by 20 (flat, H above T + 3).
    TRecord_Canvas normal, shortened;
    TBeamGroupRecord a = analysed({{33, 33, 100, 13}, {33, 33, 160, 13}}, {1, 5});
    TBeamGroupRecord b = a;
    a.highStep(1) = b.highStep(1) = 37;
    a.ExtremeStep = b.ExtremeStep = 37;
    DrawBeamsAndStems(normal, 0, a, 0, 1.0, Black, false, false, 5);
    DrawBeamsAndStems(shortened, 0, b, 0, 1.0, Black, true, false, 5);
    EXPECT_EQ(b.stemEnd(1), 370 - 370 - 60 + 20);
    EXPECT_EQ(a.stemEnd(1), 370 - 370 - 60 + 20 - 10);
}

TEST_F(BeamDrawing, LeadingRestIsLeftOutOfBeamAndStems)
{
    TRecord_Canvas c;
    TBeamGroupRecord r =
        analysed({{32, 37, 60, 13, bgk::Rest}, {30, 30, 100, 13}, {30, 30, 160, 13}}, {0, 1, 5});
    ASSERT_EQ(r.FirstPos, 2);
    DrawBeamsAndStems(c, 0, r, 0, 1.0, Black, false, false, 5);
    EXPECT_EQ(drawn(c), (Lines{"DrawLineWidth 128 78 128 17 $000000 2", "DrawLineWidth 188 78 188 17 $000000 2",
                               "Polygon 128,15 188,15 188,25 128,25"}));
}

class TablatureBeams : public NoteGlyphsTest {};

TEST_F(TablatureBeams, AboveAndBelowTheStrings)
{
    // Four sixteenths, first voice: above a six-string staff, 15 longer for
    // sixteenths, stems 8 + 12 right of the column.
    TRecord_Canvas c;
    TBeamGroupRecord r = analysed({{30, 30, 100, 19}, {30, 30, 140, 19}, {30, 30, 180, 19}, {30, 30, 220, 19}},
                                  {7, 12, 12, 14});
    r.StemDir = 1;
    DrawTablatureBeams(c, 0, r, 6, 0, 1.0, Black);
    EXPECT_EQ(drawn(c), (Lines{"Polygon 120,-55 240,-55 240,-47 120,-47", "Polygon 120,-40 240,-40 240,-32 120,-32"}));
    // Second voice: below the strings at 25 x 6 + 12 + 15, level 2 above it.
    c.Clear();
    DrawTablatureBeams(c, 0, r, 6, 1, 1.0, Black);
    EXPECT_EQ(drawn(c), (Lines{"Polygon 108,177 228,177 228,185 108,185", "Polygon 108,162 228,162 228,170 108,170"}));
}

TEST_F(TablatureBeams, StubsRunsAndCoveredRests)
{
    // Eighth, rest under the beam, sixteenth, thirty-second: the run of
    // code 12 starts at its stem, the level-3 run that ends at once is a
    // right stub, a run reaching the last position ends at its stem, and the
    // covered rest gets a short stem toward the staff.
    TRecord_Canvas c;
    TBeamGroupRecord r = makeGroup({{30, 30, 100, 13}, {32, 37, 140, 13, bgk::RestInBeam}, {30, 30, 180, 19},
                                    {30, 30, 220, 22}});
    r.connection(1) = 1;
    r.connection(2) = 3;
    r.connection(3) = 12;
    r.connection(4) = 20;
    r.StemDir = 2;
    DrawTablatureBeams(c, 0, r, 4, 0, 1.0, Blue);
    // Shortest code 22: 30 longer; above: beam y -70.
    EXPECT_EQ(drawn(c), (Lines{"Polygon 108,-70 228,-70 228,-62 108,-62", "Polygon 188,-55 228,-55 228,-47 188,-47",
                               "Polygon 228,-40 252,-40 252,-32 228,-32", "DrawLineWidth 148 -62 148 -25 $FF0000 2"}));
}

class UnbeamedStems : public NoteGlyphsTest {
protected:
    static TBeamGroupRecord single(int dir, int code, int start, int end)
    {
        TBeamGroupRecord r = makeGroup({{30, 30, 100, code}});
        r.dir(1) = static_cast<std::uint8_t>(dir);
        r.stemStart(1) = start;
        r.stemEnd(1) = end;
        return r;
    }
};

TEST_F(UnbeamedStems, FontSetUpStemAndFlag)
{
    TRecord_Canvas c;
    DrawStemAndFlag(c, single(1, 13, 80, 10), 1, false, Black, 1.0, 1.0);
    EXPECT_EQ(c.Lines(), (Lines{"ApplyFontSetting \"Orv6\" 43 1 $000000 0", "SetBrushStyle bsSolid", "SetBkMode 1",
                                "SetTextAlign 24", "SetFontColor $000000", "DrawLineWidth 126 80 126 12 $000000 2",
                                "TextOut 126 70 \"d\""}));
}

TEST_F(UnbeamedStems, FlagsByValueAndDirection)
{
    struct Case {
        int dir, code;
        Lines ops;
    } cases[] = {
        {1, 10, {"DrawLineWidth 126 80 126 12 $000000 2", "TextOut 126 70 \"d\""}},
        {3, 18, {"DrawLineWidth 126 80 126 12 $000000 2", "TextOut 126 70 \"d\""}},
        {1, 19, {"DrawLineWidth 126 80 126 12 $000000 2", "TextOut 126 78 \"e\""}},
        {1, 21, {"DrawLineWidth 126 80 126 12 $000000 2", "TextOut 126 78 \"e\""}},
        {1, 22, {"DrawLineWidth 126 80 126 12 $000000 2", "TextOut 126 78 \"g\""}},
        {1, 23, {"DrawLineWidth 126 80 126 12 $000000 2"}},   // no flag for a sixty-fourth
        {1, 8, {"DrawLineWidth 126 80 126 12 $000000 2"}},
        {2, 13, {"DrawLineWidth 101 80 101 12 $000000 2", "TextOut 100 28 \"i\""}},
        {4, 16, {"DrawLineWidth 101 80 101 12 $000000 2", "TextOut 100 32 \"j\""}},
        {2, 20, {"DrawLineWidth 101 80 101 12 $000000 2", "TextOut 100 32 \"k\""}},
        {2, 23, {"DrawLineWidth 101 80 101 12 $000000 2"}},
    };
    for (const Case& k : cases) {
        TRecord_Canvas c;
        DrawStemAndFlag(c, single(k.dir, k.code, 80, 10), 1, false, Black, 1.0, 1.0);
        EXPECT_EQ(drawn(c), k.ops) << "direction " << k.dir << " code " << k.code;
    }
}

TEST_F(UnbeamedStems, SmallNotesUseTheStaffZoomForOffsets)
{
    // View zoom 2, small staff 1.4: width round(4), stem at round(36.82),
    // flag at round(35.7) and end + round(84); the font at 0.7 of its size.
    TRecord_Canvas c;
    InitNoteFontMetrics(43, 115, 96, 2.0);
    DrawStemAndFlag(c, single(1, 13, 200, 50), 1, true, Blue, 2.0, 1.4);
    EXPECT_EQ(c.Lines(), (Lines{"ApplyFontSetting \"Orv6\" 86 1 $000000 0", "SetFontSize 60", "SetBrushStyle bsSolid",
                                "SetBkMode 1", "SetTextAlign 24", "SetFontColor $FF0000",
                                "DrawLineWidth 137 200 137 53 $FF0000 4", "TextOut 136 134 \"d\""}));
}

TEST_F(UnbeamedStems, TablatureStemsBelowAndAboveTheStrings)
{
    struct Case {
        int placement, code;
        bool single;
        Lines ops;
    } cases[] = {
        {1, 1, true, {}},   // whole: no stem
        {1, 3, true, {"DrawLineWidth 108 65 108 162 $000000 2", "DrawLineWidth 116 65 116 162 $000000 2"}},
        {9, 4, true, {"DrawLineWidth 108 65 108 162 $000000 2", "DrawLineWidth 116 65 116 162 $000000 2"}},
        {1, 8, true, {"DrawLineWidth 108 65 108 162 $000000 2"}},
        {1, 13, true, {"DrawLineWidth 108 65 108 162 $000000 2", "TextOut 107 178 \"i\""}},
        {1, 13, false, {"DrawLineWidth 108 65 108 162 $000000 2"}},
        {10, 19, true, {"DrawLineWidth 108 65 108 162 $000000 2", "TextOut 108 182 \"j\""}},
        {11, 19, false, {"DrawLineWidth 108 65 108 177 $000000 2"}},   // beamed: 15 longer, no flag
        {1, 22, true, {"DrawLineWidth 108 65 108 162 $000000 2", "TextOut 108 182 \"k\""}},
        {1, 22, false, {"DrawLineWidth 108 65 108 192 $000000 2"}},
        {1, 23, true, {"DrawLineWidth 108 65 108 162 $000000 2"}},
        {0, 3, true, {"DrawLineWidth 108 35 108 -40 $000000 2", "DrawLineWidth 116 35 116 -40 $000000 2"}},
        {0, 13, true, {"DrawLineWidth 108 35 108 -40 $000000 2", "TextOut 108 18 \"d\""}},
        {2, 19, true, {"DrawLineWidth 108 35 108 -40 $000000 2", "TextOut 108 26 \"e\""}},
        {0, 19, false, {"DrawLineWidth 108 35 108 -55 $000000 2"}},
        {0, 22, true, {"DrawLineWidth 108 35 108 -40 $000000 2", "TextOut 108 26 \"g\""}},
        {0, 22, false, {"DrawLineWidth 108 35 108 -70 $000000 2"}},
        {0, 1, true, {}},
    };
    for (const Case& k : cases) {
        TRecord_Canvas c;
        DrawTabStem(c, 100, 0, k.placement, 2, 6, k.code, k.single, 1.0, Black);
        EXPECT_EQ(drawn(c), k.ops) << "placement " << k.placement << " code " << k.code << " single " << k.single;
    }
}

TEST_F(UnbeamedStems, TablatureFlagsMeetTheirStemEnds)
{
    // The flag glyph's own stem end (58 or 66 above an up flag's origin, 16
    // or 20 above a down flag's) lies on the drawn stem end, as on staffs.
    struct Case {
        int placement, code, reach;
    } cases[] = {{0, 13, 58}, {0, 19, 66}, {0, 22, 66}, {1, 13, 16}, {1, 19, 20}, {1, 22, 20}};
    for (const Case& k : cases) {
        TRecord_Canvas c;
        DrawTabStem(c, 100, 300, k.placement, 1, 5, k.code, true, 1.0, Black);
        const Lines ops = drawn(c);
        ASSERT_EQ(ops.size(), 2u);
        const Seg stem = segOf(ops[0]);
        int fx = 0, fy = 0;
        char glyph[8];
        ASSERT_EQ(std::sscanf(ops[1].c_str(), "TextOut %d %d %7s", &fx, &fy, glyph), 3);
        EXPECT_EQ(fy - k.reach, stem.y2) << k.placement << " " << k.code;
        EXPECT_NEAR(fx, stem.x1, 1) << k.placement << " " << k.code;
    }
}

TEST_F(UnbeamedStems, EighthValuesOfEveryKindGetAFlagOnTablature)
{
    // Dotted sixteenths, eighth and sixteenth triplets and dotted
    // thirty-seconds standing alone keep their flag.
    for (int code : {16, 18, 20, 21}) {
        TRecord_Canvas c;
        DrawTabStem(c, 100, 0, 1, 0, 6, code, true, 1.0, Black);
        EXPECT_EQ(drawn(c).size(), 2u) << code;
    }
    // A dotted whole has no stem, a double-dotted half two.
    TRecord_Canvas whole, half;
    DrawTabStem(whole, 100, 0, 1, 0, 6, 0, true, 1.0, Black);
    DrawTabStem(half, 100, 0, 1, 0, 6, 2, true, 1.0, Black);
    EXPECT_TRUE(drawn(whole).empty());
    EXPECT_EQ(drawn(half).size(), 2u);
}

class LedgerLines : public NoteGlyphsTest {
protected:
    // Feeds the heads (step, head offset) of a column from top to bottom.
    void column(std::initializer_list<std::pair<int, int>> heads, int kind = 0, int stepOffset = 0)
    {
        m_above = EmptyLedgerRecord;
        m_below = EmptyLedgerRecord;
        std::vector<TNoteItem> items;
        for (const auto& [step, offset] : heads)
            items.push_back(noteItem(step, offset));
        for (std::size_t i = 0; i < items.size(); ++i)
            CollectLedgerExtent(m_above, m_below, items[i], i ? &items[i - 1] : nullptr, kind, stepOffset);
    }
    Lines draw(bool above, int kind = 0, double zoom = 1.0)
    {
        TRecord_Canvas c;
        DrawLedgerLines(c, 100, 0, above ? m_above : m_below, above, kind, zoom, Black);
        return drawn(c);
    }
    TLedgerRecord m_above{}, m_below{};
};

TEST_F(LedgerLines, AboveTheTrebleStaff)
{
    column({{40, 0}});   // A5: one line through the head, 20 above the top line
    EXPECT_EQ(draw(true), (Lines{"DrawLineWidth 94 -20 135 -20 $000000 2"}));
    column({{41, 0}});   // B5: the line under the head
    EXPECT_EQ(draw(true), (Lines{"DrawLineWidth 94 -20 135 -20 $000000 2"}));
    column({{42, 0}});   // C6: two lines
    EXPECT_EQ(draw(true), (Lines{"DrawLineWidth 94 -40 135 -40 $000000 2", "DrawLineWidth 94 -20 135 -20 $000000 2"}));
    column({{39, 0}, {34, 0}});   // inside the staff: nothing collected
    EXPECT_EQ(m_above, EmptyLedgerRecord);
    EXPECT_EQ(m_below, EmptyLedgerRecord);
}

TEST_F(LedgerLines, BelowTheTrebleStaff)
{
    column({{28, 0}});   // middle C
    EXPECT_EQ(draw(false), (Lines{"DrawLineWidth 94 100 135 100 $000000 2"}));
    column({{27, 0}});
    EXPECT_EQ(draw(false), (Lines{"DrawLineWidth 94 100 135 100 $000000 2"}));
    column({{31, 0}, {28, 0}, {26, 0}});   // a chord down to A3: its lowest head counts
    EXPECT_EQ(draw(false), (Lines{"DrawLineWidth 94 120 135 120 $000000 2", "DrawLineWidth 94 100 135 100 $000000 2"}));
}

TEST_F(LedgerLines, SecondsOutsideTheStaff)
{
    // Second at the outermost head: its lines widen for the head beside the stem.
    column({{41, 0}, {40, 27}});
    EXPECT_EQ(m_above[ledger::State], 2);
    EXPECT_EQ(draw(true), (Lines{"DrawLineWidth 94 -20 162 -20 $000000 2"}));
    column({{41, -27}, {40, 0}});
    EXPECT_EQ(draw(true), (Lines{"DrawLineWidth 67 -20 135 -20 $000000 2"}));
    // Second away from the outermost head (state 3): the line at the
    // second is wide, the outer line keeps the plain width.
    column({{43, 0}, {41, 0}, {40, 27}});
    EXPECT_EQ(m_above[ledger::State], 3);
    EXPECT_EQ(draw(true), (Lines{"DrawLineWidth 94 -20 162 -20 $000000 2", "DrawLineWidth 94 -40 135 -40 $000000 2"}));
    // Below: C4 and B3 as a second.
    column({{28, 0}, {27, 27}});
    EXPECT_EQ(draw(false), (Lines{"DrawLineWidth 94 100 162 100 $000000 2"}));
    // A3 and G3 as a second, then E3: wide lines near the second, plain beyond.
    column({{26, 0}, {25, 27}, {23, 0}});
    EXPECT_EQ(m_below[ledger::State], 2);
    EXPECT_EQ(draw(false), (Lines{"DrawLineWidth 94 120 162 120 $000000 2", "DrawLineWidth 94 100 162 100 $000000 2",
                                  "DrawLineWidth 94 140 135 140 $000000 2"}));
}

TEST_F(LedgerLines, AccordionHeadsWidenBothSides)
{
    column({{42, 27}, {41, -27}}, 12);
    EXPECT_EQ(draw(true, 12), (Lines{"DrawLineWidth 67 -40 162 -40 $000000 2", "DrawLineWidth 67 -20 162 -20 $000000 2"}));
    column({{27, -27}, {25, 27}}, 12);
    EXPECT_EQ(m_below[ledger::Steps], 25);
    EXPECT_EQ(draw(false, 12), (Lines{"DrawLineWidth 67 120 162 120 $000000 2", "DrawLineWidth 67 100 162 100 $000000 2"}));
}

TEST_F(LedgerLines, OtherStaffKindsOffsetsAndZoom)
{
    column({{28, 0}}, 2);   // first upper ledger step of a staff of reference 270
    EXPECT_EQ(draw(true, 2), (Lines{"DrawLineWidth 94 -20 135 -20 $000000 2"}));
    column({{34, 0}}, 6);
    EXPECT_EQ(draw(true, 6, 1.0), (Lines{"DrawLineWidth 94 -20 135 -20 $000000 2"}));
    column({{20, 0}}, 7);
    EXPECT_EQ(draw(false, 7), (Lines{"DrawLineWidth 94 100 135 100 $000000 2"}));
    column({{33, 0}}, 0, 7);   // the staff's step offset lifts A4 an octave
    EXPECT_EQ(m_above[ledger::Steps], 40);
    // Page zoom: x - round(1.92), x + trunc(11.2), y round(-3.2) + trunc(-3.2); width at least 1.
    column({{40, 0}});
    EXPECT_EQ(draw(true, 0, 0.32), (Lines{"DrawLineWidth 98 -6 111 -6 $000000 1"}));
    // A record whose steps overflow the line count raises instead of wrapping.
    m_below = EmptyLedgerRecord;
    m_below[ledger::State] = 1;
    m_below[ledger::Steps] = std::numeric_limits<std::int32_t>::min();
    EXPECT_THROW((void)draw(false), zor::ZorError);
}

TEST_F(BeamDrawing, EveryStaffKindMeetsItsHeadsAndLedgerSteps)
{
    // On every staff kind the stems of a beamed group begin 2 units from the
    // centres of the heads (Y0 - 10 step - 10 below the staff origin), the
    // beam stays clear of the heads without leaving them far behind, and a note on the first ledger step
    // above or below has its ledger line through its centre.
    for (int kind = 0; kind < 16; ++kind) {
        const int y0 = StaffReference(kind), m = MiddleLineStep(kind);
        for (int dir : {1, 2}) {
            const int s = dir == 1 ? m - 3 : m + 3;
            TBeamGroupRecord r = makeGroup({{s, s, 100, 13}, {s, s, 160, 13}});
            r.connection(1) = 1;
            r.connection(2) = 5;
            AnalyseBeamGroup(r, kind, 9, 0, false, nullptr);
            ASSERT_EQ(r.StemDir, kind == 12 && dir == 2 ? 2 : dir) << kind;
            TRecord_Canvas c;
            DrawBeamsAndStems(c, 1000, r, kind, 1.0, Black, false, false, 5);
            const int centre = 1000 + y0 - 10 * s - 10;
            EXPECT_EQ(r.stemStart(1), dir == 1 ? centre - 2 : centre + 2) << "kind " << kind << " dir " << dir;
            const int beamToHead = dir == 1 ? centre - r.stemEnd(1) : r.stemEnd(1) - centre;
            EXPECT_GE(beamToHead, 40) << "kind " << kind << " dir " << dir;
            if (kind != 8) {   // drum beams keep their height above or below the staff
                EXPECT_LE(beamToHead, 80) << "kind " << kind << " dir " << dir;
            }
        }
        if (kind == 11)
            continue;   // tablature: no ledger lines
        TLedgerRecord above = EmptyLedgerRecord, below = EmptyLedgerRecord;
        // The first ledger steps lie 6 steps above and below the middle line.
        CollectLedgerExtent(above, below, noteItem(m + 6), nullptr, kind, 0);
        CollectLedgerExtent(above, below, noteItem(m - 6), nullptr, kind, 0);
        TRecord_Canvas c;
        DrawLedgerLines(c, 0, 0, above, true, kind, 1.0, Black);
        DrawLedgerLines(c, 0, 0, below, false, kind, 1.0, Black);
        const Lines ops = drawn(c);
        ASSERT_EQ(ops.size(), 2u) << kind;
        EXPECT_EQ(segOf(ops[0]).y1, y0 - 10 * (m + 6 + 1)) << kind;
        EXPECT_EQ(segOf(ops[1]).y1, y0 - 10 * (m - 6 + 1)) << kind;
    }
}

} // namespace test_beam_glyphs_draw
} // namespace
