// The part roll and the track list of the sequencer window under a test
// host that records what they hand up: selecting, holding, moving, range
// drags, rubber bands (every row from the press to the release), names cut
// with "..", placing the part clipboard, the row painting; the track list's
// selection (never 63 or 64), the record track, the fader held, the
// channel and instrument columns and the name drag threshold.

#include "tests/editing/part_global_test_util.h"
#include "model/u_InstrDef.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/F_Channel.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_RecordingCanvas.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "sequencer/D_SeqPartTool.h"
#include "sequencer/D_SeqTrackTool.h"
#include "sequencer/k_PartWin.h"
#include "sequencer/k_TrackWin.h"
#include "tests/model/instr_test_support.h"
#include "tests/sequencer/grid_owner.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_arrange_rolls {

using Log = std::vector<std::string>;

// The sequencer window as the rolls see it: every call logged as a line.
class TestHost : public TPartRollHost, public TTrackRollHost {
public:
    // One line per logged call, in call order, with the arguments printed in parameter order and a
    // bool as 1 or 0. Tests compare whole lines with has() and beginnings with count(), so
    // changing a format here breaks the expectations below.
    Log Calls;
    // Null until a test fills it; the host owns the clipboard and PartClip() lends out the raw
    // pointer.
    std::unique_ptr<TInPartClip> Clip;
    // Set in SetUp so that ScrollToBar can hand the bar back to the roll; when null, the scroll is
    // only logged.
    TPartRoll* Roll = nullptr;

    // A null part is logged as "-". Selecting the long part gives "selection 1 0 A very long part
    // name": selected, not tool only, then the name.
    void PartSelectionChanged(bool selected, bool toolOnly, TPart* part) override
    {
        Calls.push_back("selection " + std::to_string(selected) + " " + std::to_string(toolOnly) + " " +
                        (part ? part->Name : std::string("-")));
    }
    void MoveOrCopyParts(int trackOffset, int barOffset, bool copy) override
    {
        Calls.push_back("move " + std::to_string(trackOffset) + " " + std::to_string(barOffset) + " " +
                        std::to_string(copy));
    }
    void ResizeSelectedParts(int barOffset) override { Calls.push_back("resize " + std::to_string(barOffset)); }
    void CreatePartInRange(std::int32_t first, std::int32_t last, int track, int firstBar, int bars) override
    {
        Calls.push_back("create " + std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(track) +
                        " " + std::to_string(firstBar) + " " + std::to_string(bars));
    }
    void PasteClipAt(int track, int bar) override
    {
        Calls.push_back("paste " + std::to_string(track) + " " + std::to_string(bar));
    }
    void SetCurrentPosition(int track, int barIndex) override
    {
        Calls.push_back("position " + std::to_string(track) + " " + std::to_string(barIndex));
    }
    void OpenPartInEditor(int track, TPart* part) override
    {
        Calls.push_back("open " + std::to_string(track) + " " + (part ? part->Name : std::string("-")));
    }
    void ShowPartTool(int, int) override { Calls.push_back("part tool"); }
    // The roll asks its host to scroll and the host answers by setting the start bar. Without that
    // answer StartBar() would stay put and the scrolling test could not see the pressed point move
    // along.
    void ScrollToBar(int bar) override
    {
        Calls.push_back("scroll " + std::to_string(bar));
        if (Roll)
            Roll->SetStartBar(bar);
    }
    void Activate() override { Calls.push_back("activate"); }
    const TInPartClip* PartClip() const override { return Clip.get(); }

    void TrackSelected(int track) override { Calls.push_back("track selected " + std::to_string(track)); }
    void HighlightTrack(int track) override { Calls.push_back("highlight " + std::to_string(track)); }
    void TrackCommand(int command, int track) override
    {
        Calls.push_back("command " + std::to_string(command) + " " + std::to_string(track));
    }
    void SetTrackVolumeUndoable(int track, int volume) override
    {
        Calls.push_back("volume " + std::to_string(track) + " " + std::to_string(volume));
    }
    void RecordTrackUndo(int track) override { Calls.push_back("snapshot " + std::to_string(track)); }
    void EditTrackProperties(int track) override { Calls.push_back("properties " + std::to_string(track)); }
    void MoveOrCopyTrack(int source, int target, bool copy) override
    {
        Calls.push_back("track move " + std::to_string(source) + " " + std::to_string(target) + " " +
                        std::to_string(copy));
    }
    // Left out of the log, so a test that expects an empty log says nothing about this call.
    void UpdateTrackToolIfVisible(bool, int) override {}
    void ShowTrackTool(int, int, int track) override { Calls.push_back("track tool " + std::to_string(track)); }
    void ScrollToTrackRow(int row) override { Calls.push_back("track row " + std::to_string(row)); }
    void ZorFarbverlaufClick() override {}
    std::int32_t PlayPosition() const override { return 0; }

