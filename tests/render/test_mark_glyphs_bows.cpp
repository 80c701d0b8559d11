// The bow curve, the end points of ties and slurs from their layout values
// and the short ties, as recorded operations.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "model/u_NotenAttribute.h"
#include "render/u_MarkGlyphs.h"
#include "tests/render/note_glyphs_fixture.h"

namespace {
namespace test_mark_glyphs_bows {

namespace {

using V = std::vector<std::string>;

constexpr plat::TColor Black = 0x000000;

class Bows : public NoteGlyphsTest {
protected:
    TRecord_Canvas rec;
    TBowControlPoints points{};

    // The crescent drawn for one bow: what DrawBowCurve records.
    V curve(const TBowShapeRecord& shape, int sx, int sy, int ex, int ey, double zoom, double offsetZoom,
            bool edit = false)
    {
        rec.Clear();
        DrawBowCurve(rec, shape, sx, points, edit, Black, zoom, offsetZoom, ey, ex, sy);
        return rec.Lines();
    }
    static TBowShapeRecord side(bool above)
    {
        TBowShapeRecord s;
        s.Above = above ? 1 : 0;
        return s;
    }
};

std::string path(std::initializer_list<plat::TPoint> pts)
{
    std::string s = "FillPathPolygon 7";
    for (const plat::TPoint& p : pts)
        s += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
    return s;
}

} // namespace

// ------------------------------------------------ the curve

TEST_F(Bows, CurveOfAMiddleSpan)
{
    // Span 200 at zoom 1: half 100, third 66, height 100 / 4 = 25 over the
    // ends; the ends 17 cos(atan(1/4)) inside and 2 up, the control points
    // a third in and tan(atan(1/4)) x 66 up; the outer edge 4 higher.
    EXPECT_EQ(curve(side(true), 100, 200, 300, 200, 1.0, 1.0),
              (V{"SetBrush bsSolid $000000", "SetPen 1 psSolid $000000",
                 path({{116, 198}, {166, 184}, {234, 184}, {284, 198}, {234, 180}, {166, 180}, {116, 198}})}));
    EXPECT_EQ(points, (TBowControlPoints{{{116, 198}, {166, 184}, {234, 184}, {284, 198}}}));
    // Below the notes: mirrored, the ends 3 down.
    EXPECT_EQ(curve(side(false), 100, 200, 300, 200, 1.0, 1.0).back(),
              path({{116, 203}, {166, 216}, {234, 216}, {284, 203}, {234, 220}, {166, 220}, {116, 203}}));
}

TEST_F(Bows, LongAndVeryShortCurves)
{
    // Span 1000: beyond three lengths of 100 the control points stand at
    // 2/5 of a third, the height is a third of the half span.
    EXPECT_EQ(curve(side(false), 0, 200, 1000, 200, 1.0, 1.0).back(),
              path({{16, 203}, {133, 244}, {867, 244}, {984, 203}, {867, 248}, {133, 248}, {16, 203}}));
    // Span 400: half span 200, third 133 less a third of (200 - 100).
    EXPECT_EQ(curve(side(true), 0, 200, 400, 200, 1.0, 1.0).back(),
              path({{16, 198}, {100, 167}, {300, 167}, {384, 198}, {300, 163}, {100, 163}, {16, 198}}));
    // Span 50, under a third of 100: 2 further left, 8 further right,
    // height 100 / 7.
    EXPECT_EQ(curve(side(true), 100, 200, 150, 200, 1.0, 1.0).back(),
              path({{113, 198}, {118, 189}, {138, 189}, {143, 198}, {138, 185}, {118, 185}, {113, 198}}));
}

TEST_F(Bows, CurveOfEndsAtDifferentHeights)
{
    // The peak 25 over the higher end; the lower end's control point
    // climbs more steeply.
    EXPECT_EQ(curve(side(true), 100, 240, 300, 200, 1.0, 1.0).back(),
              path({{114, 238}, {166, 197}, {234, 184}, {284, 198}, {234, 180}, {166, 193}, {114, 238}}));
}

TEST_F(Bows, StoredOffsetsScaleWithTheOffsetZoom)
{
    TBowShapeRecord s = side(true);
    s.BowP1X = 5;
    s.BowP1Y = -3;
    s.AnkerP1Y = -10;
    s.AnkerP2X = 4;
    s.BowP2Y = 1;
    // Offset zoom 2: offsets doubled, the lift 4 and the thickness 8.
    EXPECT_EQ(curve(s, 100, 200, 300, 200, 1.0, 2.0).back(),
              path({{126, 190}, {166, 164}, {242, 184}, {284, 198}, {242, 176}, {166, 156}, {126, 190}}));
}

TEST_F(Bows, OffsetsFarOffThePageStayDrawable)
{
    // Any 32-bit offset a song may store: the points end up far off the
    // page, within the device range, and nothing overflows.
    TBowShapeRecord s = side(true);
    s.BowP1X = INT32_MAX;
    s.BowP1Y = INT32_MIN;
    s.AnkerP2Y = INT32_MAX;
    EXPECT_NO_THROW(curve(s, 100, 200, 300, 200, 1.0, 2.0));
    EXPECT_EQ(points[0], (plat::TPoint{1 << 28, -(1 << 28) + 196}));
    EXPECT_EQ(points[2], (plat::TPoint{234, 1 << 28}));
    EXPECT_EQ(points[3], (plat::TPoint{284, 196}));
}

TEST_F(Bows, EditModeDrawsHandlesAndGuides)
{
    const V lines = curve(side(true), 100, 200, 300, 200, 1.0, 1.0, true);
    const V tail(lines.begin() + 3, lines.end());
    EXPECT_EQ(tail, (V{"SetBrushStyle bsClear", "SetPen 1 psSolid $FF0000", "Rectangle 112 194 120 202",
                       "Rectangle 162 180 170 188", "Rectangle 230 180 238 188", "Rectangle 280 194 288 202",
                       "DrawLine 116 198 166 184 $0000FF", "DrawLine 234 184 284 198 $0000FF"}));
}

// ------------------------------------------------ bows from their layout

namespace {

struct BowEnds {
    int bowChg, startDir, endDir;
    bool above;
    int sx, sy, ex, ey;
};

} // namespace

TEST_F(Bows, EndPointsForEveryBowChgAndDirection)
{
    // Start step 30 at (100, 50), end step 32 at (400, 60), zoom 2 on a
    // small staff (zs 1.4): base height 370; R() rounds n x 1.4, the
    // right shifts of the end over the head round n x 2.
    const BowEnds cases[] = {
        {0, 1, 1, false, 100, 176, 414, 158},   // heads' side of stem-up notes: below
        {0, 2, 2, true, 100, 148, 420, 130},    // stem down: above
        {1, 2, 1, true, 100, 148, 448, 46},     // 1 turns nothing
        {2, 1, 1, true, 100, 64, 448, 46},      // turned above: at the stem ends, six steps up
        {3, 1, 1, true, 121, 134, 441, 116},    // turned above, next to the stem
        {3, 1, 2, true, 121, 134, 420, 130},
        {2, 2, 2, false, 90, 260, 417, 242},    // turned below: at the stem ends
        {3, 4, 4, false, 90, 190, 417, 172},
        {0, 3, 4, false, 100, 176, 417, 242},   // 3 is up, 4 down
        {2, 4, 1, false, 90, 260, 414, 158},
    };
    for (const BowEnds& c : cases) {
        TBogenAttribut stored;
        stored.BowChg = static_cast<std::uint8_t>(c.bowChg);
        stored.TickDelta = 480;
        const auto bow = TRuntimeBogen::CreateFrom(stored);
        bow->StartX = 100;
        bow->StartY = 50;
        bow->StartValue = 30;
        bow->Side = static_cast<std::uint8_t>(c.startDir);
        bow->EndX = 400;
        bow->EndY = 60;
        bow->EndValue = 32;
        bow->RunValue1 = c.endDir;
        rec.Clear();
        DrawBowFromLayout(rec, *bow, 0, 2.0, 1.4, Black, false, points);
        const V drawn = rec.Lines();
        const TBowControlPoints got = points;
        const std::string what = std::to_string(c.bowChg) + " " + std::to_string(c.startDir) + " " +
                                 std::to_string(c.endDir);
        EXPECT_EQ(drawn, curve(side(c.above), c.sx, c.sy, c.ex, c.ey, 1.4, 2.0)) << what;
        EXPECT_EQ(got, points) << what;
    }
}

TEST_F(Bows, LayoutBowsCarryTheirShapeAndStaffKind)
{
    TBogenAttribut stored;
    stored.BowP1X = 3;
    stored.AnkerP1Y = -20;
    stored.AnkerP2Y = -20;
    const auto bow = TRuntimeBogen::CreateFrom(stored);
    bow->StartX = 100;
    bow->StartValue = 20;
    bow->Side = 2;
    bow->EndX = 400;
    bow->EndValue = 20;
    bow->RunValue1 = 2;
    // Kind 2: base 250; stem down, above: 250 - 200 at both ends.
    DrawBowFromLayout(rec, *bow, 2, 1.0, 1.0, Black, true, points);
    const V drawn = rec.Lines();
    TBowShapeRecord s = side(true);
    s.BowP1X = 3;
    s.AnkerP1Y = -20;
    s.AnkerP2Y = -20;
    EXPECT_EQ(drawn, curve(s, 100, 50, 410, 50, 1.0, 1.0, true));
}

// ------------------------------------------------ short ties

namespace {

struct Tie {
    int side, step, dir;
    bool second, flip;
    int displacement;
    bool above;
    int sx, sy, ex, ey;
};

} // namespace

TEST_F(Bows, ShortTies)
{
    // Tie record at x 100, end 300, staff origin 50, zoom 1: heights 370 -
    // 2 - 10 s above, 370 + 19 - 10 s below; on the tablature lines -40 + 8
    // + 25 s and -40 + 25 + 25 s.
    const Tie cases[] = {
        {1, 30, 1, false, false, 0, true, 100, 118, 336, 48},    // stem up: seven steps up, 36 right
        {1, 30, 2, false, false, 0, true, 100, 118, 312, 118},
        {0, 30, 1, false, false, 0, false, 100, 139, 312, 139},
        {0, 30, 4, false, false, 0, false, 100, 139, 312, 209},  // stem down: seven steps down
        {1, 30, 2, false, true, 0, false, 100, 139, 312, 139},   // flipped below
        {0, 30, 3, false, true, 0, true, 100, 118, 312, 118},    // flipped above
        {1, 30, 2, false, false, 1, true, 126, 118, 338, 118},   // head moved right by a head
        {1, 30, 2, false, false, -1, true, 74, 118, 286, 118},
        {1, 30, 2, false, false, 5, true, 105, 118, 317, 118},   // by page units
        // Ties on the tablature strings (string 2).
        {1, 2, 2, true, false, 0, true, 100, 68, 312, 68},
        {0, 2, 1, true, false, 0, false, 100, 85, 312, 85},
        {0, 2, 2, true, false, 0, false, 100, 85, 312, -90},
        {1, 2, 2, true, true, 0, false, 100, 85, 312, 85},
    };
    for (const Tie& c : cases) {
        TShortTieRecord r;
        r.Side = static_cast<std::uint8_t>(c.side);
        r.X = 100;
        r.Step = c.step;
        rec.Clear();
        DrawShortTie(rec, r, 50, 300, c.step, c.dir, 0, c.second, 1.0, Black, false, c.flip, c.displacement, false);
        const V drawn = rec.Lines();
        EXPECT_EQ(drawn, curve(side(c.above), c.sx, c.sy, c.ex, c.ey, 1.0, 1.0))
            << c.side << " " << c.step << " " << c.dir << " " << c.second << " " << c.flip;
    }
}

TEST_F(Bows, SmallShortTiesAndZoom)
{
    TShortTieRecord r;
    r.Side = 1;
    r.X = 100;
    r.Step = 30;
    // Cue: heights at 0.7 (round(47.6), round(-1.4)), the stem shift
    // trunc(36 z), the curve's lengths at 0.7.
    DrawShortTie(rec, r, 50, 300, 30, 1, 0, false, 1.0, Black, false, false, 0, true);
    V drawn = rec.Lines();
    EXPECT_EQ(drawn, curve(side(true), 100, 98, 336, 49, 0.7, 1.0));
    // Zoom 2.5 on staff kind 6 (base 310): 50 + round(2.5 x 49) (122.5 to
    // the even 122), the end shifted round(30).
    r.Side = 0;
    r.Step = 28;
    rec.Clear();
    DrawShortTie(rec, r, 50, 300, 28, 3, 6, false, 2.5, Black, false, false, 0, false);
    drawn = rec.Lines();
    EXPECT_EQ(drawn, curve(side(false), 100, 172, 330, 172, 2.5, 2.5));
}

} // namespace test_mark_glyphs_bows
} // namespace
