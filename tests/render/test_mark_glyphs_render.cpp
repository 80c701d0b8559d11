// Articulations, tremolos, tablature numbers, ties, slurs and tuplet
// brackets drawn through the platform canvas with the Bravura mapping, at
// page zoom on a 96-dpi screen (z 0.32) and on a 600-dpi page (z 2):
// pixel probes check each sign where engraving puts it, and glyph sheets
// are written under the build folder ("glyph_sheets/") for review.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Zor_Lib/zor_SVG.h"
#include "model/u_NotenAttribute.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_MusicFont.h"
#include "platform/plat_PainterCanvas.h"
#include "render/u_MarkGlyphs.h"
#include "render/u_NoteGlyphs.h"
#include "render/u_ScoreBase.h"
#include "layout/u_NoteFont.h"
#include "model/u_GraficCharCounter.h"
#include "tests/render/beam_glyphs_fixture.h"
#include "tests/render/glyph_outputs.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_mark_glyphs_render {

using namespace beamtest;

namespace {

using glyphtest::kOutputs;
using glyphtest::Output;

using Draw = std::function<void(TZor_Canvas&)>;

class MarkRender : public NoteGlyphsTest, public ::testing::WithParamInterface<Output> {
protected:
    void SetUp() override
    {
        NoteGlyphsTest::SetUp();
        InitNoteFontMetrics(43, 115, GetParam().ppi, GetParam().z);
    }
    [[nodiscard]] double z() const { return GetParam().z; }
    [[nodiscard]] double tol() const { return GetParam().tol; }
    // Device units of a page-unit length.
    [[nodiscard]] int d(double units) const { return static_cast<int>(units * z()); }

    // Draws on a white page 400 x 400 units and returns the ink box.
    plat::TRect ink(const Draw& draw)
    {
        plat::Bitmap b(d(400), d(400));
        paint(b, draw);
        return inkBox(b, plat::clWhite);
    }
    void paint(plat::Bitmap& b, const Draw& draw)
    {
        plat::PainterCanvas pc(&b.Image(), GetParam().ppi, true);
        TPrinter_Canvas c(pc);
        draw(c);
    }
    std::string what(const std::string& s) const { return std::string(GetParam().name) + " " + s; }

    // A slur above a stem-down note on step 36 at x1 to one on step 38 at
    // x2, both on the staff at y, as the staff drawing lays it out.
    static std::unique_ptr<TRuntimeBogen> slurAbove(int x1, int x2, int y, int startOffset)
    {
        auto bow = TRuntimeBogen::CreateFrom(TBogenAttribut{});
        bow->StartX = x1 + startOffset;
        bow->StartY = y;
        bow->StartValue = 36;
        bow->Side = 2;
        bow->EndX = x2;
        bow->EndY = y;
        bow->EndValue = 38;
        bow->RunValue1 = 2;
        return bow;
    }

    // A black quarter head on a step of a treble staff whose top line is
    // at y (the head's centre at y + (380 - 10 step) z).
    void head(TZor_Canvas& c, int x, int y, int step, int dir = 1)
    {
        const TNoteItem item = noteItem(step, 0, nvn::Quarter);
        DrawNoteHead(c, x, y, 0, false, false, z(), false, false, nullptr, nullptr, plat::clBlack, dir, 0,
                     nvn::Quarter, item);
    }
    // One stem-up or stem-down quarter at x with its stem ends set.
    TBeamGroupRecord note(int x, int y, int step, int dir, int code = nvn::Quarter)
    {
        TBeamGroupRecord r = makeGroup({{step, step, x, code}});
        r.dir(1) = static_cast<std::uint8_t>(dir);
        SetStemEnds(r, 1, y, 370, z(), 70);
        return r;
    }
};

} // namespace

