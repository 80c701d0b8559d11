// The key roll: the keys under points (the halves of black-key rows), the
// labels, one note-off and one note-on per change of key while sliding,
// silence without a device, and keys shown pressed and released; the song's
// text form stays unchanged.

#include "song/u_TapeO.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_TrackHeader.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "sequencer/k_Orv.h"
#include "tests/model/instr_test_support.h"
#include "tests/sequencer/grid_owner.h"

namespace {
namespace test_key_roll {

using gridtest::songText;

constexpr int RollW = 60, RollH = 200, Row = 8;

class KeyRollProbe : public TKeyRoll {
public:
    KeyRollProbe() : TKeyRoll(nullptr, Row) { resize(RollW, RollH); }
    void press(int x, int y) { MouseDown(Qt::LeftButton, Qt::NoModifier, x, y); }
    void move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void release(int x, int y) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
};

TEST(KeyRollLabels, OctavesAndA)
{
    const struct {
        int Key;
        const char* Label;
    } cases[] = {{0, "-C2"}, {12, "-C1"}, {24, "C0"}, {36, "C1"}, {60, "C3"}, {120, "C8"},
                 {69, "A"},  {61, ""},   {57, ""},   {-12, ""},  {132, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TKeyRoll::KeyLabel(c.Key), c.Label) << c.Key;
}

TEST(KeyRollGeometry, RowHeightSteps)
{
    KeyRollProbe roll;
    roll.SetRowHeight(-1, 1);
    EXPECT_EQ(roll.RowHeight(), 9);
    roll.SetRowHeight(-1, 19); // 28 is too high
    EXPECT_EQ(roll.RowHeight(), 9);
    roll.SetRowHeight(-1, -5); // 4 is the least
    EXPECT_EQ(roll.RowHeight(), 4);
    roll.SetRowHeight(-1, -1);
    EXPECT_EQ(roll.RowHeight(), 4);
    roll.SetRowHeight(12, 0);
    EXPECT_EQ(roll.RowHeight(), 12);
}

TEST(KeyRollGeometry, KeysUnderPoints)
{
    KeyRollProbe roll; // top row 60: key 67 in the first row
    EXPECT_EQ(roll.KeyAtPoint(5, 4), 67);
    EXPECT_EQ(roll.KeyAtPoint(5, 12), 66);  // left half: the black key itself
    EXPECT_EQ(roll.KeyAtPoint(40, 9), 67);  // right half, upper half of the black row: the white key above
    EXPECT_EQ(roll.KeyAtPoint(40, 14), 65); // lower half: the white key below
    EXPECT_EQ(roll.KeyAtPoint(40, 4), 67);
    EXPECT_EQ(roll.KeyAtPoint(5, 68 * Row + 4), -1); // below key 0
    EXPECT_EQ(roll.KeyAtPoint(40, 68 * Row + 4), -1);
}

class KeyRollSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib = gridtest::pianoLibrary("keys.lbr");
        TInstrDef sound("Synth", "Piano", "Grand");
        song.Track(2).Setup("Keys", 2, 3, 0, 90, 0, &sound, true);
        before = songText(song);
        roll.SetSong(&song);
        roll.SetLibrary(lib.get());
        roll.SetTrack(2);
        roll.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
        roll.repaint();
        scope.Link.Calls.clear();
    }
    void TearDown() override { EXPECT_EQ(songText(song), before); }
    std::string on(int key, int velocity)
    {
        return "20 1 " + std::to_string(144 + song.Track(2).Channel) + " " + std::to_string(key) + " " +
               std::to_string(velocity);
    }
    QRgb pixel(int x, int y) { return roll.backingImage().pixel(x, y) & 0xFFFFFF; }

    instrtest::TLinkScope scope;
    TTapeSong song{"keys"};
    std::unique_ptr<TInstrLib> lib;
    KeyRollProbe roll;
    std::vector<std::string> before;
};

// The labels are drawn in Arial 8 whatever font the canvas held.
TEST_F(KeyRollSound, LabelsInArialEight)
{
    roll.GetCanvas().Font.Name = "Courier";
    roll.GetCanvas().Font.SetSize(20);
    roll.Invalidate();
    roll.repaint();
    EXPECT_EQ(roll.GetCanvas().Font.Name, "Arial");
    EXPECT_EQ(roll.GetCanvas().Font.Size(), 8);
}

TEST_F(KeyRollSound, SlidingSendsOneOffAndOneOnPerKey)
{
    roll.press(40, 4); // key 67
    roll.move(41, 5);  // the same key
    roll.move(40, 20); // key 65 (a white row)
    roll.move(40, 21);
    roll.release(40, 21);
    const std::vector<std::string> expected{on(67, 100), on(67, 0), on(65, 100), on(65, 0)};
    EXPECT_EQ(scope.Link.Calls, expected);
    EXPECT_FALSE(roll.Playing());
    EXPECT_EQ(roll.SoundingKey(), -1);
}

TEST_F(KeyRollSound, PressedKeyIsShownRedAndReleasedWhite)
{
    roll.press(40, 4);
    EXPECT_EQ(pixel(50, 3), 0xFF0000u);
    roll.release(40, 4);
    EXPECT_EQ(pixel(50, 3), 0xFFFFFFu);
}

TEST_F(KeyRollSound, NoSoundWithoutADevice)
{
    TInstrDef missing("Nowhere", "Piano", "Grand");
    song.Track(2).Setup("Keys", 2, 3, 0, 90, 0, &missing, true);
    before = songText(song);
    roll.press(40, 4);
    EXPECT_TRUE(scope.Link.Calls.empty());
    EXPECT_FALSE(roll.Playing());
    EXPECT_EQ(pixel(50, 3), 0xFFFFFFu);
    roll.release(40, 4);
    EXPECT_TRUE(scope.Link.Calls.empty());
}

TEST_F(KeyRollSound, ReleaseAfterTheSoundWentAwayStillRedraws)
{
    roll.press(40, 4);
    TInstrDef missing("Nowhere", "Piano", "Grand");
    song.Track(2).Setup("Keys", 2, 3, 0, 90, 0, &missing, true);
    before = songText(song);
    scope.Link.Calls.clear();
    roll.release(40, 4);
    EXPECT_TRUE(scope.Link.Calls.empty());
    EXPECT_EQ(pixel(50, 3), 0xFFFFFFu);
    EXPECT_FALSE(roll.Playing());
}

TEST_F(KeyRollSound, KeysOutsideTheKeyboardAreIgnored)
{
    roll.SetTopRow(120); // key 7 in the first row, nothing below key 0
    roll.press(40, 10 * Row);
    EXPECT_TRUE(scope.Link.Calls.empty());
    roll.release(40, 10 * Row);
    roll.ShowKey(true, 128);
    roll.ShowKey(true, -1);
}

} // namespace test_key_roll
} // namespace
