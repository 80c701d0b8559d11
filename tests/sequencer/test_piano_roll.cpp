// The piano roll under the offscreen platform: marking by clicks, press and
// hold, Ctrl-clicks, drawing, merging and erasing notes, a release beyond
// the part, and the painted colours at probe pixels; at 96 and 480 ticks per
// quarter, with the song's text form unchanged by every gesture.

#include "tests/editing/part_global_test_util.h"
#include "layout/u_MarkedList.h"
#include "Zor_Lib/Zor_Midi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include "sequencer/k_Orv.h"
#include "tests/sequencer/grid_owner.h"

namespace {
namespace test_piano_roll {

using gridtest::RecordingOwner;
using gridtest::songText;
using gridtest::useResolution;
using partglobal::addNote;
using partglobal::addPart;

// The height gives 200 / 8 = 25 rows, and the top one is key 127 - 57 = 70. At the fixture's 16
// pixels a quarter the width shows 25 quarters: part A fills x 0 to 255 and part B starts at 256,
// still in view.
constexpr int RollW = 400, RollH = 200, Row = 8, Top = 57; // keys 70 down to 46

// Opens the grid's protected mouse handlers to the tests, so a gesture can be played as plain
// calls without a shown window or an event loop.
class RollProbe : public TMultiGrid {
public:
    RollProbe() : TMultiGrid(nullptr, Row) { resize(RollW, RollH); }
    // Stands in for the Ctrl key's state through CtrlHeld(). It is separate from the modifiers
    // passed to press(), so a test that needs a held Ctrl when the hold timer fires must set this
    // field.
    bool Ctrl = false;
    void press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, y); }
    void move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    // The button can differ from the one pressed, which lets RightReleaseOpensThePopup end a left
    // press with a right release.
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { MouseUp(b, Qt::NoModifier, x, y); }

protected:
    [[nodiscard]] bool CtrlHeld() const override { return Ctrl; }
};

// Holds a song with two adjoining parts on track 2 and a grid that shows the first. The owner
// records what the grid hands over but applies none of it, so the notes stay where SetUp put them
// and later gestures in a test still meet the original layout.
class PianoRoll : public ::testing::TestWithParam<int> {
protected:
    // The resolution comes first because the ticks that follow are built from it. The text of the
    // song is taken last, once parts, notes and track are in place, so that TearDown sees just
    // what happened after the set-up.
    void SetUp() override
    {
        q = GetParam();
        useResolution(song, q);
        part = addPart(song, 2, 0, 4, "A");
        other = addPart(song, 2, 4, 4, "B");
        // addNote takes start and end ticks counted from the start of the part, not a length.
        // These three notes cover x 0 to 15, 16 to 31 and, in part B, 256 to 271.
        addNote(*part, 0, q, 60);
        addNote(*part, q, 2 * q, 62);
        addNote(*other, 0, q, 64);
        song.Track(2).Setup("Track 2", 2, 2, 0, 90, 0, nullptr, true);
        before = songText(song);
        roll.SetOwner(&owner);
        // The zoom is in ticks per pixel: 6 at 96 ticks per quarter and 30 at 480. A quarter is 16
        // pixels wide either way, so the tests can use the same x positions at both resolutions.
        roll.SetPart(&song, 2, 127, Top, q / 16.0, part);
    }
    // Runs after a failed ASSERT as well. TickerRes outlives the fixture, so it must be put back
    // to 96 or the next test would start with this one's resolution. A test that adds notes itself
    // has to take `before` again, or the comparison here fails.
    void TearDown() override
    {
        EXPECT_EQ(songText(song), before) << "the grid changed the song";
        TickerRes.SetResolution(96);
    }
    // y inside the row of the key; x of a tick in sixteenths of a quarter.
    static int yOf(int key) { return (127 - key - Top) * Row + Row / 2; }
    // Spells a note the way the owner records it: key, start within the part, length. The note
    // added as (q, 2 * q, 62) reads "62@96+96" at 96 ticks per quarter.
    std::string n(int key, std::int32_t start, std::int32_t length)
    {
        return std::to_string(key) + "@" + std::to_string(start) + "+" + std::to_string(length);
    }
    using Notes = std::vector<std::string>;

    // Members are destroyed in reverse order, so the grid goes before the owner, the parts and the
    // song it was given pointers to. Keep roll declared after them.
    TTapeSong song{"roll"};
    TPart* part = nullptr;
    TPart* other = nullptr;
    RecordingOwner owner;
    RollProbe roll;
    std::int32_t q = 96;
    std::vector<std::string> before;
};

// Each test runs once per resolution, so expected ticks are written as fractions of q and not as
// plain numbers.
INSTANTIATE_TEST_SUITE_P(Resolutions, PianoRoll, ::testing::Values(96, 480));

