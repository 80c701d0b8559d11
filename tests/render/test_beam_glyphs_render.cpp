// Stems, flags, beams and ledger lines rendered with the music fonts at the
// page view on a 96-dpi screen (zoom 0.32) and on a 600-dpi page (zoom 2):
// a glyph sheet per routine group is written under the build folder
// ("glyph_sheets/"), and pixel probes check stems against heads, flags
// against stem ends and ledger lines against heads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <QImage>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_PainterCanvas.h"
#include "render/u_NoteGlyphs.h"
#include "tests/render/beam_glyphs_fixture.h"
#include "tests/render/glyph_outputs.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_beam_glyphs_render {

using namespace beamtest;

namespace {

using glyphtest::kOutputs;
using glyphtest::Output;

using Draw = std::function<void(TZor_Canvas&)>;

// Draws into a white bitmap through the canvas of an output.
void render(plat::Bitmap& b, const Output& o, const Draw& draw)
{
    // Both canvases are locals of this function, so they are destroyed before the caller measures
    // or saves the bitmap.
    plat::PainterCanvas pc(&b.Image(), o.ppi, true);
    TPrinter_Canvas c(pc);
    draw(c);
}

// Draws on a fresh white bitmap and returns the box of what is no longer white. Boxes from calls
// with equal sizes share one coordinate system, so a head and its stem can be drawn apart and
// still be compared edge to edge.
plat::TRect inkOf(const Output& o, int w, int h, const Draw& draw)
{
    plat::Bitmap b(w, h);
    render(b, o, draw);
    return inkBox(b, plat::clWhite);
}

// A black head through the head routine on a step of a treble staff at
// origin y (its baseline at y + round((390 - 10 step) z), its centre 10
// units above).
void head(TZor_Canvas& c, int x, int y, int step, double z)
{
    const TNoteItem item = noteItem(step, 0, nvn::Quarter);
    DrawNoteHead(c, x, y, 0, false, false, z, false, false, nullptr, nullptr, plat::clBlack, 1, 0, nvn::Quarter, item);
}
// Left unrounded, since callers compare within o.tol. Step 38 gives y itself, the top line; step
// 30 gives y + 80 z, the bottom line.
double headCentre(int y, int step, double z) { return y + (380 - 10.0 * step) * z; }

void staff(TZor_Canvas& c, int x1, int x2, int y, double z)
{
    for (int i = 0; i < 5; ++i) {
        // Each line is rounded from y, not from the line before, so rounding errors do not add up:
        // at zoom 0.32 the lines lie 0, 6, 13, 19 and 26 pixels below y.
        const int ly = y + layoutmath::roundReal(20.0 * i * z);
        // At zoom 0.32 the width rounds to 0 and is raised to 1; at zoom 2 it is 3.
        c.DrawLineWidth(x1, ly, x2, ly, plat::clBlack, std::max(1, layoutmath::roundReal(1.5 * z)));
    }
}

// A flag reaches its stem's end and stands on it: the Bravura flags rise
// up to 5 units past the anchor where their stem is meant to end (the
// thirty-second flag most), so the flag may overhang the end by that much,
// but never stand off it.
void expectFlagOnStemEnd(const plat::TRect& flag, const plat::TRect& stem, bool up, const Output& o,
                         const std::string& what)
{
    // In pixels: 1.6 plus the tolerance at zoom 0.32, 10 plus the tolerance at zoom 2.
    const double overhang = 5 * o.z + o.tol;
    // y grows downwards, so an up stem ends at its Top and an overhang makes the flag's Top
    // smaller; for a down stem the same holds for Bottom with the signs turned.
    if (up) {
        EXPECT_LE(flag.Top, stem.Top + o.tol) << what;
        EXPECT_GE(flag.Top, stem.Top - overhang) << what;
    } else {
        EXPECT_GE(flag.Bottom, stem.Bottom - o.tol) << what;
        EXPECT_LE(flag.Bottom, stem.Bottom + overhang) << what;
    }
}

void saveSheet(plat::Bitmap& b, const std::string& file)
{
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
    // An existing folder is no error here, so each sheet of each output can make this call.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(b.SaveToFile((dir / file).string())) << file;
}

class GlyphRender : public NoteGlyphsTest, public ::testing::WithParamInterface<Output> {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the metrics for this output's ppi and zoom are the last
        // ones set before the test body draws.
        NoteGlyphsTest::SetUp();
        InitNoteFontMetrics(43, 115, GetParam().ppi, GetParam().z);
    }
    // Canvas size for one note or group: 300 x 260 units.
    [[nodiscard]] int W() const { return static_cast<int>(300 * GetParam().z); }
    [[nodiscard]] int H() const { return static_cast<int>(300 * GetParam().z); }
    [[nodiscard]] int X() const { return static_cast<int>(60 * GetParam().z); }
    // The staff's top line. The space above it takes ledger heads and up stems; at zoom 0.32 it is
    // 35 pixels, at zoom 2 it is 220.
    [[nodiscard]] int Y() const { return static_cast<int>(110 * GetParam().z); }
};

} // namespace