    // Matches at position 0 only, so "move" does not count a "track move" line. A numeric prefix
    // is not delimited: "command 9" would count "command 90" as well.
    [[nodiscard]] int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& c : Calls)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    [[nodiscard]] bool has(const std::string& line) const
    {
        return std::find(Calls.begin(), Calls.end(), line) != Calls.end();
    }
};

// In pixels: the height of a track row, and the width of a bar at the zoom that SetUp chooses. The
// literal coordinates in the tests depend on both.
constexpr int Row = 19, BarWidth = 40;

// A song at 480 ticks a quarter: parts on tracks 2 (bars 2-3, "Intro"),
// 3 (bars 4-7, "A very long part name"; bars 9-9, "One") and 4 (bars 4-5).
class ArrangeRolls : public ::testing::Test {
protected:
    void SetUp() override
    {
        gridtest::useResolution(song, 480);
        // Bar 1 starts at tick 0, so the start of bar 2 is also the length of a bar: 4 * 480 =
        // 1920 ticks in 4/4. The resolution has to be set first, as it decides this number.
        bar = song.TaktArtList->BarToTick(2);
        // Only these three tracks are prepared here; tests further down rely on others, such as 10
        // and 20, staying unused.
        for (int t : {2, 3, 4})
            song.Track(t).Condition = 0;
        // The third argument counts bars from 0 and the fourth is the length: 1 and 2 give bars 2
        // to 3, while 8 and 1 give bar 9 alone.
        partglobal::addPart(song, 2, 1, 2, "Intro");
        partglobal::addPart(song, 3, 3, 4, "A very long part name");
        partglobal::addPart(song, 3, 8, 1, "One");
        partglobal::addPart(song, 4, 3, 2, "Low");
        host.Roll = &roll;
        roll.SetHost(&host);
        roll.SetTrackList(&list);
        roll.resize(20 * BarWidth, 20 * Row);
        // The zoom is in ticks per pixel: 1920 / 40 = 48. With a width of 20 * 40 = 800 pixels the
        // roll shows 20 bars and 20 rows.
        roll.SetZoom(static_cast<double>(bar) / BarWidth);
        roll.SetSong(&song);
        list.SetHost(&host);
        list.PlaceRows(0, 0, 20 * Row, 252);
        list.SetSong(&song);
        roll.show();
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        // Taken last, so that a later comparison sees only what the test itself did to the song.
        before = gridtest::songText(song);
    }
    // TickerRes outlives the fixture; left at 480 it would change the tick arithmetic of the tests
    // that run afterwards.
    void TearDown() override { TickerRes.SetResolution(96); }

    // The point of a bar (from 1) and a track in the roll.
    [[nodiscard]] QPoint at(double barPos, int track) const
    {
        // Assumes that bar 1 is at the left edge, while the top row is taken into account. With
        // top row 1, bar 2.5 on track 2 gives x = 1.5 * 40 = 60 and y = 19 + 9 = 28, the middle of
        // the row.
        return {static_cast<int>((barPos - 1) * BarWidth), (track - roll.TopRow()) * Row + Row / 2};
    }
    // The index counts the track's parts from 0: part(3, 0) is the long name and part(3, 1) is
    // "One". The track keeps the part; the pointer is only borrowed.
    TPart* part(int track, int index) { return song.Track(track).Parts.Items(index); }
    // The pointer moved without a button, as the platform delivers it.
    void hover(QWidget* w, QPoint p)
    {
        // No button in either argument makes this a hover and not a drag. sendEvent delivers at
        // once, so the caller can read the hover zone right after it.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Press and release follow each other without running the event loop in between for a hold
    // time, so a click does not turn into a held drag.
    void click(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mousePress(w, Qt::LeftButton, m, p);
        QTest::mouseRelease(w, Qt::LeftButton, m, p);
    }

    // The order of these members matters: the two rolls receive pointers to the song and the host,
    // so both must be built before the rolls and destroyed after them.
    TTapeSong song{"arrange"};
    std::int32_t bar = 0;
    TestHost host;
    TPartRoll roll{nullptr};
    TTrackRoll list{nullptr};
    std::vector<std::string> before;
};

// The same press means two things, depending on whether the part was selected before it. The first
// one only selects; the second finds the part selected, enters MovePress and waits for the hold
// time.
TEST_F(ArrangeRolls, APressOnAnUnselectedPartOnlySelectsAHeldOneMoves)
{
    QTest::mousePress(&roll, Qt::LeftButton, Qt::NoModifier, at(2.5, 2));
    EXPECT_TRUE(part(2, 0)->Selected);
    EXPECT_EQ(roll.DragMode(), dragmode::Idle) << "the first press starts no drag";
    EXPECT_FALSE(roll.HoldTimerRunning());
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, at(2.5, 2));
    EXPECT_EQ(host.count("move"), 0);