// The fresh grid never gets a part and shows the constructor's values. The key checks use the
// fixture's grid: yOf(60) is 84, row 84 / 8 = 10, and 70 - 10 gives key 60.
TEST_P(PianoRoll, CreationValues)
{
    RollProbe fresh;
    EXPECT_EQ(fresh.objectName().toStdString(), "MultiGrid");
    EXPECT_EQ(fresh.EditorKind(), 9);
    EXPECT_EQ(fresh.TicksPerPixel(), 3.0);
    EXPECT_EQ(fresh.TopRow(), 30);
    EXPECT_TRUE(fresh.LengthMode());
    EXPECT_EQ(roll.KeyOfY(yOf(60)), 60);
    EXPECT_EQ(roll.KeyOfY(0), 70);
}

// x = 8 is the middle of the note and lies 8 pixels before its end, outside the zone that would
// start a length drag. The log is compared as a whole, so the order counts: info, key on at the
// press, key off at the release.
TEST_P(PianoRoll, ClickMarksWithoutTheHoldTimer)
{
    roll.press(8, yOf(60));
    EXPECT_FALSE(roll.HoldTimerRunning());
    EXPECT_EQ(roll.DragMode(), 2);
    roll.release(8, yOf(60));
    EXPECT_EQ(song.MarkedList.Count(), 1);
    EXPECT_TRUE(owner.Hands.empty());
    EXPECT_TRUE(owner.Edits.empty());
    EXPECT_EQ(owner.Log, "info key+60 key-60 ");
}

// A press on an unmarked note just marks it, so the first click in the loop prepares the second
// press, which finds the note marked and starts the hold timer. The tick is called directly
// instead of waiting out the 300 milliseconds.
TEST_P(PianoRoll, HoldingAMarkedNoteStartsAMoveOrCopyDrag)
{
    for (bool ctrl : {false, true}) {
        roll.press(8, yOf(60));
        roll.release(8, yOf(60));
        roll.Ctrl = ctrl;
        roll.press(8, yOf(60));
        EXPECT_TRUE(roll.HoldTimerRunning());
        EXPECT_EQ(roll.windowTimers().interval(TFirstWindow::HoldTimerId), 300);
        roll.HoldTimerTick();
        // The choice is made when the timer fires, from CtrlHeld() and not from the press, which
        // carried no modifier: 9 copies, 7 moves.
        EXPECT_EQ(roll.DragMode(), ctrl ? 9 : 7);
        roll.release(8, yOf(60)); // at the press point: nothing changes
        EXPECT_TRUE(owner.Hands.empty());
    }
}

// From x = 8 to 24 is 16 pixels, one quarter, so the note goes from 0 to q with its length kept.
// The move arrives as a single hand-over with the old and the new note together.
TEST_P(PianoRoll, HeldMoveHandsOverOneEdit)
{
    roll.press(8, yOf(60));
    roll.release(8, yOf(60));
    roll.press(8, yOf(60));
    roll.HoldTimerTick();
    roll.move(24, yOf(60));
    roll.release(24, yOf(60));
    ASSERT_EQ(owner.Hands.size(), 1u);
    // Kind is the owner's number for the edit and not the drag mode, which is 7 during this move.
    EXPECT_EQ(owner.Hands[0].Kind, 9);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, q, q)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 0, q)});
}

// x = 20 is 1.25 quarters, inside the note on key 62. The first Ctrl-click adds to the marks, the
// second takes away a note already marked and leaves the other one.
TEST_P(PianoRoll, CtrlClickUnmarksOnlyThatNote)
{
    roll.press(8, yOf(60));
    roll.release(8, yOf(60));
    roll.press(20, yOf(62), Qt::ControlModifier);
    roll.release(20, yOf(62));
    EXPECT_EQ(song.MarkedList.Count(), 2);
    roll.press(8, yOf(60), Qt::ControlModifier);
    roll.release(8, yOf(60));
    EXPECT_EQ(song.MarkedList.Count(), 1);
}

// x = 40 is 2.5 quarters and x = 72 is 4.5, so the note starts at 5 * q / 2 and is 2 * q long.
// With no note of that key in the way it arrives as a plain edit, not as an exchange of old for
// new.
TEST_P(PianoRoll, DrawingANewNote)
{
    roll.press(40, yOf(65));
    roll.move(50, yOf(65));
    roll.move(72, yOf(65));
    roll.release(72, yOf(65));
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Operation, 1);
    EXPECT_EQ(owner.Edits[0].Notes, Notes{n(65, 5 * q / 2, 2 * q)});
    EXPECT_TRUE(owner.Hands.empty());
}

