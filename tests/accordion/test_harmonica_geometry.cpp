// The keyboard geometry editor: presets, the tuning rebuild, the name after
// a preset, Cancel and the bass count limit.
#include <limits>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_HarmonikaMapLayout.h"
#include "accordion/zor_Harmonica.h"

namespace {
namespace test_harmonica_geometry {

// Drives the keyboard geometry dialog as a user would, by picking entries and typing counts, then
// compares its working copy and the layout behind it. Choices go to the working copy first;
// ApplyTuning carries the geometry into the layout and, when a tuning entry was picked, rebuilds
// the keys from that entry's base key. A dialog dropped without ApplyTuning leaves the layout
// alone. Layout arrays count rows from 1, the dialog's edit fields from 0.
class GeometryEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        layout.nDiskantRow = 3;
        layout.ReiheTasten = {0, 12, 11, 10, 0, 0};
        layout.ReiheVersatz = {0, 6, 5, 5, 0, 0};
    }
    void TearDown() override { MainSettings.reset(); }
    THarmonicaLayout layout{"Steirische"};
};

TEST_F(GeometryEditor, EveryPresetWritesItsGeometry)
{
    struct Preset {
        int Rows, Count1, Offset1, Count5, Bass1, Bass2, Shift;
    };
    const Preset want[10] = {{3, 12, 6, 0, 4, 4, 0},  {3, 11, 6, 0, 6, 5, 1},   {3, 10, 6, 0, 9, 9, 1},
                             {3, 12, 6, 0, 6, 5, 1},  {4, 13, 6, 0, 8, 7, 1},   {4, 13, 6, 0, 16, 16, 1},
                             {5, 12, 6, 10, 10, 9, 1}, {5, 12, 6, 11, 10, 9, 1}, {5, 12, 6, 12, 10, 9, 1},
                             {5, 14, 7, 12, 10, 9, 1}};
    for (int e = 1; e <= 10; ++e) {
        THarmonikaMapLayoutDlg d;
        d.Setup(layout, false, true);
        d.ComboBox->ItemClick(e);
        const THarmonicaLayout& w = d.Working();
        const Preset& p = want[e - 1];
        EXPECT_EQ(std::make_tuple(w.nDiskantRow, w.ReiheTasten[1], w.ReiheVersatz[1], w.ReiheTasten[5], w.nBass[1],
                                  w.nBass[2], w.BassDelta),
                  std::make_tuple(p.Rows, p.Count1, p.Offset1, p.Count5, p.Bass1, p.Bass2, p.Shift))
            << e;
        EXPECT_EQ(d.nReihenEdit->Value, p.Rows);
        EXPECT_EQ(d.BassSeiten1Edit->Value, p.Bass1);
        EXPECT_TRUE(d.PresetChosen());
        EXPECT_EQ(d.LayoutName(), THarmonikaMapLayoutDlg::PresetNames[static_cast<std::size_t>(e)]);
    }
}

TEST_F(GeometryEditor, NameAfterAPresetWhoseGeometryWasChanged)
{
    THarmonikaMapLayoutDlg d;
    d.Setup(layout, false, true);
    d.ComboBox->ItemClick(6);
    EXPECT_EQ(d.LayoutName(), "4 - 46/82 Schwyzerörgeli");
    // Selecting the old count makes the typed 9 replace it. Row 1 had 13 buttons, so the total
    // falls from 46 to 42 and the preset's name gives way to a generic one.
    d.ReiheTasten[0]->Edit()->setFocus();
    d.ReiheTasten[0]->Edit()->selectAll();
    QTest::keyClicks(d.ReiheTasten[0]->Edit(), "9");
    EXPECT_EQ(d.Working().ReiheTasten[1], 9);
    EXPECT_EQ(d.LayoutName(), "4 - 42 Layout");
    d.ApplyTuning();
    // No tuning was picked, yet the geometry is written: the 9 typed and the 16 basses of the
    // preset.
    EXPECT_EQ(layout.ReiheTasten[1], 9);
    EXPECT_EQ(layout.nBass[1], 16);
}

