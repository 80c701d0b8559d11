// Tuplet brackets fitted to their notes, level and slanted, and brackets at
// the beam, as recorded operations.

#include <string>
#include <vector>

#include "render/u_MarkGlyphs.h"
#include "tests/render/beam_glyphs_fixture.h"

namespace {
namespace test_mark_glyphs_tuplets {

using namespace beamtest;

namespace {

using V = std::vector<std::string>;

// One column of a group: x, kind, stem direction, stem start and end.
struct Col {
    int x;
    std::uint8_t kind;
    int dir;
    int start;
    int end;
};

TBeamGroupRecord group(std::initializer_list<Col> cols)
{
    TBeamGroupRecord r = EmptyBeamGroupRecord;
    int p = 0;
    for (const Col& c : cols) {
        ++p;
        r.x(p) = c.x;
        r.kind(p) = c.kind;
        r.dir(p) = static_cast<std::uint8_t>(c.dir);
        r.stemStart(p) = c.start;
        r.stemEnd(p) = c.end;
    }
    r.NoteCount = static_cast<std::uint8_t>(p);
    return r;
}

std::string seg(int x1, int y1, int x2, int y2)
{
    return "DrawLineWidth " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
           std::to_string(y2) + " $000000 2";
}

class Tuplets : public NoteGlyphsTest {
protected:
    TRecord_Canvas rec;