TEST_P(MarkRender, EveryDrawnCodeHasItsBravuraRow)
{
    struct Use {
        const char* face;
        const char* codes;
    } uses[] = {
        {"Orv6 Noten", "EFGHIJKLMNOPQRSTUWYZ[\\]^_"},   // articulations, tremolo sign, slide marks
        {"Orv6", "cOM"},                                 // tablature dots, cross and slash marks
        {"Orv6 Symbole", "@"},                           // the arc after a grace number
    };
    for (const Use& u : uses) {
        const plat::MusicFace* face = plat::FindMusicFace(u.face);
        ASSERT_NE(face, nullptr) << u.face;
        for (const char* p = u.codes; *p; ++p) {
            const plat::MusicChar* mc = face->Find(static_cast<std::uint8_t>(*p));
            ASSERT_NE(mc, nullptr) << u.face << " " << *p;
            EXPECT_TRUE(mc->Count > 0 || mc->Path != plat::MusicPath::None) << u.face << " " << *p;
        }
    }
    // The articulations with a form for each side.
    for (char ch : std::string("EFGHIJKLU"))
        EXPECT_TRUE(plat::FindMusicFace("Orv6 Noten")->Find(static_cast<std::uint8_t>(ch))->Paired) << ch;
}

TEST_P(MarkRender, ArticulationsCentredOverOrUnderTheirHead)
{
    const int x = d(100), y = d(150);
    for (int code : {1, 3, 4, 5, 7, 8, 17}) {
        for (int dir : {1, 2}) {
            for (int step : {30, 34, 38, 42, 26}) {
                const TBeamGroupRecord r = note(x, y, step, dir);
                const plat::TRect hb = ink([&](TZor_Canvas& c) { head(c, x, y, step, dir); });
                const plat::TRect gb =
                    ink([&](TZor_Canvas& c) { DrawArticulation(c, y, r, 1, false, code, 0, plat::clBlack, z(), false); });
                const std::string w = what("code " + std::to_string(code) + " dir " + std::to_string(dir) + " step " +
                                           std::to_string(step));
                ASSERT_LT(gb.Left, gb.Right) << w;
                EXPECT_NEAR((gb.Left + gb.Right) / 2.0, (hb.Left + hb.Right) / 2.0, 2 * z() + tol()) << w;
                // On the head's side away from the stem, clear of the head,
                // and no further than three staff spaces.
                if (dir == 1) {
                    EXPECT_GE(gb.Top, hb.Bottom - tol()) << w;
                    EXPECT_LE(gb.Top, std::max(hb.Bottom, y + d(80)) + d(60)) << w;
                } else {
                    EXPECT_LE(gb.Bottom, hb.Top + tol()) << w;
                    EXPECT_GE(gb.Bottom, std::min(hb.Top, y) - d(60)) << w;
                }
            }
        }
    }
}

TEST_P(MarkRender, TremolosCrossTheStem)
{
    const int x = d(100), y = d(150);
    for (int dir : {1, 2}) {
        for (int code : {18, 21, 22}) {
            const TBeamGroupRecord r = note(x, y, 34, dir);
            const plat::TRect sb = ink([&](TZor_Canvas& c) { DrawStemAndFlag(c, r, 1, false, plat::clBlack, z(), z()); });
            const plat::TRect tb =
                ink([&](TZor_Canvas& c) { DrawArticulation(c, y, r, 1, false, code, 0, plat::clBlack, z(), false); });
            const std::string w = what("dir " + std::to_string(dir) + " code " + std::to_string(code));
            ASSERT_LT(tb.Left, tb.Right) << w;
            EXPECT_LT(tb.Left, sb.Left) << w;
            EXPECT_GT(tb.Right, sb.Right) << w;
            // Within the stem's free part, away from the head.
            EXPECT_GE(tb.Top, sb.Top - tol()) << w;
            EXPECT_LE(tb.Bottom, sb.Bottom + tol()) << w;
        }
    }
}

TEST_P(MarkRender, FretNumbersStandOnTheirStrings)
{
    const int x = d(150), y = d(100);
    for (int fret : {0, 7, 12, 24}) {
        for (int string : {0, 2, 5}) {
            TNoteItem item = noteItem(30);
            int width = 0, harmonic = 0;
            const plat::TRect nb = ink([&](TZor_Canvas& c) {
                DrawTabNote(c, x, y, fret, string, 0, nvn::Quarter, z(), width, harmonic, item, "Arial", 24,
                            plat::clBlack, 0);
            });
            const std::string w = what("fret " + std::to_string(fret) + " string " + std::to_string(string));
            // The digits' middle on the string line, 25 units per string.
            EXPECT_NEAR((nb.Top + nb.Bottom) / 2.0, y + 25 * string * z(), 4 * z() + tol()) << w;
            // One digit or two about the column's middle.
            EXPECT_NEAR((nb.Left + nb.Right) / 2.0, x + 13.5 * z(), 7 * z() + tol()) << w;
        }
    }
}