TEST_F(GeometryEditor, EveryTuningRebuildsTheRowsFromItsBaseKey)
{
    const int bases[22] = {0, 67, 68, 69, 70, 71, 72, 73, 65, 66, 67, 68, 69, 70, 71, 72, 62, 63, 64, 65, 66, 67};
    for (int t = 1; t <= 21; ++t) {
        // A copy for each tuning, as ApplyTuning writes into the layout and would carry one
        // rebuild into the next.
        THarmonicaLayout l = layout;
        THarmonikaMapLayoutDlg d;
        d.Setup(l, false, true);
        d.StimmungBox->ItemClick(t);
        d.ApplyTuning();
        // For entry 1 the base is 67: row 1 runs from 43 at position 2 to 86 at position 13, and
        // row 3 starts at 53, five semitones above row 2. In the bass row 74 + 2 and 69 + 8 are
        // lowered an octave, to 64 and 65.
        const int b = bases[t];
        // Row 1 starts at position 8 - 6 = 2, rows 2 and 3 at 7 - 5 = 2.
        EXPECT_EQ(l.Druck[1][1], 0) << t;
        EXPECT_EQ(std::make_tuple(l.Druck[1][2], l.Zug[1][2], l.Druck[1][13], l.Druck[1][14]),
                  std::make_tuple(b - 24, b - 19, b + 19, 0))
            << t;
        EXPECT_EQ(std::make_tuple(l.Druck[2][2], l.Zug[2][2], l.Druck[2][12]), std::make_tuple(b - 19, b - 14, b + 21))
            << t;
        EXPECT_EQ(std::make_tuple(l.Druck[3][2], l.Zug[3][11]), std::make_tuple(b + 5 - 19, b + 5 + 14)) << t;
        // Bass row 2: p and q after the steps 7, 2 and 2, 8.
        EXPECT_EQ(std::make_tuple(l.BassDruck[2][1][1], l.BassZug[2][1][1], l.BassDruck[2][1][2], l.BassZug[2][1][2]),
                  std::make_tuple(b + 7, b + 2, b + 9 - 12, b + 10 - 12))
            << t;
    }
}

TEST_F(GeometryEditor, BassButtonsAfterARebuild)
{
    THarmonikaMapLayoutDlg d;
    d.Setup(layout, false, true);
    d.StimmungBox->ItemClick(1);
    d.ApplyTuning();
    // With base 67, button 1 is a G major chord on push (55, 59, 62) and D major on pull; button 2
    // is the single bass an octave lower, 43 and 50. Lower case labels the chord, upper case the
    // bass.
    EXPECT_TRUE(layout.BassIsChord[1][1]);
    EXPECT_EQ(layout.BassText[1][1], "g");
    EXPECT_EQ(std::make_tuple(layout.BassDruck[1][1][1], layout.BassDruck[1][2][1], layout.BassDruck[1][3][1],
                              layout.BassZug[1][1][1], layout.BassZug[1][2][1], layout.BassZug[1][3][1]),
              std::make_tuple(55, 59, 62, 62, 66, 69));
    EXPECT_FALSE(layout.BassIsChord[1][2]);
    EXPECT_EQ(layout.BassText[1][2], "G");
    EXPECT_EQ(std::make_tuple(layout.BassDruck[1][1][2], layout.BassDruck[1][2][2], layout.BassZug[1][1][2],
                              layout.BassZug[1][2][2]),
              std::make_tuple(43, 0, 50, 0));
}

TEST_F(GeometryEditor, PositionsOutsideTheRowAreDropped)
{
    layout.ReiheVersatz[1] = -4; // start 12: positions 12 to 23, only 12 to 16 exist
    layout.ReiheVersatz[2] = 6;  // start 1
    THarmonikaMapLayoutDlg d;
    d.Setup(layout, false, true);
    d.StimmungBox->ItemClick(1);
    d.ApplyTuning();
    EXPECT_EQ(layout.Druck[1][11], 0);
    // A key belongs to its position, not to the button's rank in the row: position 16 holds 67 +
    // 31 whether the row starts at 2 or at 12. The offset decides which positions are filled.
    EXPECT_EQ(layout.Druck[1][12], 67 + 16);
    EXPECT_EQ(layout.Druck[1][16], 67 + 31);
    EXPECT_EQ(layout.Druck[2][1], 67 - 24);
}