    QTest::mousePress(&roll, Qt::LeftButton, Qt::NoModifier, at(2.3, 2));
    EXPECT_EQ(roll.DragMode(), dragmode::MovePress);
    // qWait keeps the event loop running, which the hold timer needs in order to fire; the extra
    // 150 ms allow for a late timer.
    QTest::qWait(TPartRoll::MoveHoldMs + 150);
    EXPECT_EQ(roll.DragMode(), dragmode::MoveDrag) << "300 ms held without moving starts the move";
    QTest::mouseMove(&roll, at(5.3, 4));
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, at(5.3, 4));
    // From bar 2.3 on track 2 to bar 5.3 on track 4 is 2 tracks down and 3 bars right; the final 0
    // means move, not copy. The host only logs the request, so no part has moved.
    EXPECT_TRUE(host.has("move 2 3 0"));
    EXPECT_EQ(gridtest::songText(song).size(), before.size());
}

// From top row 50 the 15 rows at index 0 to 14 hold tracks 50 to 64. Index 15 would be track 65
// and index 19 track 69, and both are brought back to 64.
TEST_F(ArrangeRolls, ThePartiallyShownRowBelowTrack64AddressesTrack64)
{
    roll.SetTopRow(50);
    int track = 0;
    std::int32_t tick = 0;
    roll.PointToTrackTick(10, 15 * Row + 3, track, tick);
    EXPECT_EQ(track, 64);
    roll.PointToTrackTick(10, 19 * Row + 3, track, tick);
    EXPECT_EQ(track, 64);
}

// An empty Expected means that no create line may appear. From bar 10 to bar 13 covers ticks 9 *
// 1920 = 17280 to 12 * 1920 - 1 = 23039; the host gets the first bar counted from 0, hence 9, then
// a length of 3. Track 6 has no parts, so the press hits empty space.
TEST_F(ArrangeRolls, RangeDragsLeftOrWithinABarCreateNothing)
{
    const struct {
        double From, To;
        std::string Expected;
    } cases[] = {
        {10.0, 13.0, "create " + std::to_string(9 * bar) + " " + std::to_string(12 * bar - 1) + " 6 9 3"},
        {13.0, 10.0, ""},
        {10.0, 10.3, ""},
    };
    for (const auto& c : cases) {
        // Each case counts its own create lines, so what the case before it logged has to go.
        host.Calls.clear();
        QTest::mousePress(&roll, Qt::LeftButton, Qt::NoModifier, at(c.From, 6));
        // Being held on the empty spot is part of the gesture: the mode is checked after the hold
        // time and before the pointer moves.
        QTest::qWait(TPartRoll::RangeHoldMs + 100);
        ASSERT_EQ(roll.DragMode(), dragmode::PressDrag);
        QTest::mouseMove(&roll, at(c.To, 6));
        QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, at(c.To, 6));
        EXPECT_EQ(host.count("create"), c.Expected.empty() ? 0 : 1) << c.From << " " << c.To;
        if (!c.Expected.empty()) {
            EXPECT_TRUE(host.has(c.Expected)) << host.Calls.back();
        }
    }
    // The roll only reports the range and the test host creates nothing, so the text of the song
    // has to be the same as before.
    EXPECT_EQ(gridtest::songText(song), before);
}

TEST_F(ArrangeRolls, ARubberBandSelectsEveryRowFromPressToRelease)
{
    // one row: its part wholly inside the snapped bars is selected
    QTest::mousePress(&roll, Qt::LeftButton, Qt::ShiftModifier, at(3.8, 3));
    // The pointer goes down left of the part at bars 4 to 7 and up just past its end. "One" in bar
    // 9 is on the same row but outside the band.
    QTest::mouseMove(&roll, at(8.2, 3));
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::ShiftModifier, at(8.2, 3));
    EXPECT_TRUE(part(3, 0)->Selected);
    EXPECT_FALSE(part(3, 1)->Selected);
    // "Low" in bars 4 to 5 lies within the band's bars, so only its row keeps it out. This catches
    // a band that reaches one row too far down.
    EXPECT_FALSE(part(4, 0)->Selected);
    EXPECT_TRUE(host.has("selection 1 0 A very long part name"));
    // two adjacent rows: both rows' parts
    roll.UnselectAllParts(true);
    // The selection left by the first band is cleared before this one; otherwise the part on track
    // 3 would already be selected and its check would prove nothing.
    QTest::mousePress(&roll, Qt::LeftButton, Qt::ShiftModifier, at(1.8, 2));
    QTest::mouseMove(&roll, at(8.2, 3));
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::ShiftModifier, at(8.2, 3));
    EXPECT_TRUE(part(2, 0)->Selected);
    EXPECT_TRUE(part(3, 0)->Selected);
    EXPECT_FALSE(part(4, 0)->Selected);
}

TEST_F(ArrangeRolls, ANameTooWideEndsInTwoDots)
{
    plat::Bitmap b(200, 40);
    plat::Canvas& c = b.GetCanvas();
    EXPECT_EQ(TPartRoll::FitName(c, "Intro", 200), "Intro");
    const std::string cut = TPartRoll::FitName(c, "A very long part name", 60);
    // At least one letter has to remain before the two dots, as some of the name fits into 60
    // pixels.
    ASSERT_GE(cut.size(), 3U);
    EXPECT_EQ(cut.substr(cut.size() - 2), "..");
    // The letters kept, without the dots, measure less than the given width minus 4: 60 - 4 = 56.
    // At a width of 5 no letter is left and the dots stand alone.
    EXPECT_LT(c.TextWidth(cut.substr(0, cut.size() - 2)), 56);
    EXPECT_EQ(TPartRoll::FitName(c, "Intro", 5), "..");
}