// Draws the head, the bare stem and the stem with a flag on separate bitmaps and compares their
// boxes. Steps 30 and 40 put the head on the bottom line and on the first ledger line above.
TEST_P(GlyphRender, HeadsOnStaffPositionsStemsTouchThemFlagsOnStemEnds)
{
    const Output& o = GetParam();
    const double z = o.z;
    for (int step : {30, 33, 37, 40}) {
        for (int dir : {1, 2}) {
            // Value code 8 gets a stem but no flag, which makes sb below the bare stem that the
            // flags are measured against.
            TBeamGroupRecord r = makeGroup({{step, step, X(), 8}});
            // SetStemEnds has no direction argument, so the direction is put into the record
            // first.
            r.dir(1) = static_cast<std::uint8_t>(dir);
            SetStemEnds(r, 1, Y(), 370, z, 70);
            const plat::TRect hb = inkOf(o, W(), H(), [&](TZor_Canvas& c) { head(c, X(), Y(), step, z); });
            const std::string what = std::string(o.name) + " step " + std::to_string(step) + " dir " + std::to_string(dir);
            EXPECT_NEAR((hb.Top + hb.Bottom) / 2.0, headCentre(Y(), step, z), o.tol) << what;
            const plat::TRect sb = inkOf(o, W(), H(), [&](TZor_Canvas& c) { DrawStemAndFlag(c, r, 1, false, 0, z, z); });
            // The stem stands at the head's right edge (up) or left edge
            // (down) and begins inside the head.
            if (dir == 1) {
                EXPECT_NEAR(sb.Right, hb.Right, o.tol) << what;
                EXPECT_GE(sb.Bottom, hb.Top) << what;
                EXPECT_LE(sb.Bottom, hb.Bottom) << what;
            } else {
                EXPECT_NEAR(sb.Left, hb.Left, o.tol) << what;
                EXPECT_LE(sb.Top, hb.Bottom) << what;
                EXPECT_GE(sb.Top, hb.Top) << what;
            }
            for (int code : {13, 19, 22}) {
                // Just the value code changes; the stem ends set above stay, so sb remains a valid
                // reference for all three flags.
                r.valueCode(1) = static_cast<std::uint8_t>(code);
                // This box holds stem and flag together, which is why its left edge is expected at
                // the stem's own left edge.
                const plat::TRect fb =
                    inkOf(o, W(), H(), [&](TZor_Canvas& c) { DrawStemAndFlag(c, r, 1, false, 0, z, z); });
                const std::string f = what + " code " + std::to_string(code);
                // The flag starts at the stem end and stands right of the stem.
                expectFlagOnStemEnd(fb, sb, dir == 1, o, f);
                EXPECT_NEAR(fb.Left, sb.Left, o.tol) << f;
                // This is the check that fails if no flag is drawn: fb would then equal sb and
                // still pass the two checks before it.
                EXPECT_GT(fb.Right, sb.Right + 4 * z) << f;
            }
        }
    }
}