// The press at 0.5 quarters lies inside the note 0 to 1 and the release at 2.5 lies past it. The
// result runs from the old start to the release point, and the old note is removed in the same
// hand-over.
TEST_P(PianoRoll, DrawingOverANoteMerges)
{
    roll.press(8, yOf(60));
    roll.move(40, yOf(60));
    roll.release(40, yOf(60));
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, 0, 5 * q / 2)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 0, q)});
}

// Both ends, x = 2 and x = 12, lie within the note's 0 to 16, so a merge would give the same note
// again and nothing is handed over.
TEST_P(PianoRoll, DrawingInsideANoteAddsNothing)
{
    roll.press(2, yOf(60));
    roll.move(12, yOf(60));
    roll.release(12, yOf(60));
    EXPECT_TRUE(owner.Hands.empty());
    EXPECT_TRUE(owner.Edits.empty());
}

// The drag runs from 2.5 quarters back to 0.5, in the middle of the note. What remains is 0 to q /
// 2, handed over as the whole note removed and a shorter one added.
TEST_P(PianoRoll, DraggingLeftErases)
{
    roll.press(40, yOf(60));
    roll.move(8, yOf(60));
    roll.release(8, yOf(60));
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, 0, q / 2)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 0, q)});
    EXPECT_EQ(roll.GetFirstMarkedKey(), 60); // the head that is left
}

// Erasing from inside one note back into another removes what lies between
// and keeps the tail and the head; from inside a note back into empty space
// keeps the tail.
TEST_P(PianoRoll, ErasingAcrossNotes)
{
    for (int k = 0; k < 3; ++k)
        addNote(*part, k * q, (k + 1) * q, 67); // struck again where it ended
    addNote(*part, q, 2 * q, 69);
    // The added notes belong to the set-up of this test, so the reference text is taken again
    // before any gesture.
    before = songText(song);
    roll.SetPart(&song, 2, 127, Top, q / 16.0, part);
    roll.press(40, yOf(67)); // 2.5 quarters back to 0.5
    roll.move(8, yOf(67));
    roll.release(8, yOf(67));
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, (Notes{n(67, 5 * q / 2, q / 2), n(67, 0, q / 2)}));
    // The vectors are compared in order: first the note under the press, then the one under the
    // release, then the one between. The note at 1 to 2 is swallowed whole and has no counterpart
    // in Added.
    EXPECT_EQ(owner.Hands[0].Removed, (Notes{n(67, 2 * q, q), n(67, 0, q), n(67, q, q)}));
    roll.press(24, yOf(69)); // 1.5 quarters back to 0.25
    roll.move(4, yOf(69));
    roll.release(4, yOf(69));
    ASSERT_EQ(owner.Hands.size(), 2u);
    // The release at 0.25 lies in empty space before the note, so no head remains and just the
    // tail from 1.5 to 2 is added.
    EXPECT_EQ(owner.Hands[1].Added, Notes{n(69, 3 * q / 2, q / 2)});
    EXPECT_EQ(owner.Hands[1].Removed, Notes{n(69, q, q)});
    EXPECT_EQ(song.MarkedList.Count(), 1); // the tail that is left
    EXPECT_EQ(roll.GetFirstMarkedKey(), 69);
    EXPECT_TRUE(owner.Edits.empty());
}

// Neither end of the drag touches a note. Nothing has to be shortened, so this arrives as a delete
// edit and not as a hand-over of removed and added notes.
TEST_P(PianoRoll, DraggingLeftOverEmptySpaceDeletesTheNotesStartingThere)
{
    roll.press(40, yOf(62));
    roll.move(8, yOf(62)); // from 2.5 to 0.5 quarters: the note at 1 .. 2 starts inside
    roll.release(8, yOf(62));
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Operation, 2);
    EXPECT_EQ(owner.Edits[0].Notes, Notes{n(62, q, q)});
}

// The drag from 0.5 back to 0.125 quarters stays inside the note and acts like a click.
TEST_P(PianoRoll, DraggingLeftInsideOneNoteOnlyMarksIt)
{
    roll.press(8, yOf(60));
    roll.move(2, yOf(60));
    roll.release(2, yOf(60));
    EXPECT_TRUE(owner.Hands.empty());
    EXPECT_TRUE(owner.Edits.empty());
    EXPECT_EQ(song.MarkedList.Count(), 1);
}

