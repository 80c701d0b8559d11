// The line view: one endless system from a start bar, the ruler, zoom and
// scrolling, the play cursor and mouse mark inverted on the backing image,
// and its edits (mouse notes, step notes, bar marks, deletion, drags), each
// one record that undoes exactly.

#include "tests/score_editor/editor_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedList.h"
#include "layout/u_PrintTrack.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "score_editor/D_GlobaleSymbole.h"
#include "model/u_TaktArt.h"
#include "score_editor/K_LineEditor.h"
#include "model/u_InstrLib.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/model/instr_test_support.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_line_view {

using namespace editortest;

// What the line view tells its window, kept.
class TLineWindowRecorder : public TLineEditorWindow {
public:
    void LineHeaderMenu(int, int) override { ++HeaderMenus; }
    void LineObjectMenu(int, int) override { ++ObjectMenus; }
    void LineHiddenBarsMenu(int, int, std::int32_t count, int kind) override { HiddenBarMenus.emplace_back(count, kind); }
    void LinePlayPosition(std::int32_t tick) override { Positions.push_back(tick); }
    // The start position comes from the test through StartPosition, so a paint can be checked
    // against a known tick.
    [[nodiscard]] std::int32_t LineStartPosition() const override { return StartPosition; }
    std::int32_t StartPosition = 0;
    // Only the start bar is kept. The length of Starts also counts the rebuilds, because the view
    // reports its range each time it lays the line out.
    void LineRangeShown(std::int32_t startBar, std::int32_t, int, std::int32_t) override
    {
        Starts.push_back(startBar);
    }
    int HeaderMenus = 0, ObjectMenus = 0;
    std::vector<std::int32_t> Positions, Starts;
    std::vector<std::pair<std::int32_t, int>> HiddenBarMenus;
};

// Holds one line view over the song built by fillEditorSong, with a recording host for undo
// records and a recording window for menus, positions and ranges. The coordinate helpers turn
// bars, staves and notes of the laid-out line into client pixels, so the tests can use real mouse
// events instead of calling the edit functions.
struct LineView : ::testing::Test {
    // The song is filled in the constructor, so it is complete before SetUp opens the first view
    // on it.
    LineView() { fillEditorSong(song); }
    void SetUp() override
    {
        RegisterScoreUndoAppliers();
        RegisterEventUndoAppliers();
        partglobal::registerAppliers();
        open(0);
    }
    // Opens a new view in place of the old one. Tests call it again to change the layout, to get a
    // narrower window with fewer bars, or to have a changed layout laid out afresh.
    void open(int layoutIndex, int width = 900)
    {
        view = std::make_unique<TLineEditor>();
        view->SetOwner(&host);
        // Host and window are connected before the song is set, since laying out the line already
        // reports to the window.
        view->SetWindow(&window);
        view->resize(width, 420);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // A layout index of -1 shows the song's own staves; 0 and up choose one of its layouts.
        view->SetSong(&song.s, layoutIndex, 0);
        ASSERT_NE(view->Line(), nullptr);
    }
    void TearDown() override { view.reset(); }