TEST_P(MarkRender, TiesRunBetweenTheirHeadsOnTheFreeSide)
{
    const int y = d(150), x1 = d(100), x2 = d(220);
    for (int dir : {1, 2}) {
        const int step = 33;
        plat::TRect heads = ink([&](TZor_Canvas& c) {
            head(c, x1, y, step, dir);
            head(c, x2, y, step, dir);
        });
        // As the note drawing prepares it: from 15 right of the head to 2
        // before the next, below stem-up notes and above stem-down ones.
        TShortTieRecord rec;
        rec.Side = dir == 1 ? 0 : 1;
        rec.X = x1 + d(15);
        const plat::TRect tb = ink([&](TZor_Canvas& c) {
            DrawShortTie(c, rec, y, x2 - d(2), step, dir, 0, false, z(), plat::clBlack, false, false, 0, false);
        });
        const std::string w = what("dir " + std::to_string(dir));
        ASSERT_LT(tb.Left, tb.Right) << w;
        EXPECT_GT(tb.Left, x1 + d(13.5)) << w;
        EXPECT_LT(tb.Right, x2 + d(27)) << w;
        const double centre = y + (380 - 10 * step) * z();
        if (dir == 1) {
            EXPECT_GT(tb.Top, centre) << w;
            EXPECT_LT(tb.Top, heads.Bottom + d(10)) << w;
            EXPECT_LT(tb.Bottom, heads.Bottom + d(40)) << w;
        } else {
            EXPECT_LT(tb.Bottom, centre) << w;
            EXPECT_GT(tb.Bottom, heads.Top - d(10)) << w;
            EXPECT_GT(tb.Top, heads.Top - d(40)) << w;
        }
    }
}

TEST_P(MarkRender, SlurArchesOverItsNotes)
{
    // A slur from a stem-down note on step 36 to one on step 38: above,
    // its ends near the heads, its top over both.
    const int y = d(150), x1 = d(100), x2 = d(300);
    const auto bow = slurAbove(x1, x2, y, d(12));
    TBowControlPoints points{};
    const plat::TRect sb =
        ink([&](TZor_Canvas& c) { DrawBowFromLayout(c, *bow, 0, z(), z(), plat::clBlack, false, points); });
    const plat::TRect h1 = ink([&](TZor_Canvas& c) { head(c, x1, y, 36, 2); });
    const plat::TRect h2 = ink([&](TZor_Canvas& c) { head(c, x2, y, 38, 2); });
    EXPECT_LT(sb.Bottom, h1.Top + d(5)) << what("slur");
    EXPECT_GT(sb.Bottom, h1.Top - d(25)) << what("slur");
    EXPECT_LT(sb.Top, h2.Top - d(10)) << what("slur");
    EXPECT_GT(sb.Left, h1.Left) << what("slur");
    EXPECT_LT(sb.Right, h2.Right + d(10)) << what("slur");
}

