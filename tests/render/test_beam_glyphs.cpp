// Stem directions, stem ends, the analysis of beamed groups and their beam
// connection codes.

#include <gtest/gtest.h>

#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_PrintSection.h"
#include "tests/render/beam_glyphs_fixture.h"

namespace {
namespace test_beam_glyphs {

using namespace beamtest;

// Codes 1 and 3 point up, 2 and 4 down; a flip turns 2 into 3 and 1 into 4. Unflipped, the note
// farther from the middle line decides. On kind 0 that line is step 34, so 40/30 goes down, while
// 38/30 lies 4 away on both sides and goes up. A lone note on the line goes down, as step 22 does
// on kind 2.
TEST(StemDirection, SingleVoiceByPitchOnEveryMiddleLine)
{
    struct Case {
        int kind, high, low;
        bool flip;
        int dir;
    } cases[] = {
        {0, 36, 34, false, 2},  {0, 33, 30, false, 1}, {0, 40, 30, false, 2},  // 4 below, 6 above
        {0, 38, 30, false, 1},                                                  // equal distances: up
        {0, 36, 28, false, 1},  {3, 34, 34, false, 2}, {11, 33, 33, false, 1},
        {2, 22, 22, false, 2},  {5, 21, 15, false, 1}, {10, 24, 21, false, 2},
        {6, 28, 27, false, 1},  {6, 30, 27, false, 2}, {7, 26, 26, false, 2},  {7, 25, 20, false, 1},
        {0, 36, 34, true, 3},   {0, 33, 30, true, 4},
        // Accordion staffs go by the lowest note alone.
        {12, 45, 33, false, 1}, {12, 34, 34, false, 2}, {12, 45, 33, true, 4},
    };
    // Layer 9 is a single voice, so pitch decides here; a layer from 0 to 7 would fix the
    // direction by itself.
    for (const Case& c : cases)
        EXPECT_EQ(StemDirection(c.high, c.low, c.flip, 9, 0, c.kind), c.dir)
            << "kind " << c.kind << " steps " << c.high << "/" << c.low << " flip " << c.flip;
}

TEST(StemDirection, VoicesOfBothStaffHalvesIgnorePitchAndFlip)
{
    // Upper half: layers 0 and 2 up, 1 and 3 down; lower half from 4.
    const int expected[8] = {1, 2, 1, 2, 1, 2, 1, 2};
    for (int layer = 0; layer < 8; ++layer) {
        const int firstLayer = layer < 4 ? 0 : 4;
        // By pitch, step 50 would go down and step 10 up, so for any layer one of these two calls
        // contradicts the pitch. The second also asks for a flip, yet the code must stay 1 or 2
        // and not become 3 or 4.
        EXPECT_EQ(StemDirection(50, 50, false, layer, firstLayer, 1), expected[layer]) << layer;
        EXPECT_EQ(StemDirection(10, 10, true, layer, firstLayer, 1), expected[layer]) << layer;
    }
    // Single voices 9-11 and 13-15 go by pitch.
    for (int layer : {9, 10, 11, 13, 14, 15}) {
        EXPECT_EQ(StemDirection(50, 50, false, layer, 0, 0), 2) << layer;
        EXPECT_EQ(StemDirection(10, 10, false, layer, 0, 0), 1) << layer;
    }
}

TEST(StaffGeometry, ReferenceAndMiddleLineOfEveryKind)
{
    for (int kind = 0; kind < 16; ++kind) {
        // A step is 10 units and y grows downward, so the middle line lies at the reference less
        // 20 less ten times its step: for kind 2, 270 - 20 - 220 = 30. A change to one of the two
        // functions needs the matching change in the other.
        const int r = StaffReference(kind), m = MiddleLineStep(kind);
        // The middle line lies 30 units below the staff origin on every kind.
        EXPECT_EQ(r - 20 - 10 * m, 30) << kind;
    }
    // The loop above would still pass if a reference rose by 10 and its middle step by 1, so these
    // values pin the absolute positions.
    EXPECT_EQ(StaffReference(2), 270);
    EXPECT_EQ(StaffReference(6), 330);
    EXPECT_EQ(StaffReference(7), 310);
    EXPECT_EQ(StaffReference(12), 390);
}

TEST(SetStemEnds, UpAndDownWithDisplacedHeadsAndClamps)
{
    // First row: the lowest head gives 370 - 10 x 30 = 70 and the stem starts 7 below that, at
    // 1077. The end comes from the highest head: 50 + 8 - 70 = -12, so 988. Down stems swap the
    // heads and start 12 below instead: for 36/35 the start is 10 + 12 = 22 and the end 20 + 8 +
    // 70 = 98.
    struct Case {
        int high, low, dir, hiDisp, loDisp, length;
        double zoom;
        // The expected end includes the clamp. At step 20 an up stem would stop at 170 + 8 - 70 =
        // 108 below y and is lengthened to 50; at step 50 a down stem would stop at -130 + 8 + 70
        // = -52 and is lengthened to 30.
        int y, start, end;
    } cases[] = {
        {32, 30, 1, 0, 0, 70, 1.0, 1000, 1077, 988},
        {32, 30, 3, 0, 1, 70, 1.0, 1000, 1083, 988},   // lowest head displaced: start 6 lower
        {20, 20, 1, 0, 0, 70, 1.0, 1000, 1177, 1050},  // low note: the stem reaches y + 50
        {32, 30, 1, 0, 0, 60, 1.0, 1000, 1077, 998},   // short stems
        {36, 35, 2, 0, 0, 70, 1.0, 1000, 1022, 1098},
        {36, 35, 4, 1, 0, 70, 1.0, 1000, 1016, 1098},  // highest head displaced: start 6 higher
        {50, 50, 2, 0, 0, 70, 1.0, 1000, 882, 1030},   // high note: the stem reaches y + 30
        {33, 33, 1, 0, 1, 70, 0.32, 100, 117, 93},     // trunc(-7.04) is -7; round(1.92) is 2
        {36, 36, 2, 1, 0, 70, 0.75, 0, 12, 66},        // round(4.5) is 4, trunc(16.5) is 16
    };
    for (const Case& c : cases) {
        TBeamGroupRecord r = makeGroup({{c.high, c.low, 0, 13}});
        // The direction and the displaced heads are read from the record, so they have to be set
        // before the stem ends are computed.
        r.dir(1) = static_cast<std::uint8_t>(c.dir);
        r.highDisplaced(1) = static_cast<std::uint8_t>(c.hiDisp);
        r.lowDisplaced(1) = static_cast<std::uint8_t>(c.loDisp);
        // 370 is the reference of kind 0, 390, less 20. The displacement is rounded apart from the
        // rest and ties go to the even number: at zoom 0.75, 16.5 is cut to 16 and 4.5 becomes 4,
        // which gives 12. Rounding 4.5 up would give 11.
        SetStemEnds(r, 1, c.y, 370, c.zoom, c.length);
        EXPECT_EQ(r.stemStart(1), c.start) << c.high << "/" << c.low << " dir " << c.dir << " zoom " << c.zoom;
        EXPECT_EQ(r.stemEnd(1), c.end) << c.high << "/" << c.low << " dir " << c.dir << " zoom " << c.zoom;
    }
}

TEST(BeamGroupRecord, PositionsOutsideOneToSixteenRaise)
{
    TBeamGroupRecord r;
    EXPECT_THROW((void)r.x(0), zor::ZorError);
    EXPECT_THROW((void)r.x(17), zor::ZorError);
    // Positions count from one while the arrays count from zero, so the last valid position, 16,
    // is slot 15.
    r.x(16) = 5;
    EXPECT_EQ(r.X[15], 5);
}

TEST(StrictRuns, RisingAndFallingRejectEqualNeighbours)
{
    // The arguments are a one-based first position and a count, not a last position: (5, 2)
    // compares 126 and 100. An empty run counts as rising.
    const std::int32_t a[16] = {2, 3, 4, 4, 126, 100, 100, 1, 0};
    EXPECT_TRUE(IsStrictlyRising(1, 3, a));
    EXPECT_FALSE(IsStrictlyRising(1, 4, a));   // 4, 4
    EXPECT_FALSE(IsStrictlyRising(8, 1, a));   // rising starts above 1
    EXPECT_TRUE(IsStrictlyRising(1, 0, a));
    EXPECT_TRUE(IsStrictlyFalling(5, 2, a));
    EXPECT_FALSE(IsStrictlyFalling(5, 3, a));  // 100, 100
    EXPECT_FALSE(IsStrictlyFalling(3, 2, a));
    // The run from position 15 must ignore the zeros before it. A count of 3 would need position
    // 17, which raises instead of reading past the array.
    std::int32_t b[16] = {};
    b[14] = 2;
    b[15] = 3;
    EXPECT_TRUE(IsStrictlyRising(15, 2, b));
    EXPECT_THROW((void)IsStrictlyRising(15, 3, b), zor::ZorError);
}

namespace {

// A copy of the group results that the analysis leaves in the record, so that a table row can
// state them together.
struct Analysis {
    int first, count, dir, firstAnchored, lastAnchored, restInBeam, extreme;
};

Analysis analyse(TBeamGroupRecord& r, int kind = 0, int layer = 9, bool flip = false,
                 const TPrintSectionData* section = nullptr)
{
    // Layers 4 to 7 belong to the lower staff half and are counted from 4; the others pass 0. The
    // default layer 9 leaves the direction to the pitch.
    AnalyseBeamGroup(r, kind, layer, layer >= 4 && layer < 8 ? 4 : 0, flip, section);
    return {r.FirstPos, r.NoteCount, r.StemDir, r.FirstAnchored, r.LastAnchored, r.RestInBeam, r.ExtremeStep};
}

void expectAnalysis(const Analysis& a, const Analysis& e, const char* what)
{
    EXPECT_EQ(a.first, e.first) << what;
    EXPECT_EQ(a.count, e.count) << what;
    EXPECT_EQ(a.dir, e.dir) << what;
    EXPECT_EQ(a.firstAnchored, e.firstAnchored) << what;
    EXPECT_EQ(a.lastAnchored, e.lastAnchored) << what;
    EXPECT_EQ(a.restInBeam, e.restInBeam) << what;
    EXPECT_EQ(a.extreme, e.extreme) << what;
}

} // namespace

TEST(AnalyseBeamGroup, SlopesDirectionsAndExtremes)
{
    // The anchored end is the one whose note lies nearest the beam: the highest for stems up, the
    // lowest for stems down. The slope must be strict over the whole group, otherwise neither end
    // is anchored. The extreme is likewise the highest or the lowest step, so 36 then 38 with
    // stems down gives 36.
    struct Case {
        const char* what;
        TBeamGroupRecord r;
        Analysis expected;
    } cases[] = {
        {"rising, stems up: anchored at the last note", makeGroup({{30, 30, 0, 13}, {31, 31, 40, 13}, {33, 33, 80, 13}}),
         {1, 3, 1, 0, 1, 0, 33}},
        {"falling, stems up: anchored at the first", makeGroup({{33, 33, 0, 13}, {32, 32, 40, 13}, {31, 31, 80, 13}}),
         {1, 3, 1, 1, 0, 0, 33}},
        {"returning to its pitch: flat", makeGroup({{30, 30, 0, 13}, {32, 32, 40, 13}, {30, 30, 80, 13}}),
         {1, 3, 1, 0, 0, 0, 32}},
        {"a repeated pitch inside a rise: flat", makeGroup({{30, 30, 0, 13}, {32, 32, 40, 13}, {32, 32, 80, 13}, {33, 33, 120, 13}}),
         {1, 4, 1, 0, 0, 0, 33}},
        {"rising, stems down: anchored at the first", makeGroup({{36, 36, 0, 13}, {38, 38, 40, 13}}),
         {1, 2, 2, 1, 0, 0, 36}},
        {"falling, stems down: anchored at the last", makeGroup({{40, 38, 0, 13}, {37, 36, 40, 13}}),
         {1, 2, 2, 0, 1, 0, 36}},
        {"chords: up-stem slope follows the highest steps", makeGroup({{31, 25, 0, 19}, {33, 27, 40, 19}}),
         {1, 2, 1, 0, 1, 0, 33}},
        {"leading rest: the beam starts at the first note",
         makeGroup({{32, 37, 0, 13, bgk::Rest}, {30, 30, 40, 13}, {31, 31, 80, 13}}), {2, 3, 1, 0, 1, 0, 31}},
        {"two leading rests", makeGroup({{32, 37, 0, 19, bgk::Rest}, {32, 37, 20, 19, bgk::Rest}, {30, 30, 40, 19}, {29, 29, 80, 19}}),
         {3, 4, 1, 1, 0, 0, 30}},
        {"accordion staff: lowest note below the middle line", makeGroup({{45, 45, 0, 13}, {33, 33, 40, 13}}),
         {1, 2, 1, 1, 0, 0, 45}},
    };
    // Taken by reference without const because the analysis writes its results into the row's own
    // record.
    for (Case& c : cases) {
        // The staff kind hangs on the wording of the row: a description starting with "accordion"
        // is analysed as kind 12, so rewording it would change the test.
        const int kind = std::string(c.what).rfind("accordion", 0) == 0 ? 12 : 0;
        expectAnalysis(analyse(c.r, kind), c.expected, c.what);
        // NoteCount is the last position of the beam, not the number of notes in it. With two
        // leading rests it stays 4 while FirstPos is 3, and the loop covers positions 3 and 4.
        for (int p = c.r.FirstPos; p <= c.r.NoteCount; ++p)
            EXPECT_EQ(c.r.dir(p), c.expected.dir) << c.what << " position " << p;
    }
}

TEST(AnalyseBeamGroup, FlipAndVoicesSetTheDirectionOfEveryPosition)
{
    // By pitch, step 40 would give code 2. The flip makes it 3, which still counts as up, so the
    // extreme is the highest step.
    TBeamGroupRecord up = makeGroup({{40, 40, 0, 13}, {40, 40, 40, 13}});
    expectAnalysis(analyse(up, 0, 9, true), {1, 2, 3, 0, 0, 0, 40}, "flipped high notes point up");
    EXPECT_EQ(up.dir(2), 3);
    TBeamGroupRecord voice = makeGroup({{20, 20, 0, 13}, {22, 22, 40, 13}});
    // The second voice points down however low: the extreme is then the lowest step.
    expectAnalysis(analyse(voice, 0, 1), {1, 2, 2, 1, 0, 0, 20}, "second voice");
    // Layer 6 is the third voice of the half that starts at 4 and points up, although steps 40 and
    // 41 would go down by pitch.
    TBeamGroupRecord lower = makeGroup({{40, 40, 0, 13}, {41, 41, 40, 13}});
    expectAnalysis(analyse(lower, 1, 6), {1, 2, 1, 0, 1, 0, 41}, "third voice of the lower staff");
}

TEST(AnalyseBeamGroup, TrailingRestTurnsTheLastCodeIntoAnEndCode)
{
    // The kind of rest matters for the codes that add beams to an eighth's single one: 9 becomes
    // 14 before a plain rest but 5 before a rest in the beam, and 17 becomes 21 or 5. The opening
    // codes 7 and 15 stay as they are.
    struct Case {
        std::uint8_t restKind;
        int code, end;
    } cases[] = {
        {bgk::Rest, 3, 5},        {bgk::Rest, 4, 6},        {bgk::Rest, 9, 14},       {bgk::Rest, 10, 14},
        {bgk::Rest, 12, 14},      {bgk::Rest, 16, 21},      {bgk::Rest, 17, 21},      {bgk::Rest, 20, 21},
        {bgk::Rest, 7, 7},        {bgk::RestInBeam, 3, 5},  {bgk::RestInBeam, 9, 5},  {bgk::RestInBeam, 17, 5},
        {bgk::RestInBeam, 4, 6},  {bgk::RestInBeam, 10, 14}, {bgk::RestInBeam, 12, 14}, {bgk::RestInBeam, 19, 14},
        {bgk::RestInBeam, 16, 21}, {bgk::RestInBeam, 18, 21}, {bgk::RestInBeam, 20, 21}, {bgk::RestInBeam, 15, 15},
    };
    for (const Case& c : cases) {
        TBeamGroupRecord r = makeGroup({{30, 30, 0, 19}, {31, 31, 40, 19}, {32, 37, 80, 19, c.restKind}});
        // The 7 shows that codes before the last remaining note are left alone. The 14 on the rest
        // must be cleared to 0, since the rest drops out of the group.
        r.connection(1) = 7;
        r.connection(2) = static_cast<std::uint8_t>(c.code);
        r.connection(3) = 14;
        const Analysis a = analyse(r);
        EXPECT_EQ(a.count, 2) << int(c.restKind) << " " << c.code;
        EXPECT_EQ(r.connection(2), c.end) << "rest kind " << int(c.restKind) << " code " << c.code;
        EXPECT_EQ(r.connection(3), 0);
        EXPECT_EQ(r.connection(1), 7);
        EXPECT_EQ(a.lastAnchored, 1);
    }
}

TEST(AnalyseBeamGroup, RestsUnderTheBeamFollowTheSectionSwitches)
{
    // An inner rest counts when the beam and middle switches are both on; the beam switch alone is
    // not enough. A rest at the end stays in the group with the beam and start switches.
    TPrintSectionData mid, start, beamOnly;
    mid.NBInBeam = mid.NBInMid = true;
    start.NBInBeam = start.NBInStart = true;
    beamOnly.NBInBeam = true;
    // A fresh group for each call, because an analysis changes the record and a second run would
    // start from the results of the first.
    auto inner = [] {
        return makeGroup({{30, 30, 0, 13}, {32, 37, 40, 13, bgk::RestInBeam}, {30, 30, 80, 13}});
    };
    TBeamGroupRecord r = inner();
    // The rest counts in the extremes (its high step 32) and keeps the beam flat.
    expectAnalysis(analyse(r, 0, 9, false, &mid), {1, 3, 1, 0, 0, 1, 32}, "inner rest, middle switch");
    r = inner();
    expectAnalysis(analyse(r, 0, 9, false, &beamOnly), {1, 3, 1, 0, 0, 0, 30}, "inner rest, beam switch alone");
    r = inner();
    expectAnalysis(analyse(r, 0, 9, false, nullptr), {1, 3, 1, 0, 0, 0, 30}, "no section");

    // The notes stand on step 30 and the rest's high step is 32, so the extreme tells whether the
    // rest was counted.
    auto last = [] { return makeGroup({{30, 30, 0, 13}, {30, 30, 40, 13}, {32, 37, 80, 13, bgk::RestInBeam}}); };
    r = last();
    expectAnalysis(analyse(r, 0, 9, false, &mid), {1, 2, 1, 0, 0, 0, 30}, "last rest leaves the group");
    r = last();
    expectAnalysis(analyse(r, 0, 9, false, &start), {1, 3, 1, 0, 0, 1, 32}, "start switch keeps it");

    // A slanting group clears the flag: the rest is not part of the slope test.
    r = makeGroup({{30, 30, 0, 13}, {32, 37, 40, 13, bgk::RestInBeam}, {33, 33, 80, 13}});
    expectAnalysis(analyse(r, 0, 9, false, &mid), {1, 3, 1, 0, 1, 0, 33}, "rising around an inner rest");
}

namespace {

// Connection codes of a group at 480 ticks per quarter (eighth 240,
// sixteenth triplet 80, thirty-second 60), every note in the beat from 0.
std::vector<int> connect(std::initializer_list<int> codes, std::initializer_list<int> ticks,
                         std::initializer_list<std::uint8_t> kinds = {})
{
    // The value codes, the count and the kinds are complete before the first call, because a code
    // depends on the following note too: an eighth opens a beam before an eighth but gets 0 before
    // a quarter.
    TBeamGroupRecord r = EmptyBeamGroupRecord;
    int n = 0;
    for (int c : codes)
        r.valueCode(++n) = static_cast<std::uint8_t>(c);
    r.NoteCount = static_cast<std::uint8_t>(n);
    for (int p = 1; p <= n; ++p)
        r.kind(p) = bgk::Note;
    // The kinds replace the notes from position 1 on; positions beyond the list stay notes.
    int p = 0;
    for (std::uint8_t k : kinds)
        r.kind(++p) = k;
    std::vector<int> out;
    bool started = false;
    p = 0;
    for (int t : ticks) {
        ++p;
        const TNoteItem item = noteItem(30, 0, r.valueCode(p), r.isRest(p));
        // The result says whether a beam is open and goes into the next call, so the positions
        // must be visited in order. The code itself is stored in the record.
        started = BeamConnectionCode(r, item, p, {t, 0, 240, 80, 60}, started);
    }
    for (p = 1; p <= n; ++p)
        out.push_back(r.connection(p));
    return out;
}

} // namespace

TEST(BeamConnectionCode, CodesOfCommonFigures)
{
    using V = std::vector<int>;
    constexpr std::uint8_t R = bgk::Rest, N = bgk::Note, B = bgk::RestInBeam;
    // Code 1 opens a single beam and 5 ends it; 2, 4 and 6 do the same for eighth triplets, and 7,
    // 12 and 14 for sixteenths. Mixed figures use joints: 9 adds the second beam after an eighth,
    // 10 drops it before one.
    EXPECT_EQ(connect({13, 13}, {0, 240}), (V{1, 5}));
    EXPECT_EQ(connect({18, 18, 18}, {0, 160, 320}), (V{2, 4, 6}));
    EXPECT_EQ(connect({19, 19, 19, 19}, {0, 120, 240, 360}), (V{7, 12, 12, 14}));
    EXPECT_EQ(connect({13, 19, 19}, {0, 240, 360}), (V{1, 9, 14}));
    EXPECT_EQ(connect({19, 19, 13}, {0, 120, 240}), (V{7, 10, 5}));
    EXPECT_EQ(connect({10, 19}, {0, 360}), (V{1, 14}));      // dotted eighth, sixteenth: left stub
    EXPECT_EQ(connect({19, 10}, {0, 120}), (V{7, 5}));       // sixteenth, dotted eighth: right stub
    EXPECT_EQ(connect({21, 21, 21}, {0, 80, 160}), (V{7, 12, 14}));
    EXPECT_EQ(connect({13}, {0}), (V{0}));                   // a single eighth gets a flag
    EXPECT_EQ(connect({13, 8}, {0, 240}), (V{0, 0}));        // an eighth before a quarter
    // A quarter triplet opens the beam without a code; the eighth triplets
    // continue and end it.
    EXPECT_EQ(connect({11, 18, 18}, {0, 320, 480}), (V{0, 4, 6}));
    // A leading rest gets no code, and the first note after it opens the beam as if it stood
    // first.
    EXPECT_EQ(connect({13, 13, 13}, {0, 240, 480}, {R, N, N}), (V{0, 1, 5}));
    EXPECT_EQ(connect({13, 21, 21}, {0, 160, 240}, {B, N, N}), (V{0, 7, 9}));
}

TEST(BeamConnectionCode, MixedSixteenthsAndThirtySeconds)
{
    using V = std::vector<int>;
    // Three beams open with 15, continue with 16 and end with 21.
    EXPECT_EQ(connect({22, 22, 22, 22}, {0, 60, 120, 180}), (V{15, 16, 16, 21}));
    EXPECT_EQ(connect({19, 22, 22}, {0, 120, 180}), (V{7, 16, 21}));
    // The way down depends on the next note: 20 leads from three beams to a sixteenth's two, 18 to
    // an eighth's one. On the way up, a thirty-second after a sixteenth takes the plain 16, while
    // 17 follows an eighth on the next eighth's tick.
    EXPECT_EQ(connect({22, 22, 19}, {0, 60, 120}), (V{15, 20, 14}));
    EXPECT_EQ(connect({19, 22, 22, 19}, {0, 120, 180, 240}), (V{7, 16, 20, 14}));
    EXPECT_EQ(connect({16, 22}, {0, 180}), (V{7, 21}));      // dotted sixteenth, thirty-second
    EXPECT_EQ(connect({13, 22, 22, 19}, {0, 240, 300, 360}), (V{1, 17, 20, 14}));
    EXPECT_EQ(connect({22, 22, 13}, {0, 60, 120}), (V{15, 18, 5}));
    EXPECT_EQ(connect({20, 22}, {0, 180}), (V{15, 21}));    // dotted thirty-second
    EXPECT_EQ(connect({13, 20, 22}, {0, 240, 420}), (V{1, 17, 21}));
    EXPECT_EQ(connect({13, 22, 22, 22, 22}, {0, 240, 300, 360, 420}), (V{1, 17, 16, 16, 21}));
    EXPECT_EQ(connect({13, 22, 19}, {0, 120, 180}), (V{1, 16, 14}));
    EXPECT_EQ(connect({13, 22, 13}, {0, 120, 180}), (V{1, 18, 5}));
}

TEST(BeamConnectionCode, TheBeamStartsOnceAndPositionsStayInTheGroup)
{
    TBeamGroupRecord r = EmptyBeamGroupRecord;
    r.NoteCount = 2;
    r.valueCode(1) = r.valueCode(2) = 13;
    r.kind(1) = r.kind(2) = bgk::Note;
    const TNoteItem eighth = noteItem(30, 0, 13);
    const TBeamTicks t{0, 0, 240, 80, 60};
    EXPECT_TRUE(BeamConnectionCode(r, eighth, 1, t, false));
    EXPECT_EQ(r.connection(1), 1);
    // The last position cannot start a beam.
    EXPECT_FALSE(BeamConnectionCode(r, eighth, 2, t, false));
    EXPECT_TRUE(BeamConnectionCode(r, eighth, 2, t, true));
    EXPECT_EQ(r.connection(2), 5);
    // The count is raised as well, so that position 17 lies within the group and it is the limit
    // of sixteen slots that raises.
    r.NoteCount = 17;
    EXPECT_THROW((void)BeamConnectionCode(r, eighth, 17, t, true), zor::ZorError);
}

} // namespace test_beam_glyphs
} // namespace