    // The factor is looked up from the current index at each call, so the helpers stay right after
    // a zoom step.
    [[nodiscard]] double zoom() const { return TLineEditor::ZoomTable[static_cast<std::size_t>(view->ZoomIndex())]; }
    // The client pixel at a fraction of a shown bar's width, dy layout units
    // below the top line of a staff.
    [[nodiscard]] QPoint at(int staffIndex, int barIndex, double fraction, std::int32_t dy = 0) const
    {
        const TPageLineObject& l = *view->Line();
        // Bar indexes here count from 0 within the shown line, while song.bar counts from 1. With
        // the line starting at bar 1, index 1 is bar 2 of the song.
        const TBarInfoObject& b = *(*l.Bars)[barIndex];
        const TPageLineTrackObject& s = *l.Staffs[staffIndex];
        // Layout units are added up first, then scaled, and only then is the scroll offset taken
        // off, which is in pixels already. With the line's left at 0, a bar from 1000 to 2000, a
        // fraction of 0.5 and a zoom of 0.3, this gives 1500 * 0.3 = 450 pixels before scrolling.
        const double x = l.Left + b.Left + (b.Right - b.Left) * fraction;
        const double y = s.Top + s.FirstDist + dy;
        return {static_cast<int>(x * zoom()) - view->FScrollPixX, static_cast<int>(y * zoom()) - view->FScrollPixY};
    }
    // Reads the backing image as it stands, without a paint, so marks drawn straight onto it can
    // be seen. The common pixel format makes two images comparable.
    [[nodiscard]] QImage image() const { return view->backingImage().convertToFormat(QImage::Format_RGB32); }
    [[nodiscard]] QImage painted() const
    {
        // repaint draws at once, where update would only queue a paint and leave the old picture
        // in the image.
        view->repaint();
        return image();
    }
    // A text marked alone on the first staff, as a click marks it.
    void mark(TStrCounter& text, const void* list, std::uint8_t kind, std::int32_t tick)
    {
        ASSERT_TRUE(MarkTextAlone(*view, text, list, kind, tick, zoom(), 200));
    }
    // The client pixel of the head of the nth note (from 0) of the first
    // staff's voice 1 in a shown bar.
    [[nodiscard]] QPoint noteHead(int barIndex, int nth) const
    {
        const TPageLineObject& l = *view->Line();
        const TPageLineTrackObject& st = *l.Staffs[0];
        const TBarNoteObject& notes = *st.Layer(1).Notes.Items(barIndex);
        // The counter starts at -1 and rises only on notes. For nth = 1 in a bar with a note, a
        // rest and a note, it goes to 0, stays there over the rest and reaches 1 at the third
        // entry.
        for (int k = 0, n = -1; k < notes.Count(); ++k)
            if (notes.Items(k)->isNote() && ++n == nth) {
                plat::TRect r;
                std::int32_t hx = 0, hy = 0;
                l.GetNoteRect(*(*l.Bars)[barIndex], *notes.Items(k), r, 1.0, hy, hx, l.Top, st, 0);
                // The rectangle is relative to the line, so the line's own left and top are added
                // to the centre of the head before scaling.
                return {static_cast<int>((l.Left + (r.Left + r.Right) / 2) * zoom()) - view->FScrollPixX,
                        static_cast<int>((l.Top + (r.Top + r.Bottom) / 2) * zoom()) - view->FScrollPixY};
            }
        // No such note gives a null point, which a caller can test with isNull.
        return {};
    }
    // The second press of a double click (the first one marked the object).
    void doubleClick(QPoint p)
    {
        // The event is sent alone, without the single click that normally comes before it. That
        // click would select anew at this point and could replace the mark the test has set.
        QMouseEvent press(QEvent::MouseButtonDblClick, p, view->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    }
    void expectExactUndoRedo(const partglobal::TSongForms& before, std::unique_ptr<TUndoBasisObject> record)
    {
        // Marks point at objects in the song, and undo or redo may remove or replace those
        // objects, so the marks go first.
        view->ClearMarks(false);
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
    }

    // The settings scope is the first member and the view the last, so the view is gone before the
    // song, host, window and settings it uses.
    SettingsScope settings;
    viewtest::Song song;
    TRecordingHost host;
    TLineWindowRecorder window;
    std::unique_ptr<TLineEditor> view;
};

// ---------------------------------------------------------------- line and zoom

TEST_F(LineView, TheLineBeginsAtBarOneAndHoldsTheBarsThatFit)
{
    EXPECT_TRUE(view->Ready());
    EXPECT_FALSE(view->OwnStaves());
    EXPECT_EQ(view->PrintedBars(), Bars);
    EXPECT_EQ(view->StartBar(), 1);
    const int shown = view->Line()->BarCount();
    ASSERT_GT(shown, 0);
    // EndBar is the first bar no longer shown: with 4 bars shown from bar 1 it is 5, and EndTick
    // is the last tick before bar 5.
    EXPECT_EQ(view->EndBar(), 1 + shown);
    EXPECT_EQ(view->StartTick(), 0);
    EXPECT_EQ(view->EndTick(), song.bar(1 + shown) - 1);
    const TBarInfoObject& last = *(*view->Line()->Bars)[shown - 1];
    // Only the left edge of the last bar has to lie inside the view; the bar itself may be cut off
    // on the right.
    EXPECT_LE(static_cast<int>(last.Left * zoom()), view->width());
}

TEST(LineViewSong, OwnStavesOfASongWithoutPartsShow120Bars)
{
    SettingsScope settings;
    viewtest::Song song;
    // The song's own layout as a loaded song has it; its parts all deleted.
    ASSERT_NE(song.s.BuildScoreLayout(true), nullptr);
    // Tracks are numbered from 1 to SongTrackCount inclusive.
    for (int t = 1; t <= SongTrackCount; ++t)
        song.s.Track(t).Parts.ClearAndFree();
    TLineEditor view;
    view.resize(600, 300);
    view.SetSong(&song.s, -1, 0);
    EXPECT_TRUE(view.OwnStaves());
    // Without parts there is no song length to follow, so the view falls back to its fixed number
    // of bars.
    EXPECT_EQ(view.PrintedBars(), TLineEditor::BarsWithoutParts);
    EXPECT_EQ(view.GetCurrentStaff(), 0);
    // Its fields are given back when the view lets go.
    view.ReleaseViewData();
    // The view puts that number into the song's own layout while it is shown, so the layout must
    // hold another count once the view has released it.
    EXPECT_NE(song.s.GetScoreData(-1)->Fields.GetPrintedBarCount(), TLineEditor::BarsWithoutParts);
}

TEST(LineViewSong, OwnStavesOfASongWithoutALayoutOrPartsLeaveTheSongAlone)
{
    SettingsScope settings;
    viewtest::Song song;
    for (int t = 1; t <= SongTrackCount; ++t)
        song.s.Track(t).Parts.ClearAndFree();
    // With the own layout gone too, the view has to manage without writing one into the song that
    // would count as a change.
    song.s.SequencerLayout.reset();
    // Building the test song may have set the flag, so it is cleared to make any change by the
    // view visible.
    song.s.Modified = false;
    const std::vector<std::string> before = edittest::SongLines(song.s);
    const std::int32_t tempo = song.s.MasterTempo;
    {
        // The inner scope destroys the view before the comparison, so its closing is covered along
        // with showing and painting.
        TLineEditor view;
        view.resize(600, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.SetSong(&song.s, -1, 0);
        EXPECT_TRUE(view.OwnStaves());
        EXPECT_EQ(view.PrintedBars(), TLineEditor::BarsWithoutParts);
        view.repaint();
        view.ReleaseViewData();
    }
    // Showing the song made no track and no part, and left it unmodified.
    for (int t = 1; t <= SongTrackCount; ++t)
        EXPECT_TRUE(song.s.Track(t).Parts.Empty()) << "track " << t;
    EXPECT_FALSE(song.s.Modified);
    EXPECT_EQ(song.s.MasterTempo, tempo);
    // An empty result means that no line of the two song listings differs.
    EXPECT_EQ(edittest::FirstDifference(before, edittest::SongLines(song.s)), "");
}

TEST(LineViewZoom, AStoredIndexOutsideTheTableTakesTheDefault)
{
    // The table's indexes run from 0 to 6, so -1 and 7 are the nearest values outside it, and 200
    // lies far beyond.
    for (const int stored : {-1, 7, 200}) {
        SCOPED_TRACE(stored);
        SettingsScope settings;
        // The setting is stored before the view is made, as the view takes its zoom index on
        // construction; no song is needed for that.
        SetMainSettingInt(TLineEditor::ZoomSetting, stored);
        TLineEditor view;
        EXPECT_EQ(view.ZoomIndex(), TLineEditor::DefaultZoomIndex);
        EXPECT_DOUBLE_EQ(view.ViewZoom(), 0.3);
    }
}

TEST_F(LineView, ZoomStepsStoreTheIndexAndStopAtTheEnds)
{
    const int shown = view->Line()->BarCount();
    view->ZoomIn();
    EXPECT_EQ(view->ZoomIndex(), 2);
    // The fallback of -5 can never be a stored index, so a missing setting could not pass for a
    // stored one.
    EXPECT_EQ(MainSettingInt(TLineEditor::ZoomSetting, -5), 2);
    EXPECT_DOUBLE_EQ(view->ViewZoom(), 0.4);
    EXPECT_LT(view->Line()->BarCount(), shown);
    // From index 2 four steps reach the last index, 6; the other two must have no effect.
    for (int i = 0; i < 6; ++i)
        view->ZoomIn();
    EXPECT_EQ(view->ZoomIndex(), 6);
    // At the ends nothing is stored.
    SetMainSettingInt(TLineEditor::ZoomSetting, 3);
    view->ZoomIn();
    // A different value was put into the setting beforehand. It is still 3 after the step, which
    // shows that a step at the end writes nothing, not even the same index again.
    EXPECT_EQ(MainSettingInt(TLineEditor::ZoomSetting, -5), 3);
    // From index 6 six steps reach 0 and two more go nowhere.
    for (int i = 0; i < 8; ++i)
        view->ZoomOut();
    EXPECT_EQ(view->ZoomIndex(), 0);
    SetMainSettingInt(TLineEditor::ZoomSetting, 3);
    view->ZoomOut();
    EXPECT_EQ(view->ZoomIndex(), 0);
    EXPECT_EQ(MainSettingInt(TLineEditor::ZoomSetting, -5), 3);
}

TEST_F(LineView, TheWheelScrollsByModifier)
{
    // No modifier: one staff; Shift: one bar; Ctrl: a zoom step; Alt: nothing.
    view->DoMouseWheel(Qt::NoModifier, -120);
    // One wheel notch is 120, negative when turned towards the user, and moves the view down by
    // one staff.
    EXPECT_EQ(view->FirstStaff(), 1);
    view->DoMouseWheel(Qt::NoModifier, 120);
    EXPECT_EQ(view->FirstStaff(), 0);
    // With Shift the same notch moves the start by a whole bar, so the start tick falls exactly on
    // bar 2 and not somewhere within it.
    view->DoMouseWheel(Qt::ShiftModifier, -120);
    EXPECT_EQ(view->StartBar(), 2);
    EXPECT_EQ(view->StartTick(), song.bar(2));
    view->DoMouseWheel(Qt::ControlModifier, 120);
    EXPECT_EQ(view->ZoomIndex(), 2);
    view->DoMouseWheel(Qt::ControlModifier, -120);
    EXPECT_EQ(view->ZoomIndex(), 1);
    view->DoMouseWheel(Qt::AltModifier, -120);
    // All three values the other modifiers change are checked again, since Alt has to leave each
    // of them alone.
    EXPECT_EQ(view->StartBar(), 2);
    EXPECT_EQ(view->FirstStaff(), 0);
    EXPECT_EQ(view->ZoomIndex(), 1);
}

TEST(LineViewRuler, TheAccentStepFollowsMeterAndSnap)
{
    viewtest::Song song;   // 96 ticks per quarter
    // The step counts marks, not ticks. In 6/8 a snap of 24 gives 6 * 24 = 144 ticks, a dotted
    // quarter, and a snap of 48 reaches the same with 3. In 4/4 the steps 1, 2 and 4 at snaps 96,
    // 48 and 24 all fall on the quarter. At snap 12 the step is 4 in both meters, which is 48
    // ticks.
    const struct {
        int num, den;
        std::int32_t snap;
        int step;
    } cases[] = {{6, 8, 48, 3},  {6, 8, 24, 6},  {6, 8, 12, 4}, {6, 8, 96, 5},  {3, 8, 24, 6}, {4, 4, 96, 1},
                 {4, 4, 64, 1},  {4, 4, 48, 2},  {4, 4, 24, 4}, {4, 4, 12, 4},  {3, 4, 32, 3}, {7, 8, 24, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " snap " << c.snap);
        EXPECT_EQ(TLineEditor::AccentStep(c.num, c.den, c.snap), c.step);
    }
}

TEST_F(LineView, RulerMarksFollowTheSnap)
{
    // Snap 999: one mark at each note position of the bar.
    (void)painted();
    int columns = 0;
    // The expected count is the sum of the note columns of the shown bars. The marks are gathered
    // while painting, so a paint has to come first.
    for (const auto& bar : *view->Line()->Bars)
        columns += bar->Columns.Count();
    EXPECT_EQ(static_cast<int>(view->RulerMarks().size()), columns);
    // A sixteenth snap in 4/4: sixteen marks a bar, every fourth long.
    view->SetSnap(TickerRes.Sixteenth);
    (void)painted();
    const auto& marks = view->RulerMarks();
    // A 4/4 bar has four quarters of four sixteenths each, which makes 16 marks.
    ASSERT_EQ(static_cast<int>(marks.size()), 16 * view->Line()->BarCount());
    // One running index serves for all bars, because 16 marks a bar divide evenly by 4 and each
    // bar begins on a long mark again.
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i].Long, i % 4 == 0) << i;
}

