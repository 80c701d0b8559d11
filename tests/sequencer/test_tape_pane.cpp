// The tape pane's logic driven headless: pane rectangles and splitter stops,
// lower pane kinds, the active pane, key and wheel routing, the refresh
// fan-out with the source pane skipped, part selection, the engine calls of
// position and range, the track commands, the part a take goes into and the
// tempo list changes with their undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_UndoReplay.h"
#include "layout/u_MarkedObj.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "sequencer/u_TapeControl.h"
#include "song/u_SonarchLink.h"
#include "song/u_Undo.h"
#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/editing/song_test_support.h"

namespace {
namespace test_tape_pane {

using namespace songtest;

// The tests count ticks in whole bars. Part ends are inclusive, so a one-bar part runs from 0 to
// Bar - 1 = 383, while ranges and recorded takes are given with an exclusive end, so that bars 2
// and 3 are 384 to 1152.
constexpr std::int32_t Bar = 384; // 4/4 at 96 ticks per quarter

// The hosted panes as least panes; the line score is the song window's
// stand-in notation pane in kind 3.
class TPanes : public THostedPaneFactory {
public:
    explicit TPanes(Log& log) : m_log(log) {}
    // These pointers are borrowed: the tape pane owns what it was handed, and nothing here sets a
    // pointer back when a pane closes. Read one only after the pane has been opened and while it
    // is still open.
    TEventPane* Events = nullptr;
    TGlobalPane* Global = nullptr;
    TEditorPane* Editor = nullptr;
    TBandPane* Band = nullptr;
    TStubScore* Score = nullptr;
    // Counts the panes made through made() and the line scores, but not the arrangement pane.
    // Comparing the count before and after a call shows whether a pane was really built anew or
    // merely kept.
    int Created = 0;
    std::unique_ptr<TArrangePane> CreateArrangePane(TTapeControl& tape) override
    {
        return std::make_unique<TArrangePane>(tape);
    }
    std::unique_ptr<TEventPane> CreateEventPane() override { return made(Events); }
    std::unique_ptr<TGlobalPane> CreateGlobalPane() override { return made(Global); }
    std::unique_ptr<TEditorPane> CreateEditorPane() override { return made(Editor); }
    std::unique_ptr<TBandPane> CreateBandPane() override { return made(Band); }
    std::unique_ptr<TScorePane> CreateLineScorePane() override
    {
        // The score stub needs the log and its kind, so it cannot go through made(), which
        // default-constructs; the count and the borrowed pointer are therefore kept by hand here.
        ++Created;
        auto p = std::make_unique<TStubScore>(m_log, LowerPaneLineScore);
        Score = p.get();
        return p;
    }

private:
    // T is deduced from the pointer member passed in, so one body serves four pane classes. The
    // raw pointer is taken before the unique_ptr leaves, because ownership passes to the caller.
    template <class T>
    std::unique_ptr<T> made(T*& last)
    {
        ++Created;
        auto p = std::make_unique<T>();
        last = p.get();
        return p;
    }
    Log& m_log;
};

// The song window makes the tape pane logic as its sequencer side.
class TTapeFactory : public TPaneFactory {
public:
    TTapeFactory(Log& log, TPanes& panes) : m_log(log), m_panes(panes) {}
    // Cannot be a constructor argument, because the song window itself is constructed from this
    // factory. It has to be set before a song is shown in the sequencer view, since CreateTapePane
    // dereferences it.
    TSongControl* Window = nullptr;
    // The tape pane made last, owned by the song window. It stays null until the window asks for
    // its sequencer side, so tests reach it through bind().
    TTapeControl* Last = nullptr;
    std::unique_ptr<TTapePane> CreateTapePane() override
    {
        auto p = std::make_unique<TTapeControl>(*Window, m_panes);
        Last = p.get();
        return p;
    }
    std::unique_ptr<TScorePane> CreateScorePane(int kind) override
    {
        return std::make_unique<TStubScore>(m_log, kind);
    }

private:
    Log& m_log;
    TPanes& m_panes;
};

class TapePane : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings come from a path that is not meant to exist, so a test starts without
        // stored values and sees what it, or the panes, have set since.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        RegisterPartUndoAppliers();
        RegisterGlobalUndoAppliers();
        factory.Window = &control;
        // This tempo at tick 0 is in the song for each test of the fixture; the tempo list tests
        // find it again as the first entry, {0, 120}.
        song.GlobalCtrlColl.AddTempo(0, 120);
        // The view settings travel with the song and are read when it is shown. Both side panes
        // start closed, so a test begins with the arrangement pane alone and opens what it needs.
        TSongViewRecord::ViewKind(song) = songview::Sequencer;
        TSongViewRecord::LowerPaneOpen(song) = false;
        TSongViewRecord::EventListOpen(song) = false;
    }
    void TearDown() override
    {
        // The panes are taken down while MainSettings still exists, because the tape pane reads
        // and writes its sizes there. Swapping the two steps would leave closing panes with a null
        // settings object.
        control.SetViewKind(songview::NoPane, true);
        MainSettings.reset();
    }
    // The song window shows the song in the sequencer view at the size.
    TTapeControl& bind(int width = 1000, int height = 700)
    {
        // The order matters: SetSong is what makes the window call the factory, so factory.Last is
        // good only after it. The window gets its size before the song, the tape pane its own size
        // as soon as it exists.
        control.Resize(width, height);
        control.SetSong("song.tsn", "", false, &song);
        TTapeControl& t = *factory.Last;
        t.Resize(width, height);
        return t;
    }
    // Dereferences factory.Last, so it may be used only after bind().
    TArrangePane& arrange() { return *factory.Last->Arrangement(); }
    // The default of -1 makes a setting that was never written differ from every size the tests
    // expect.
    int setting(int id) { return MainSettings->GetInteger(id, -1); }
    // The edit pushes one record through the song window: undo gives the
    // song back byte for byte, redo the edited song; it ends undone.
    void expectOneExactRecord(const std::function<void()>& edit)
    {
        // The history is emptied first so that a count of 1 can only come from this edit. With A
        // for the song before and B for it after, the run goes A, edit to B, undo to A, redo to B,
        // undo to A; several edits can therefore be tried one after the other on the same starting
        // song.
        song.Undo->Clear();
        const std::vector<std::uint8_t> before = edittest::SongBytes(song);
        edit();
        EXPECT_EQ(song.Undo->UndoCount(), 1);
        const std::vector<std::uint8_t> after = edittest::SongBytes(song);
        // Guards against an edit that does nothing: without this check the byte comparisons below
        // would pass for it as well.
        EXPECT_NE(after, before);
        control.UndoRedo(true);
        EXPECT_EQ(edittest::SongBytes(song), before);
        control.UndoRedo(false);
        EXPECT_EQ(edittest::SongBytes(song), after);
        control.UndoRedo(true);
    }

    // The order of these members is part of the design. The factories keep references to the log
    // and to each other, so they follow what they refer to, and the song window comes last so that
    // it is destroyed first, while the song, the host, the link and the factories are still alive.
    Log log;
    TPanes panes{log};
    TTapeFactory factory{log, panes};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    TOrdinalLink link;
    // The stub link is put in place before the song window is made and stays for the fixture's
    // life, so the engine calls of a test can be read from link.Calls.
    TLinkScope scope{&link};
    TSongControl control{factory, host, {}};
};

// ---------------------------------------------------------------- layout and splitters

TEST_F(TapePane, PanesFillTheWindowWithTheEventListAtTheRightAndTheLowerPaneBelow)
{
    TTapeControl& t = bind(1000, 700);
    t.ShowEventPane(true, false);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Global;
    t.ShowLowerPane(true);
    ASSERT_NE(t.GlobalPane(), nullptr);
    const auto& e = t.EventList()->Rect();
    // The list is as wide as its setting, so its left edge is 1000 - 262 = 738, and 698 of the 700
    // pixels of height leave one free pixel at the top and one at the bottom. The splitter begins
    // four pixels further left, at 734.
    EXPECT_EQ((std::vector<int>{e.Left, e.Top, e.Width, e.Height}), (std::vector<int>{738, 1, 262, 698}));
    EXPECT_EQ(t.EventSplitterRect().Left, 734);
    const auto& g = t.GlobalPane()->Rect();
    EXPECT_EQ((std::vector<int>{g.Left, g.Top, g.Width, g.Height}), (std::vector<int>{1, 317, 733, 387}));
    // The lower splitter's top is the window height less the stored pane height plus one: 700 -
    // 389 + 1 = 312. The arrangement pane starts at 1 with height 311 and so ends just where the
    // splitter begins.
    EXPECT_EQ(t.SplitterRect().Top, 312);
    const auto& a = arrange().Rect();
    EXPECT_EQ((std::vector<int>{a.Left, a.Top, a.Width, a.Height}), (std::vector<int>{1, 1, 732, 311}));
    EXPECT_TRUE(t.SplitterVisible());
    EXPECT_TRUE(t.EventSplitterVisible());
    EXPECT_EQ(setting(tapesetting::EventWidth), 262);
    EXPECT_EQ(setting(tapesetting::GlobalHeight), 389);
}

TEST_F(TapePane, ANarrowWindowShrinksTheEventListSoThatTwoHundredFiftyPixelsStay)
{
    TTapeControl& t = bind(400, 300);
    t.ShowEventPane(true, false);
    // At its usual 262 the list would leave only 400 - 262 = 138 pixels for the rest. Keeping 250
    // gives 400 - 250 = 150, and this reduced width is also written to the settings, not merely
    // used for the drawing.
    EXPECT_EQ(t.EventListWidth(), 150);
    EXPECT_EQ(setting(tapesetting::EventWidth), 150);
    EXPECT_EQ(t.EventList()->Rect().Left, 250);
}