    // The bracket of columns 1 to the last over a staff from 0 to 80 at
    // zoom 1: its lines and its number.
    V bracket(const TBeamGroupRecord& r, bool flip = false, int staffKind = 0)
    {
        rec.Clear();
        DrawTupletBracket(rec, 0, 80, r, 1, r.NoteCount, flip, staffKind, 1.0, "Times New Roman", 0);
        return ops(rec, {"DrawLineWidth", "TextOut"});
    }
    V atBeam(const TBeamGroupRecord& r, int yLine, int dir, int beams, bool withBracket, double z = 1.0)
    {
        rec.Clear();
        DrawTupletAtBeam(rec, yLine, r, 1, r.NoteCount, dir, beams, z, withBracket, "Times New Roman", 0);
        return ops(rec, {"DrawLineWidth", "TextOut", "SetBrushStyle"});
    }
};

const std::uint8_t N = bgk::Note;
const std::uint8_t Rest = bgk::Rest;

} // namespace

TEST_F(Tuplets, FaceAndLineWidth)
{
    bracket(group({{100, N, 1, 80, 20}, {160, N, 1, 80, 25}, {220, N, 1, 80, 30}}));
    EXPECT_EQ(ops(rec, {"SetFont", "SetTextAlign", "SetBkMode"}),
              (V{"SetFont \"Times New Roman\" 28 $000000 2", "SetTextAlign 30", "SetBkMode 1"}));
}

TEST_F(Tuplets, LevelOverNotesInsideTheStaff)
{
    // Stems up ending at 20, 25, 30: bracket heights 0, 5, 10 lie under
    // the line 20 over the staff, which the bracket keeps; hooks 10 down
    // from it, the halves leaving 40 for the number.
    EXPECT_EQ(bracket(group({{100, N, 1, 80, 20}, {160, N, 1, 80, 25}, {220, N, 1, 80, 30}})),
              (V{seg(127, -20, 127, -10), seg(247, -20, 247, -10), seg(127, -20, 167, -20), seg(207, -20, 247, -20),
                 text(190, -8, "3")}));
    // Stems down under the staff: the lowest of the notes, 3 lower, hooks
    // up; the right end at the last stem.
    EXPECT_EQ(bracket(group({{100, N, 2, 40, 110}, {160, N, 2, 40, 130}, {220, N, 2, 40, 120}})),
              (V{seg(100, 153, 100, 143), seg(220, 153, 220, 143), seg(100, 153, 140, 153), seg(180, 153, 220, 153),
                 text(163, 165, "3")}));
}

TEST_F(Tuplets, SlantedAlongOuterNotes)
{
    // Up: heights -120, -100, -80; the ends brought within a hook of each
    // other (-120, -110), the halves rising with them.
    EXPECT_EQ(bracket(group({{100, N, 1, 80, -100}, {160, N, 1, 80, -80}, {220, N, 1, 80, -60}})),
              (V{seg(127, -120, 127, -110), seg(247, -110, 247, -100), seg(127, -120, 167, -117),
                 seg(207, -113, 247, -110), text(190, -103, "3")}));
    // Down: heights 130, 135, 140, both ends a hook lower, the hooks
    // rising back to the heights toward the notes.
    EXPECT_EQ(bracket(group({{100, N, 2, 40, 110}, {160, N, 2, 40, 115}, {220, N, 2, 40, 120}})),
              (V{seg(100, 140, 100, 130), seg(220, 150, 220, 140), seg(100, 140, 140, 143), seg(180, 147, 220, 150),
                 text(163, 157, "3")}));
}

TEST_F(Tuplets, TwoColumnsSlantUnlessARestIsUnderTheBeamOrOnADrumStaff)
{
    const TBeamGroupRecord two = group({{100, N, 1, 80, 20}, {160, N, 1, 80, 40}});
    EXPECT_EQ(bracket(two), (V{seg(127, 0, 127, 10), seg(187, 10, 187, 20), seg(127, 0, 137, 2), seg(177, 8, 187, 10),
                               text(160, 17, "3")}));
    const V level{seg(127, -20, 127, -10), seg(187, -20, 187, -10), seg(127, -20, 137, -20), seg(177, -20, 187, -20),
                  text(160, -8, "3")};
    TBeamGroupRecord covered = two;
    covered.RestInBeam = 1;
    EXPECT_EQ(bracket(covered), level);
    EXPECT_EQ(bracket(two, false, 8), level);
}

TEST_F(Tuplets, RestsAndFlippedGroups)
{
    // A leading rest: the direction from the first note, the left end at
    // the rest's x, the rest's place kept at the line over the staff.
    EXPECT_EQ(bracket(group({{100, Rest, 0, 0, 0}, {160, N, 1, 80, -100}, {220, N, 1, 80, -80}})),
              (V{seg(100, -120, 100, -110), seg(247, -120, 247, -110), seg(100, -120, 153, -120),
                 seg(194, -120, 247, -120), text(176, -108, "3")}));
    // Stem-up notes with the bracket flipped under them: from the heads.
    EXPECT_EQ(bracket(group({{100, N, 1, 80, 20}, {160, N, 1, 75, 15}, {220, N, 1, 70, 10}}), true),
              (V{seg(100, 120, 100, 110), seg(247, 110, 247, 100), seg(100, 120, 153, 116), seg(194, 114, 247, 110),
                 text(176, 127, "3")}));
    // No note at all: level under the staff.
    EXPECT_EQ(bracket(group({{100, Rest, 0, 0, 0}, {160, Rest, 0, 0, 0}, {220, Rest, 0, 0, 0}})),
              (V{seg(100, 103, 100, 93), seg(247, 103, 247, 93), seg(100, 103, 153, 103), seg(194, 103, 247, 103),
                 text(176, 115, "3")}));
}

TEST_F(Tuplets, CoveredRestsKeepNoInnerHeight)
{
    // Inner column a rest under the beam (kind 6) far out: ignored for the
    // extreme, so the level line stays at the staff line.
    EXPECT_EQ(bracket(group({{100, N, 1, 80, 20}, {160, bgk::RestInBeam, 1, 80, -200}, {220, N, 1, 80, 20}})),
              (V{seg(127, -20, 127, -10), seg(247, -20, 247, -10), seg(127, -20, 167, -20), seg(207, -20, 247, -20),
                 text(190, -8, "3")}));
    // ... but an inner note that far out raises it.
    EXPECT_EQ(bracket(group({{100, N, 1, 80, 20}, {160, N, 1, 80, -200}, {220, N, 1, 80, 20}})),
              (V{seg(127, -220, 127, -210), seg(247, -220, 247, -210), seg(127, -220, 167, -220),
                 seg(207, -220, 247, -220), text(190, -208, "3")}));
}

TEST_F(Tuplets, AtTheBeam)
{
    const TBeamGroupRecord r = group({{100, N, 1, 80, 20}, {160, N, 1, 80, 20}, {220, N, 1, 80, 20}});
    // Up: the line 49 over the beam, hooks 10 long down toward the beam,
    // the number 3 lower with a bracket.
    EXPECT_EQ(atBeam(r, 20, 1, 1, true), (V{seg(119, -29, 119, -19), seg(242, -19, 242, -29), seg(119, -29, 160, -29),
                                            seg(201, -29, 242, -29), "SetBrushStyle bsSolid", text(180, -25, "3")}));
    EXPECT_EQ(atBeam(r, 20, 1, 1, false), (V{"SetBrushStyle bsSolid", text(180, -28, "3")}));
    // Down, two beams: 25 per beam and 29 under the beam line.
    EXPECT_EQ(atBeam(r, 120, 2, 2, true), (V{seg(109, 211, 109, 199), seg(229, 199, 229, 211), seg(109, 211, 149, 211),
                                             seg(189, 211, 229, 211), "SetBrushStyle bsSolid", text(169, 220, "3")}));
    // Zoom 0.5: trunc(27), trunc(4.5), trunc(10.5).
    EXPECT_EQ(atBeam(r, 120, 4, 1, false, 0.5), (V{"SetBrushStyle bsSolid", text(164, 157, "3")}));
}

TEST_F(Tuplets, SmallRoutines)
{
    EXPECT_EQ(MinOf3(3, -2, 7), -2);
    EXPECT_EQ(MaxOf3(3, -2, 7), 7);
    EXPECT_EQ(MaxOf3(9, 9, 1), 9);
    int m = 10;
    TupletBracketExtreme(m, 12, true);
    EXPECT_EQ(m, 10);
    TupletBracketExtreme(m, 4, true);
    EXPECT_EQ(m, 4);
    TupletBracketExtreme(m, 2, false);
    EXPECT_EQ(m, 4);
    TupletBracketExtreme(m, 9, false);
    EXPECT_EQ(m, 9);
    const TBeamGroupRecord r = group({{100, N, 2, 0, 0}, {160, Rest, 1, 0, 0}});
    EXPECT_EQ(TupletBracketStart(r, 1, true, 2.0), 100);   // its stem is down
    EXPECT_EQ(TupletBracketStart(r, 2, true, 2.0), 160);   // a rest
    EXPECT_EQ(TupletBracketEnd(r, 1, false, 2.0), 100);
    EXPECT_EQ(TupletBracketEnd(r, 1, true, 2.0), 154);
    EXPECT_EQ(TupletBracketEnd(r, 2, false, 2.0), 214);
}

} // namespace test_mark_glyphs_tuplets
} // namespace