// Draws the beams and stems of a whole group without heads, then looks for each stem in a narrow
// band beside a head drawn on its own bitmap.
TEST_P(GlyphRender, BeamedStemsTouchTheirHeads)
{
    const Output& o = GetParam();
    const double z = o.z;
    // The x values are in units from the group's start and are turned into pixels in the loop
    // below.
    struct Group {
        std::initializer_list<Pos> pos;
        std::initializer_list<int> codes;
    } groups[] = {
        {{{30, 30, 0, 13}, {32, 32, 60, 13}, {34, 34, 120, 13}}, {1, 3, 5}},
        {{{40, 40, 0, 19}, {38, 38, 60, 19}, {39, 39, 120, 19}, {41, 41, 180, 19}}, {7, 12, 12, 14}},
        {{{33, 33, 0, 10}, {33, 33, 60, 19}}, {1, 14}},
    };
    for (const Group& g : groups) {
        TBeamGroupRecord r = makeGroup(g.pos);
        // Scaling comes before analysis and drawing, which work on the record's x. At zoom 0.32 an
        // x of 60 becomes 19 + 19 = 38.
        for (int p = 1; p <= r.NoteCount; ++p)
            r.x(p) = X() + layoutmath::truncReal(r.x(p) * z);
        int p = 0;
        for (int code : g.codes)
            r.connection(++p) = static_cast<std::uint8_t>(code);
        AnalyseBeamGroup(r, 0, 9, 0, false, nullptr);
        const int w = static_cast<int>(400 * z);
        plat::Bitmap beams(w, H());
        // This has to run before the loop below, because DrawBeamsAndStems writes the stem ends
        // that the loop reads back from r.
        render(beams, o, [&](TZor_Canvas& c) { DrawBeamsAndStems(c, Y(), r, 0, z, 0, false, false, 5); });
        for (p = 1; p <= r.NoteCount; ++p) {
            const int step = r.highStep(p);
            const plat::TRect hb = inkOf(o, w, H(), [&](TZor_Canvas& c) { head(c, r.x(p), Y(), step, z); });
            // The stem's ink between the beams and the head.
            const bool up = IsStemUp(r.dir(p));
            // Cuts the beam end off the band, since beams run sideways past the stem and would
            // widen its box. On a flat group the second level ends 26 units from the stem end, so
            // 45 clears both levels.
            const int clear = static_cast<int>(45 * z);
            // Up stems run from the beam at the top to the head at the bottom, down stems the
            // other way round; the two cases keep yTop above yBottom.
            const int yTop = up ? r.stemEnd(p) + clear : r.stemStart(p) - 2;
            const int yBottom = up ? r.stemStart(p) + 2 : r.stemEnd(p) - clear;
            // Wide enough for a stem just outside the head's box, yet narrow enough to miss the
            // neighbouring stems 60 units away.
            const int pad = static_cast<int>(6 * z) + 2;
            const plat::TRect sb = inkBox(beams, plat::clWhite, {hb.Left - pad, yTop, hb.Right + pad, yBottom});
            const std::string what = std::string(o.name) + " position " + std::to_string(p);
            // The edge checks mean something only if the band caught a stem, so the test stops
            // here otherwise and prints the rows it searched.
            ASSERT_LT(sb.Left, sb.Right) << what << " rows " << yTop << " to " << yBottom << " head " << hb.Left
                                         << "," << hb.Top << " " << hb.Right << "," << hb.Bottom;
            // A beamed up stem is compared by its left edge, where the unbeamed test uses the
            // right one: for a head at x 100 the beamed stem is drawn at 128, the unbeamed one at
            // 126.
            if (up)
                EXPECT_NEAR(sb.Left, hb.Right, o.tol) << what;
            else
                EXPECT_NEAR(sb.Left, hb.Left, o.tol) << what;
        }
    }
}

