// The accordion keyboard display: what it draws in both mirror states, the
// faces of chord and keyless buttons, hit tests at the slot edges and the
// selection by mouse.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "accordion/K_HarmonicaScreen.h"
#include "accordion/zor_Harmonica.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_harmonica_screen {

// Three treble rows, bass rows of 8 and 7 buttons, shift 1.
THarmonicaLayout screenLayout()
{
    THarmonicaLayout l("Steirische");
    l.nDiskantRow = 3;
    // Row r gets 17 - r buttons, that is 16, 15 and 14. Pull keys lie two above push keys, so the
    // two halves of a button never hold the same note.
    for (int r = 1; r <= 3; ++r)
        for (int j = 1; j <= 17 - r; ++j) {
            l.Druck[r][j] = 50 + j;
            l.Zug[r][j] = 52 + j;
        }
    l.nBass[1] = 8;
    l.nBass[2] = 7;
    l.BassDelta = 1;
    // Both rows are filled up to button 8, although row 2 has only 7 in use; nBass decides how
    // many count.
    for (int r = 1; r <= 2; ++r)
        for (int k = 1; k <= 8; ++k) {
            l.BassIsChord[r][k] = false;
            l.BassDruck[r][1][k] = 36 + k;
            l.BassZug[r][1][k] = 38 + k;
        }
    return l;
}

// Compares only the start of a recorded operation, which leaves out the pen and brush details
// behind the coordinates. A trailing blank in the prefix ends the last number, so 181 cannot match
// 1810.
bool hasPrefix(const plat::RecordingCanvas& c, const std::string& prefix)
{
    return !opsStartingWith(c, prefix).empty();
}

class Screen : public ::testing::Test {
protected:
    // The display tests run with this global settings object in place. It is created before the
    // test body makes its widget and released only after that local widget is gone.
    void SetUp() override { MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998); }
    void TearDown() override { MainSettings.reset(); }
};

TEST_F(Screen, DrawsBothMirrorStates)
{
    // Declared before the screen, so the layout outlives the widget that is given its address.
    THarmonicaLayout l = screenLayout();
    THarmonicaScreen s;
    struct Case {
        bool Mirror;
        const char* Bass1, *Bass2, *Treble1, *Line;
    };
    // Bass base 235 - 26 * 4 = 131 (on) or 261 + 104 = 365 (off); row 2
    // half a slot further; treble row 1 at x 388 from y 22 or 412.
    const Case cases[] = {{true, "Rectangle 41 157 60 181 ", "Rectangle 73 170 92 194 ", "Rectangle 369 22 388 46 ",
                           "LineTo 370 152 430 152"},
                          {false, "Rectangle 41 339 60 363 ", "Rectangle 73 326 92 350 ",
                           "Rectangle 369 412 388 436 ", "LineTo 370 204 430 204"}};
    for (const Case& c : cases) {
        s.SetLayout(&l, c.Mirror);
        plat::RecordingCanvas canvas;
        s.PaintTo(canvas);
        for (const char* op : {c.Bass1, c.Bass2, c.Treble1, c.Line})
            EXPECT_TRUE(hasPrefix(canvas, op)) << c.Mirror << " " << op;
        EXPECT_TRUE(hasPrefix(canvas, "Polygon 300,10 420,30 420,450 300,470 ")) << c.Mirror;
    }
    // Without a layout nothing but the background.
    s.SetLayout(nullptr, true);
    plat::RecordingCanvas empty;
    s.PaintTo(empty);
    EXPECT_FALSE(hasPrefix(empty, "Rectangle"));
}