TEST_P(PianoRoll, PressNearANoteEndDragsItsLength)
{
    // 6 pixels before the note-off lie in the end zone
    roll.press(12, yOf(60));
    // The note ends at x = 16, so x = 12 is 4 pixels before the note-off. Going to x = 4 takes off
    // 8 pixels, half a quarter: 96 - 48 + 3 = 51 ticks at the lower resolution, 480 - 240 + 15 =
    // 255 at the higher.
    EXPECT_EQ(roll.DragMode(), 10);
    roll.move(4, yOf(60));
    roll.release(4, yOf(60));
    ASSERT_EQ(owner.Hands.size(), 1u);
    // 8 pixels shorter, plus the 128th the length drag adds
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, 0, q - q / 2 + q / 32)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 0, q)});
    // The owner did not apply the shorter length, so x = 12 is still 4 pixels before the end. The
    // different drag mode therefore comes from the switched-off length mode alone.
    roll.SetLengthMode(false);
    roll.press(12, yOf(60));
    EXPECT_EQ(roll.DragMode(), 2);
    roll.release(12, yOf(60));
}

TEST_P(PianoRoll, ReleaseBeyondThePartSwitchesToThePartThere)
{
    roll.press(300, yOf(64)); // 18.75 quarters: inside part B
    roll.release(310, yOf(64));
    EXPECT_EQ(owner.Switched, other);
    EXPECT_TRUE(owner.Hands.empty());
    EXPECT_TRUE(owner.Edits.empty());
}

// Pressed and released where the track has no part: nothing is switched and
// the drawn rectangle or the rubber band is inverted back.
TEST_P(PianoRoll, GestureBeyondThePartsLeavesNothingDrawn)
{
    // At 8 pixels a quarter the two parts of 16 quarters each take 256 pixels, which leaves room
    // to the right of them inside the window.
    roll.SetZoom(q / 8.0); // parts A and B end at x = 256
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.repaint();
    // Images are converted to one format so that a comparison depends on the pixels alone.
    const auto image = [&] { return roll.backingImage().convertToFormat(QImage::Format_RGB32); };
    const QImage blank = image();
    using Mods = Qt::KeyboardModifiers;
    // Without a modifier the press starts a drawn note, with Shift a rubber band. The modifier's
    // value in the messages tells which of the two failed.
    for (const Mods m : {Mods(Qt::NoModifier), Mods(Qt::ShiftModifier)}) {
        roll.press(300, yOf(66), m);
        roll.move(340, yOf(66) + 20);
        EXPECT_NE(image(), blank) << m.toInt();
        roll.release(340, yOf(66) + 20);
        // There is no repaint before this check: the release itself has to undo the inversion, or
        // the leftover would show here.
        EXPECT_EQ(image(), blank) << m.toInt();
        EXPECT_EQ(roll.DragMode(), dragmode::Idle);
    }
    EXPECT_EQ(owner.Switched, nullptr);
    EXPECT_TRUE(owner.Edits.empty());
    EXPECT_TRUE(owner.Hands.empty());
}

TEST_P(PianoRoll, RightReleaseOpensThePopup)
{
    roll.press(30, 30);
    roll.release(30, 30, Qt::RightButton);
    EXPECT_NE(owner.Log.find("popup 30,30 "), std::string::npos) << owner.Log;
}

// The drag goes to x = 140 but the release is at 100 without a move back, so the release has to
// erase the rectangle at its last drawn position. No repaint helps it.
TEST_P(PianoRoll, DrawnNoteRectangleInvertsBack)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.repaint();
    const QImage blank = roll.backingImage().convertToFormat(QImage::Format_RGB32);
    roll.press(100, yOf(66));
    roll.move(140, yOf(66));
    EXPECT_NE(roll.backingImage().convertToFormat(QImage::Format_RGB32), blank);
    roll.release(100, yOf(66)); // back at the press point: nothing drawn
    EXPECT_EQ(roll.backingImage().convertToFormat(QImage::Format_RGB32), blank);
    EXPECT_TRUE(owner.Edits.empty());
}

TEST_P(PianoRoll, NoPlayCursorWhileNothingPlays)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.repaint();
    const QImage img = roll.backingImage().convertToFormat(QImage::Format_RGB32);
    // the column a cursor at tick 0 would take stays the row's colour
    for (const int key : {65, 66})
        EXPECT_EQ(img.pixel(1, yOf(key)), img.pixel(3, yOf(key))) << key;
    // Tick q is column 16. The count below must be exactly 1: a second changed column would mean
    // that a cursor position never drawn had been inverted as well.
    roll.MovePlayCursor(q); // the first cursor: one inverted column, nothing to erase
    const QImage shown = roll.backingImage().convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int x = 0; x < RollW; ++x)
        if (shown.pixel(x, yOf(65)) != img.pixel(x, yOf(65)))
            ++changed;
    EXPECT_EQ(changed, 1);
}

