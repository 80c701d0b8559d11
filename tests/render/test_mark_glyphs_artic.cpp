// Articulations above and below the notes, on the head and the stem side,
// and stem tremolos, as recorded operations.

#include <string>
#include <vector>

#include "render/u_MarkGlyphs.h"
#include "tests/render/beam_glyphs_fixture.h"

namespace {
namespace test_mark_glyphs_artic {

using namespace beamtest;

namespace {

using V = std::vector<std::string>;

// One note or chord at x 200 of a treble staff at origin 100 (top line at
// 100, bottom line at 180; step s has its head baseline at 490 - 10 s).
TBeamGroupRecord column(int high, int low, int dir, int stemEnd, int code = nvn::Quarter)
{
    TBeamGroupRecord r = makeGroup({{high, low, 200, code}});
    r.dir(1) = static_cast<std::uint8_t>(dir);
    r.stemEnd(1) = stemEnd;
    return r;
}

class Articulations : public NoteGlyphsTest {
protected:
    TRecord_Canvas rec;

    // The glyph side handed to the font mapping and the glyph drawn.
    V glyph(const TBeamGroupRecord& r, bool stemSide, int code, double z = 1.0, bool small = false)
    {
        rec.Clear();
        DrawArticulation(rec, 100, r, 1, stemSide, code, 0, 0x000000, z, small);
        return ops(rec, {"SetGlyphSide", "TextOut", "Polygon"});
    }
};

} // namespace

TEST_F(Articulations, SetUpInTheNotesFaceAndColour)
{
    DrawArticulation(rec, 100, column(34, 34, 1, 20), 1, false, 1, 0, 0xFF0000, 1.0, false);
    EXPECT_EQ(rec.Lines(), (V{"ApplyFontSetting \"Orv6 Noten\" 43 1 $000000 0", "SetFontColor $FF0000",
                              "SetBkMode 1", "SetTextAlign 24", "SetPen 0 psSolid $FF0000", "SetGlyphSide 1",
                              text(202, 208, "E")}));
    // Cue size: the face at 0.7 of its size.
    rec.Clear();
    DrawArticulation(rec, 100, column(34, 34, 1, 20), 1, false, 1, 0, 0, 1.0, true);
    EXPECT_EQ(ops(rec, {"SetFontSize"}), V{"SetFontSize 30"});
}

TEST_F(Articulations, HeadSideOfStemUpNotesHangsBelow)
{
    // xa = 200 + 2. Inside the staff (lowest step above 30) the wide glyphs
    // hang at a fixed height under the staff, the narrow ones ("G", "K")
    // follow the head: 19 units under a head on a line, 29 in a space.
    struct Case {
        int low;
        int code;
        V expected;
    } cases[] = {
        {34, 1, {"SetGlyphSide 1", text(202, 208, "E")}},
        {34, 8, {"SetGlyphSide 1", text(202, 218, "L")}},   // tall: 10 further down
        {33, 3, {"SetGlyphSide 1", text(202, 179, "G")}},   // odd step: baseline 160 + 19
        {34, 3, {"SetGlyphSide 1", text(202, 179, "G")}},   // even step: baseline 150 + 29
        {35, 7, {"SetGlyphSide 1", text(202, 159, "K")}},
        // At the bottom line and lower the glyphs follow the head.
        {30, 3, {"SetGlyphSide 1", text(202, 210, "G")}},   // baseline 190 + 20
        {30, 2, {"SetGlyphSide 1", text(202, 216, "F")}},   // + 26
        {28, 8, {"SetGlyphSide 1", text(202, 246, "L")}},   // 210 + 10 + 26
        {25, 17, {"SetGlyphSide 1", text(202, 276, "U")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyph(column(40, c.low, 1, 0), false, c.code), c.expected) << c.low << " " << c.code;
}

TEST_F(Articulations, HeadSideOfStemDownNotesStandsAbove)
{
    struct Case {
        int high;
        int code;
        V expected;
    } cases[] = {
        {35, 3, {"SetGlyphSide 0", text(202, 118, "G")}},   // odd: baseline 140 - 22
        {36, 3, {"SetGlyphSide 0", text(202, 98, "G")}},    // even: baseline 130 - 32
        {35, 1, {"SetGlyphSide 0", text(202, 90, "E")}},    // wide: over the staff
        {36, 8, {"SetGlyphSide 0", text(202, 90, "L")}},    // no extra height above
        // From a step under the first upper ledger the glyphs follow the head.
        {37, 7, {"SetGlyphSide 0", text(202, 98, "K")}},    // baseline 120 - 22
        {40, 1, {"SetGlyphSide 0", text(202, 62, "E")}},    // baseline 90 - 28
        {44, 16, {"SetGlyphSide 0", text(202, 22, "T")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyph(column(c.high, 28, 2, 0), false, c.code), c.expected) << c.high << " " << c.code;
}

TEST_F(Articulations, StemSide)
{
    // Stem up: over the stem end when it rises above the staff's top (plus
    // 8), else over the staff; stem down: under the stem end when it
    // reaches under the staff, else under the staff, tall glyphs 10 lower.
    EXPECT_EQ(glyph(column(34, 34, 1, 20), true, 1), (V{"SetGlyphSide 0", text(202, 10, "E")}));
    EXPECT_EQ(glyph(column(34, 34, 1, 107), true, 1), (V{"SetGlyphSide 0", text(202, 97, "E")}));
    EXPECT_EQ(glyph(column(34, 34, 1, 108), true, 1), (V{"SetGlyphSide 0", text(202, 90, "E")}));
    EXPECT_EQ(glyph(column(30, 30, 2, 200), true, 8), (V{"SetGlyphSide 1", text(202, 240, "L")}));
    EXPECT_EQ(glyph(column(30, 30, 2, 200), true, 3), (V{"SetGlyphSide 1", text(202, 230, "G")}));
    EXPECT_EQ(glyph(column(36, 36, 4, 180), true, 1), (V{"SetGlyphSide 1", text(202, 208, "E")}));
    EXPECT_EQ(glyph(column(36, 36, 4, 180), true, 12), (V{"SetGlyphSide 1", text(202, 218, "P")}));
    // Direction 3 is up, 4 down, like 1 and 2.
    EXPECT_EQ(glyph(column(34, 34, 3, 20), true, 1), (V{"SetGlyphSide 0", text(202, 10, "E")}));
}

TEST_F(Articulations, DisplacedHeadsMoveTheGlyph)
{
    TBeamGroupRecord up = column(34, 32, 1, 0);
    up.lowDisplaced(1) = 1;
    EXPECT_EQ(glyph(up, false, 1), (V{"SetGlyphSide 1", text(228, 208, "E")}));
    // Only the head on the glyph's side counts.
    EXPECT_EQ(glyph(up, true, 1), (V{"SetGlyphSide 0", text(202, -10, "E")}));
    TBeamGroupRecord down = column(36, 34, 2, 0);
    down.highDisplaced(1) = 1;
    EXPECT_EQ(glyph(down, false, 1), (V{"SetGlyphSide 0", text(176, 90, "E")}));
}

TEST_F(Articulations, ZoomAndCueSize)
{
    // z 2: xa = 404 from x 400; the head of step 28 at 100 + round(110 x
    // 2) = 320; tall extra trunc(20); + trunc(52).
    TBeamGroupRecord r = column(28, 28, 1, 0);
    r.x(1) = 400;
    EXPECT_EQ(glyph(r, false, 8, 2.0), (V{"SetGlyphSide 1", text(404, 392, "L")}));
    // Cue: zs = 0.7 for the offsets (round(77), trunc(7), trunc(18.2)), z
    // for xa.
    EXPECT_EQ(glyph(column(28, 28, 1, 0), false, 8, 1.0, true), (V{"SetGlyphSide 1", text(202, 202, "L")}));
    // Inside the staff under a stem-up cue note: trunc(75.6) under the staff.
    EXPECT_EQ(glyph(column(34, 34, 1, 0), false, 1, 1.0, true), (V{"SetGlyphSide 1", text(202, 175, "E")}));
}

TEST_F(Articulations, TremoloSignOnTheStem)
{
    struct Case {
        int dir, value, shortest, stemEnd;
        V expected;
    } cases[] = {
        {1, nvn::Quarter, nvn::Quarter, 20, {text(211, 58, "W")}},        // value under 9: 9.02 right, 38 down
        {1, nvn::Eighth, nvn::Eighth, 20, {text(212, 64, "W")}},          // 10.33 right, 44 down
        {1, nvn::Sixteenth, nvn::Sixteenth, 20, {text(212, 82, "W")}},    // group of sixteenths: 18 more
        {1, nvn::Half, nvn::ThirtySecond, 20, {text(211, 76, "W")}},
        {2, nvn::Quarter, nvn::Quarter, 200, {text(185, 190, "W")}},      // 17.1 left, 10 up
        {2, nvn::Eighth, nvn::Eighth, 200, {text(185, 180, "W")}},        // 20 up
        {4, nvn::Sixteenth, nvn::Sixteenth, 200, {text(185, 166, "W")}},  // 14 more
    };
    for (const Case& c : cases) {
        TBeamGroupRecord r = column(34, 34, c.dir, c.stemEnd, c.value);
        r.ShortestCode = c.shortest;
        EXPECT_EQ(glyph(r, false, 22, 1.0), c.expected) << c.dir << " " << c.value;
    }
}

TEST_F(Articulations, TremoloBarsAcrossTheStem)
{
    // Bars 24 wide from bx, each rising 9 to the right and 6 thick at its
    // left end, 12 apart.
    auto bars = [](int bx, int b, int d, int n) {
        V out;
        for (int i = 0; i < n; ++i) {
            const int y = b + i * d;
            out.push_back("Polygon " + std::to_string(bx) + "," + std::to_string(y) + " " + std::to_string(bx + 24) +
                          "," + std::to_string(y - 9) + " " + std::to_string(bx + 24) + "," + std::to_string(y - 3) +
                          " " + std::to_string(bx) + "," + std::to_string(y + 6));
        }
        return out;
    };
    struct Case {
        int dir, code, shortest, stemEnd;
        V expected;
    } cases[] = {
        // Stem up: bx = 202 + 12; first bar 24, 18 or 16 under the stem end.
        {1, 18, nvn::Quarter, 20, bars(214, 44, 12, 1)},
        {1, 19, nvn::Quarter, 20, bars(214, 44, 12, 2)},
        {1, 20, nvn::Quarter, 20, bars(214, 38, 12, 3)},
        {1, 21, nvn::Quarter, 20, bars(214, 36, 12, 4)},
        {1, 21, nvn::Eighth, 20, bars(214, 38, 12, 4)},       // 2 further down in eighth groups
        {1, 21, nvn::DottedEighth, 20, bars(214, 38, 12, 4)},
        {1, 18, nvn::Sixteenth, 20, bars(214, 58, 12, 1)},    // 14 in sixteenth groups
        // Stem down: bx = 202 - 15; bars climb from the stem end.
        {2, 18, nvn::Quarter, 200, bars(187, 184, -12, 1)},
        {2, 19, nvn::Eighth, 200, bars(187, 178, -12, 2)},
        {2, 18, nvn::ThirtySecond, 200, bars(187, 166, -12, 1)},
        {2, 20, nvn::Quarter, 200, bars(187, 190, -12, 3)},
        {2, 21, nvn::Sixteenth, 200, bars(187, 190, -12, 4)},   // 10 above the end whatever the value
    };
    for (const Case& c : cases) {
        TBeamGroupRecord r = column(34, 34, c.dir, c.stemEnd);
        r.ShortestCode = c.shortest;
        EXPECT_EQ(glyph(r, false, c.code), c.expected) << c.dir << " " << c.code << " " << c.shortest;
    }
    // Filled in the colour.
    rec.Clear();
    DrawArticulation(rec, 100, column(34, 34, 1, 20), 1, false, 18, 0, 0xFF0000, 1.0, false);
    EXPECT_EQ(ops(rec, {"SetBrush"}), V{"SetBrush bsSolid $FF0000"});
}

TEST_F(Articulations, NothingForCodeZeroOrAPositionOutside)
{
    const TBeamGroupRecord r = column(34, 34, 1, 20);
    DrawArticulation(rec, 100, r, 1, false, 0, 0, 0, 1.0, false);
    DrawArticulation(rec, 100, r, 0, false, 1, 0, 0, 1.0, false);
    DrawArticulation(rec, 100, r, 17, false, 1, 0, 0, 1.0, false);
    EXPECT_TRUE(rec.Lines().empty());
}

TEST_F(Articulations, OtherStaffKindsUseTheirReference)
{
    // Kind 2 (reference 270, first lower ledger step 16): the head of step
    // 16 at 100 + 110, the glyph 26 under it.
    rec.Clear();
    DrawArticulation(rec, 100, column(16, 16, 1, 0), 1, false, 1, 2, 0, 1.0, false);
    EXPECT_EQ(ops(rec, {"TextOut"}), V{text(202, 236, "E")});
    // Step 19 lies inside that staff: under the staff.
    rec.Clear();
    DrawArticulation(rec, 100, column(19, 19, 1, 0), 1, false, 1, 2, 0, 1.0, false);
    EXPECT_EQ(ops(rec, {"TextOut"}), V{text(202, 208, "E")});
}

} // namespace test_mark_glyphs_artic
} // namespace