TEST_P(GlyphRender, LedgerLinesThroughAndUnderHeads)
{
    const Output& o = GetParam();
    const double z = o.z;
    struct Case {
        int step;
        bool above;
        double offset;   // the nearest line's distance from the head centre
    } cases[] = {{40, true, 0}, {41, true, 10}, {42, true, 0}, {28, false, 0}, {27, false, -10}, {26, false, 0}};
    for (const Case& k : cases) {
        TLedgerRecord a = EmptyLedgerRecord, b = EmptyLedgerRecord;
        // The null pointer says that no head comes before this one in the column.
        CollectLedgerExtent(a, b, noteItem(k.step), nullptr, 0, 0);
        const int y = Y();   // ledger lines take the staff's top line, the centre of step 38
        const int h = H() + static_cast<int>(100 * z);
        const plat::TRect hb = inkOf(o, W(), h, [&](TZor_Canvas& c) { head(c, X(), Y(), k.step, z); });
        // The ledger line nearest the head only: a band around the head.
        const int centre = static_cast<int>(headCentre(Y(), k.step, z) + k.offset * z);
        // The box of all the lines together, used for their left and right ends; step 42 has two
        // lines, so its height says nothing about the nearest one.
        const plat::TRect lb = inkOf(o, W(), h, [&](TZor_Canvas& c) {
            DrawLedgerLines(c, X(), y, k.above ? a : b, k.above, 0, z, 0);
        });
        plat::Bitmap lines(W(), h);
        render(lines, o, [&](TZor_Canvas& c) { DrawLedgerLines(c, X(), y, k.above ? a : b, k.above, 0, z, 0); });
        // Ledger lines lie 20 units apart, so a band of about 5 units either way holds one line
        // and leaves out the next.
        const plat::TRect near = inkBox(lines, plat::clWhite, {0, centre - static_cast<int>(5 * z) - 1, W(), centre + static_cast<int>(5 * z) + 2});
        const std::string what = std::string(o.name) + " step " + std::to_string(k.step);
        ASSERT_LT(near.Top, near.Bottom) << what;
        EXPECT_NEAR((near.Top + near.Bottom) / 2.0, centre, o.tol) << what;
        EXPECT_LT(lb.Left, hb.Left) << what;
        EXPECT_GT(lb.Right, hb.Right) << what;
    }
}

TEST_P(GlyphRender, TablatureFlagsStandOnTheirStems)
{
    const Output& o = GetParam();
    const double z = o.z;
    // Placement 0 sends the stem up from the strings, placement 1 down.
    for (int placement : {0, 1}) {
        const int y = static_cast<int>(120 * z);
        // Code 8 gives the bare stem. A single note's stem is not lengthened for shorter values,
        // as a beamed one is, so this box serves all three flags below.
        const plat::TRect stem = inkOf(o, W(), H() + static_cast<int>(100 * z),
                                       [&](TZor_Canvas& c) { DrawTabStem(c, X(), y, placement, 0, 4, 8, true, z, 0); });
        for (int code : {13, 19, 22}) {
            const plat::TRect flag = inkOf(o, W(), H() + static_cast<int>(100 * z), [&](TZor_Canvas& c) {
                DrawTabStem(c, X(), y, placement, 0, 4, code, true, z, 0);
            });
            const std::string what = std::string(o.name) + " placement " + std::to_string(placement) + " code " +
                                     std::to_string(code);
            expectFlagOnStemEnd(flag, stem, placement == 0, o, what);
            // Without a flag the two boxes would be equal and the check above would still pass;
            // this one would not.
            EXPECT_GT(flag.Right, stem.Right + 4 * z) << what;
        }
    }
}