// A marked note covers the columns the note covers unmarked: red inside its
// black frame, no black column left at its end.
TEST_P(PianoRoll, MarkedNoteCoversTheNote)
{
    addNote(*part, 2 * q + q / 4, 2 * q + 3 * q / 4, 65); // x 36 .. 43, between beat lines
    before = songText(song);
    roll.SetPart(&song, 2, 127, Top, q / 16.0, part);
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    // Counts pixels of one colour along the middle of the row, after a fresh repaint. The range 33
    // to 47 leaves out the beat lines at 32 and 48, which would count as black, and the mask drops
    // the alpha byte.
    const auto count = [&](QRgb colour) {
        roll.repaint();
        const QImage img = roll.backingImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int x = 33; x < 48; ++x)
            if ((img.pixel(x, yOf(65)) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
        return n;
    };
    EXPECT_EQ(count(qRgb(0, 0, 0)), 8);
    roll.press(40, yOf(65));
    roll.release(40, yOf(65));
    ASSERT_EQ(song.MarkedList.Count(), 1);
    // The same 8 columns, 36 to 43, now split into one black frame column at either side and 6 red
    // ones between.
    EXPECT_EQ(count(qRgb(0, 0, 0)), 2);
    EXPECT_EQ(count(qRgb(255, 0, 0)), 6);
}

// The probe points avoid lines: x = 100 is 6.25 quarters, between the beat lines at 96 and 112. x
// = 300 lies in part B, where even a white-key row has the greyed colour, and 264 is the middle of
// part B's note.
TEST_P(PianoRoll, PaintedColours)
{
    roll.press(20, yOf(62)); // marks the note at 1 .. 2 quarters
    roll.release(20, yOf(62));
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.repaint();
    const QImage img = roll.backingImage().convertToFormat(QImage::Format_RGB32);
    // Leaves the picture in the build directory for a look by eye. The resolution is in the name
    // so that the two runs do not overwrite each other.
    img.save(QDir(TESSIL_BINARY_DIR).filePath(QString("piano_roll_%1.png").arg(q)));
    const auto rgb = [&](int x, int y) {
        const QRgb p = img.pixel(x, y);
        return std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," + std::to_string(qBlue(p));
    };
    EXPECT_EQ(rgb(8, yOf(60)), "0,0,0");                // a note of the part
    EXPECT_EQ(rgb(24, yOf(62)), "255,0,0");             // the marked note
    EXPECT_EQ(rgb(100, yOf(65)), "255,255,255");        // the part's white-key row
    EXPECT_EQ(rgb(100, yOf(66)), "233,232,226");        // the part's black-key row
    EXPECT_EQ(rgb(300, yOf(65)), "233,232,226");        // the other part, greyed
    EXPECT_EQ(rgb(8 + 256, yOf(64)), "192,192,192");    // the other part's note
}

// ---- the real input path, double clicks and the feedback a repaint keeps

TEST_P(PianoRoll, MouseEventsThroughTheWidget)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    QTest::mouseClick(&roll, Qt::LeftButton, Qt::NoModifier, QPoint(8, yOf(60)));
    EXPECT_EQ(song.MarkedList.Count(), 1);
    EXPECT_EQ(owner.Activated, 1);
    QTest::mousePress(&roll, Qt::LeftButton, Qt::NoModifier, QPoint(40, yOf(65)));
    QTest::mouseMove(&roll, QPoint(56, yOf(65)));
    QTest::mouseMove(&roll, QPoint(72, yOf(65)));
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, QPoint(72, yOf(65)));
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Notes, Notes{n(65, 5 * q / 2, 2 * q)});
    EXPECT_EQ(roll.DragMode(), 0);
}

// The probe's Ctrl field stays false here, so the switch between 7 and 9 comes from the key events
// during the drag. The mode at the release decides the outcome: 32 pixels give a copy two quarters
// later and the original stays.
TEST_P(PianoRoll, CtrlKeySwitchesAMoveDragToACopyDrag)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.press(8, yOf(60));
    roll.release(8, yOf(60));
    roll.press(8, yOf(60));
    roll.HoldTimerTick();
    roll.move(40, yOf(60));
    ASSERT_EQ(roll.DragMode(), 7);
    QTest::keyPress(&roll, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(roll.DragMode(), 9);
    QTest::keyRelease(&roll, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(roll.DragMode(), 7);
    QTest::keyPress(&roll, Qt::Key_Control, Qt::ControlModifier);
    roll.release(40, yOf(60));
    ASSERT_EQ(owner.Hands.size(), 1u); // a copy: nothing removed
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, 2 * q, q)});
    EXPECT_TRUE(owner.Hands[0].Removed.empty());
}