TEST_F(GeometryEditor, TheRebuildTakesCountsAndOffsetsOfAnyRangeSafely)
{
    // Values a song's layout may bring: a count beyond every row, offsets at
    // the ends of the range.
    layout.ReiheTasten[1] = std::numeric_limits<std::int32_t>::max();
    // 7 minus this offset is 2147483655, beyond a 32-bit integer, so plain subtraction would
    // overflow. A start far above or far below the row must leave all 16 positions empty.
    layout.ReiheVersatz[2] = std::numeric_limits<std::int32_t>::min();
    layout.ReiheVersatz[3] = std::numeric_limits<std::int32_t>::max();
    RebuildHarmonicaTuning(layout, 1);
    EXPECT_EQ(layout.Druck[1][1], 0);
    EXPECT_EQ(std::make_tuple(layout.Druck[1][2], layout.Druck[1][16]), std::make_tuple(67 - 24, 67 + 31));
    for (int j = 1; j <= 16; ++j) {
        EXPECT_EQ(layout.Druck[2][j], 0) << j;
        EXPECT_EQ(layout.Druck[3][j], 0) << j;
    }
}

TEST_F(GeometryEditor, TuningEntryZeroAndCancelChangeNothing)
{
    // Hand-set values that a rebuild would replace, the label with "g" for entry 1, so that it
    // would show in the comparison.
    layout.Druck[1][5] = 71;
    layout.BassText[1][1] = "x";
    const THarmonicaLayout before = layout;
    {
        THarmonikaMapLayoutDlg d;
        d.Setup(layout, false, true);
        d.ApplyTuning();
        EXPECT_TRUE(layout.Equals(before));
        EXPECT_EQ(layout.Name, "Steirische");
    }
    // Cancel: the row count typed and a preset chosen stay in the dialog.
    THarmonikaMapLayoutDlg d;
    d.Setup(layout, true, true);
    d.nReihenEdit->Edit()->setFocus();
    d.nReihenEdit->Edit()->selectAll();
    QTest::keyClicks(d.nReihenEdit->Edit(), "5");
    d.ComboBox->ItemClick(2);
    EXPECT_EQ(d.Working().nDiskantRow, 3);
    EXPECT_TRUE(layout.Equals(before));
    EXPECT_EQ(layout.ReiheTasten, before.ReiheTasten);
    EXPECT_EQ(layout.ReiheVersatz, before.ReiheVersatz);
}

TEST_F(GeometryEditor, ARowCountOutsideOneToFiveShowsNoCounts)
{
    // The layout still holds 12, 11 and 10 buttons, but without a valid row count the fields must
    // not show them.
    layout.nDiskantRow = 0;
    THarmonikaMapLayoutDlg d;
    d.Setup(layout, false, true);
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(d.ReiheTasten[r]->Value, 0) << r;
        EXPECT_EQ(d.ReiheVersatz[r]->Value, 0) << r;
    }
}

TEST_F(GeometryEditor, ABassCountAboveTwentyCannotBeEntered)
{
    THarmonikaMapLayoutDlg d;
    d.Setup(layout, false, true);
    for (TQx_SpinEdit* s : {d.BassSeiten1Edit, d.BassSeiten2Edit}) {
        s->Edit()->setFocus();
        s->Edit()->selectAll();
        // The 25 is held at the limit of 20 in the field, and the working copy receives the
        // limited value.
        QTest::keyClicks(s->Edit(), "25");
        EXPECT_EQ(s->Value, 20);
    }
    EXPECT_EQ(d.Working().nBass[1], 20);
    EXPECT_EQ(d.Working().nBass[2], 20);
    d.ApplyTuning();
    EXPECT_EQ(layout.nBass[1], 20);
}

} // namespace test_harmonica_geometry
} // namespace