TEST_F(ArrangeRolls, PastingPlacesTheClipboardAtTheBarUnderThePointer)
{
    // The clipboard is built from a track and one of its parts, and the host must hold it before
    // Insert is set, because the length of the ghost comes from it.
    host.Clip = std::make_unique<TInPartClip>(song.Track(2), *part(2, 0));
    part(3, 0)->Selected = true;
    roll.SetDragMode(dragmode::Insert);
    EXPECT_FALSE(part(3, 0)->Selected) << "arming the paste unselects the parts";
    EXPECT_EQ(roll.PasteGhostLength(), host.Clip->Part->EndTick);
    QTest::mouseMove(&roll, at(11.2, 7));
    QTest::mousePress(&roll, Qt::LeftButton, Qt::NoModifier, at(12.3, 7));
    // The log has not been cleared since SetUp, so this also shows that unselecting the parts when
    // the paste was armed was not reported as a selection.
    EXPECT_EQ(host.count("selection"), 0) << "a press while pasting selects nothing";
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, at(12.3, 7));
    // The press at bar 12.3 decides the place and not the earlier move at 11.2. The bar counts
    // from 1 here, unlike the first bar of a create line. The release ends the paste and the ghost
    // length returns to -1.
    EXPECT_TRUE(host.has("paste 7 12"));
    EXPECT_EQ(roll.PasteGhostLength(), -1);
}

TEST_F(ArrangeRolls, RowsAndBlocksPaint)
{
    roll.Refresh();
    // The probes sit at x = 15 * 40 + 7 = 607, in bar 16, where no part lies, and 7 pixels right
    // of the bar line. With top row 1, y = 5 is in track 1 and y = 4 * 19 + 5 = 81 in track 5.
    const QImage& img = roll.backingImage();
    EXPECT_EQ(img.pixelColor(BarWidth * 15 + 7, 5), QColor(255, 0, 0)) << "record row";
    EXPECT_EQ(img.pixelColor(BarWidth * 15 + 7, 4 * Row + 5), QColor(255, 255, 192)) << "track 5 row";
    QTest::mousePress(&roll, Qt::LeftButton, Qt::NoModifier, at(2.5, 2));
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, at(2.5, 2));
    // With transparency off the block has a plain colour that can be compared exactly. The probe
    // at x 70, y 33 lies in the lower part of "Intro" on track 2.
    roll.SetTransparent(false);
    roll.Refresh();
    EXPECT_EQ(roll.backingImage().pixelColor(BarWidth + 30, Row + 14), QColor(128, 128, 128)) << "selected block";
    // Row colours go by the track and not by the place in the window: with top row 3 the same two
    // heights show tracks 3 and 7.
    roll.SetTopRow(3);
    roll.Refresh();
    EXPECT_EQ(roll.backingImage().pixelColor(BarWidth * 15 + 7, 5), QColor(255, 255, 192)) << "track 3 still yellow";
    EXPECT_EQ(roll.backingImage().pixelColor(BarWidth * 15 + 7, 4 * Row + 5), QColor(255, 255, 255)) << "track 7";
}

TEST_F(ArrangeRolls, ResizeDoubleClickAndRightClickGoToTheHost)
{
    // a selected part's last ten pixels resize it by whole bars
    click(&roll, at(5.0, 3));
    ASSERT_TRUE(part(3, 0)->Selected);
    // The part ends where bar 8 begins, at x = 7 * 40 = 280, so x 276 is inside its last ten
    // pixels. Dragging by 80 pixels then asks for 2 bars.
    const QPoint edge(7 * BarWidth - 4, at(5.0, 3).y());
    QTest::mousePress(&roll, Qt::LeftButton, Qt::NoModifier, edge);
    EXPECT_EQ(roll.DragMode(), dragmode::Resize);
    EXPECT_FALSE(roll.HoldTimerRunning());
    QTest::mouseMove(&roll, edge + QPoint(2 * BarWidth, 0));
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, edge + QPoint(2 * BarWidth, 0));
    EXPECT_TRUE(host.has("resize 2"));
    // the right button asks for the part tool and activates the pane
    QTest::mouseClick(&roll, Qt::RightButton, Qt::NoModifier, at(5.0, 3));
    EXPECT_TRUE(host.has("part tool"));
    EXPECT_TRUE(host.has("activate"));
    // a double click opens the part in the editor
    const QPoint p = at(9.5, 3);
    click(&roll, p);
    // Qt sends press, release, double click, release: the second press arrives as this event. It
    // is built by hand to follow the plain click just made.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(p), roll.mapToGlobal(QPointF(p)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&roll, &second);
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_TRUE(host.has("open 3 One"));
    EXPECT_TRUE(part(3, 1)->Selected);
    EXPECT_FALSE(part(3, 0)->Selected);
    EXPECT_EQ(part(3, 0)->EndTick, 7 * bar - 1) << "the host resizes, not the roll";
}