// The first double click marks two notes, those of part A; the note of part B is not counted. In
// the second case the mark on key 60 is the starting point, and the note on 62, at 1 quarter, lies
// before the click at 2.5 quarters although the click is on another key.
TEST_P(PianoRoll, DoubleClicks)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    QTest::mouseDClick(&roll, Qt::LeftButton, Qt::NoModifier, QPoint(8, yOf(60)));
    EXPECT_EQ(song.MarkedList.Count(), 2); // every note of the part
    song.MarkedList.UnmarkAll();
    roll.press(8, yOf(60));
    roll.release(8, yOf(60));
    // Ctrl double click on empty space after the marks: up to there
    QTest::mouseDClick(&roll, Qt::LeftButton, Qt::ControlModifier, QPoint(40, yOf(50)));
    EXPECT_EQ(song.MarkedList.Count(), 2);
    EXPECT_TRUE(owner.Hands.empty());
    EXPECT_TRUE(owner.Edits.empty());
}

// Every gesture's inverted feedback survives a repaint and is gone after
// the release.
TEST_P(PianoRoll, RepaintKeepsTheFeedbackOfAGesture)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    const auto image = [&] { return roll.backingImage().convertToFormat(QImage::Format_RGB32); };
    // One gesture: where it is pressed and with which modifiers, whether the hold timer must fire
    // first, where it is dragged to, and the drag mode expected on the way.
    struct Gesture {
        const char* Name;
        int PressX, PressKey;
        Qt::KeyboardModifiers Mods;
        bool Hold;
        int MoveX, MoveKey;
        int Mode;
    } gestures[] = {
        {"draw", 100, 66, Qt::NoModifier, false, 140, 66, 3},
        {"rubber band", 100, 66, Qt::ShiftModifier, false, 140, 63, 1},
        {"move", 8, 60, Qt::NoModifier, true, 40, 58, 7},
        {"length", 12, 60, Qt::NoModifier, false, 40, 60, 10},
    };
    for (const Gesture& g : gestures) {
        // A mark left by the previous gesture would change what the next press does, since a
        // marked note starts the hold timer.
        song.MarkedList.UnmarkAll();
        if (g.Hold) {
            roll.press(g.PressX, yOf(g.PressKey));
            roll.release(g.PressX, yOf(g.PressKey));
        }
        roll.press(g.PressX, yOf(g.PressKey), g.Mods);
        if (g.Hold)
            roll.HoldTimerTick();
        // The press may have marked a note. Painting that first makes the drag's own feedback the
        // only difference between the two images.
        roll.repaint();
        const QImage still = image();
        roll.move(g.MoveX, yOf(g.MoveKey));
        ASSERT_EQ(roll.DragMode(), g.Mode) << g.Name;
        const QImage dragged = image();
        EXPECT_NE(dragged, still) << g.Name;
        // The paint starts the picture anew, so it has to put the inversion back on top. Drawn
        // twice or not at all, it would differ from the image taken before.
        roll.repaint();
        EXPECT_EQ(image(), dragged) << g.Name;
        // Back at the press point the release finds nothing to change, which keeps both of the
        // owner's lists empty for the checks after the loop.
        roll.move(g.PressX, yOf(g.PressKey)); // back at the press point
        roll.release(g.PressX, yOf(g.PressKey));
        roll.repaint();
    }
    EXPECT_TRUE(owner.Hands.empty());
    EXPECT_TRUE(owner.Edits.empty());
}

TEST_P(PianoRoll, RubberBandMarksTheNotesInside)
{
    roll.press(30, yOf(59), Qt::ShiftModifier); // empty space
    EXPECT_EQ(roll.DragMode(), 1);
    roll.move(10, yOf(62));
    roll.move(0, yOf(63));
    roll.release(0, yOf(63)); // ticks 0 .. 1.875 quarters, keys 59 .. 63
    // The note on 62 ends at 2 quarters, beyond the band's 1.875, and is marked all the same: its
    // start inside the band is enough.
    EXPECT_EQ(song.MarkedList.Count(), 2);
    roll.press(30, yOf(59), Qt::ShiftModifier);
    roll.move(20, yOf(61));
    roll.release(20, yOf(61)); // 1.25 .. 1.875 quarters: no note starts there
    // The empty band adds no mark and does not clear the two that were set.
    EXPECT_EQ(song.MarkedList.Count(), 2);
    EXPECT_TRUE(owner.Hands.empty());
    EXPECT_TRUE(owner.Edits.empty());
}

// The reference image is taken after the press, because the press already changes how the note is
// painted. Each move must then erase the frame of the one before; without a repaint, a leftover
// frame would stay in the final image.
TEST_P(PianoRoll, LengthDragFramesInvertBack)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.press(12, yOf(60));
    roll.repaint();
    const QImage still = roll.backingImage().convertToFormat(QImage::Format_RGB32);
    roll.move(30, yOf(60));
    roll.move(40, yOf(60));
    roll.move(12, yOf(60));
    roll.release(12, yOf(60));
    EXPECT_EQ(roll.backingImage().convertToFormat(QImage::Format_RGB32), still);
    EXPECT_TRUE(owner.Hands.empty());
}