TEST(LineViewRuler, InSixEightEverySixthSixteenthMarkIsLong)
{
    SettingsScope settings;
    viewtest::Song song;
    // The meter is set before the part and its notes are made, as song.bar takes the bar lengths
    // from it.
    song.s.TaktArtList->Init(0, 6, 8);
    TPart& p = song.part(1, 1, 4);
    for (int b = 1; b <= 4; ++b)
        viewtest::Song::note(p, song.bar(b), song.bar(b) + 140, 67);
    song.layout().Fields.SetSingleRange(0, 4);
    TLineEditor view;
    view.resize(700, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.SetSong(&song.s, 0, 0);
    view.SetSnap(TickerRes.Sixteenth);
    view.repaint();
    const auto& marks = view.RulerMarks();
    // A 6/8 bar is 288 ticks long, which makes 12 sixteenths of 24. Marks 0 and 6 of each bar are
    // long, 144 ticks apart.
    ASSERT_EQ(static_cast<int>(marks.size()), 12 * view.Line()->BarCount());
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i].Long, i % 6 == 0) << i;
}

// ---------------------------------------------------------------- position

TEST_F(LineView, APositionOutsideTheShownBarsMovesTheStartBar)
{
    // A narrow view shows only a few bars. The check below makes sure that bar 6 really lies
    // outside them; otherwise the line would have no reason to move.
    open(0, 300);
    const int shown = view->Line()->BarCount();
    ASSERT_LT(shown, 5);
    // After the shown bars: the line starts one bar before the position's.
    view->ShowPosition(song.bar(6) + 10, false);
    // Bar 6 is asked for and the line starts at bar 5, so the position appears with one bar of
    // lead before it.
    EXPECT_EQ(view->StartBar(), 5);
    // Before them: the position's bar becomes the start bar.
    view->ShowPosition(song.bar(3), false);
    EXPECT_EQ(view->StartBar(), 3);
    view->ShowPosition(song.bar(1) + 5, false);
    EXPECT_EQ(view->StartBar(), 1);
    // Bars 1 and 2 are kept as they are.
    view->SetStartBarFromScroll(5);
    view->ShowPosition(song.bar(2) + 5, false);
    // The line stood at bar 5, so bar 2 lies before the shown bars and becomes the start bar
    // itself, without the extra bar in front.
    EXPECT_EQ(view->StartBar(), 2);
}