TEST_F(TapePane, ATooSmallWindowGivesNoPaneANegativeSize)
{
    // Plain subtraction would go below zero here: 100 - 250 = -150 for the width of the list and
    // 60 - 389 = -329 for the height above the global pane. The rectangles must stop at zero
    // instead.
    TTapeControl& t = bind(100, 60);
    t.ShowEventPane(true, false);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Global;
    t.ShowLowerPane(true);
    for (const THostedPane* p : std::initializer_list<const THostedPane*>{&arrange(), t.EventList(), t.GlobalPane()}) {
        EXPECT_GE(p->Rect().Width, 0);
        EXPECT_GE(p->Rect().Height, 0);
        EXPECT_GE(p->Rect().Top, 0);
    }
}

TEST_F(TapePane, TheLowerSplitterStopsFiftyPixelsBelowTheTopAndWhereTheLowerPaneKeepsItsLeastHeight)
{
    struct Case {
        // Each kind of lower pane has its own least height and keeps its height under its own
        // setting id, so dragging the splitter for one kind must not be looked for under another's
        // id.
        std::uint8_t Kind;
        int Least;
        int Setting;
    };
    for (const Case c : {Case{lowerpane::Global, 389, 1200}, Case{lowerpane::Editor, 320, 1205},
                         Case{lowerpane::Band, 320, 5010}, Case{lowerpane::LineScore, 320, 1652}}) {
        SCOPED_TRACE(c.Kind);
        TTapeControl& t = bind(1000, 800);
        TSongViewRecord::LowerPaneKind(song) = c.Kind;
        t.ShowLowerPane(true);
        // To the very top.
        t.SplitterPanelMouseMove(TTapeControl::LeftButton, 0, -t.SplitterRect().Top - 30);
        EXPECT_EQ(t.SplitterRect().Top, 50 + 1);
        EXPECT_EQ(setting(c.Setting), 800 - 50);
        // Another button held with the left one does nothing.
        t.SplitterPanelMouseMove(TTapeControl::LeftButton | 1, 0, 300);
        EXPECT_EQ(t.SplitterRect().Top, 51);
        // Far down.
        t.SplitterPanelMouseMove(TTapeControl::LeftButton, 0, 2000);
        EXPECT_EQ(setting(c.Setting), c.Least);
        EXPECT_EQ(t.SplitterRect().Top, 800 - c.Least + 1);
        // Closing the pane lets the next kind start without a lower pane, and shows that the
        // splitter goes with it.
        t.HideLowerPanes(true);
        EXPECT_FALSE(t.SplitterVisible());
    }
}

TEST_F(TapePane, TheEventListSplitterStopsAtFiveHundredAndWhereTheListKeepsItsWidth)
{
    TTapeControl& t = bind(1000, 700);
    t.ShowEventPane(true, false);
    // From 734 this drag would end left of the window. The list stops at a width of 500, which
    // puts its left edge at 1000 - 500 = 500.
    t.SplitterPanelEventListMouseMove(TTapeControl::LeftButton, -900, 0);
    EXPECT_EQ(t.EventListWidth(), 500);
    EXPECT_EQ(t.EventList()->Rect().Left, 500);
    // Dragging far to the right does not close the list: it stops at 262, and that width is
    // stored.
    t.SplitterPanelEventListMouseMove(TTapeControl::LeftButton, 900, 0);
    EXPECT_EQ(t.EventListWidth(), 262);
    EXPECT_EQ(setting(tapesetting::EventWidth), 262);
}

TEST_F(TapePane, TheStoredWidthOfTwoHundredSixtyTwoIsRaisedOnlyAtOneHundredTwentyDpi)
{
    // Two further tape panes are built directly on the song window, since the resolution is a
    // constructor argument that the factory does not pass.
    TTapeControl at96(control, panes, 96);
    TTapeControl at120(control, panes, 120);
    EXPECT_EQ(at96.EventListWidth(), 262);
    // With nothing else stored, 262 becomes 262 + 50 = 312 at 120 dpi. The adjustment hangs on the
    // value 262, so the width of 300 set below is taken as it is at the same resolution.
    EXPECT_EQ(at120.EventListWidth(), 312);
    MainSettings->SetInteger(tapesetting::EventWidth, 300);
    TTapeControl stored(control, panes, 120);
    EXPECT_EQ(stored.EventListWidth(), 300);
}

// ---------------------------------------------------------------- lower pane kinds

TEST_F(TapePane, StoredKindFourOpensThePartEditorWhenBoundButTheGlobalPaneThroughShowLowerPane)
{
    // These settings are made before bind(), so the pane is opened by showing the song and not by
    // a call of the test.
    TSongViewRecord::LowerPaneOpen(song) = true;
    TSongViewRecord::LowerPaneKind(song) = 4;
    TTapeControl& t = bind();
    EXPECT_NE(t.PartEditor(), nullptr);
    // Opening through the song also rewrites the stored kind from 4 to 1, which is why the test
    // has to store 4 again before it tries the second way.
    EXPECT_EQ(TSongViewRecord::LowerPaneKind(song), 1);
    t.HideLowerPanes(true);
    TSongViewRecord::LowerPaneKind(song) = 4;
    // ShowLowerPane treats the same stored 4 differently: it opens the global pane and stores that
    // pane's kind.
    t.ShowLowerPane(true);
    EXPECT_EQ(t.PartEditor(), nullptr);
    EXPECT_NE(t.GlobalPane(), nullptr);
    EXPECT_EQ(TSongViewRecord::LowerPaneKind(song), lowerpane::Global);
}

TEST_F(TapePane, SelectingKindTwoOrFourRecreatesThePartEditorAndKeepsKindOne)
{
    TTapeControl& t = bind();
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    t.ShowLowerPane(true);
    for (int kind : {2, 4}) {
        // The part editor is already open, so a non-null pointer alone would prove nothing. Only
        // the count rising by one shows that the pane was closed and made again, for kind 2 as
        // well as for kind 4.
        const int created = panes.Created;
        t.SelectLowerPane(kind);
        EXPECT_EQ(panes.Created, created + 1);
        EXPECT_NE(t.PartEditor(), nullptr);
        EXPECT_EQ(TSongViewRecord::LowerPaneKind(song), 1);
    }
}

TEST_F(TapePane, TheViewButtonsOpenEachLowerPaneAndTheOpenButtonsToggle)
{
    TTapeControl& t = bind();
    TArrangePane& a = arrange();
    // None open: the kind is stored and the open-lower-pane button opens it.
    a.ShowLowerClick(5);
    EXPECT_NE(t.BandPane(), nullptr);
    EXPECT_FALSE(a.OpenSplitShown());
    EXPECT_EQ(a.ViewButton(), 5);
    // Only one lower pane is open at a time: each click must close the pane before it, which is
    // why both the old and the new pane are checked.
    a.ShowLowerClick(3);
    EXPECT_EQ(t.BandPane(), nullptr);
    EXPECT_NE(t.EmbeddedScore(), nullptr);
    a.ShowLowerClick(0);
    EXPECT_NE(t.GlobalPane(), nullptr);
    EXPECT_EQ(t.EmbeddedScore(), nullptr);
    a.ShowLowerClick(1);
    EXPECT_NE(t.PartEditor(), nullptr);
    a.CloseSplitClick();
    EXPECT_EQ(t.PartEditor(), nullptr);
    EXPECT_TRUE(a.OpenSplitShown());
    // Closing and opening are also stored in the song's view settings, so that the song would come
    // back with the same panes.
    EXPECT_FALSE(TSongViewRecord::LowerPaneOpen(song));
    a.OpenEventClick();
    EXPECT_NE(t.EventList(), nullptr);
    EXPECT_TRUE(TSongViewRecord::EventListOpen(song));
    a.CloseEventClick();
    EXPECT_EQ(t.EventList(), nullptr);
    EXPECT_FALSE(TSongViewRecord::EventListOpen(song));
}

// ---------------------------------------------------------------- active pane, zoom, routing

TEST_F(TapePane, SetActivePaneWithTheActiveCodeDeactivatesNothing)
{
    TTapeControl& t = bind();
    t.ShowEventPane(true, false);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    t.ShowLowerPane(true);
    t.SetActivePane(panecode::EventList);
    EXPECT_EQ(t.GetActivePane(), panecode::EventList);
    // The call lists are emptied after the first activation. They have to stay completely empty
    // through the second call with the same code, which shows that it leaves early and does not
    // activate anything again.
    t.EventList()->ClearCalls();
    t.PartEditor()->ClearCalls();
    arrange().ClearCalls();
    t.SetActivePane(panecode::EventList);
    EXPECT_TRUE(t.EventList()->Calls().empty());
    EXPECT_TRUE(t.PartEditor()->Calls().empty());
    EXPECT_TRUE(arrange().Calls().empty());
    // On a real change the other panes are deactivated but the target is not, otherwise the editor
    // would lose its active state while being chosen.
    t.SetActivePane(panecode::PartEditor);
    EXPECT_TRUE(t.EventList()->WasCalled("Deactivate"));
    EXPECT_FALSE(t.PartEditor()->WasCalled("Deactivate"));
    // The global pane's code deactivates every pane.
    t.EventList()->ClearCalls();
    t.SetActivePane(panecode::Global);
    EXPECT_TRUE(t.EventList()->WasCalled("Deactivate"));
    EXPECT_TRUE(t.PartEditor()->WasCalled("Deactivate"));
}

TEST_F(TapePane, SetZoomIsIgnoredWhileTheEmbeddedScoreIsActive)
{
    TTapeControl& t = bind();
    t.SetZoom(4);
    EXPECT_EQ(arrange().GetZoom(), 4);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::LineScore;
    t.ShowLowerPane(true);
    t.SetActivePane(panecode::EmbeddedScore);
    // The 9 must be dropped, not kept for later: the arrangement pane still has the 4 from before
    // the score became active.
    t.SetZoom(9);
    EXPECT_EQ(arrange().GetZoom(), 4);
}