// A move with no button down is a hover. x = 12 is within 6 pixels of the note's end at 16 and x =
// 4 is not; with length mode off the end zone gives the plain arrow again.
TEST_P(PianoRoll, HoverOverAMarkedNoteEnd)
{
    roll.press(8, yOf(60));
    roll.release(8, yOf(60));
    roll.move(12, yOf(60));
    EXPECT_EQ(roll.cursor().shape(), Qt::SizeHorCursor);
    roll.move(4, yOf(60));
    EXPECT_EQ(roll.cursor().shape(), Qt::ArrowCursor);
    roll.SetLengthMode(false);
    roll.move(12, yOf(60));
    EXPECT_EQ(roll.cursor().shape(), Qt::ArrowCursor);
}

// At 96 ticks the note starts 20 ticks into the beat. The plain sixteenth grid would put it at 24,
// the triplet grid at 32, so the expected start tells the two apart. The length of 28 ticks is
// kept.
TEST_P(PianoRoll, SwingQuantiseTheMarkedNotes)
{
    addNote(*part, 2 * q + 20 * q / 96, 2 * q + q / 2, 70); // early in the second eighth of beat 3
    before = songText(song);
    roll.SetPart(&song, 2, 127, Top, q / 16.0, part);
    // Takes a tick of the song, hence the part's start in the sum, and any tick inside the note
    // will do: here 24 into the beat, between its start at 20 and its end at 48.
    roll.SelectOnlyNoteAt(part->StartTick + 2 * q + q / 4, 70);
    roll.SetGrid(5, 0);
    roll.QuantiseMarkedNotes(false);
    ASSERT_EQ(owner.Hands.size(), 1u);
    const std::int32_t start = 2 * q + q / 3; // the nearest eighth triplet
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(70, start, q / 2 - 20 * q / 96)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(70, 2 * q + 20 * q / 96, q / 2 - 20 * q / 96)});
    EXPECT_EQ(roll.GridResolution(), q / 4); // restored
    EXPECT_EQ(roll.LengthResolution(), 0);
}

// Painting: the lines of the display grid when zoomed in; the notes of
// selected parts of other tracks only while they are shown.
TEST_P(PianoRoll, DisplayGridAndOtherTracks)
{
    TPart* third = addPart(song, 3, 0, 4, "C");
    addNote(*third, 2 * q, 3 * q, 67);
    song.Track(3).Type = 2;
    // The list owns the selection object, which is freed by ClearAndFree at the end of the test.
    song.SelectedParts.Add(std::make_unique<TSelListObject>(3, third));
    before = songText(song);
    roll.SetPart(&song, 2, 127, Top, q / 32.0, part); // 32 pixels a quarter
    roll.SetShowOtherTracks(true);
    roll.SetDisplayGrid(q / 4);
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.repaint();
    // Fetches the image anew at each call, so the same lambda serves both before and after the
    // second repaint.
    const auto rgb = [&](int x, int y) { return roll.backingImage().pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(8, yOf(65)), 0xC0C0C0u);        // a sixteenth line
    EXPECT_EQ(rgb(32, yOf(65)), 0x000000u);       // the beat line
    // The note covers x 64 to 95. x = 76 lies between the sixteenth lines at 72 and 80, which have
    // the same grey and would hide a missing note.
    EXPECT_EQ(rgb(76, yOf(67)), 0xC0C0C0u);       // the other track's note
    roll.SetShowOtherTracks(false);
    roll.Invalidate();
    roll.repaint();
    EXPECT_EQ(rgb(76, yOf(67)), 0xFFFFFFu);
    song.SelectedParts.ClearAndFree();
    before = songText(song);
}

// ---- commands and step recording

TEST_P(PianoRoll, RowsAndSteps)
{
    roll.press(8, yOf(60));
    roll.release(8, yOf(60));
    // Rows count downwards from key 127, so a negative number of rows raises the key.
    roll.MoveMarkedByRows(-1); // one key up
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(61, 0, q)});
    roll.MoveMarkedByStep(1); // no length resolution: nothing moves
    EXPECT_EQ(owner.Hands.size(), 1u);
    roll.SetGrid(5, 3); // eighth lengths
    roll.SelectOnlyNoteAt(part->StartTick + q + 1, 62);
    EXPECT_EQ(roll.GetFirstMarkedKey(), 62);
    // The step is the length resolution, an eighth, and not the finer grid of a sixteenth: the
    // start goes from q to 3 * q / 2.
    roll.MoveMarkedByStep(1);
    ASSERT_EQ(owner.Hands.size(), 2u);
    EXPECT_EQ(owner.Hands[1].Added, Notes{n(62, 3 * q / 2, q)});
    EXPECT_EQ(owner.Hands[1].Removed, Notes{n(62, q, q)});
}