TEST_F(LineView, PlayCursorAndMouseMarkGiveThePixelsBack)
{
    // The clean picture is the reference for everything after it. From here the backing image is
    // read without a new paint, so what is seen is the drawing of the marks alone.
    const QImage clean = painted();
    view->DrawPlayCursor(song.bar(2) + 96);
    EXPECT_GE(view->PlayCursorX(), 0);
    EXPECT_NE(image(), clean);
    // The cursor is drawn by inverting pixels, so the same tick a second time inverts them back.
    // The position of -1 then says that no cursor stands on the image.
    view->DrawPlayCursor(song.bar(2) + 96);
    EXPECT_EQ(view->PlayCursorX(), -1);
    EXPECT_EQ(image(), clean);
    // The mouse mark follows the pointer over the ruler and leaves nothing.
    QTest::mouseMove(view.get(), QPoint(200, 10));
    EXPECT_EQ(view->MouseMarkX(), 200);
    EXPECT_NE(image(), clean);
    QTest::mouseMove(view.get(), QPoint(240, 10));
    // The move has to erase the mark at 200 before drawing the one at 240. A mark left behind
    // would show up as a difference in the comparison below.
    EXPECT_EQ(view->MouseMarkX(), 240);
    const QImage moved = image();
    QImage expected = clean;
    // Only the pixels of the mark at 240 differ from the clean image.
    for (int y = 0; y < clean.height(); ++y) {
        for (int x = 0; x < clean.width(); ++x) {
            // The mark may touch its own column and one on each side; outside 239 to 241 each
            // pixel must match the clean image.
            if (x < 239 || x > 241) {
                ASSERT_EQ(moved.pixel(x, y), clean.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

// A player standing at a position of its own.
class TPlayingLink : public instrtest::TFakeLink {
public:
    [[nodiscard]] std::int32_t Position() const override { return At; }
    std::int32_t At = 0;
};

TEST_F(LineView, APaintDrawsThePlayCursorAtThePlayersOrTheStartPosition)
{
    TPlayingLink link;
    SetEngineLink(&link);
    // The two sources stand at different ticks, in bars 3 and 2, so a cursor taken from the wrong
    // one lands on another pixel.
    link.At = song.bar(3) + 96;
    window.StartPosition = song.bar(2) + 240;
    // The song's own staves follow the player, a layout the start position.
    for (const int layout : {-1, 0}) {
        SCOPED_TRACE(layout);
        open(layout);
        const std::int32_t expected = layout < 0 ? link.At : window.StartPosition;
        view->Invalidate();
        view->repaint();
        // A tick that is not shown has no pixel, and comparing two such results would prove
        // nothing, so the tick must be visible first.
        ASSERT_GE(view->TickToPixel(expected), 0);
        EXPECT_EQ(view->PlayCursorX(), view->TickToPixel(expected));
    }
    // The link is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetEngineLink(nullptr);
}

TEST_F(LineView, AClickInTheRulerSetsThePlayPositionAndTheRightButtonAsksForTheHeaderMenu)
{
    const QPoint bar = at(0, 1, 0.5);
    // The x comes from the middle of bar 2 and the y of 8 lies in the ruler, above the staves.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(bar.x(), 8));
    ASSERT_EQ(window.Positions.size(), 1u);
    // The test asks only for a tick within bar 2, because the exact one depends on zoom and
    // rounding.
    EXPECT_GE(window.Positions[0], song.bar(2));
    EXPECT_LT(window.Positions[0], song.bar(3));
    EXPECT_TRUE(host.Records.empty());
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, QPoint(bar.x(), 8));
    EXPECT_EQ(window.HeaderMenus, 1);
    EXPECT_EQ(window.ObjectMenus, 0);
    // The same x on the staff instead of the ruler asks for the object menu; the height of the
    // click decides between the two.
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, at(0, 1, 0.5));
    EXPECT_EQ(window.ObjectMenus, 1);
}

TEST_F(LineView, WithOwnStavesNoObjectMenuOpens)
{
    open(-1);
    ASSERT_TRUE(view->OwnStaves());
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, at(0, 1, 0.5));
    EXPECT_EQ(window.ObjectMenus, 0);
    // The ruler still answers with own staves; only the menu for objects is held back.
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, QPoint(at(0, 1, 0.5).x(), 5));
    EXPECT_EQ(window.HeaderMenus, 1);
}

// ---------------------------------------------------------------- edits

TEST_F(LineView, AMouseNoteHasVelocity100Channel0AndEndsASixtyFourthEarly)
{
    // The placed note sounds on the track's instrument.
    instrtest::TLinkScope scope;
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/nonexistent/", "test.lbr", lib);
    ASSERT_TRUE(lib);
    // The song keeps a plain pointer to a library owned by this test. It must be set back to null
    // before the test ends, as the song lives on in the fixture for a while longer.
    song.s.PlayParams.Library = lib.get();
    view->SetInsertNoteValue(8, false);
    const auto before = partglobal::songForms(song.s);
    const QPoint p = at(0, 2, 0.9);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_TRUE(view->FInsertNote.InPart);
    // Tick and pitch are read while the button is down, when the press has worked them out and the
    // release has not yet placed the note.
    const std::int32_t tick = view->FInsertNote.Tick;
    const int key = view->FInsertNote.Pitch;
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_EQ(host.Records.size(), 1u);
    const TPart& part = *song.s.Track(1).Parts[0];
    TNoteMsg note;
    // Stored notes are addressed relative to their part, so the part's start is taken off the song
    // tick.
    ASSERT_TRUE(ReadStoredNote(part, tick - part.StartTick, key, note));
    EXPECT_EQ(note.Velocity, TLineEditor::MouseVelocity);
    // At 96 ticks to a quarter a sixty-fourth is 6, so the note lasts 90 ticks and leaves a small
    // gap before the next one.
    EXPECT_EQ(note.Second, TickerRes.Quarter - TickerRes.SixtyFourth);
    expectExactUndoRedo(before, std::move(host.Records[0]));
    song.s.PlayParams.Library = nullptr;
}

TEST_F(LineView, AHeldMidiStepNoteLandsAtItsTick)
{
    // The late part of track 3 starts in bar 7: a note relative to it would
    // land a whole part's length early.
    open(0);
    // The step track is set directly to track 3, so the notes go there and not to the staff the
    // view would otherwise use.
    view->FStepTrack = &song.s.Track(3);
    const std::int32_t at7 = song.bar(7) + 96;
    const auto before = partglobal::songForms(song.s);
    view->SetInsertNoteValue(8, false);
    view->HandleStepKey(true, at7, 90, 65);
    // While the key is down the note grows with the time; the release at the same tick then ends
    // it and hands up the single record.
    view->GrowHeldNotes(at7 + 96);
    view->HandleStepKey(false, at7 + 96, 0, 65);
    ASSERT_EQ(host.Records.size(), 1u);
    const TPart& late = *song.s.Track(3).Parts[0];
    TNoteMsg note;
    EXPECT_TRUE(ReadStoredNote(late, at7 - late.StartTick, 65, note));
    expectExactUndoRedo(before, std::move(host.Records[0]));
}

TEST_F(LineView, StepBufferEntriesGetAttributesOnlyForABellowsChangeOrARow)
{
    // Each entry holds key, velocity, bellows and row. A bellows value of 1 with row 0 needs no
    // attribute. The 0 at key 64 is stored as ChgPress 1, and the row 2 at key 67 as Tab 2.
    const std::array<std::array<std::uint8_t, 4>, 3> buffer{{{60, 90, 1, 0}, {64, 91, 0, 0}, {67, 92, 1, 2}}};
    const auto before = partglobal::songForms(song.s);
    TPart* part = nullptr;
    const std::int32_t from = song.bar(3) + 48, to = song.bar(3) + 144;
    // The end tick is passed before the start tick. The part pointer goes in as null and comes
    // back set to the part that received the notes.
    EXPECT_EQ(view->StepInsertNotes(buffer, 0, part, to, from), 1);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(host.Records.size(), 1u);
    const struct {
        int key;
        bool attributes;
        int press, tab;
    } cases[] = {{60, false, 0, 0}, {64, true, 1, 0}, {67, true, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TNoteMsg note;
        ASSERT_TRUE(ReadStoredNote(*part, from - part->StartTick, c.key, note));
        EXPECT_EQ(note.Second, to - from);
        // A note without attributes may have no list at all or an empty one; both count as none.
        ASSERT_EQ(note.Attributes != nullptr && note.Attributes->Count() > 0, c.attributes);
        if (c.attributes) {
            const auto* a = dynamic_cast<const TNotenAttribut*>((*note.Attributes)[0]);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->ChgPress, c.press);
            EXPECT_EQ(a->Tab, c.tab);
        }
    }
    expectExactUndoRedo(before, std::move(host.Records[0]));
    host.Records.clear();
    // Without a part at the tick nothing is inserted.
    part = nullptr;
    // The part is set back to null before the call, so its staying null shows that none was found.
    EXPECT_EQ(view->StepInsertNotes(buffer, 1, part, song.bar(2) + 96, song.bar(2)), 3);
    EXPECT_EQ(part, nullptr);
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(LineView, BarMarksAreContinuedAsOneRecord)
{
    TScoreData& layout = song.layout();
    layout.GlobalGrafics.InsertSymbol(song.bar(1), 0, 0, 110, 0, 0, 0, 0, nullptr);
    // The first symbol is already in the snapshot, so undo must take away only the continued ones
    // and keep this one.
    const auto before = partglobal::songForms(song.s);
    const int count = layout.GlobalGrafics.Count();
    view->ContinueBarMarks(layout.GlobalGrafics, song.bar(4) + 10);
    ASSERT_EQ(host.Records.size(), 1u);
    // From the symbol in bar 1 up to a tick in bar 4 three more are added, and all three share one
    // record.
    EXPECT_EQ(layout.GlobalGrafics.Count(), count + 3);
    expectExactUndoRedo(before, std::move(host.Records[0]));
}

TEST_F(LineView, AMarkedPageObjectIsNotDeleted)
{
    TFreeDrawTextObject object(100, 100, 200, 50, "text");
    view->FMarkedList.ToggleFreeObject(-1, false, &object);
    const auto before = partglobal::songForms(song.s);
    view->DeleteMarked();
    EXPECT_TRUE(host.Records.empty());
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
    // The marked object lives on this test's stack, so the mark is taken off before the object
    // goes.
    view->FMarkedList.UnmarkAll();
}

TEST_F(LineView, AReleaseFinishesANotePitchDragAsAPitchChange)
{
    // A marked note grabbed and dragged down: the drag turns into a pitch
    // drag (code 25), and the release commits the new pitch as one record.
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/nonexistent/", "test.lbr", lib);
    ASSERT_TRUE(lib);
    song.s.PlayParams.Library = lib.get();
    const TPart& part = *song.s.Track(1).Parts[0];
    // The head of a note of bar 2.
    const QPoint head = noteHead(1, 1);
    // The first click only marks the note; the drag needs a press on a note that is already
    // marked.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, head);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const std::int32_t tick = view->FMarkedList[0]->Tick;
    // The keys of the notes starting at the tick.
    const auto keysAt = [&] {
        // All 128 keys are tried at the tick, so a chord shows every key it has and the lists
        // before and after can be compared.
        std::vector<int> keys;
        TNoteMsg stored;
        for (int k = 0; k < 128; ++k)
            if (ReadStoredNote(part, tick - part.StartTick, k, stored))
                keys.push_back(k);
        return keys;
    };
    const std::vector<int> keysBefore = keysAt();
    const auto before = partglobal::songForms(song.s);
    // The wait of 600 milliseconds is longer than Qt's usual double-click interval, so this counts
    // as a new press and not as the second half of a double click.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, head, 600);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    // The pointer goes down in six small steps of 4 pixels, straight down, as the view chooses the
    // kind of drag from the movement.
    for (int dy = 4; dy <= 24; dy += 4)
        QTest::mouseMove(view.get(), head + QPoint(0, dy));
    EXPECT_EQ(view->FSubMoveMode, TScoreEditorBase::PitchMove);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, head + QPoint(0, 24));
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    ASSERT_EQ(host.Records.size(), 1u);
    // One note took another key; the others stayed.
    const std::vector<int> keysAfter = keysAt();
    // Equal length shows that no note was added or lost; the lists can then only differ because a
    // key has changed.
    ASSERT_EQ(keysAfter.size(), keysBefore.size());
    EXPECT_NE(keysAfter, keysBefore);
    expectExactUndoRedo(before, std::move(host.Records[0]));
    song.s.PlayParams.Library = nullptr;
}

TEST_F(LineView, APressHeldOnAMarkedNoteShowsTheMovePointer)
{
    const QPoint head = noteHead(1, 0);
    // A null point would mean that the bar has no such note, and the clicks would go to the corner
    // of the view.
    ASSERT_FALSE(head.isNull());
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, head);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, head, 600);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    // Directly after the press the ordinary pointer is still shown; the change comes later, from
    // the timer.
    EXPECT_NE(view->cursor().shape(), Qt::BitmapCursor);
    // The window timer shows the move pointer while the press is held.
    for (int i = 0; i < 50 && view->cursor().shape() != Qt::BitmapCursor; ++i)
        QTest::qWait(20);
    // The loop above polls every 20 milliseconds for at most a second, so the test neither depends
    // on the timer's exact period nor hangs if the pointer never changes.
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, head);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    // The press was held without moving, so the release leaves move mode and must not hand up an
    // empty change.
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(LineView, ADoubleClickRetypesTheMarkedChordInPlaceAndEditsTheMarkedTrackText)
{
    const QPoint p = at(0, 1, 0.5);
    // A chord name: the edit opens over its frame; its commit is one
    // record.
    TStrCounter* chord = song.s.ChordList.AddText(song.bar(2), 0, 0, "Am");
    const auto before = partglobal::songForms(song.s);
    mark(*chord, &song.s.ChordList, mk::Chord, chord->Tick);
    // The marked entry is needed for its frame, from which the expected place of the edit is
    // worked out.
    const auto* entry = dynamic_cast<const TMarkedStringObj*>(view->FMarkedList[0]);
    ASSERT_NE(entry, nullptr);
    doubleClick(p);
    ASSERT_TRUE(view->IsTextEditing());
    EXPECT_EQ(view->InPlaceEdit()->text().toStdString(), "Am");
    // The edit begins one pixel left of the scaled frame, less the scroll offset.
    EXPECT_EQ(view->InPlaceEdit()->x(),
              static_cast<int>(std::lround(entry->MarkRect.Left * zoom())) - view->FScrollPixX - 1);
    QTest::keyClicks(view->InPlaceEdit(), "Dm");
    view->CommitTextEdit();
    EXPECT_FALSE(view->IsTextEditing());
    EXPECT_EQ(song.s.ChordList[0]->GetText(), "Dm");
    ASSERT_EQ(host.Records.size(), 1u);
    expectExactUndoRedo(before, std::move(host.Records[0]));
    // The first record is dropped, so the track text can again be checked as the only one.
    host.Records.clear();
    song.s.ChordList.ClearAndFree();

    // A track text: its dialog, one record on OK.
    TStrCounterColl& texts = view->Line()->Staffs[0]->PrintTrack->FreeTrackTextList;
    TStrCounter* text = texts.AddText(song.bar(2), 0, 0, "rit.");
    const auto withText = partglobal::songForms(song.s);
    mark(*text, &texts, mk::TrackText, text->Tick);
    // The dialog's steps are arranged before the double click, because the click does not return
    // until the modal dialog has closed.
    modal_steps::WhenModal<TGlobalSymbDlg>([](TGlobalSymbDlg& d) {
        EXPECT_EQ(d.Text(), "rit.");
        d.OutText->setPlainText(QStringLiteral("a tempo"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    doubleClick(p);
    ASSERT_EQ(host.Records.size(), 1u);
    // The retyped text is looked for at the end of the list.
    EXPECT_EQ(texts[texts.Count() - 1]->Text, "a tempo");
    expectExactUndoRedo(withText, std::move(host.Records[0]));
}

TEST_F(LineView, ATextModePressLaysTheLineOutAgainWithThePlacedSyllable)
{
    view->FTextKind = 3;
    view->SetWorkMode(swm_TextMode);
    view->LoadToolText("la-la", 0);
    const auto before = partglobal::songForms(song.s);
    // The number of range reports before the press is kept, so that exactly one rebuild can be
    // counted after it.
    const std::size_t rebuilt = window.Starts.size();
    const QPoint p = at(0, 2, 0.3);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    // The line shown is laid out anew with the syllable being placed (a
    // rebuild reports the range shown).
    EXPECT_EQ(window.Starts.size(), rebuilt + 1);
    // While the button is down the syllable is only provisional. The record is handed up on
    // release.
    EXPECT_TRUE(host.Records.empty());
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_EQ(host.Records.size(), 1u);
    // The tool text la-la is used up one syllable at a time: the first is placed, and la is ready
    // for the next press.
    EXPECT_EQ(view->FNextText, "la");
    expectExactUndoRedo(before, std::move(host.Records[0]));
}

TEST_F(LineView, AReleaseOnAHiddenBarsMarkerAsksForItsMenu)
{
    // Song bars 4 to 6 left out: the marker stands before printed bar 4.
    song.layout().Fields.ExcludeBars(3, 5);
    // Excluding bars changes which bars are printed, so they are numbered again before the view is
    // opened anew on the layout.
    song.layout().Fields.Renumber();
    open(0);
    const TPageLineObject& l = *view->Line();
    // Bar index 3 is the fourth printed bar. ExcludeBars(3, 5) counts from 0 and takes out song
    // bars 4 to 6.
    const TBarInfoObject& b = *(*l.Bars)[3];
    const TPageLineTrackObject& st = *l.Staffs[0];
    const std::int32_t yS = st.Top + st.FirstDist;
    const auto client = [&](std::int32_t x, std::int32_t y) {
        return QPoint(static_cast<int>(std::lround((l.Left + x) * zoom())) - view->FScrollPixX,
                      static_cast<int>(std::lround(y * zoom())) - view->FScrollPixY);
    };
    // Off the marker: no menu.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(b.Left + 5, yS + 200));
    EXPECT_TRUE(window.HiddenBarMenus.empty());
    // The marker lies just above the staff at the bar's left edge: 25 units above the top line
    // hits it, while 200 units below at the same x did not.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(b.Left + 5, yS - 25));
    ASSERT_EQ(window.HiddenBarMenus.size(), 1u);
    // The first number is the count of bars left out, here 3; the second is the kind passed on to
    // the menu.
    EXPECT_EQ(window.HiddenBarMenus[0], (std::pair<std::int32_t, int>(3, 2)));
    EXPECT_EQ(view->FHiddenBarsBar, b.BarNumber);
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(LineView, TheLineMarginSubModeDrawsTheBarEdges)
{
    // Counts the pure blue pixels in the column x and its two neighbours, below the ruler. The
    // neighbours allow for an edge that rounding puts one pixel aside.
    const auto blueAt = [](const QImage& img, int x) {
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int y = TLineEditor::RulerHeight; y < img.height(); ++y)
                n += img.pixelColor(x + dx, y) == QColor(0, 0, 255) ? 1 : 0;
        return n;
    };
    const TPageLineObject& l = *view->Line();
    const TBarInfoObject& bar = *(*l.Bars)[1];
    const int x = static_cast<int>(bar.Left * zoom()) - view->FScrollPixX;
    const QImage plain = painted();
    view->SetMarginMode(smm_GlobalMargin, true);
    // The global margin sub-mode must add nothing at a bar's edge, so the count stays that of the
    // plain picture.
    EXPECT_EQ(blueAt(painted(), x), blueAt(plain, x));
    view->SetMarginMode(smm_LineMargin, true);
    const QImage margins = painted();
    // The surplus of more than 20 pixels calls for a real vertical line and not a few blue pixels
    // that happen to be there.
    EXPECT_GT(blueAt(margins, x), blueAt(plain, x) + 20);
    view->SetMarginMode(0, false);
    // Leaving the margin mode must give the plain picture back exactly, with no edge left over.
    EXPECT_EQ(painted(), plain);
}

// The insert ghost follows the hovering pointer and erases itself; a hairpin
// pressed and dragged is stretched while the button is held and released as
// one record.
TEST_F(LineView, TheGhostFollowsThePointerAndAHairpinStretchesWhileHeld)
{
    view->SelectDynamics(10);   // crescendo
    const QPoint from = at(0, 1, 0.2, 20), to = at(0, 2, 0.8, 20);
    const QImage plain = painted();
    QTest::mouseMove(view.get(), from);
    // The image is read without a paint of its own, so the difference comes from the ghost that
    // the move has drawn.
    EXPECT_NE(image(), plain);
    QTest::mouseMove(view.get(), from + QPoint(0, 150));
    const QRect around(from - QPoint(30, 30), QSize(60, 60));
    // Once the pointer is 150 pixels lower, the 60 by 60 square around its first place must look
    // as it did before the ghost.
    EXPECT_EQ(image().copy(around), plain.copy(around));

    const auto before = partglobal::songForms(song.s);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
    const auto* placed = dynamic_cast<const TGraficCharCounter*>(view->FHit.Target);
    ASSERT_NE(placed, nullptr);
    // The press has already placed the hairpin and left it as the hit target. Its tick is copied,
    // so that after the release it can be found again in the list by character and tick instead of
    // through this pointer.
    const std::int32_t start = placed->Tick;
    // The move is built by hand so that it carries the left button as held, which is what makes it
    // a drag and not a hover.
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &move);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(host.Records.size(), 1u);
    const TGraficCharCounter* hairpin = nullptr;
    for (const auto& g : view->Line()->Staffs[0]->PrintTrack->TrackGraficList)
        if (g->Char == 161 && g->Tick == start)
            hairpin = g.get();
    ASSERT_NE(hairpin, nullptr);
    // Over more than a bar: from the first shown bar's start to the third's end.
    EXPECT_GT(hairpin->LengthT, TickerRes.Quarter * 4);
    expectExactUndoRedo(before, std::move(host.Records[0]));
}

// A symbol the pointer hit before the text tool was taken is no text being
// typed: a text-mode press leaves it alone, and the placed syllable is the
// one record.
TEST_F(LineView, ATextModePressLeavesAHitSymbolAlone)
{
    view->SelectDynamics(10);   // crescendo
    const QPoint from = at(0, 1, 0.2, 20), to = at(0, 1, 0.8, 20);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
    auto* hairpin = dynamic_cast<TGraficCharCounter*>(view->FHit.Target);
    ASSERT_NE(hairpin, nullptr);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &move);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(host.Records.size(), 1u);

    // A frame selection leaves the last object it collected in the hit
    // record: here the marked hairpin.
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto* marked = dynamic_cast<const TMarkedStringObj*>(view->FMarkedList[0]);
    ASSERT_NE(marked, nullptr);
    // The hit record is set by hand to the state such a selection would leave, with the hairpin as
    // its target, and checked before the text tool is taken.
    view->FHit = marked->Infos;
    ASSERT_EQ(view->FHit.Target, hairpin);
    view->ClearMarks(false);
    view->FTextKind = 3;
    view->SetWorkMode(swm_TextMode);
    view->LoadToolText("la-la", 0);
    // The hairpin is part of this snapshot, so undoing the syllable must leave the hairpin exactly
    // as it was.
    const auto before = partglobal::songForms(song.s);
    const QPoint p = at(0, 2, 0.3);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    // The first record is the hairpin and the second the syllable. A third would mean that the
    // press had also changed the symbol left in the hit record.
    ASSERT_EQ(host.Records.size(), 2u);
    expectExactUndoRedo(before, std::move(host.Records[1]));
}

} // namespace test_line_view
} // namespace
