// Spanning symbols, lyrics, chord names with grips and verses drawn through
// the platform canvas on a 96-dpi screen bitmap and a 600-dpi page: a test
// page written under the build folder ("glyph_sheets/texts_*.png") for
// review, with probes of where the ink lies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "layout/u_PrintSection.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_StrCounterColl.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_PainterCanvas.h"
#include "tests/render/score_texts_fixture.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_score_texts_render {

namespace {

struct Output {
    const char* name;
    int ppi;
    double z;
};
const Output kOutputs[] = {{"96dpi", 96, 0.32}, {"600dpi", 600, 2.0}};

constexpr plat::TColor Green = 0x008000, Red = 0x0000FF;

class TextsRender : public ScoreTextsTest, public ::testing::WithParamInterface<Output> {
protected:
    void SetUp() override
    {
        ScoreTextsTest::SetUp();
        v().Scale = GetParam().z;
        InitNoteFontMetrics(43, 115, GetParam().ppi, GetParam().z);
        v().Colours[scol::Note] = plat::clBlack;
        v().Colours[scol::Chord] = Green;
        v().Colours[scol::Text] = Red;
    }
    [[nodiscard]] int d(double units) const { return static_cast<int>(units * GetParam().z); }
    // The device x of a tick, 100 units in from the page edge.
    int at(std::int32_t tick) { return d(100) + xOf(tick); }
    void staffLines(TZor_Canvas& c, int top, int right)
    {
        for (int i = 0; i < 5; ++i)
            c.DrawLineWidth(d(100), top + d(20 * i), right, top + d(20 * i), plat::clSilver, std::max(1, d(1.5)));
    }
};

TEST_P(TextsRender, TestPage)
{
    const int right = at(767) + d(40);
    plat::Bitmap b(right + d(100), d(1500));
    int hairpinRow = 0;
    {
        plat::PainterCanvas pc(&b.Image(), GetParam().ppi, true);
        TPrinter_Canvas c(pc);
        const int sx = d(100);
        // Row 1: hairpins (one running past the system), trill lines and
        // waves, a marked arrow line.
        int top = d(100);
        hairpinRow = top;
        staffLines(c, top, right);
        const TGraficCharCounter symbols1[] = {{0, -40, 300, 161, 0, 0, 0},    {384, -40, 5000, 162, 0, 0, 0},
                                               {0, 120, 700, 188, 0, 0, 0},    {0, 160, 0, 188, 0, 0, 0},
                                               {96, 160, 288, 186, 0, 0, 0},   {384, 160, 288, 187, 0, 0, 0},
                                               {384, -80, 300, 189, 0, 0, 0}};
        for (const auto& s : symbols1)
            v().DrawArticulationSymbol(c, sx, at(s.Tick), top, 0, s, GetParam().z);
        TGraficCharCounter marked(0, -80, 300, 190, 0, 0, 0);
        marked.Selected = 1;
        v().DrawArticulationSymbol(c, sx, at(0), top, 0, marked, GetParam().z);

        // Row 2: hooked lines, waves, slides with "SL", vibrato chains.
        top = d(420);
        staffLines(c, top, right);
        const TGraficCharCounter symbols2[] = {
            {0, -40, 180, 191, 0, 0, 0},   {192, -40, 180, 192, 0, 0, 0},  {384, -40, 300, 193, 0, 0, 0},
            {0, 120, 300, 194, 0, 0, 0},   {384, 120, 200, 195, 40, 0, 0}, {0, 200, 200, 198, -40, 0, 0},
            {384, 200, -150, 198, 40, 0, 0}, {0, -100, 0, 196, 80, 0, 0},  {96, -100, 250, 197, 0, 0, 0},
            {480, -100, 200, 196, -60, 0, 0}, {192, 60, 150, 156, 30, 0, 0}};
        for (const auto& s : symbols2)
            v().DrawArticulationSymbol(c, sx, at(s.Tick), top, 0, s, GetParam().z);

        // Row 3: the ten bends.
        top = d(740);
        staffLines(c, top, right);
        for (int code = 200; code <= 209; ++code) {
            const TGraficCharCounter bend((code - 200) * 72, 140, 60, static_cast<std::uint8_t>(code), 0, 0, 0);
            v().DrawArticulationSymbol(c, sx, at(bend.Tick), top, 0, bend, GetParam().z);
        }

        // Row 4: chord names with a grip, lyrics joined by hyphens and
        // ending the system with one, two verses.
        top = d(1060);
        staffLines(c, top, right);
        sys->Staffs[0]->PrintTrack->GitCH = true;
        TStrCounterColl chords;
        chords.AddText(0, 0, 0, "Am7@#\x01\x02\x01\xc3\xa7\x03\x01\xc3\xa5");
        chords.AddText(384, 0, 0, "G7");
        TStrCounterColl lyrics;
        const std::pair<std::int32_t, const char*> syllables[] = {
            {0, "Hal_"}, {192, "le_"}, {384, "lu_"}, {672, "ja_"}, {900, "ja"}};
        for (const auto& [tick, text] : syllables)
            lyrics.AddText(tick, 0, 0, text);
        TStrCounterColl verses;
        for (int verse = 1; verse <= 2; ++verse) {
            verses.AddText(0, verse, 0, "Sing_@" + std::to_string(verse));
            verses.AddText(288, verse, 0, "en@" + std::to_string(verse));
        }
        for (int bar = 0; bar < 2; ++bar) {
            const TStaffTextFrame f{&c, sx, top, GetParam().z, sys->Staffs[0], (*sys->Bars)[bar], bar == 1};
            v().DrawTextLine(f, chords, 42, -120, 1);
            v().DrawTextLine(f, lyrics, 30, 100, 0);
            v().DrawVerses(f, verses, 140);
        }
    }
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(b.SaveToFile((dir / (std::string("texts_") + GetParam().name + ".png")).string()));

    // Symbols in black, the marked line in blue, lyrics, chords and hyphens
    // green, verses red.
    EXPECT_GT(countColour(b, plat::clBlack), 200);
    EXPECT_GT(countColour(b, 0xFF0000), 5);
    EXPECT_GT(countColour(b, Green), 50);
    EXPECT_GT(countColour(b, Red), 20);
    // The decrescendo running past the system ends at its last tick.
    const plat::TRect hairpin =
        inkBox(b, plat::clWhite, {at(400), hairpinRow - d(60), right + d(100), hairpinRow - d(15)});
    EXPECT_NEAR(hairpin.Right, at(767), std::max(2, d(3)));
}

// Fingerings (with and without their circle) and the "SL" of a slide stand
// at the fingering font's size on paper: its em in device units is the
// designed height times the zoom times 96 / 72 on the screen and on a
// 600-dpi page alike.
TEST_P(TextsRender, FingeringsAndSlideTextAtTheirSizeOnPaper)
{
    const TSectionFont& fset = view->layout.PrintSection->FSet;
    const double em = fset.High * GetParam().z * 96.0 / 72.0;
    for (const std::uint8_t code : {std::uint8_t(233), std::uint8_t(171)}) {
        plat::Bitmap b(d(300), d(300));
        {
            plat::PainterCanvas pc(&b.Image(), GetParam().ppi, true);
            TPrinter_Canvas c(pc);
            const TGraficCharCounter finger(0, 0, 0, code, 0, 0, 0);
            TScoreBase::DrawFingeringSymbol(c, finger, fset.FontName, fset.Style, fset.High, d(100), d(150),
                                            GetParam().z, false, plat::clBlack);
            EXPECT_NEAR(-pc.Font.Height(), em, em * 0.1) << GetParam().name << " " << int(code);
        }
        const plat::TRect ink = inkBox(b, plat::clWhite);
        ASSERT_LT(ink.Top, ink.Bottom) << GetParam().name << " " << int(code);
        // A lining digit is about two thirds of the em tall; its circle
        // less than twice the em.
        EXPECT_GT(ink.Height(), em * 0.5) << GetParam().name << " " << int(code);
        EXPECT_LT(ink.Height(), em * 2) << GetParam().name << " " << int(code);
    }

    plat::Bitmap b(d(600), d(600));
    plat::PainterCanvas pc(&b.Image(), GetParam().ppi, true);
    TPrinter_Canvas c(pc);
    const TGraficCharCounter slide(0, 200, 200, 198, -40, 0, 0);
    v().DrawArticulationSymbol(c, d(100), at(0), d(200), 0, slide, GetParam().z);
    EXPECT_EQ(pc.Font.Name, fset.FontName);
    EXPECT_NEAR(-pc.Font.Height(), em, em * 0.1) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Outputs, TextsRender, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output>& i) { return std::string(i.param.name); });

} // namespace

} // namespace test_score_texts_render
} // namespace