TEST_F(ArrangeRolls, CtrlTakesAPartOutOfTheSelectionAndItsTrackRow)
{
    click(&roll, at(5.0, 3));
    click(&roll, at(9.5, 3), Qt::ControlModifier);
    ASSERT_TRUE(part(3, 0)->Selected);
    ASSERT_TRUE(part(3, 1)->Selected);
    // Marked by hand so that its clearing can be seen. The mark has to outlast the first Ctrl
    // click, which leaves "One" selected, and go with the second, which leaves nothing selected on
    // the track.
    song.Track(3).Mark = true;
    click(&roll, at(5.0, 3), Qt::ControlModifier);
    EXPECT_FALSE(part(3, 0)->Selected);
    EXPECT_TRUE(song.Track(3).Mark) << "another part of the track stays selected";
    click(&roll, at(9.5, 3), Qt::ControlModifier);
    EXPECT_FALSE(song.Track(3).Mark);
    EXPECT_EQ(roll.CurrentTrack(), -1);
    EXPECT_EQ(roll.CurrentPart(), nullptr);
}

TEST_F(ArrangeRolls, ADragRightOfTheWindowScrollsAndKeepsThePressOnItsTick)
{
    // Makes the song longer than the 20 bars the window shows, so that there is something to
    // scroll to.
    song.BarCount = 40;
    QTest::mousePress(&roll, Qt::LeftButton, Qt::ShiftModifier, at(3.0, 8));
    QTest::mouseMove(&roll, at(10.0, 9));
    const int pressX = roll.PressPoint().x();
    // The timer step is called directly with a pointer 5 pixels outside the window, so the test
    // need not wait for the timer.
    roll.ScrollTimerTick(roll.width() + 5, 10);
    EXPECT_TRUE(host.has("scroll 3"));
    EXPECT_EQ(roll.StartBar(), 3);
    // The view went from bar 1 to bar 3, so the tick that was pressed now lies 2 * 40 = 80 pixels
    // further left. If the point stayed put, the rubber band would grow from the wrong bar.
    EXPECT_EQ(roll.PressPoint().x(), pressX - 2 * BarWidth);
    roll.ScrollTimerTick(-5, 10);
    EXPECT_TRUE(host.has("scroll 1")) << "back by one bar below bar 3";
    EXPECT_EQ(roll.PressPoint().x(), pressX);
    host.Calls.clear();
    roll.ScrollTimerTick(-5, 10);
    EXPECT_EQ(host.count("scroll"), 0) << "bar 1 is the first";
    QTest::mouseRelease(&roll, Qt::LeftButton, Qt::ShiftModifier, at(10.0, 9));
}

TEST_F(ArrangeRolls, TheInsertMarkerInvertsAndAPressRemovesIt)
{
    roll.Refresh();
    // A copy of the pixels as they are now, since the backing image is drawn on again below.
    const QImage clean = roll.backingImage().copy();
    roll.SetInsertMarker(5, 8, 2, 38);
    EXPECT_NE(roll.backingImage(), clean);
    // A negative bar takes the marker away by inverting the same pixels again. That restores the
    // picture exactly only if both drawings cover the same area.
    roll.SetInsertMarker(-1, 8, 2, 38);
    EXPECT_EQ(roll.backingImage(), clean) << "drawn twice, the marker is gone";
    roll.SetInsertMarker(5, 8, 2, 38);
    click(&roll, at(15.0, 12));
    EXPECT_EQ(roll.InsertMarkerBar(), -1);
}

TEST_F(ArrangeRolls, APartBlockOnARecordingCanvas)
{
    TPart& p = *part(3, 0);
    p.Name = "A very long part name that runs on past its four bars";
    // The first argument counts from the start of the part: the controller at tick 1920 shows up
    // at x 160, one bar right of the block's left edge at 120. 192 and 176 are the MIDI status
    // bytes for program change and control change, and controller 7 is the channel volume.
    p.CtrlList.AddMsg(0, 192, 5, 0);
    p.CtrlList.AddMsg(bar, 176, 7, 60);
    song.Track(3).Volume = 100;
    // Records drawing calls as lines of text, so coordinates, pens and brushes can be compared
    // without reading pixels.
    plat::RecordingCanvas rec;
    roll.DrawPart(rec, p, 3);
    const auto& lines = rec.Lines();
    auto has = [&](const std::string& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    // block from bar 4 (x 120) to its last tick, one row from y 38
    EXPECT_TRUE(has("Rectangle 120 38 282 58 pen 1 0 $A0A0A0")) << lines.front();
    // the volume curve: 100 (the header's) up to bar 5, then 60
    EXPECT_TRUE(has("FillRect 121 43 161 57 brush 0 $B2B2B2"));
    // Both stretches of the curve stand on y 57: volume 100 reaches 14 pixels up to 43, volume 60
    // only 8 pixels up to 49.
    EXPECT_TRUE(has("FillRect 161 49 281 57 brush 0 $B2B2B2"));
    // the program change's green square and the controller's aqua line
    EXPECT_TRUE(has("FillRect 121 39 124 42 brush 0 $008000"));
    EXPECT_TRUE(has("LineTo 160 56 160 48 pen 1 0 $FFFF00"));
    // the name from x0 + 2, y + 3, cut to the block
    const auto name = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("TextOut 122 41 \"", 0) == 0; });
    ASSERT_NE(name, lines.end());
    // The recorded text ends with a quotation mark, so two dots directly before it show that the
    // name was cut at its end.
    EXPECT_NE(name->find("..\""), std::string::npos) << *name;
}