namespace {

struct Pt {
    double x, y;
};

// The points of the first FillPathPolygon the drawing hands over.
std::vector<Pt> pathPoints(const Draw& draw)
{
    TRecord_Canvas rec;
    draw(rec);
    for (const std::string& line : rec.Lines()) {
        if (line.rfind("FillPathPolygon ", 0) != 0)
            continue;
        std::vector<Pt> pts;
        std::size_t at = line.find(' ', 16);
        while (at != std::string::npos) {
            int x = 0, y = 0;
            if (std::sscanf(line.c_str() + at, " %d,%d", &x, &y) == 2)
                pts.push_back({double(x), double(y)});
            at = line.find(' ', at + 1);
        }
        return pts;
    }
    return {};
}

Pt bezierMiddle(Pt p0, Pt p1, Pt p2, Pt p3)
{
    return {(p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8};
}

} // namespace

// A tie or slur is a crescent of two cubic curves (P0 to P3 over P1, P2 and
// back over P4, P5). Its middle lies halfway between the two curves'
// middles; halfway between the chords P1-P2 and P5-P4, where a polyline
// through the control points would put the crescent, stays white. A tie
// and a slur over a long bar, so the two places lie apart at 96 dpi too.
TEST_P(MarkRender, TieAndSlurMiddlesLieOnTheirCurves)
{
    const int y = d(150), x1 = d(100), x2 = d(700);
    TShortTieRecord tie;
    tie.Side = 0;
    tie.X = x1 + d(15);
    const auto slur = slurAbove(x1, x2, y, d(12));
    TBowControlPoints points{};
    const std::pair<const char*, Draw> curves[] = {
        {"tie", [&](TZor_Canvas& c) {
             DrawShortTie(c, tie, y, x2 - d(2), 33, 1, 0, false, z(), plat::clBlack, false, false, 0, false);
         }},
        {"slur", [&](TZor_Canvas& c) { DrawBowFromLayout(c, *slur, 0, z(), z(), plat::clBlack, false, points); }},
    };
    for (const auto& [name, draw] : curves) {
        const std::vector<Pt> p = pathPoints(draw);
        ASSERT_EQ(p.size(), 7u) << what(name);
        const Pt outer = bezierMiddle(p[0], p[1], p[2], p[3]);
        const Pt inner = bezierMiddle(p[3], p[4], p[5], p[6]);
        const Pt onCurve{(outer.x + inner.x) / 2, (outer.y + inner.y) / 2};
        const Pt onChords{(p[1].x + p[2].x + p[4].x + p[5].x) / 4, (p[1].y + p[2].y + p[4].y + p[5].y) / 4};
        // The path is filled from its exact points: a pixel of slack.
        const int r = 1;
        ASSERT_GT(std::abs(onChords.y - onCurve.y), 2 * r + std::abs(outer.y - inner.y)) << what(name);

        plat::Bitmap b(d(800), d(400));
        paint(b, draw);
        const auto inkWithin = [&](Pt at) {
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (b.GetPixel(int(std::lround(at.x)) + dx, int(std::lround(at.y)) + dy) != plat::clWhite)
                        return true;
            return false;
        };
        EXPECT_TRUE(inkWithin(onCurve)) << what(name);
        EXPECT_FALSE(inkWithin(onChords)) << what(name);
    }
}

TEST_P(MarkRender, TupletNumberInTheBracketsGap)
{
    const int y = d(150);
    TBeamGroupRecord r = makeGroup({{36, 36, d(100), 13}, {37, 37, d(160), 13}, {38, 38, d(220), 13}});
    for (int p = 1; p <= 3; ++p) {
        r.dir(p) = 1;
        SetStemEnds(r, p, y, 370, z(), 70);
    }
    plat::Bitmap b(d(400), d(400));
    paint(b, [&](TZor_Canvas& c) { DrawTupletBracket(c, y, y + d(80), r, 1, 3, false, 0, z(), "Times New Roman", 0); });
    const plat::TRect all = inkBox(b, plat::clWhite);
    // The bracket spans from the first stem to past the last one.
    EXPECT_NEAR(all.Left, r.x(1) + 27 * z(), tol() + 1) << what("left");
    EXPECT_NEAR(all.Right, r.x(3) + 27 * z(), 2 * tol() + 1) << what("right");
    // The number sits in the middle third, across the bracket's line.
    const plat::TRect number = inkBox(b, plat::clWhite, {d(169), 0, d(205), d(400)});
    ASSERT_LT(number.Left, number.Right);
    EXPECT_NEAR((number.Left + number.Right) / 2.0, (r.x(1) + r.x(3)) / 2.0 + 30 * z(), 3 * z() + tol())
        << what("number");
    const plat::TRect leftHalf = inkBox(b, plat::clWhite, {all.Left, 0, d(160), d(400)});
    EXPECT_LT(number.Top, leftHalf.Top + tol()) << what("number");
    EXPECT_GT(number.Bottom, leftHalf.Top) << what("number");
}

TEST_P(MarkRender, GlyphSheet)
{
    // Articulations 1-17 under stem-up and over stem-down notes, tremolos,
    // a tablature chord with a grace number and slide marks, ties and a
    // tuplet, each column 120 units wide.
    const int w = 18 * 120;
    plat::Bitmap b(d(w), d(700));
    paint(b, [&](TZor_Canvas& c) {
        for (int row = 0; row < 2; ++row) {
            const int y = d(100 + row * 220);
            for (int i = 0; i < 5; ++i)
                c.DrawLineWidth(d(20), y + d(20 * i), d(w - 20), y + d(20 * i), plat::clSilver, std::max(1, d(1.5)));
            for (int code = 1; code <= 17; ++code) {
                const int x = d(40 + (code - 1) * 120);
                const int dir = row == 0 ? 1 : 2;
                const TBeamGroupRecord r = note(x, y, 34, dir);
                head(c, x, y, 34, dir);
                DrawStemAndFlag(c, r, 1, false, plat::clBlack, z(), z());
                DrawArticulation(c, y, r, 1, false, code, 0, code % 2 ? plat::clBlack : plat::clBlue, z(), false);
            }
        }
        const int y = d(560);
        for (int s = 0; s < 6; ++s)
            c.DrawLineWidth(d(20), y + d(25 * s), d(w - 20), y + d(25 * s), plat::clSilver, std::max(1, d(1.5)));
        TNotenAttribut attr;
        int width = 0, harmonic = 0;
        const int frets[] = {0, 3, 7, 12, 24, -1};
        for (int i = 0; i < 12; ++i) {
            TNoteItem item = noteItem(30);
            attr.Vor = static_cast<std::uint8_t>(i < 6 ? 10 : i - 5);
            item.NoteAttr = &attr;
            DrawTabNote(c, d(60 + i * 170), y, frets[i % 6], i % 6, i % 3 == 0 ? -1 : 5,
                        i % 2 ? nvn::DottedQuarter : nvn::Quarter, z(), width, harmonic, item, "Arial", 24,
                        plat::clBlack, 0);
        }
    });
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(b.SaveToFile((dir / (std::string("marks_") + GetParam().name + ".png")).string()));
    EXPECT_GT(countColour(b, plat::clBlack), 1000);
    EXPECT_GT(countColour(b, plat::clBlue), 100);
}

INSTANTIATE_TEST_SUITE_P(Outputs, MarkRender, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output>& i) { return std::string(i.param.name); });