TEST_P(GlyphRender, GlyphSheets)
{
    const Output& o = GetParam();
    const double z = o.z;
    const int unit = static_cast<int>(std::lround(z * 100));
    // Lays out one row of cells, 320 units each, with a staff in each, and hands the callback the
    // canvas, the column, the x of the first head and the staff's top line.
    auto sheet = [&](const char* name, int columns, const std::function<void(TZor_Canvas&, int, int, int)>& cell) {
        plat::Bitmap b(static_cast<int>(columns * 320 * z), static_cast<int>(330 * z));
        render(b, o, [&](TZor_Canvas& c) {
            for (int i = 0; i < columns; ++i) {
                // Computed from i each time so that truncation does not build up: at zoom 0.32
                // column 3 starts at 307, not at 3 x 102 = 306.
                const int x0 = static_cast<int>(i * 320 * z), y = static_cast<int>(120 * z);
                staff(c, x0 + static_cast<int>(10 * z), x0 + static_cast<int>(310 * z), y, z);
                cell(c, i, x0 + static_cast<int>(40 * z), y);
            }
        });
        // Saved before the count, so a sheet that fails it can still be looked at. The output's
        // name keeps the files of the two zooms apart.
        saveSheet(b, std::string("stems_") + name + "_" + o.name + ".png");
        EXPECT_GT(countColour(b, plat::clBlack), 100) << name;
        (void)unit;
    };
    const int codes[] = {13, 19, 22, 8};
    // Cells 0 to 3 have up stems, 4 to 7 down stems, each with the four codes in turn; cell 5 is a
    // down stem with code 19. Odd cells draw stem and flag in blue to set them off from the black
    // head.
    sheet("flags", 8, [&](TZor_Canvas& c, int i, int x, int y) {
        const int step = i < 4 ? 31 : 38;
        TBeamGroupRecord r = makeGroup({{step, step, x, codes[i % 4]}});
        r.dir(1) = i < 4 ? 1 : 2;
        SetStemEnds(r, 1, y, 370, z, 70);
        head(c, x, y, step, z);
        DrawStemAndFlag(c, r, 1, false, i % 2 ? plat::clBlue : plat::clBlack, z, z);
    });
    sheet("beams", 4, [&](TZor_Canvas& c, int i, int x, int y) {
        static const int steps[4][4] = {{30, 32, 34, 36}, {40, 38, 37, 35}, {33, 33, 33, 33}, {31, 33, 31, 33}};
        static const int vals[4][4] = {{13, 13, 13, 13}, {19, 19, 19, 19}, {19, 22, 22, 19}, {10, 19, 10, 19}};
        // Each row must fit the values in the same row of vals: 7 16 20 14, for example, belongs
        // to a sixteenth, two thirty-seconds and a sixteenth.
        static const int conn[4][4] = {{1, 3, 3, 5}, {7, 12, 12, 14}, {7, 16, 20, 14}, {1, 14, 1, 14}};
        TBeamGroupRecord r = makeGroup({});
        for (int p = 1; p <= 4; ++p) {
            r.highStep(p) = r.lowStep(p) = steps[i][p - 1];
            r.x(p) = x + static_cast<int>((p - 1) * 60 * z);
            r.valueCode(p) = static_cast<std::uint8_t>(vals[i][p - 1]);
            r.kind(p) = bgk::Note;
            r.connection(p) = static_cast<std::uint8_t>(conn[i][p - 1]);
            // Shorter values have higher codes, so the maximum is the shortest: 19 22 22 19 gives
            // 22.
            r.ShortestCode = std::max<int>(r.ShortestCode, vals[i][p - 1]);
            head(c, r.x(p), y, steps[i][p - 1], z);
        }
        // The record was started empty and filled by hand, so the count has to be set before the
        // analysis.
        r.NoteCount = 4;
        AnalyseBeamGroup(r, 0, 9, 0, false, nullptr);
        DrawBeamsAndStems(c, y, r, 0, z, plat::clBlack, false, false, 5);
    });
    sheet("ledger", 6, [&](TZor_Canvas& c, int i, int x, int y) {
        // Steps run from top to bottom, the order in which CollectLedgerExtent is fed; 0 marks an
        // unused place.
        static const int chords[6][3] = {{40, 0, 0}, {43, 41, 40}, {44, 0, 0}, {28, 0, 0}, {28, 27, 0}, {26, 25, 23}};
        TLedgerRecord a = EmptyLedgerRecord, b = EmptyLedgerRecord;
        std::vector<TNoteItem> items;
        for (int s : chords[i])
            if (s)
                items.push_back(noteItem(s, 0));
        // Seconds: the lower head of a second stands right of the stem.
        for (std::size_t k = 1; k < items.size(); ++k)
            if (items[k - 1].Step - items[k].Step == 1 && items[k - 1].HeadOffset == 0)
                items[k].HeadOffset = 27;
        // A separate loop, because the head offsets must be final before collecting: in 43 41 40
        // the lowest head moves right by 27, which widens the line at that second.
        for (std::size_t k = 0; k < items.size(); ++k) {
            CollectLedgerExtent(a, b, items[k], k ? &items[k - 1] : nullptr, 0, 0);
            head(c, x + static_cast<int>(items[k].HeadOffset * z), y, items[k].Step, z);
        }
        // A chord here lies on one side of the staff, so the record of the other side stays empty
        // and is not drawn.
        if (a[ledger::Steps] > 0)
            DrawLedgerLines(c, x, y, a, true, 0, z, plat::clBlack);
        if (b[ledger::Steps] > 0)
            DrawLedgerLines(c, x, y, b, false, 0, z, plat::clBlack);
    });
}

// The output's name becomes part of the test name, so names in kOutputs must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outputs, GlyphRender, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output>& i) { return std::string(i.param.name); });

} // namespace test_beam_glyphs_render
} // namespace