TEST_F(Screen, ChordFacesAndKeylessButtons)
{
    THarmonicaLayout l = screenLayout();
    l.BassIsChord[1][1] = true;
    for (int k = 0; k < 3; ++k) {
        // The middle index is the key within the chord and counts from 1, hence k + 1; the last
        // index is the button.
        l.BassDruck[1][k + 1][1] = std::array{48, 52, 55}[static_cast<std::size_t>(k)]; // C E G
        l.BassZug[1][k + 1][1] = std::array{57, 60, 64}[static_cast<std::size_t>(k)];   // A C E
    }
    l.Druck[1][4] = l.Zug[1][4] = 0; // a treble button without keys
    THarmonicaScreen s;
    s.SetLayout(&l, true);
    std::string c, a;
    // The expected letters come from the same naming function, so the test fixes where the names
    // stand and not how they are spelled. The minor chord A C E adds a "-" to its name.
    GermanNoteName(48, true, c);
    GermanNoteName(57, true, a);
    s.ShowNames = true;
    plat::RecordingCanvas named;
    s.PaintTo(named);
    // Bass button 1 of row 1: face at x 60, y 157.
    EXPECT_TRUE(hasPrefix(named, "TextOut 51 160 \"" + c + "\" ")) << c;
    EXPECT_TRUE(hasPrefix(named, "TextOut 63 160 \"" + a + "-\" ")) << a;
    // Treble button 4 of row 1 (top 22 + 78 = 100): olive push, silver pull.
    const auto push = opsStartingWith(named, "Rectangle 369 100 388 124 ");
    const auto pull = opsStartingWith(named, "Rectangle 388 100 407 124 ");
    // Must hold before the first element is read below; an empty result would make that access
    // undefined.
    ASSERT_EQ(push.size(), 1u);
    ASSERT_EQ(pull.size(), 1u);
    EXPECT_NE(push[0].find("brush 0 $008080"), std::string::npos) << push[0];
    EXPECT_NE(pull[0].find("$C0C0C0"), std::string::npos) << pull[0];
    s.ShowNames = false;
    plat::RecordingCanvas plain;
    s.PaintTo(plain);
    // With names off the keyless button 4 vanishes, while button 3 at 22 + 2 * 26 = 74 is still
    // drawn.
    EXPECT_FALSE(hasPrefix(plain, "Rectangle 369 100 "));
    EXPECT_TRUE(hasPrefix(plain, "Rectangle 369 74 "));
    EXPECT_FALSE(hasPrefix(plain, "TextOut 51 "));
}

TEST_F(Screen, HitTestsAtTheSlotEdges)
{
    THarmonicaLayout l = screenLayout();
    THarmonicaScreen s;
    s.SetLayout(&l, true);
    struct Case {
        int X, Y, Row, Button;
        bool Bass;
    };
    // A face is 24 high in a slot of 26. Bass button 1 therefore covers y 157 to 180, 181 hits
    // nothing, and 183 starts button 2. Horizontally both edges count: 41 and 79 hit, 40 misses,
    // and likewise 369 and 407 for the treble.
    const Case cases[] = {{41, 157, 1, 1, true},  {79, 180, 1, 1, true},  {40, 157, 0, 0, true},
                          {60, 181, 0, 0, true},  {60, 183, 1, 2, true},  {100, 170, 2, 1, true},
                          {369, 22, 1, 1, false}, {407, 45, 1, 1, false}, {388, 46, 0, 0, true},
                          {388, 48, 1, 2, false}, {368, 30, 0, 0, true},  {356, 36, 2, 1, false}};
    for (const Case& c : cases) {
        // A miss must write 0 and 0; starting from -1 tells that apart from variables left alone.
        int row = -1, button = -1;
        bool bass = false;
        s.HitTest(c.X, c.Y, row, button, bass);
        EXPECT_EQ(std::make_tuple(row, button), std::make_tuple(c.Row, c.Button)) << c.X << "," << c.Y;
        // The bass flag carries no meaning on a miss, so the Bass column of those cases is only a
        // filler.
        if (c.Row != 0) {
            EXPECT_EQ(bass, c.Bass) << c.X << "," << c.Y;
        }
    }
}

TEST_F(Screen, PressDragAndReleaseSelect)
{
    THarmonicaLayout l = screenLayout();
    THarmonicaScreen s;
    s.resize(440, 480);
    s.SetLayout(&l, true);
    int ups = 0;
    s.OnMouseUp = [&ups] { ++ups; };
    // The drag runs down treble row 1: y 30 is button 1, 56 is button 2 (from 48) and 104 is
    // button 4 (from 100). The selection ends on the button under the release.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(388, 30));
    QTest::mouseMove(&s, QPoint(388, 56));
    QTest::mouseMove(&s, QPoint(388, 104));
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(388, 104));
    int row = 0, button = 0;
    bool bass = true;
    ASSERT_TRUE(s.GetSelection(row, button, bass));
    EXPECT_EQ(std::make_tuple(row, button, bass), std::make_tuple(1, 4, false));
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(60, 160));
    // This point lies on no button, so the release clears the selection begun on the bass button,
    // yet OnMouseUp is still called.
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_FALSE(s.GetSelection(row, button, bass));
    EXPECT_EQ(ups, 2);
    // Even without a layout a click must be harmless and still report its release, which brings
    // the count to 3.
    s.SetLayout(nullptr, true);
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(388, 30));
    EXPECT_EQ(ups, 3);
}

} // namespace test_harmonica_screen
} // namespace