TEST_P(PianoRoll, DeleteKeyDeletesTheMarkedNotes)
{
    roll.HandleKey(46); // no marks: nothing
    EXPECT_TRUE(owner.Edits.empty());
    roll.press(8, yOf(60));
    roll.release(8, yOf(60));
    roll.HandleKey(45);
    EXPECT_TRUE(owner.Edits.empty());
    roll.HandleKey(46);
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Operation, 2);
    EXPECT_EQ(owner.Edits[0].Notes, Notes{n(60, 0, q)});
    // The owner deleted nothing, so the grid itself drops the marks when it hands over the delete.
    EXPECT_EQ(song.MarkedList.Count(), 0);
}

// 3.375 quarters is 0.125 from 3.5 and 0.375 from 3. At 96 ticks the start goes from 324 to 336,
// and the length of 60 is kept, so the end moves along past 4 quarters.
TEST_P(PianoRoll, QuantiseTheMarkedNotes)
{
    addNote(*part, 3 * q + 3 * q / 8, 4 * q, 70); // 3.375 quarters: the eighth grid puts it at 3.5
    before = songText(song);
    roll.SetPart(&song, 2, 127, Top, q / 16.0, part);
    roll.SelectOnlyNoteAt(part->StartTick + 3 * q + q / 2, 70);
    roll.SetGrid(3, 0);
    roll.QuantiseMarkedNotes();
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(70, 7 * q / 2, 5 * q / 8)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(70, 27 * q / 8, 5 * q / 8)});
}

TEST_P(PianoRoll, QuantisingKeepsTheMarksOfNotesOnTheGrid)
{
    addNote(*part, 3 * q + 3 * q / 8, 4 * q, 70);
    before = songText(song);
    roll.SetPart(&song, 2, 127, Top, q / 16.0, part);
    roll.SelectOnlyNoteAt(part->StartTick + 3 * q + q / 2, 70);
    // The last argument adds this note to the marks instead of replacing them.
    roll.SelectNoteAt(part->StartTick + q / 2, 60, true); // on the grid already
    ASSERT_EQ(song.MarkedList.Count(), 2);
    roll.SetGrid(3, 0);
    roll.QuantiseMarkedNotes();
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(70, 27 * q / 8, 5 * q / 8)});
    // the recording owner applies nothing: only the unchanged note is found again
    EXPECT_EQ(song.MarkedList.Count(), 1);
    EXPECT_TRUE(IsMidiEventMarkedAt(song.MarkedList, part->StartTick, 60, 0, 0));
}

// A second note-on for a held key does not add another pending note. The finished note ends 6
// ticks before the note-off, a fixed number at both resolutions: 90 ticks long at 96 and 474 at
// 480.
TEST_P(PianoRoll, StepNoteBecomesANote)
{
    roll.StepNoteEvent(true, 4 * q, 66);
    roll.StepNoteEvent(true, 4 * q, 66); // held already: one pending note
    EXPECT_EQ(roll.PendingStepNotes(), 1);
    roll.UpdateStepNotes(5 * q);
    roll.StepNoteEvent(false, 5 * q, 66);
    EXPECT_EQ(roll.PendingStepNotes(), 0);
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Notes, Notes{n(66, 4 * q, q - 6)});
}

// The part is 16 quarters long, so a note held from 15 to 40 quarters is cut at its end less 6
// ticks, which leaves q - 6.
TEST_P(PianoRoll, StepNoteGrownPastThePartEndEndsSixTicksBeforeIt)
{
    const std::int32_t length = part->EndTick - part->StartTick;
    roll.StepNoteEvent(true, 15 * q, 66);
    roll.UpdateStepNotes(40 * q);
    roll.StepNoteEvent(false, 40 * q, 66);
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Notes, Notes{n(66, 15 * q, length - 6 - 15 * q)});
}

// Growing a pending note draws on the image at once, without a repaint. Clearing must take that
// drawing back, release the sounding key and hand no note to the owner.
TEST_P(PianoRoll, ClearedStepNotesLeaveNothing)
{
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    roll.repaint();
    const QImage blank = roll.backingImage().convertToFormat(QImage::Format_RGB32);
    roll.StepNoteEvent(true, 4 * q, 66);
    roll.UpdateStepNotes(5 * q);
    EXPECT_NE(roll.backingImage().convertToFormat(QImage::Format_RGB32), blank);
    roll.ClearStepNotes();
    EXPECT_EQ(roll.backingImage().convertToFormat(QImage::Format_RGB32), blank);
    EXPECT_EQ(roll.PendingStepNotes(), 0);
    EXPECT_NE(owner.Log.find("key-66 "), std::string::npos);
    EXPECT_TRUE(owner.Edits.empty());
}

} // namespace test_piano_roll
} // namespace