TEST_F(TapePane, TheScoresBarSelectionKindIsMinusOneWithoutTheEmbeddedScore)
{
    TTapeControl& t = bind();
    EXPECT_EQ(t.GetScoreBarSelectionKind(), -1);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::LineScore;
    t.ShowLowerPane(true);
    ASSERT_NE(panes.Score, nullptr);
    // The stub's value is passed on unchanged, so any number other than -1 would do to tell it
    // from the case without a score.
    panes.Score->SelKind = 2;
    EXPECT_EQ(t.GetScoreBarSelectionKind(), 2);
}

// The embedded score's forwarders: nothing (or -1) without the pane; with it
// the track scrolls, the line position, the selected bars, the eighth note
// as insert value, and its vertical position kept in the view settings
// when the pane closes or the song is left.
TEST_F(TapePane, TheEmbeddedScoreScrollsToTracksAndKeepsItsPosition)
{
    TTapeControl& t = bind();
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Global;
    t.ShowLowerPane(true);
    ASSERT_NE(t.GlobalPane(), nullptr);
    // Without the score four forwarders must leave the log empty, yet HighlightTrack still has
    // work to do: it also tells the global pane.
    log.clear();
    t.HighlightTrack(3);
    t.ScoreMarkTrackLine();
    t.SetScoreLinePosition(3, 7);
    t.ScoreSelectDefaultNoteValue();
    EXPECT_EQ(t.GetScoreSelectedBarAt(0), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(t.GlobalPane()->WasCalled("HighlightTrack 3"));

    TSongViewRecord::LowerPaneKind(song) = lowerpane::LineScore;
    t.ShowLowerPane(true);
    ASSERT_NE(panes.Score, nullptr);
    // The current track is 5 while the test highlights 3, so the two scroll entries in the log can
    // be told apart: 3 comes from HighlightTrack and 5 from ScoreMarkTrackLine.
    TSongViewRecord::CurrentTrack(song) = 5;
    log.clear();
    t.HighlightTrack(3);
    t.ScoreMarkTrackLine();
    t.SetScoreLinePosition(3, 7);
    t.ScoreSelectDefaultNoteValue();
    EXPECT_EQ(log, (Log{"score scroll 3 -1", "score scroll 5 -1", "score lineposition 7", "score notevalue 11"}));
    panes.Score->SelectedBars = {4, 5, 6};
    EXPECT_EQ(t.GetScoreSelectedBarAt(0), 4);
    EXPECT_EQ(t.GetScoreSelectedBarAt(2), 6);
    // The list holds three bars, so 2 is the last good index; one past the end and a negative
    // index both give -1 and are not read from the list.
    EXPECT_EQ(t.GetScoreSelectedBarAt(3), -1);
    EXPECT_EQ(t.GetScoreSelectedBarAt(-1), -1);

    // The position is saved in two ways: StoreViewState writes 120 while the pane stays open, and
    // closing the pane writes the 240 set since. The values differ so that each save is seen on
    // its own.
    panes.Score->VertPosition = 120;
    t.StoreViewState();
    EXPECT_EQ(TSongViewRecord::ScorePanePosition(song), 120);
    panes.Score->VertPosition = 240;
    t.HideLowerPanes(true);
    EXPECT_EQ(TSongViewRecord::ScorePanePosition(song), 240);
    EXPECT_EQ(t.EmbeddedScore(), nullptr);
    // Switching to another lower pane closes the score the same way.
    t.SelectLowerPane(lowerpane::LineScore);
    ASSERT_NE(panes.Score, nullptr);
    panes.Score->VertPosition = 30;
    t.SelectLowerPane(lowerpane::Band);
    EXPECT_EQ(TSongViewRecord::ScorePanePosition(song), 30);
}

TEST_F(TapePane, KeysGoToTheActivePane)
{
    TTapeControl& t = bind();
    t.ShowEventPane(true, false);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    t.ShowLowerPane(true);
    std::uint16_t key = 46;
    // The same key is sent with different panes active, so only the active code decides who gets
    // it, not which panes are open.
    t.SetActivePane(panecode::EventList);
    t.KeyDownToActivePane(key, keyshift::Shift);
    EXPECT_TRUE(t.EventList()->WasCalled("KeyDown 46 1"));
    t.SetActivePane(panecode::PartEditor);
    t.KeyDownToActivePane(key, 0);
    EXPECT_TRUE(t.PartEditor()->WasCalled("KeyDown 46 0"));
    t.ExecuteToolCommand(5, 2);
    EXPECT_TRUE(t.PartEditor()->WasCalled("GridCommand 5 2"));
    t.ExecuteToolCommand(1, 2); // command 1 is never passed on
    EXPECT_FALSE(t.PartEditor()->WasCalled("GridCommand 1 2"));
    // Global pane and the others ignore keys.
    t.SetActivePane(panecode::Global);
    t.EventList()->ClearCalls();
    t.PartEditor()->ClearCalls();
    t.KeyDownToActivePane(key, 0);
    EXPECT_FALSE(t.EventList()->WasCalled("KeyDown"));
    EXPECT_FALSE(t.PartEditor()->WasCalled("KeyDown"));
    // The embedded score takes keys down and up with the shift state.
    TSongViewRecord::LowerPaneKind(song) = lowerpane::LineScore;
    t.ShowLowerPane(true);
    t.SetActivePane(panecode::EmbeddedScore);
    log.clear();
    t.KeyDownToActivePane(key, keyshift::Ctrl);
    t.KeyUpToScore(key, 0);
    t.ScoreSelectNoteValue(4);
    EXPECT_EQ(log, (Log{"score keydown 46 4", "score keyup 46", "score notevalue 4"}));
    // The band pane only notes that its editor changed.
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Band;
    t.ShowLowerPane(true);
    t.SetActivePane(panecode::Band);
    t.KeyDownToActivePane(key, 0);
    EXPECT_TRUE(t.BandPane()->WasCalled("EditorChanged"));
}

TEST_F(TapePane, TheWheelGoesToThePaneUnderThePoint)
{
    TTapeControl& t = bind(1000, 700);
    t.ShowEventPane(true, false);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Global;
    t.ShowLowerPane(true);
    // Over the arrangement pane, over the event list.
    t.DoMouseWheel(120, 100, 100, 0);
    EXPECT_TRUE(arrange().WasCalled("MouseWheel 120 100 100 0"));
    EXPECT_FALSE(t.EventList()->WasCalled("MouseWheel"));
    t.DoMouseWheel(-120, 800, 100, 0);
    EXPECT_TRUE(t.EventList()->WasCalled("MouseWheel -120 800 100 0"));
    // Over the global pane: the mixer has no lane and no text window.
    t.DoMouseWheel(120, 100, 500, 0);
    EXPECT_FALSE(t.GlobalPane()->WasCalled("ScrollText"));
    // Karaoke view: its text scrolls, up for a positive delta.
    t.GlobalPane()->SetViewKind(3);
    t.DoMouseWheel(120, 100, 500, 0);
    // Only the sign of the delta decides the direction: 120 arrives as 1 and -120 as 0.
    t.DoMouseWheel(-120, 100, 500, 0);
    EXPECT_TRUE(t.GlobalPane()->WasCalled("ScrollText 1"));
    EXPECT_TRUE(t.GlobalPane()->WasCalled("ScrollText 0"));
    // Tempo lane: with Shift the arrangement pane scrolls by bars.
    t.GlobalPane()->SetViewKind(2);
    // The point is over the global pane, but the scroll goes to the arrangement pane: the wheel is
    // handed on with its delta unchanged.
    t.DoMouseWheel(-120, 100, 500, keyshift::Shift);
    EXPECT_TRUE(arrange().WasCalled("ScrollByBar -120"));
    // The line score as lower pane.
    TSongViewRecord::LowerPaneKind(song) = lowerpane::LineScore;
    t.ShowLowerPane(true);
    log.clear();
    // The same point as before now belongs to another pane, as the line score has taken the global
    // pane's place.
    t.DoMouseWheel(120, 100, 500, 0);
    EXPECT_EQ(log, (Log{"score wheel 120"}));
}

// ---------------------------------------------------------------- refresh fan-out

// Each row of the refresh table with the source pane skipped and not.
TEST_F(TapePane, EveryRefreshReachesThePanesOfItsRowAndSkipsTheSourcePane)
{
    struct Row {
        const char* Name;
        std::function<void(TTapeControl&, int)> Run;
        int Source; // the pane skipped; 0 none
        // What each pane was asked (first call names), with and without the
        // source skipped: events, global, band, score, arrangement, editor.
        std::vector<std::string> Expect;
    };
    using T = TTapeControl;
    const std::vector<Row> rows = {
        {"chord", [](T& t, int s) { t.RefreshAfterChordEdit(s); }, panecode::Band,
         {"RefreshList 0", "ReloadChordText", "ReapplyZoom", "score RefreshViews", "", ""}},
        {"chord score", [](T& t, int s) { t.RefreshAfterChordEdit(s); }, panecode::EmbeddedScore,
         {"RefreshList 0", "ReloadChordText", "ReapplyZoom", "score RefreshViews", "", ""}},
        {"lyric", [](T& t, int s) { t.RefreshAfterLyricEdit(s); }, panecode::Global,
         {"RefreshList 0", "ReloadKaraokeText", "", "score RefreshViews", "", ""}},
        {"meta", [](T& t, int s) { t.RefreshAfterMetaEdit(s); }, panecode::EventList,
         {"RefreshList 0", "", "", "", "UpdateRulerAndVolume", ""}},
        {"meta seq", [](T& t, int s) { t.RefreshAfterMetaEdit(s); }, panecode::Sequencer,
         {"RefreshList 0", "", "", "", "UpdateRulerAndVolume", ""}},
        {"key", [](T& t, int s) { t.RefreshAfterKeyEdit(s); }, panecode::Band,
         {"RefreshList 0", "", "ReapplyZoom", "score RefreshViews", "UpdateRulerAndVolume", ""}},
        {"tempo", [](T& t, int s) { t.RefreshAfterTempoEdit(s); }, panecode::Global,
         {"RefreshList 0", "RefreshLane", "", "", "UpdateRulerAndVolume", "RepaintRuler"}},
        {"tempo editor", [](T& t, int s) { t.RefreshAfterTempoEdit(s); }, panecode::PartEditor,
         {"RefreshList 0", "RefreshLane", "", "", "UpdateRulerAndVolume", "RepaintRuler"}},
        {"part", [](T& t, int s) { t.RefreshAfterPartEdit(s, 9); }, panecode::PartEditor,
         {"RefreshList 1", "", "", "score RefreshViews", "RefreshPartRoll", "RefreshViews 9"}},
        {"part seq", [](T& t, int s) { t.RefreshAfterPartEdit(s, 9); }, panecode::Sequencer,
         {"RefreshList 1", "", "", "score RefreshViews", "RefreshPartRoll", "RefreshViews 9"}},
        {"bars", [](T& t, int) { t.RefreshAfterBarEdit(); }, 0,
         {"ShowPart -1 0", "", "", "", "UpdateSongRange", "Load 0 -1 -1"}},
        {"parts and events", [](T& t, int) { t.RefreshPartsAndEvents(); }, 0,
         {"ShowPart -1 0", "", "", "", "UpdateSongRange", ""}},
        {"edit", [](T& t, int) { t.RefreshAfterEdit(); }, 0,
         {"RefreshList 0", "", "", "score RefreshViews", "", "Load 0 -1 -1"}},
        {"all", [](T& t, int) { t.RefreshAll(); }, 0,
         {"", "", "", "score RefreshViews", "UpdateSongRange", "Load 0 -1 -1"}},
        {"global views", [](T& t, int) { t.RefreshGlobalViews(); }, 0,
         {"", "RefreshLane", "", "", "", ""}},
        {"tracks", [](T& t, int) { t.RefreshTracks(); }, 0, {"", "", "", "", "RebuildTrackList", "SyncViewFlags"}},
        {"rulers", [](T& t, int) { t.RepaintRulers(); }, 0, {"", "", "", "", "UpdateRulerAndVolume", "RepaintRuler"}},
        {"song range", [](T& t, int) { t.UpdateSongRange(); }, 0, {"", "", "", "", "UpdateSongRange", ""}},
        {"note undo", [](T& t, int) { t.RefreshAfterNoteUndo(); }, 0,
         {"", "", "", "", "RefreshPartRoll", "Load 0 -1 -1"}},
        {"band editor", [](T& t, int) { t.RefreshBandEditor(); }, 0, {"", "", "RedrawEditor", "", "", ""}},
        {"band", [](T& t, int) { t.RefreshBand(); }, 0, {"", "", "Reload", "", "", ""}},
        {"score", [](T& t, int) { t.ScoreChanged(); }, 0, {"", "", "", "score RefreshViews", "", ""}},
        {"ctrl undo", [](T& t, int) { t.RefreshAfterCtrlUndo(); }, 0,
         {"", "", "", "", "RefreshPartRoll", "Load 0 -1 -1"}},
        {"everything", [](T& t, int) { t.RefreshEverything(); }, 0,
         {"ShowPart -1 0", "RefreshLane", "", "", "RebuildTrackList", "SyncViewFlags"}},
    };
    TTapeControl& t = bind();
    t.ShowEventPane(true, false);
    for (const Row& row : rows) {
        for (const bool skipped : {false, true}) {
            // Rows with source 0 run refreshes that take no source argument, so a second pass
            // would only repeat the first.
            if (skipped && row.Source == 0)
                continue;
            // For the pass without skipping, a number far off the pane codes is passed, so that no
            // pane takes itself for the source and each listed pane must be refreshed.
            const int source = skipped ? row.Source : panecode::Sequencer + 100;
            // The columns of the lower panes need each lower pane in turn.
            for (const std::uint8_t kind : {lowerpane::Global, lowerpane::Editor, lowerpane::Band, lowerpane::LineScore}) {
                SCOPED_TRACE(std::string(row.Name) + (skipped ? " skipped" : "") + " kind " + std::to_string(kind));
                TSongViewRecord::LowerPaneKind(song) = kind;
                t.ShowLowerPane(true);
                t.EventList()->ClearCalls();
                arrange().ClearCalls();
                // At most one lower pane is open, so the chain picks whichever exists. With the
                // line score it ends up null, because that stub writes to the shared log, which is
                // cleared just below.
                THostedPane* lower = t.GlobalPane() ? static_cast<THostedPane*>(t.GlobalPane())
                                     : t.PartEditor() ? static_cast<THostedPane*>(t.PartEditor())
                                                      : static_cast<THostedPane*>(t.BandPane());
                if (lower)
                    lower->ClearCalls();
                log.clear();
                row.Run(t, source);
                auto check = [&](const THostedPane* pane, const std::string& expect, int paneCode) {
                    if (!pane)
                        return;
                    // The one line that turns the table round: the listed call must be missing for
                    // the pane that is the source in the skipping pass, and present in all other
                    // cases.
                    const bool skip = skipped && paneCode == row.Source;
                    if (expect.empty())
                        return;
                    EXPECT_EQ(pane->WasCalled(expect), !skip) << expect;
                };
                check(t.EventList(), row.Expect[0], panecode::EventList);
                check(t.GlobalPane(), row.Expect[1], panecode::Global);
                check(t.BandPane(), row.Expect[2], panecode::Band);
                check(&arrange(), row.Expect[4], panecode::Sequencer);
                check(t.PartEditor(), row.Expect[5], panecode::PartEditor);
                // The score is checked apart because its calls are in the log. With an empty
                // column both sides are false, so such a row passes without saying anything about
                // the score.
                if (t.EmbeddedScore()) {
                    const bool called = std::find(log.begin(), log.end(), row.Expect[3]) != log.end();
                    const bool skip = skipped && row.Source == panecode::EmbeddedScore;
                    EXPECT_EQ(called, !row.Expect[3].empty() && !skip) << row.Expect[3];
                }
            }
        }
    }
}

// ---------------------------------------------------------------- parts, position, range

TEST_F(TapePane, SelectPartShowsItStoresItAndActivatesThePartEditor)
{
    // AddPart reports the place of the new part through this variable, so it must exist although
    // the test does not read it.
    int index = 0;
    TPart* part = song.Track(2).AddPart("A", 0, Bar - 1, 2, 1, 0, index);
    TTapeControl& t = bind();
    t.ShowEventPane(true, false);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    t.ShowLowerPane(true);
    t.PartEditor()->ClearCalls();
    t.SelectPart(2, part);
    EXPECT_TRUE(t.EventList()->WasCalled("ShowPart 2 1"));
    EXPECT_EQ(TSongViewRecord::CurrentTrack(song), 2);
    EXPECT_EQ(TSongViewRecord::CurrentPart(song), part);
    // The whole list is compared, so the order counts as well: the editor takes over the view
    // flags, loads the part and only then becomes active.
    EXPECT_EQ(t.PartEditor()->Calls(), (std::vector<std::string>{"SyncViewFlags", "Load 0 -1 -1", "Activate"}));
    EXPECT_EQ(t.GetActivePane(), panecode::PartEditor);
    // Without a part the arrangement pane becomes active, the editor not.
    t.PartEditor()->ClearCalls();
    // Track -1 with no part means that nothing is selected. The editor stays open but gives up
    // being active.
    t.SelectPart(-1, nullptr);
    EXPECT_EQ(t.GetActivePane(), panecode::Sequencer);
    EXPECT_TRUE(arrange().CaptionActive());
    EXPECT_TRUE(t.PartEditor()->WasCalled("Deactivate"));
    // With step input on and a grid shown, it goes off.
    control.SetStepInput(true);
    t.SelectPart(2, part);
    EXPECT_FALSE(control.StepInputOn());
    // The line score refreshes its view.
    TSongViewRecord::LowerPaneKind(song) = lowerpane::LineScore;
    t.ShowLowerPane(true);
    log.clear();
    t.SelectPart(2, part);
    EXPECT_EQ(log, (Log{"score RefreshViews"}));
}

TEST_F(TapePane, PositionAndRangeReachTheEngine)
{
    TTapeControl& t = bind();
    link.Pos = 777;
    link.Calls.clear();
    EXPECT_EQ(t.GetPlayPosition(), 777);
    // An entry of the link's log starts with the number of the engine call, followed by its
    // arguments. Asking for the position makes exactly one call.
    EXPECT_EQ(link.Calls, (Log{"83"}));
    link.Calls.clear();
    t.SetSongPosition(Bar);
    ASSERT_FALSE(link.Calls.empty());
    // Only the first entry is checked, because moving the position may bring further engine calls
    // after it.
    EXPECT_EQ(link.Calls.front(), "82 384");
    link.Calls.clear();
    t.SetRange(Bar, 3 * Bar);
    // The range ends exclusively at 3 * 384 = 1152, but the engine is given its last tick, 1151.
    // GetSelectedRange must turn this back, or each round trip would shorten the range by one
    // tick.
    EXPECT_EQ(link.Calls, (Log{"86 384 1151"}));
    std::int32_t from = 0, to = 0;
    t.GetSelectedRange(from, to);
    EXPECT_EQ(from, Bar);
    EXPECT_EQ(to, 3 * Bar);
    EXPECT_EQ(t.LoopMode(), 65535);
    EXPECT_TRUE(host.IsItemEnabled("GlobalesFadeOut"));
    // The band loop count: setting 5009 counts from 1.
    song.PlayParams.LoopStart = 0;
    song.PlayParams.LoopEnd = Bar;
    t.SyncLoopRange(true);
    EXPECT_EQ(t.LoopMode(), 0);
    // A stored count of 3 gives a loop mode of 2, one less than the setting; with no count stored
    // the mode was 0. Called with false, SyncLoopRange gives 0 even though the 3 is still stored.
    MainSettings->SetInteger(tapesetting::BandLoops, 3);
    t.SyncLoopRange(true);
    EXPECT_EQ(t.LoopMode(), 2);
    t.SyncLoopRange(false);
    EXPECT_EQ(t.LoopMode(), 0);
}

// The play marker set in the arrangement pane moves every pane (the
// mixer recomputed, the rows with parts redrawn) and relocates the player;
// one set in the part editor leaves the editor alone; -1 shows tick 0. The
// part editor's range shows on the arrangement pane's ruler and loops the
// player up to its last tick.
TEST_F(TapePane, ThePlayMarkerMovesEveryPaneAndTheEditorsRangeLoops)
{
    int index = 0;
    // Track 3 is the only track with a part, so its row must be redrawn and the row of track 2
    // must not.
    song.Track(3).AddPart("A", 0, Bar - 1, 2, 1, 0, index);
    TTapeControl& t = bind();
    t.ShowEventPane(true, false);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Global;
    t.ShowLowerPane(true);
    arrange().ClearCalls();
    link.Calls.clear();
    t.SetPlayMarker(2 * Bar);
    EXPECT_TRUE(t.GlobalPane()->WasCalled("RedrawMixer"));
    EXPECT_TRUE(t.GlobalPane()->WasCalled("SetPlayPosition 768"));
    EXPECT_TRUE(arrange().WasCalled("RefreshTrack 3"));
    EXPECT_FALSE(arrange().WasCalled("RefreshTrack 2"));
    EXPECT_TRUE(t.EventList()->WasCalled("SetPlayPosition 768"));
    ASSERT_FALSE(link.Calls.empty());
    EXPECT_EQ(link.Calls.front(), "82 768");

    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    t.ShowLowerPane(true);
    t.PartEditor()->ClearCalls();
    t.SetPlayMarker(Bar);
    EXPECT_TRUE(t.PartEditor()->WasCalled("ShowTick 384 0"));
    t.PartEditor()->ClearCalls();
    arrange().ClearCalls();
    // The editor is the pane the marker was set in, so it is not sent to the tick again, while the
    // arrangement pane and the event list still follow to 3 * 384 = 1152.
    t.SetPlayMarkerNoEditor(3 * Bar);
    EXPECT_FALSE(t.PartEditor()->WasCalled("ShowTick"));
    EXPECT_TRUE(arrange().WasCalled("SetPlayPosition 1152"));
    EXPECT_TRUE(t.EventList()->WasCalled("SetPlayPosition 1152"));

    TSongViewRecord::LowerPaneKind(song) = lowerpane::LineScore;
    t.ShowLowerPane(true);
    log.clear();
    link.Calls.clear();
    arrange().ClearCalls();
    // Here -1 does two things: the panes show tick 0, and the player is moved to 0. The later call
    // with a real tick and the same flag only moves the display, so playback is not disturbed by
    // showing where it is.
    t.ShowPlayPosition(-1, false);
    EXPECT_EQ(log, (Log{"score tick 0"}));
    EXPECT_TRUE(arrange().WasCalled("SetPlayPosition 0"));
    ASSERT_FALSE(link.Calls.empty());
    EXPECT_EQ(link.Calls.front(), "82 0");
    link.Calls.clear();
    t.ShowPlayPosition(Bar, false);
    EXPECT_TRUE(link.Calls.empty());

    link.Calls.clear();
    t.SetRangeFromEditor(Bar, 2 * Bar);
    EXPECT_TRUE(arrange().WasCalled("ShowRangeOnRuler 384 768"));
    // The ruler gets the range with its exclusive end, 768, while the engine gets the last tick
    // inside it, 767.
    EXPECT_EQ(link.Calls, (Log{"86 384 767"}));
    EXPECT_EQ(t.LoopMode(), 65535);
}

// A band pane with a style loaded.
class TStyledBand : public TBandPane {
public:
    // The style check is the condition BandGenerated depends on; overriding it spares the test
    // from loading a real style.
    bool StyleLoaded() const override { return true; }
};

TEST_F(TapePane, AGeneratedBandLoopsTheSongByTheBandLoopCount)
{
    TTapeControl& t = bind();
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Band;
    t.ShowLowerPane(true);
    t.BandGenerated(); // no style loaded
    EXPECT_FALSE(t.BandPane()->WasCalled("GenerateAccompaniment"));
    // The second tape pane below works on the same song and its view settings, so the first one
    // gives up its lower pane before that.
    t.HideLowerPanes(true);
    struct TStyledPanes : TPanes {
        using TPanes::TPanes;
        // This override does not fill in Band or Created, so the test reads the pane from the tape
        // pane itself.
        std::unique_ptr<TBandPane> CreateBandPane() override { return std::make_unique<TStyledBand>(); }
    } styled{log};
    TTapeControl u(control, styled);
    u.SetSong(&song);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Band;
    u.ShowLowerPane(true);
    MainSettings->SetInteger(tapesetting::BandMode, 3);
    MainSettings->SetInteger(tapesetting::BandLoops, 2);
    u.BandGenerated();
    EXPECT_TRUE(u.BandPane()->WasCalled("GenerateAccompaniment"));
    EXPECT_TRUE(u.Arrangement()->WasCalled("RebuildTrackList"));
    EXPECT_TRUE(u.Arrangement()->WasCalled("ShowLoopRange 2"));
    // The count of 2 arrives in the play parameters as it stands, without the one that
    // SyncLoopRange takes off for LoopMode().
    EXPECT_EQ(song.PlayParams.LoopMode, 2);
}

TEST_F(TapePane, PendingActivitiesRaiseTheirTracksMetersInTheMixerAndTheTrackList)
{
    TTapeControl& t = bind();
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Global;
    t.ShowLowerPane(true);
    song.Activities.Write(3, 50);
    // The levels 50 and 20 differ on purpose: both meters are raised to 100, so an activity only
    // says that its track sounded, not how loudly. Track 64 covers the upper end of the track
    // range.
    song.Activities.Write(64, 20);
    t.GlobalPane()->ClearCalls();
    arrange().ClearCalls();
    t.ShowPendingActivities();
    for (int track : {3, 64}) {
        EXPECT_TRUE(t.GlobalPane()->WasCalled("RaiseMeter " + std::to_string(track) + " 100")) << track;
        EXPECT_TRUE(arrange().WasCalled("ShowNoteActivity " + std::to_string(track) + " 100")) << track;
    }
}

TEST_F(TapePane, TheBandLoopCountIsSetting5009OnlyInBandModeThree)
{
    EXPECT_EQ(GetBandLoopCount(), 0);
    MainSettings->SetInteger(tapesetting::BandMode, 3);
    EXPECT_EQ(GetBandLoopCount(), 1); // the default
    MainSettings->SetInteger(tapesetting::BandLoops, 4);
    EXPECT_EQ(GetBandLoopCount(), 4);
    MainSettings->SetInteger(tapesetting::BandMode, 2);
    // The 4 is still stored, yet any mode other than 3 gives 0, so the count must not be read
    // without looking at the mode.
    EXPECT_EQ(GetBandLoopCount(), 0);
}

TEST_F(TapePane, TheRecordingGridFollowsThePianoRollsCellCodes)
{
    TTapeControl& t = bind();
    EXPECT_EQ(t.GetGridTicks(), TickerRes.Eighth); // no part editor
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    t.ShowLowerPane(true);
    // Codes 1 and 3 both mean an eighth, and a code outside the table, here 42, falls back to the
    // eighth too, the same answer as without a part editor.
    const std::pair<int, int> cells[] = {{1, TickerRes.Eighth},        {2, TickerRes.Quarter},
                                         {3, TickerRes.Eighth},        {4, TickerRes.EighthTriplet},
                                         {5, TickerRes.Sixteenth},     {6, TickerRes.Triplet16th},
                                         {7, TickerRes.ThirtySecond},  {8, TickerRes.Triplet32nd},
                                         {42, TickerRes.Eighth}};
    for (const auto& [cell, ticks] : cells) {
        MainSettings->SetInteger(tapesetting::RecordGrid, cell);
        EXPECT_EQ(t.GetGridTicks(), ticks) << cell;
    }
}

// ---------------------------------------------------------------- track commands

class TChooser : public TInstrumentChooser {
public:
    // As the tests use them, the first flag is OK and the second says that a sound was chosen.
    // Both are needed before a track may change.
    TResult Answer;
    TResolvedInstr Choice;
    int Runs = 0;
    TResult Choose(const TTrackHeader&, TResolvedInstr& choice) override
    {
        ++Runs;
        // The choice is handed over whatever the answer is, so the caller has to go by the result
        // and not by whether the choice is filled in.
        choice = Choice;
        return Answer;
    }
};

class TrackCommands : public TapePane {
protected:
    void SetUp() override
    {
        // The base goes first: it creates the settings and gives the factory its window, both of
        // which bind() needs further down.
        TapePane::SetUp();
        CreateFirstInstrLib("/nonexistent/", "test.lbr", lib, 1);
        ASSERT_TRUE(lib);
        device = lib->FindDeviceByPort(0);
        ASSERT_NE(device, nullptr);
        control.SetLibrary(lib.get());
        const TInstrDef piano(device->DevName, "Piano", "acoustic Grand Piano");
        // Tracks 1-3 on channels 0, 0, 1, each with a part; track 4 unused.
        for (int n = 1; n <= 3; ++n) {
            // Tracks 1 and 2 share a channel so that a boost of one can be seen to reach the
            // other; track 3 is on a channel of its own.
            song.Track(n).Setup("T" + std::to_string(n), 2, n == 3 ? 1 : 0, 0, 100, 0, &piano, true);
            int index = 0;
            song.Track(n).AddPart("P", 0, Bar - 1, 2, 1, 0, index);
        }
        tape = &bind();
        TSongViewRecord::LowerPaneKind(song) = lowerpane::Global;
        tape->ShowLowerPane(true);
        tape->ShowEventPane(true, false);
        tape->SetInstrumentChooser(&chooser);
        // Opening the panes has already produced calls, so they are cleared last and a test sees
        // only those of its own commands.
        clear();
    }
    void clear()
    {
        arrange().ClearCalls();
        tape->GlobalPane()->ClearCalls();
        tape->EventList()->ClearCalls();
        link.Calls.clear();
    }
    std::uint8_t cond(int n) { return song.Track(n).Condition; }
    bool refreshed(int track) { return arrange().WasCalled("RefreshTrack " + std::to_string(track)); }

    std::unique_ptr<TInstrLib> lib;
    TOutDevice* device = nullptr;
    TTapeControl* tape = nullptr;
    TChooser chooser;
};

TEST_F(TrackCommands, EachCommandChangesTheConditionsAsTheTableSays)
{
    using namespace ntc;
    struct Case {
        const char* What;
        int Command;
        // Conditions are sets of flag bits, which is why a row can combine them with a bar. The
        // columns list track 2, the one commanded, before track 1, which shares its channel.
        std::uint8_t Before2, Before1; // conditions of track 2 and track 1 first
        int Solo;                      // the solo track first
        std::uint8_t After2, After1;
        bool Refresh;
        bool SoloChanged;
    };
    const Case cases[] = {
        {"mute", 0, 0, 0, -1, Hide, 0, true, false},
        {"mute drops the boost", 0, Hide | BoostTrack, 0, -1, Hide, 0, true, false},
        {"unmute", 0, Hide, 0, -1, 0, 0, true, false},
        {"nothing", 1, 0, 0, -1, 0, 0, false, false},
        {"solo flag off by command 2", 2, SoloHide, SoloHide | BoostTrack, -1, 0, 0, true, true},
        {"muted stays", 2, Hide, 0, -1, Hide, 0, true, false},
        {"mute by solo flag", 2, BoostTrack, 0, -1, SoloHide, 0, true, false},
        {"solo flag on", 3, 0, 0, -1, SoloHide, 0, true, false},
        {"solo flag off", 3, SoloHide, SoloHide, -1, 0, 0, true, true},
        {"solo", 4, BoostTrack, BoostTrack, -1, 0, SoloHide, true, true},
        {"solo on a muted track", 4, Hide, 0, -1, Hide, 0, false, false},
        {"un-solo the solo track", 5, 0, SoloHide, 2, 0, 0, true, true},
        {"un-solo another track", 5, 0, 0, -1, SoloHide, 0, true, true},
        {"un-solo leaves a muted track", 5, Hide, 0, -1, Hide, 0, true, true},
        {"boost", 6, 0, 0, -1, BoostTrack, BoostTrack, true, false},
        {"boost on a muted track ends a solo only", 6, Hide, SoloHide, 3, Hide, 0, false, false},
        {"boost cleared", 7, BoostTrack, BoostTrack, -1, 0, 0, true, false},
        {"refresh without the flag", 8, 0, 0, -1, 0, 0, false, false},
        {"controller value", 12, 0, 0, -1, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each row sets up its state in full, so rows do not build on one another and can be added
        // or moved freely.
        song.Track(2).Condition = c.Before2;
        song.Track(1).Condition = c.Before1;
        song.Track(3).Condition = 0;
        song.SoloTrack = c.Solo;
        clear();
        tape->TrackHeaderCommand(c.Command, 2, false);
        EXPECT_EQ(cond(2), c.After2);
        EXPECT_EQ(cond(1), c.After1);
        EXPECT_EQ(refreshed(2), c.Refresh);
        if (c.Refresh)
            EXPECT_TRUE(tape->GlobalPane()->WasCalled("RedrawStrip 2 " + std::to_string(c.SoloChanged ? 1 : 0)));
    }
    // Track 3 is on another channel: boost leaves it.
    EXPECT_FALSE(cond(3) & BoostTrack);
}

TEST_F(TrackCommands, SoloThenUnsoloGivesEveryTrackItsSoundBack)
{
    song.Track(1).Condition = ntc::BoostTrack;
    // Being silenced by another track's solo must also clear a volume change; a value other than 0
    // is needed to see that.
    song.Track(1).VolumeChange = -50;
    tape->TrackHeaderCommand(trackcmd::Solo, 2, true);
    EXPECT_EQ(song.SoloTrack, 2);
    EXPECT_EQ(cond(1), ntc::SoloHide);
    EXPECT_EQ(cond(3), ntc::SoloHide);
    EXPECT_EQ(cond(2), 0);
    EXPECT_EQ(song.Track(1).VolumeChange, 0);
    // The unused track keeps its None bit and gains SoloHide, so the solo adds a flag and does not
    // overwrite the condition.
    EXPECT_EQ(cond(4), ntc::None | ntc::SoloHide); // the song's solo marks every other track
    tape->TrackHeaderCommand(trackcmd::Unsolo, 2, true);
    // The loop covers all tracks, not just the three set up, because the solo marked the unused
    // ones as well.
    for (int n = 1; n <= SongTrackCount; ++n)
        EXPECT_FALSE(cond(n) & ntc::SoloHide) << n;
    EXPECT_EQ(song.SoloTrack, -1);
}

TEST_F(TrackCommands, MutingSilencesTheTracksChannelThroughTheEngine)
{
    song.Track(3).Condition = 0;
    tape->TrackHeaderCommand(trackcmd::ToggleMute, 3, true);
    EXPECT_EQ(link.Calls, (Log{"123 0 1"}));
    clear();
    tape->TrackHeaderCommand(trackcmd::Unsolo, 3, true); // muted: left alone
    EXPECT_TRUE(link.Calls.empty());
    // This second toggle takes the mute off and sends nothing. The un-solo after it then finds a
    // sounding track while no solo is on and silences it, which accounts for the single engine
    // call of the two commands.
    tape->TrackHeaderCommand(trackcmd::ToggleMute, 3, true);
    tape->TrackHeaderCommand(trackcmd::Unsolo, 3, true);
    EXPECT_EQ(link.Calls, (Log{"123 0 1"}));
}

TEST_F(TrackCommands, BadTracksAndCommandsDoNothing)
{
    const std::uint8_t before = cond(2);
    // Tracks count from 1 to 64, so -1, 0 and 65 lie just outside, and the commands 15 and -1 are
    // not known. Each must be turned away before it is used as an index or redraws anything.
    for (const auto& [command, track] : {std::pair{0, -1}, std::pair{0, 0}, std::pair{0, 65}, std::pair{15, 2},
                                          std::pair{-1, 2}}) {
        tape->TrackHeaderCommand(command, track, true);
        EXPECT_EQ(cond(2), before);
    }
    EXPECT_TRUE(arrange().Calls().empty());
}

TEST_F(TrackCommands, RefreshAndVolumeCommandsFollowTheFlag)
{
    tape->TrackHeaderCommand(trackcmd::Refresh, 2, true);
    EXPECT_TRUE(refreshed(2));
    clear();
    // A volume change always shows in the event list; the track's row only
    // with the flag.
    tape->TrackHeaderCommand(trackcmd::VolumeChanged, 2, false);
    EXPECT_FALSE(refreshed(2));
    EXPECT_TRUE(tape->EventList()->WasCalled("ShowPart"));
    clear();
    tape->TrackHeaderCommand(trackcmd::VolumeChanged, 2, true);
    EXPECT_TRUE(refreshed(2));
    EXPECT_TRUE(tape->EventList()->WasCalled("ShowPart"));
    clear();
    // Command 11 goes to the event list like a volume change but leaves the track's row alone even
    // with the flag set.
    tape->TrackHeaderCommand(11, 2, true);
    EXPECT_FALSE(refreshed(2));
    EXPECT_TRUE(tape->EventList()->WasCalled("ShowPart"));
}

TEST_F(TrackCommands, CancelInTheInstrumentDialogPutsTheThruInstrumentBack)
{
    TThruInstr thru(TInstrDef(device->DevName, "Piano", "acoustic Grand Piano"), 100, 0);
    // The global pointer refers to a local object, so it has to be set back to null at the end of
    // the test, or later code would reach a destroyed instrument.
    ThruInstrument = &thru;
    chooser.Answer = {false, false, true};
    // The dialog tries a sound on the thru instrument.
    struct TTry : TChooser {
        TResult Choose(const TTrackHeader& t, TResolvedInstr& c) override
        {
            // Both the instrument and the channel are changed while the dialog runs, so putting
            // back only one of them would be noticed.
            ThruInstrument->Instr = std::make_unique<TInstrDef>("X", "Y", "Z");
            ThruInstrument->Channel = 5;
            return TChooser::Choose(t, c);
        }
    } trying;
    trying.Answer = chooser.Answer;
    tape->SetInstrumentChooser(&trying);
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    const int handOvers = link.LibraryHandOvers;
    tape->TrackHeaderCommand(trackcmd::ChooseInstrument, 2, true);
    EXPECT_EQ(trying.Runs, 1);
    EXPECT_EQ(link.LibraryHandOvers, handOvers + 1); // ordinal 61
    EXPECT_EQ(thru.Instr->FamilyName, "Piano");
    EXPECT_EQ(thru.Channel, 0);
    // A cancelled dialog must leave no trace in the song and no undo step, even though the library
    // was handed to the engine once more.
    EXPECT_EQ(edittest::SongBytes(song), before);
    EXPECT_EQ(song.Undo->UndoCount(), 0);
    ThruInstrument = nullptr;
}

TEST_F(TrackCommands, OkInTheInstrumentDialogSetsTheSoundAsOneUndoStep)
{
    TInstrFamily* family = device->GetNthFamilyOfKind(3, famkind::Instruments);
    ASSERT_NE(family, nullptr);
    chooser.Answer = {true, true, false};
    chooser.Choice.Device = device;
    chooser.Choice.Family = family;
    chooser.Choice.Entry = family->GetItem(0);
    tape->TrackHeaderCommand(trackcmd::ChooseInstrument, 2, false);
    EXPECT_EQ(song.Undo->UndoCount(), 1);
    EXPECT_EQ(song.Track(2).Instrument->FamilyName, family->FamName);
    // OK without a choice changes nothing.
    chooser.Answer = {true, false, false};
    tape->TrackHeaderCommand(trackcmd::ChooseInstrument, 2, false);
    EXPECT_EQ(song.Undo->UndoCount(), 1);
}

TEST_F(TrackCommands, AMuteDuringPlaybackHandsTheEngineTheSongAgain)
{
    // Playback as the song window starts it.
    control.PreparePlayback(0);
    control.StartPlayer();
    ASSERT_TRUE(control.Playing());
    // The stub reports tick 100 as the current position. Seeing the player sent to this same tick
    // shows that playback was set up again and goes on from where it was.
    link.Pos = 100;
    link.Calls.clear();
    tape->TrackHeaderCommand(trackcmd::ToggleMute, 2, true);
    EXPECT_NE(std::find(link.Calls.begin(), link.Calls.end(), "82 100"), link.Calls.end());
    control.StopPlayback();
}

// On the real engine with the capture backend and the virtual clock: a mute
// during playback silences the track from then on.
TEST(TapePaneOnTheEngine, AMuteDuringPlaybackSilencesTheTrack)
{
    // A quarter at 125 beats a minute lasts 60 / 125 = 0.48 seconds, and 480 ms over 96 ticks give
    // 5 ms a tick, so all times below are whole numbers.
    constexpr std::int64_t Ms = 1000000, TickNs = 5 * Ms; // 125 beats a minute
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    // Time stands still until advanceTo moves it, so the test does not depend on the speed of the
    // machine.
    auto clock = std::make_shared<snr::TVirtualClock>();
    auto capture = std::make_shared<snr::TCaptureBackend>(*clock, 1, 0);
    snr::TSonarchEngine engine{clock};
    engine.addBackend(capture);
    engine.setResolution(96);
    TPortSet outs;
    outs.set(0);
    engine.openPorts(outs, TPortSet{}, -1);
    TSonarchLink link{engine};
    TLinkScope scope{&link};
    std::unique_ptr<TInstrLib> lib;
    CreateFirstInstrLib("/nonexistent/", "test.lbr", lib, 1);
    ASSERT_TRUE(lib);
    {
        // The inner block makes the song window and the song go away before the settings are reset
        // and before the link, the library and the engine are destroyed.
        TTapeSong song{"song.tsn"};
        song.GlobalCtrlColl.AddTempo(0, 125);
        const TInstrDef piano(lib->FindDeviceByPort(0)->DevName, "Piano", "acoustic Grand Piano");
        TTrackHeader& t = song.Track(2);
        t.Setup("T", 2, 3, 0, 100, 0, &piano, true);
        int index = 0;
        TPart* p = t.AddPart("p", 0, 2 * Bar - 1, 2, 2, 0, index);
        // Two bars of 768 ticks hold eight notes, one every 96 ticks, each let go after 48. The
        // part's channel number 3 appears in the sent bytes as the low half of 0x93.
        for (std::int32_t tick = 0; tick < 2 * Bar; tick += 96) {
            p->NoteList.AddMsg(tick, 144, 60, 100);
            p->NoteList.AddMsg(tick + 48, 128, 60, 0);
        }
        Log log;
        TPanes panes{log};
        TTapeFactory factory{log, panes};
        TStubHost host;
        TSongControl control{factory, host, {lib.get(), nullptr, nullptr}};
        factory.Window = &control;
        TSongViewRecord::ViewKind(song) = songview::Sequencer;
        control.SetSong("song.tsn", "", false, &song);
        control.PreparePlayback(0);
        control.StartPlayer();
        // Tick 200 lies after the note at 192 has begun and before the next at 288, so exactly
        // three notes have started when the mute comes.
        engine.advanceTo(200 * TickNs);
        factory.Last->TrackHeaderCommand(trackcmd::ToggleMute, 2, true);
        const std::int64_t mutedAt = clock->nowNs();
        // Runs to one millisecond before the end of the part, long enough for the five muted notes
        // at 288, 384, 480, 576 and 672 to have come up.
        engine.advanceTo(2 * Bar * TickNs - Ms);
        int before = 0, after = 0;
        for (const auto& m : capture->messages())
            if (m.Bytes.size() == 3 && m.Bytes[0] == 0x93 && m.Bytes[2] > 0)
                ++(m.TimeNs <= mutedAt ? before : after);
        EXPECT_EQ(before, 3); // ticks 0, 96 and 192
        EXPECT_EQ(after, 0);
        engine.stop();
        control.SetViewKind(songview::NoPane, true);
    }
    MainSettings.reset();
}

// ---------------------------------------------------------------- the part a take goes into

class RecordPart : public TapePane {
protected:
    void SetUp() override
    {
        TapePane::SetUp();
        tape = &bind();
    }
    TRecordRange range(int firstBar, int endBar)
    {
        // Bars count from 1 and the end bar is exclusive: range(2, 4) gives ticks 384 to 1152,
        // which are bars 2 and 3.
        return {(firstBar - 1) * Bar, (endBar - 1) * Bar, firstBar, endBar};
    }
    // A part on a track in use.
    TPart* addPart(int track, int firstBar, int bars)
    {
        // Clearing the condition takes away the mark of an unused track. The part's end is
        // inclusive: from bar 3 over two bars it runs from 768 to 1535.
        song.Track(track).Condition = 0;
        int index = 0;
        return song.Track(track).AddPart("P", (firstBar - 1) * Bar, (firstBar - 1 + bars) * Bar - 1, 2, bars,
                                         firstBar - 1, index);
    }
    TTapeControl* tape = nullptr;
    TUndoBasisObject record{13330, 0, ukind::Compound};
};

TEST_F(RecordPart, TheCurrentPartIsUsedOrLengthenedWithOneUndoItem)
{
    TPart* current = addPart(2, 1, 4);
    TSongViewRecord::CurrentTrack(song) = 2;
    TSongViewRecord::SetCurrentPart(song, current);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    int track = 2;
    TPart* part = nullptr;
    ASSERT_TRUE(tape->FindRecordPart(record, song, range(2, 4), track, part));
    EXPECT_EQ(part, current);
    // The take fits inside the four bars of the part, so nothing changes and the undo record must
    // stay empty.
    EXPECT_TRUE(record.Saved.Empty());
    // Beyond its end: lengthened to the last recorded bar.
    ASSERT_TRUE(tape->FindRecordPart(record, song, range(3, 7), track, part));
    EXPECT_EQ(part, current);
    // The take ends before bar 7, at 6 * 384 = 2304, so the part grows from 1535 to the last tick
    // before that, 2303. One saved item is enough to take this back.
    EXPECT_EQ(current->EndTick, 6 * Bar - 1);
    EXPECT_EQ(record.Saved.Count(), 1);
}

TEST_F(RecordPart, AFollowingPartKeepsTheCurrentPartFromGrowing)
{
    TPart* current = addPart(2, 1, 2);
    addPart(2, 3, 2);
    TSongViewRecord::SetCurrentPart(song, current);
    TSongViewRecord::LowerPaneKind(song) = lowerpane::Editor;
    int track = 2;
    TPart* part = nullptr;
    ASSERT_TRUE(tape->FindRecordPart(record, song, range(1, 5), track, part));
    // Growing to the end of bar 4 would run over the part that begins at bar 3. The current part
    // is therefore left at its old end, 767, and the take gets a part of its own on another track.
    EXPECT_NE(part, current);
    EXPECT_EQ(current->EndTick, 2 * Bar - 1);
    EXPECT_EQ(track, 3); // the next track with the range free
    EXPECT_EQ(part->Name, "Rec");
}

TEST_F(RecordPart, ANewRecPartWithItsUndoItemsAndTrackSixtyFourSearchesFromTrackOne)
{
    addPart(1, 1, 4);
    // There is no track after 64, so the search starts over at 1. That track is taken in bars 1 to
    // 4, which leaves track 2.
    TSongViewRecord::CurrentTrack(song) = 64;
    int track = -1;
    TPart* part = nullptr;
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    ASSERT_TRUE(tape->FindRecordPart(record, song, range(2, 3), track, part));
    EXPECT_EQ(track, 2);
    EXPECT_EQ(part->Name, "Rec");
    EXPECT_EQ(part->StartTick, Bar);
    EXPECT_EQ(part->EndTick, 2 * Bar - 1);
    EXPECT_FALSE(record.Saved.Empty());
    // Its items take it back.
    ReplayUndoRecord(song, song, record, true, {});
    EXPECT_EQ(edittest::SongBytes(song), before);
}

// The search went from the current track up to 64 only, and with no free
// track there the take went into track 1 over its parts.
TEST_F(RecordPart, TheSearchGoesOnFromTrackOneAndAFullRangeKeepsTheTakeOut)
{
    // Only track 5 is left free, and it lies before the starting track 10, so it can be found only
    // by going round past 64.
    for (int n = 1; n <= SongTrackCount; ++n)
        if (n != 5)
            addPart(n, 1, 4);
    int track = 10;
    TPart* part = nullptr;
    ASSERT_TRUE(tape->FindRecordPart(record, song, range(2, 3), track, part));
    EXPECT_EQ(track, 5);
    // Every track full: no part, nothing changed, no part overlaps another.
    addPart(5, 1, 4);
    // A fresh record is needed, because the first one already holds the items of the successful
    // call and could not show that this one saved nothing.
    TUndoBasisObject second{13330, 0, ukind::Compound};
    track = 10;
    part = nullptr;
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    EXPECT_FALSE(tape->FindRecordPart(second, song, range(2, 3), track, part));
    EXPECT_EQ(part, nullptr);
    EXPECT_TRUE(second.Saved.Empty());
    EXPECT_EQ(edittest::SongBytes(song), before);
    EXPECT_EQ(song.Track(1).Parts.Count(), 1);
}

// Recording empties the record track (track 1); a take from track 10 with
// every later track full wraps round to it.
TEST_F(RecordPart, TheMergeWrapsRoundToTheRecordTrack)
{
    for (int n = 1; n <= SongTrackCount; ++n)
        addPart(n, 1, 4);
    ASSERT_TRUE(control.StartRecording(Bar));
    control.StopPlayback();
    TSongViewRecord::CurrentTrack(song) = 10;
    song.PlayParams.RecordStart = Bar;
    std::vector<snr::TRecordedEvent> n{{0x90, 60, 90, 0, 10}, {0x80, 60, 0, 0, 50}};
    // The stub engine returns these packed events as the recorded take: one note-on and its
    // note-off, which are the two messages counted in the new part.
    link.Notes = snr::packRecordedEvents(n);
    const TTakeReport report = control.TakeRecording();
    EXPECT_TRUE(report.ChannelsNotTaken.empty());
    // Track 1 still has one part, but it is the take and not the part from the setup: recording
    // had emptied the track, so the search that began at 10 and found everything full could end
    // there.
    ASSERT_EQ(song.Track(1).Parts.Count(), 1);
    EXPECT_EQ(song.Track(1).Parts[0]->Name, "Rec");
    EXPECT_EQ(song.Track(1).Parts[0]->NoteList.Count(), 2);
    for (int t = 2; t <= SongTrackCount; ++t)
        EXPECT_EQ(song.Track(t).Parts.Count(), 1) << t;
    EXPECT_EQ(song.Undo->UndoCount(), 1);
}

// ---------------------------------------------------------------- tempo list

TEST_F(TapePane, TempoListChangesPushOneRecordAndUndoGivesTheSongBack)
{
    using E = TTapeControl::TTempoEntry;
    struct Case {
        int Mode;
        std::vector<E> Entries;
    };
    const Case cases[] = {
        {1, {{Bar, 0, 90, 0}, {2 * Bar, 0, 100, 0}, {4 * Bar, 0, 110, 0}}},
        {2, {{Bar, 0, 0, 0}, {3 * Bar, 0, 0, 0}}},
        {3, {{2 * Bar, 0, 140, 0}, {3 * Bar, 0, 150, 0}}},
        {4, {{2 * Bar, 5 * Bar, 0, 0}, {3 * Bar, 6 * Bar + 10, 0, 0}}},
        // Onto another tempo event, which gives way and comes back on undo;
        // then that tick moves on in the same list.
        {4, {{2 * Bar, 3 * Bar, 0, 0}, {3 * Bar, 4 * Bar, 0, 0}}},
    };
    TTapeControl& t = bind();
    song.GlobalCtrlColl.AddTempo(2 * Bar, 80);
    song.GlobalCtrlColl.AddTempo(3 * Bar, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        // Each case ends undone, so the next one meets the same standing tempi of 80 at bar 3 and
        // 70 at bar 4.
        expectOneExactRecord([&] { t.ChangeTempoList(c.Mode, c.Entries); });
    }
    // An empty list must not push an empty record, or the user would have an undo step that does
    // nothing.
    t.ChangeTempoList(1, {});
    EXPECT_EQ(song.Undo->UndoCount(), 0);
}

// A meta text of a part from the event list: each change one record that
// undo takes back byte for byte and redo brings again; the event list that
// made it is not refreshed, the arrangement pane's ruler is.
TEST_F(TapePane, PartMetaTextChangesPushOneRecordAndUndoExactly)
{
    RegisterEventUndoAppliers();
    int index = 0;
    TPart* part = song.Track(2).AddPart("A", 0, 2 * Bar - 1, 2, 2, 0, index);
    int at = -1;
    // One meta stands in the part before the cases, so the expected counts are relative to 1:
    // adding gives 2, removing gives 0, and exchanging or moving keeps 1.
    part->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(edittest::FixtureMeta(Bar, 1, "Strophe")), at);
    TTapeControl& t = bind();
    t.ShowEventPane(true, false);
    // An equal copy, not the object in the part: the event to change is found by its contents.
    const TMetaStrCounter standing = edittest::FixtureMeta(Bar, 1, "Strophe");
    const TMetaStrCounter marker = edittest::FixtureMeta(Bar / 2, 6, "Mitte");
    const TMetaStrCounter changed = edittest::FixtureMeta(Bar, 1, "Refrain");
    struct Case {
        int Mode;
        const TMetaStrCounter* Meta;
        const TMetaStrCounter* Other;
        int MetasAfter;
    };
    const Case cases[] = {{1, &marker, nullptr, 2}, {2, &standing, nullptr, 0}, {3, &standing, &changed, 1},
                          {4, &standing, &changed, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        t.EventList()->ClearCalls();
        arrange().ClearCalls();
        expectOneExactRecord([&] {
            t.ChangeMetaEvents(c.Mode, panecode::EventList, true, 2, *part, *c.Meta, c.Other);
            // These checks sit inside the edit because the helper undoes it afterwards; outside,
            // the count would be back at 1.
            EXPECT_EQ(part->MetaList.Count(), c.MetasAfter);
            EXPECT_FALSE(t.EventList()->WasCalled("RefreshList"));
            EXPECT_TRUE(arrange().WasCalled("UpdateRulerAndVolume"));
        });
    }
    // A meta the part does not hold changes nothing and pushes nothing.
    song.Undo->Clear();
    t.ChangeMetaEvents(2, panecode::EventList, false, 2, *part, marker, nullptr);
    EXPECT_EQ(song.Undo->UndoCount(), 0);
}

// Tempo events dragged together land on each other's old ticks, one
// dropped onto a standing tempo replaces it, and a range given latest entry
// first is cleared all the same; undo takes every step back exactly.
TEST_F(TapePane, TempoEventsLandingOnTempiKeepTheMovedValuesAndUndoExactly)
{
    using E = TTapeControl::TTempoEntry;
    using Tempi = std::vector<std::pair<std::int32_t, int>>;
    // An entry names the tick, the new tick for a move, and the tempo. In mode 1 the standing
    // tempi between the earliest and the latest entry go first: with entries at 384 and 1152 the
    // 80 at 768 disappears, whichever entry is listed first.
    struct Case {
        const char* Name;
        int Mode;
        std::vector<E> Entries;
        Tempi After;
    };
    const Case cases[] = {
        {"onto a standing tempo", 4, {{2 * Bar, 3 * Bar, 80, 0}}, {{0, 120}, {3 * Bar, 80}}},
        {"two dragged by a bar", 4, {{2 * Bar, 3 * Bar, 80, 0}, {3 * Bar, 4 * Bar, 70, 0}},
         {{0, 120}, {3 * Bar, 80}, {4 * Bar, 70}}},
        {"latest entry first", 1, {{3 * Bar, 0, 90, 0}, {Bar, 0, 100, 0}}, {{0, 120}, {Bar, 100}, {3 * Bar, 90}}},
        // Both ticks lie under the tempo at 2 bars: it is exchanged twice.
        {"two exchanges of one tempo", 3, {{2 * Bar + 10, 0, 140, 0}, {2 * Bar + 20, 0, 150, 0}},
         {{0, 120}, {2 * Bar, 150}, {3 * Bar, 70}}},
    };
    TTapeControl& t = bind();
    song.GlobalCtrlColl.AddTempo(2 * Bar, 80);
    song.GlobalCtrlColl.AddTempo(3 * Bar, 70);
    // Lists the tempi as pairs of tick and beats per minute, taken from the messages with status
    // 16, so that a failed case shows which tempo went astray, which a comparison of bytes cannot.
    auto tempi = [this] {
        Tempi out;
        for (const auto& e : song.GlobalCtrlColl)
            for (const TMidiMsg& m : e->Messages)
                if (m.Status == 16)
                    out.emplace_back(e->Tick, m.GetFlags());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        song.Undo->Clear();
        const std::vector<std::uint8_t> before = edittest::SongBytes(song);
        t.ChangeTempoList(c.Mode, c.Entries);
        EXPECT_EQ(tempi(), c.After);
        const std::vector<std::uint8_t> after = edittest::SongBytes(song);
        // In the drag of two events, the 80 lands on the old tick of the 70 while the 70 moves on
        // to 4 * 384 = 1536. Undo has to separate these steps again, and a wrong order would lose
        // one of the values.
        control.UndoRedo(true);
        EXPECT_EQ(edittest::SongBytes(song), before);
        control.UndoRedo(false);
        EXPECT_EQ(edittest::SongBytes(song), after);
        control.UndoRedo(true);
    }
}

TEST_F(TapePane, AMovedTempoEventKeepsItsMark)
{
    TTapeControl& t = bind();
    song.GlobalCtrlColl.AddTempo(2 * Bar, 80);
    TMidiMsg* old = nullptr;
    // The message is looked up in the song because a mark points to the message itself, not to a
    // copy of it.
    for (const auto& e : song.GlobalCtrlColl)
        if (e->Tick == 2 * Bar)
            for (TMidiMsg& m : e->Messages)
                old = &m;
    ASSERT_NE(old, nullptr);
    auto mark = std::make_unique<TMarkedMidiObj>(2 * Bar, nullptr, old, 2 * Bar);
    mark->Kind = mk::Tempo;
    // The marked list takes over ownership, so a plain pointer is kept to look at the same mark
    // again after the move.
    TMarkedMidiObj* marked = mark.get();
    song.MarkedList.Add(std::move(mark));
    t.ChangeTempoList(4, {{2 * Bar, 5 * Bar, 80, 0}});
    // Checked with an assertion because the pointer to the mark would dangle if the move had
    // dropped it from the list. The mark must then have followed to 5 * 384 = 1920 and point to
    // the message that now holds the 80.
    ASSERT_EQ(song.MarkedList.Count(), 1);
    EXPECT_EQ(marked->Tick, 5 * Bar);
    ASSERT_NE(marked->Message, nullptr);
    EXPECT_EQ(marked->Message->GetFlags(), 80);
    EXPECT_EQ(song.GetTempoAt(5 * Bar), 80);
}

} // namespace test_tape_pane
} // namespace