// ---------------------------------------------------------------- track list

TEST_F(ArrangeRolls, Tracks63And64NeverBecomeTheSelectedTrack)
{
    // Logs what is sent to the link, which is how the reset of the thru is checked at the end.
    instrtest::TLinkScope link;
    for (int t : {63, 64}) {
        list.SelectTrack(t, true, true);
        EXPECT_EQ(list.SelectedTrack(), -1) << t;
        EXPECT_FALSE(song.Track(t).Mark) << t;
    }
    song.Track(3).Name = "Bass";
    list.SelectTrack(3, true, true);
    EXPECT_EQ(list.SelectedTrack(), 3);
    // Selecting a track also renames track 1 and gives it the channel of the selected track, so
    // the record track follows the selection.
    EXPECT_EQ(song.Track(1).Name, "RECORD");
    EXPECT_EQ(song.Track(1).Channel, song.Track(3).Channel);
    EXPECT_TRUE(host.has("track selected 3"));
    // an unused track resets the thru (ordinal 61)
    auto lib = gridtest::pianoLibrary("lib");
    list.SetLibrary(lib.get());
    // Dropped here so that the comparison below sees only the calls made by selecting track 20.
    link.Link.Calls.clear();
    list.SelectTrack(20, false, false);
    EXPECT_EQ(link.Link.Calls, std::vector<std::string>{"61 none"});
}

// While the fader is held the list lowers the volume in the song itself, once at the press and
// again on each timer repeat. Only the release tells the host, with the final value, so a long
// hold becomes a single undo step.
TEST_F(ArrangeRolls, HoldingTheFadersLeftPartStepsAndRecordsOneUndoStep)
{
    song.Track(3).Volume = 100;
    const QPoint fader(160, 2 * Row + Row / 2);
    QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, fader);
    EXPECT_EQ(song.Track(3).Volume, 99) << "one step at once";
    QTest::qWait(3 * TTrackRoll::VolumeRepeatMs + 90);
    // Read before the release, to compare it with what the host is given. Timers are not exact, so
    // 2 to 5 repeats after the first step are accepted, which is 97 down to 94.
    const int held = song.Track(3).Volume;
    EXPECT_LE(held, 97);
    EXPECT_GE(held, 94);
    QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, fader);
    EXPECT_EQ(host.count("volume"), 1);
    EXPECT_TRUE(host.has("volume 3 " + std::to_string(held)));
    EXPECT_TRUE(host.has("command 10 3"));
}

TEST_F(ArrangeRolls, ThePixelBetweenChannelAndInstrumentOpensNothing)
{
    const int y = 2 * Row + Row / 2;
    // Each click is preceded by a move, as with a real pointer; the list keeps track of the zone
    // under the pointer as it moves. Here x 90 is the channel column, 110 the instrument column,
    // and 99 belongs to neither.
    QTest::mouseMove(&list, QPoint(99, y));
    click(&list, QPoint(99, y));
    EXPECT_EQ(host.count("command 9"), 0);
    EXPECT_EQ(host.count("snapshot"), 0);
    QTest::mouseMove(&list, QPoint(110, y));
    click(&list, QPoint(110, y));
    EXPECT_TRUE(host.has("command 9 3"));
    // the channel column opens the channel picker; a pick records the header
    modal_steps::WhenModal<TMIDIChannel>([](TMIDIChannel& p) { QTest::mouseClick(p.SpeedButton[4], Qt::LeftButton); });
    // The step for the picker is set up before this click, because the click runs a modal window
    // and comes back only once that is closed.
    QTest::mouseMove(&list, QPoint(90, y));
    click(&list, QPoint(90, y));
    EXPECT_TRUE(host.has("snapshot 3"));
    EXPECT_TRUE(host.has("command 8 3"));
    EXPECT_EQ(song.Track(3).Channel, 4);
}