// A wave beside a chord (an arpeggio sign) drawn at cue size is 0.7 of the
// full wave across its run, and its share of the staff space is the same on
// a 96-dpi screen and a 600-dpi page.
TEST_F(NoteGlyphsTest, CueSizeWavesKeepTheirShareOfTheStaffSpace)
{
    struct Out {
        int ppi;
        double z;
    };
    std::vector<double> cues;
    for (const Out o : {Out{96, 1.0}, Out{600, 2.0}}) {
        InitNoteFontMetrics(43, 115, o.ppi, o.z);
        const double space = 20 * o.z; // a staff space in device units
        auto across = [&](bool small) {
            // 170 units of wave, running down from (100, 100).
            const TGraficCharCounter wave(0, 0, 0, 183, 170, 0, 0);
            const int side = static_cast<int>(400 * o.z);
            plat::Bitmap b(side, side);
            {
                plat::PainterCanvas pc(&b.Image(), o.ppi, true);
                TPrinter_Canvas c(pc);
                const int at = static_cast<int>(100 * o.z);
                TScoreBase::DrawSymbolGlyph(c, wave, SymbolFontSetting, at, at, o.z, small, plat::clBlack);
            }
            const plat::TRect r = inkBox(b, plat::clWhite);
            EXPECT_LT(r.Left, r.Right) << o.ppi << (small ? " cue" : " full");
            EXPECT_GT(r.Bottom - r.Top, r.Right - r.Left) << o.ppi << ": a wave runs down";
            return (r.Right - r.Left) / space;
        };
        const double full = across(false), cue = across(true);
        EXPECT_NEAR(cue / full, 0.7, 0.15) << o.ppi << " dpi: full " << full << ", cue " << cue;
        cues.push_back(cue);
    }
    EXPECT_NEAR(cues[0], cues[1], 0.08) << "cue waves in staff spaces";
}

} // namespace test_mark_glyphs_render
} // namespace