// Three pixels to the side stay a press and five start the move. Two rows further down the pointer
// is on track 5, so the host is asked to move track 3 to 5 without copying.
TEST_F(ArrangeRolls, ANameDragStartsPastFourPixels)
{
    const QPoint name(40, 2 * Row + Row / 2);
    QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseMove(&list, name + QPoint(3, 0));
    EXPECT_NE(list.DragMode(), dragmode::MoveDrag);
    QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, name + QPoint(3, 0));
    EXPECT_EQ(host.count("track move"), 0);

    QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseMove(&list, name + QPoint(5, 0));
    EXPECT_EQ(list.DragMode(), dragmode::MoveDrag);
    QTest::mouseMove(&list, name + QPoint(5, 2 * Row));
    QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, name + QPoint(5, 2 * Row));
    EXPECT_TRUE(host.has("track move 3 5 0"));
}

TEST_F(ArrangeRolls, ADoubleClickOnATrackNameOpensItsProperties)
{
    // Rows count from 0 in pixels: y = 3 * 19 + 5 = 62 lies in the fourth row, which is track 4.
    const QPoint p(40, 3 * Row + 5);
    click(&list, p);
    // the second press of a double click, as the platform delivers it
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(p), list.mapToGlobal(QPointF(p)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &second);
    QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_TRUE(host.has("properties 4"));
    EXPECT_TRUE(song.Track(4).Mark);
}

TEST_F(ArrangeRolls, ARightClickOnAnUnusedRowOpensTheTrackToolForNoTrack)
{
    // The tenth row is unused: the tool is opened for track 0, meaning none, while the selection
    // still goes to track 10. On track 3, which is used, the tool gets the track's own number.
    QTest::mouseClick(&list, Qt::RightButton, Qt::NoModifier, QPoint(40, 9 * Row + 5));
    EXPECT_TRUE(host.has("track tool 0"));
    EXPECT_TRUE(host.has("track selected 10"));
    QTest::mouseClick(&list, Qt::RightButton, Qt::NoModifier, QPoint(40, 2 * Row + 5));
    EXPECT_TRUE(host.has("track tool 3"));
}

TEST_F(ArrangeRolls, RowsBelowTrack64ReactToNoClick)
{
    list.SetTopRow(50);
    // Cleared after the top row is set, so that only the two clicks could fill the log. They fall
    // on rows 66 and 67.
    host.Calls.clear();
    click(&list, QPoint(10, 16 * Row + 5));
    click(&list, QPoint(40, 17 * Row + 5));
    // Google Test evaluates the streamed message only when the check fails, so front() is never
    // called on an empty log.
    EXPECT_TRUE(host.Calls.empty()) << host.Calls.front();
    list.Refresh();
    EXPECT_EQ(list.backingImage().pixelColor(40, 16 * Row + 8), QColor(255, 255, 255));
}

TEST_F(ArrangeRolls, HoverFramesTheButtonUnderThePointer)
{
    list.Refresh();
    // One pixel below the upper edge of the row, where the top line of a button's frame runs. The
    // colours named in the messages are written blue, green, red, so $8E0523 is red 0x23, green
    // 0x05, blue 0x8E.
    const int top = 2 * Row + 1; // track 3's row
    hover(&list, QPoint(215, top + 8));
    EXPECT_EQ(list.HoverZone(), TTrackRoll::ZoneSolo);
    EXPECT_EQ(list.backingImage().pixelColor(215, top), QColor(0x23, 0x05, 0x8E)) << "solo off: drawn in $8E0523";
    hover(&list, QPoint(40, top + 8));
    EXPECT_EQ(list.HoverZone(), TTrackRoll::ZoneName);
    EXPECT_EQ(list.backingImage().pixelColor(215, top), QColor(0xA0, 0x9D, 0x94)) << "erased in $949DA0";
    // an unused row has no zones
    hover(&list, QPoint(40, 10 * Row + 8));
    EXPECT_EQ(list.HoverZone(), -1);
}

// Both palettes take their button texts from the language table the
// program ships, in either language.
TEST(ArrangePalettes, ButtonTextsComeFromTheLanguageTable)
{
    struct Case {
        const char* table;
        const char* properties;
        const char* exportText;
        const char* cut;
        const char* transparent;
        const char* split;
        const char* generator;
    };
    const Case cases[] = {
        {"s_orv_d.cfd", "Eigenschaften...", "exportieren...", "Part zerschneiden...", "transparent",
         "Stimmen splitten...", "Begleitgenerator..."},
        {"s_orv_gb.cfd", "Properties...", "export...", "Cut part...", "transparent", "Split voices...",
         "Accompaniment generator..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The palettes take their captions while they are constructed, so the table has to be in
        // place and loaded before either dialog is built. Both dialogs are gone again before the
        // next table replaces this one.
        LanguageTable = std::make_unique<TConfigFile>(std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/" + c.table, 1212);
        ASSERT_EQ(LanguageTable->Load(), TConfigLoadResult::Loaded);
        TSeqTrackToolDlg track(nullptr);
        EXPECT_EQ(track.TTool_TrackBttn->Caption(), c.properties);
        EXPECT_EQ(track.TTool_ExportBttn->Caption(), c.exportText);
        TSeqPartToolDlg part(nullptr);
        EXPECT_EQ(part.PTool_CutBttn->Caption(), c.cut);
        EXPECT_EQ(part.p_ToolTransparentBttn->Caption(), c.transparent);
        EXPECT_EQ(part.PTool_SplitBttn->Caption(), c.split);
        EXPECT_EQ(part.PTool_GeneratorBttn->Caption(), c.generator);
        // every number the palettes use is in the table
        for (int n : {4000, 4001, 4003, 4004, 4005, 4006, 4007, 4009, 4010, 4011, 4012, 4013, 4014})
            EXPECT_NE(LanguageTable->FindItem(n, cfk::String), nullptr) << n;
    }
    // The table is global; dropping it keeps later tests from reading the last language loaded
    // here.
    LanguageTable.reset();
}

// The roll paints only the rows and notes in view; a roll showing the whole
// song from bar 1 and track 1 paints, over the same stretch, the same
// pixels (seeded random songs at 480 ticks a quarter, 40 pixels a bar).
TEST(ArrangeRollsPaint, WhatIsInViewPaintsAsTheWholeSongDoes)
{
    // A fixed seed repeats the same songs with the same compiler and standard library. It does not
    // do so across libraries, since the results of uniform_int_distribution are left to each of
    // them.
    const unsigned seed = 5811;
    std::mt19937 rnd(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    for (int round = 0; round < 12; ++round) {
        TTapeSong song("random");
        gridtest::useResolution(song, 480);
        const std::int32_t bar = song.TaktArtList->BarToTick(2);
        for (int n = 0; n < 400; ++n) {
            const int track = pick(1, 64);
            const int first = pick(0, 40), bars = pick(1, 4);
            // Parts on a track must not overlap, so a stretch already taken is skipped and the
            // song ends up with fewer than 400 parts when that happens.
            if (!song.Track(track).IsRangeFree(first * bar, (first + bars) * bar - 1))
                continue;
            song.Track(track).Condition = 0;
            TPart* p = partglobal::addPart(song, track, first, bars, "P" + std::to_string(n));
            p->Selected = pick(0, 1) == 0;
            for (int k = pick(0, 30); k > 0; --k) {
                // The note ends one tick after it starts, so the latest start is two below the
                // length: in a single bar 1918, ending at 1919, the last tick of the part.
                const std::int32_t on = pick(0, bars * bar - 2);
                partglobal::addNote(*p, on, on + 1, pick(20, 100));
            }
            p->CtrlList.AddMsg(pick(0, bars * bar - 1), 176, 7, static_cast<std::uint8_t>(pick(0, 127)));
            if (pick(0, 1) == 1)
                p->CtrlList.AddMsg(0, 192, 3, 0);
        }
        // Start bars are 1, 5, 9 and so on up to 33. Top rows go up to 50, where the 20 rows of
        // the window reach past track 64.
        const int startBar = 1 + 4 * pick(0, 8), topRow = pick(1, 50), rows = 20;
        TPartRoll view(nullptr), whole(nullptr);
        view.resize(20 * BarWidth, rows * Row);
        // Wide enough to end at the same bar as the small view: for start bar 33 that is 32 * 40 +
        // 800 = 2080 pixels. The height holds all 64 tracks.
        whole.resize((startBar - 1) * BarWidth + 20 * BarWidth, 64 * Row);
        for (TPartRoll* r : {&view, &whole}) {
            r->SetZoom(static_cast<double>(bar) / BarWidth);
            r->SetSong(&song);
        }
        view.SetStartBar(startBar);
        view.SetTopRow(topRow);
        view.show();
        whole.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
        view.Refresh();
        whole.Refresh();
        // Counts grey pixels in the last column. Without at least one, two empty images would be
        // equal and the comparison would prove nothing.
        int lines = 0;
        for (int y = 0; y < whole.height(); ++y)
            lines += whole.backingImage().pixelColor(whole.width() - 1, y) == QColor(0xA0, 0xA0, 0xA0) ? 1 : 0;
        ASSERT_GT(lines, 0) << "painted";
        const QImage& a = view.backingImage();
        const QImage& b = whole.backingImage();
        // Where the small view's upper left corner lies in the large one: for start bar 33 and top
        // row 50 that is x 1280 and y 931.
        const int dx = (startBar - 1) * BarWidth, dy = (topRow - 1) * Row;
        // Rows below track 64 do not exist in the large view: from top row 50 only 15 rows, or 285
        // pixels, are compared.
        const int h = std::min(a.height(), (65 - topRow) * Row);
        // the first columns show blocks that end right before the window's
        // first tick only in the whole song's view
        for (int y = 0; y < h; ++y)
            for (int x = 3; x < a.width(); ++x)
                ASSERT_EQ(a.pixel(x, y), b.pixel(x + dx, y + dy))
                    << "seed " << seed << " round " << round << " at " << x << "," << y << " start bar " << startBar
                    << " top row " << topRow;
    }
    // This test has no fixture to put the resolution back, so it does so itself.
    TickerRes.SetResolution(96);
}

} // namespace test_arrange_rolls
} // namespace
