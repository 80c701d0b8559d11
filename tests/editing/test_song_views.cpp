// Binding a song to the song window, its view kinds with their panes and
// main-window items, sizing, and the queries that answer without a pane.
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenMap.h"
#include "render/u_ScorePages.h"
#include "song/u_Undo.h"
#include "song_test_support.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_song_views {

using namespace songtest;

namespace {

class SongViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        UndoMenuText = "Undo";
        RedoMenuText = "Redo";
    }
    // Binding a song sets the global tick resolution from the song, so it is put back to 96 for
    // the tests that follow.
    void TearDown() override
    {
        UndoMenuText.clear();
        RedoMenuText.clear();
        TickerRes.SetResolution(96);
    }
    // Puts the view settings into the song before SetSong, which reads them to choose the pane and
    // the page or line view. With page left at false a score opens as kind 6.
    void bind(std::uint8_t kind, bool page = false)
    {
        TSongViewRecord::ViewKind(song) = kind;
        TSongViewRecord::PageView(song) = page;
        control.Resize(640, 480);
        control.SetSong("song.tsn", "/music/", false, &song);
    }
    // A record without items is enough where only the counts and the captions matter. Replaying it
    // just moves it between the lists.
    std::unique_ptr<TUndoBasisObject> plainRecord()
    {
        return std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
    }

    // Declared in order of dependence: the factory refers to the log, and the control uses the
    // factory, the host and the song. Destruction runs the other way, so the control goes first.
    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    TSongControl control{factory, host, {}};
};

TEST_F(SongViews, TheStoredViewKindChoosesThePane)
{
    struct Case {
        std::uint8_t stored;
        int shown;
        // Kinds 1, 2 and 3 are kept. Anything else, here 0, 4 and 9, falls back to the sequencer,
        // and the corrected 2 is written back into the song's settings.
        bool tape, score;
    } cases[] = {{1, 1, false, false}, {2, 2, true, false}, {3, 3, false, true},
                 {4, 2, true, false},  {0, 2, true, false}, {9, 2, true, false}};
    for (const auto& c : cases) {
        Log l;
        TStubFactory f(l);
        TStubHost h;
        TTapeSong s("s.tsn");
        TSongViewRecord::ViewKind(s) = c.stored;
        TSongControl sc(f, h, {});
        sc.SetSong("s.tsn", "", false, &s);
        EXPECT_EQ(sc.TapePane() != nullptr, c.tape) << int(c.stored);
        EXPECT_EQ(sc.HasScoreView(), c.score) << int(c.stored);
        EXPECT_EQ(TSongViewRecord::ViewKind(s), c.shown) << int(c.stored);
        // A pane that has been shown must leave no first resize pending. For the stored kind 1
        // there is no pane, so this line demands nothing.
        EXPECT_FALSE(sc.FirstResizePending() && (c.tape || c.score));
    }
}

TEST_F(SongViews, BindingTakesTheSongsResolutionAndName)
{
    // Differs from the 96 that TearDown restores, so the check below can only succeed if binding
    // has carried the value over.
    song.ppQTickerRes = 192;
    bind(songview::Sequencer);
    EXPECT_EQ(TickerRes.Quarter, 192);
    EXPECT_EQ(control.GetSongName(), "song.tsn");
    EXPECT_EQ(control.Folder(), "/music/");
    EXPECT_EQ(control.StopPosition(), 0);
    // The tape pane got the song, is shown, and the play marker went to the start.
    ASSERT_NE(factory.LastTape, nullptr);
    EXPECT_EQ(factory.LastTape->Song, &song);
    EXPECT_TRUE(factory.LastTape->Visible);
    EXPECT_EQ(log.back(), "tape position -1");
    EXPECT_EQ(host.ViewButton, 2);
    EXPECT_FALSE(host.PrintEnabled);
    EXPECT_EQ(song.PlayParams.TrackCount, SongTrackCount);
}

TEST_F(SongViews, ABandSongOpensTheBandPaneAndMayPrint)
{
    TSongViewRecord::ViewKind(song) = songview::Sequencer;
    // The stored settings ask for another lower pane, and a closed one. The band flag given to
    // SetSong overrules both and the result is written back to the song.
    TSongViewRecord::LowerPaneKind(song) = 0;
    TSongViewRecord::LowerPaneOpen(song) = false;
    song.BandFileName = "Swing.tsn";
    control.SetSong("band.tsn", "", true, &song);
    EXPECT_TRUE(TSongViewRecord::LowerPaneOpen(song));
    EXPECT_EQ(TSongViewRecord::LowerPaneKind(song), LowerPaneBand);
    EXPECT_EQ(control.TemplateName(), "Swing.tsn");
    EXPECT_TRUE(control.IsBandView());
    EXPECT_TRUE(control.CanPrint());
    // Whether the band editor is active is read from the pane's state at the time of the question,
    // so changing the stub is enough.
    factory.LastTape->Active = panecode::Band;
    EXPECT_TRUE(control.IsBandEditorActive());
}

TEST_F(SongViews, TheScoreViewOpensPageOrLineViewWithItsItems)
{
    // Both modes run through the same checks. Page view gives kind 4 and enables the two export
    // items; line view gives kind 6 and disables them. The other items do not depend on the mode.
    for (bool page : {true, false}) {
        Log l;
        TStubFactory f(l);
        TStubHost h;
        TTapeSong s("s.tsn");
        TSongViewRecord::ViewKind(s) = songview::Score;
        TSongViewRecord::PageView(s) = page;
        s.ChordList.Add(std::make_unique<TStrCounter>(0, "C", 0, 0, 0));
        TSongControl sc(f, h, {});
        sc.SetSong("s.tsn", "", false, &s);
        ASSERT_NE(f.LastScore, nullptr);
        EXPECT_EQ(f.LastScore->Kind, page ? 4 : 6);
        EXPECT_EQ(f.LastScore->PageView, page);
        EXPECT_EQ(sc.IsScorePageMode(), page);
        EXPECT_EQ(h.Items["ExportPDF"].Enabled, page);
        EXPECT_EQ(h.Items["Export_Wyb_Player"].Enabled, page);
        EXPECT_TRUE(h.Items["NotationsMenu"].Visible);
        EXPECT_TRUE(h.Items["NotationsblattMenu"].Checked);
        EXPECT_FALSE(h.Items["SequenzerMenu"].Checked);
        EXPECT_TRUE(h.Items["Guitarchords"].Enabled);
        EXPECT_TRUE(h.Items["Harmoniser"].Enabled);
        EXPECT_TRUE(h.Items["HarmonikaBassgenarator"].Enabled);
        EXPECT_FALSE(h.Items["CASMEditor"].Enabled);
        EXPECT_EQ(h.ViewButton, 3);
        EXPECT_TRUE(h.PrintEnabled);
        EXPECT_TRUE(sc.CanPrint());
        // Shown before it gets the song, then focused.
        const Log expected{"create score " + std::to_string(page ? 4 : 6), "score show",
                           std::string("score song ") + (page ? "page" : "line"), "score focus"};
        // The search wants the four entries as one unbroken run. Other entries may stand before or
        // after them, but none in between.
        EXPECT_TRUE(std::search(l.begin(), l.end(), expected.begin(), expected.end()) != l.end());
    }
}

TEST_F(SongViews, ThePageViewFlagIsTheScoresFieldOfTheViewSettings)
{
    // The sequencer's stored flag (set whenever it stores its state) does not
    // choose the score view; the score's own page-view field does.
    struct Case {
        bool sequencerStored, pageView;
        // The first case is the telling one: only the sequencer's flag is set, and the score must
        // still open as kind 6. The second shows that the score's own flag is enough by itself for
        // kind 4.
        int kind;
    } cases[] = {{true, false, 6}, {false, true, 4}, {true, true, 4}};
    for (const auto& c : cases) {
        Log l;
        TStubFactory f(l);
        TStubHost h;
        TTapeSong s("s.tsn");
        // Written straight into the settings and not through the accessors the other tests use, so
        // that the fields themselves are pinned down.
        s.ViewSettings.F1 = songview::Score;
        s.ViewSettings.F6 = c.sequencerStored;
        s.ViewSettings.F25 = c.pageView;
        TSongControl sc(f, h, {});
        sc.SetSong("s.tsn", "", false, &s);
        ASSERT_NE(f.LastScore, nullptr);
        EXPECT_EQ(f.LastScore->Kind, c.kind);
    }
}

TEST_F(SongViews, TheSequencerViewSetsItsItemsByLowerPane)
{
    struct Case {
        std::uint8_t lower;
        bool print, guitar;
    } cases[] = {{LowerPaneBand, true, false}, {LowerPaneLineScore, false, true}, {1, false, false}};
    // Print and the guitar chords depend on the lower pane: the band pane allows printing, the
    // line score allows the chords, and kind 1 allows neither.
    for (const auto& c : cases) {
        Log l;
        TStubFactory f(l);
        TStubHost h;
        TTapeSong s("s.tsn");
        TSongViewRecord::ViewKind(s) = songview::Sequencer;
        TSongViewRecord::LowerPaneKind(s) = c.lower;
        TSongViewRecord::LowerPaneOpen(s) = false;
        s.ChordList.Add(std::make_unique<TStrCounter>(0, "C", 0, 0, 0));
        TSongControl sc(f, h, {});
        // Without a song even a forced switch must not create a pane.
        sc.SetViewKind(songview::Sequencer, true); // unbound: nothing
        EXPECT_EQ(f.LastTape, nullptr);
        sc.SetSong("s.tsn", "", false, &s);
        // InitSong resets the button to print-disabled after the view switch.
        EXPECT_FALSE(h.PrintEnabled);
        // The view is already the sequencer, so only a forced switch runs the set-up again and
        // brings the print button to its value for the lower pane.
        sc.SetViewKind(songview::Sequencer, true);
        EXPECT_EQ(h.PrintEnabled, c.print) << int(c.lower);
        EXPECT_EQ(h.Items["Guitarchords"].Enabled, c.guitar) << int(c.lower);
        EXPECT_FALSE(h.Items["Harmoniser"].Enabled);
        EXPECT_FALSE(h.Items["NotationsMenu"].Visible);
        EXPECT_TRUE(h.Items["SequenzerMenu"].Checked);
        EXPECT_FALSE(h.Items["ExportPDF"].Enabled);
        // The pane was stored as closed. Only the band pane is opened by the view itself; the
        // others keep their stored state.
        EXPECT_EQ(TSongViewRecord::LowerPaneOpen(s), c.lower == LowerPaneBand);
    }
}

TEST_F(SongViews, DrumStaffsOfLaterRegistersGetTheFirstNoteMap)
{
    // The song's own layouts are replaced by three empty ones, so the staffs added below are the
    // only ones the binding finds.
    song.ArrangeList.ClearAndFree();
    for (int i = 0; i < 3; ++i)
        song.ArrangeList.Add(
            std::make_unique<TRegisterObject>("L", ScoreRegister, std::make_unique<TScoreData>(5, TPrintInfos())));
    // Adds a staff to the given register and returns a plain pointer to it. The list takes
    // ownership, so the pointer is good as long as the register keeps the staff. Kind 8 is used
    // for the drum staffs and kind 1 for the piano.
    auto staff = [&](int reg, int track, std::uint8_t kind) {
        auto p = TPrintTrackObject::Create(&song.Track(track), 85, 140, 160, 100, 25, kind);
        TPrintTrackObject* raw = p.get();
        song.ArrangeList[reg]->ScoreData->PrintTracks().Add(std::move(p));
        return raw;
    };
    TPrintTrackObject* second = staff(1, 10, 8); // the second register keeps its drum staff as it is
    TPrintTrackObject* drums = staff(2, 10, 8);
    TPrintTrackObject* piano = staff(2, 2, 1);
    // A drum staff in the same register that already has a map: binding must fill in missing maps
    // and leave existing ones alone.
    TPrintTrackObject* mapped = staff(2, 11, 8);
    mapped->NoteMap = std::make_unique<TNotenMap>();
    mapped->NoteMap->MapName = "own";
    ASSERT_EQ(second->NoteMap, nullptr);
    ASSERT_EQ(drums->NoteMap, nullptr);

    TempFolder tmp;
    LoadMidiMapFile(tmp.file("MidiMap.ini"));
    // The test writes no map file itself, so it first makes sure that there is a first map to
    // compare with.
    ASSERT_TRUE(ProgramNoteMaps() && !ProgramNoteMaps()->Empty());
    // Name and type are copied now, because the program's maps are freed before the checks.
    const std::string firstName = (*ProgramNoteMaps())[0]->MapName;
    const std::uint8_t firstType = (*ProgramNoteMaps())[0]->Type;
    // Binding without a pane is enough, so handing out the maps does not depend on a view being
    // opened.
    bind(songview::NoPane);
    // With the program's maps gone, the drum staff must hold a map of its own and not one that
    // belongs to the shared list.
    FreeProgramNoteMaps();
    EXPECT_EQ(second->NoteMap, nullptr);
    EXPECT_EQ(piano->NoteMap, nullptr);
    ASSERT_NE(drums->NoteMap, nullptr);
    EXPECT_EQ(drums->NoteMap->MapName, firstName);
    EXPECT_EQ(drums->MapTyp, firstType);
    EXPECT_EQ(mapped->NoteMap->MapName, "own");
}

TEST_F(SongViews, SwitchingClearsUndoAndSelectingTheShownViewChangesNothing)
{
    bind(songview::Sequencer);
    control.AddUndoRecord(&song, plainRecord());
    control.AddUndoRecord(&song, plainRecord());
    // Two records and one undo leave one record in each list, so the checks below can tell whether
    // either list was emptied.
    control.UndoRedo(true);
    ASSERT_EQ(host.Items["UndoMenu"].Caption, "Undo" + UndoActionCaption(13213));
    log.clear();

    // Selecting the view already shown, without force, must return before anything is stored,
    // cleared or created; the empty log and both counts show it.
    control.SetViewKind(songview::Sequencer, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(song.Undo->UndoCount(), 1);
    EXPECT_EQ(song.Undo->RedoCount(), 1);

    control.SetViewKind(songview::Score, false);
    EXPECT_EQ(song.Undo->UndoCount(), 0);
    EXPECT_EQ(song.Undo->RedoCount(), 0);
    EXPECT_EQ(host.Items["UndoMenu"].Caption, "Undo");
    EXPECT_FALSE(host.Items["UndoMenu"].Enabled);
    EXPECT_EQ(host.Items["RedoMenu"].Caption, "Redo");
    // The tape pane stored its state and went before the score pane came.
    const Log expected{"tape StoreViewState", "tape freed", "create score 6"};
    EXPECT_TRUE(std::search(log.begin(), log.end(), expected.begin(), expected.end()) != log.end());
    EXPECT_EQ(control.TapePane(), nullptr);
    EXPECT_EQ(TSongViewRecord::ViewKind(song), songview::Score);

    // Forced, the same view is built anew.
    log.clear();
    control.SetViewKind(songview::Score, true);
    // The old pane must store its state and be released before the rebuild. The other two entries
    // are only looked for anywhere in the log.
    EXPECT_EQ(log.front(), "score StoreAndReleaseView");
    EXPECT_NE(std::find(log.begin(), log.end(), "score ClearHiddenTracks"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "create score 6"), log.end());
}

TEST_F(SongViews, LeavingTheSequencerAsksAboutTracksMissingFromTheScore)
{
    bind(songview::Sequencer);
    ASSERT_NE(song.GetScoreData(0), nullptr);
    int outside = 2;
    // Looks for the first track from 2 upwards that the main layout does not contain. The question
    // is asked only if such a track carries a mark, which the assertion below confirms.
    while (song.GetScoreData(0)->PrintTracks().HasTrack(outside))
        ++outside;
    TTrackHeader& t = song.Track(outside);
    t.Switches[2] = 1;
    ASSERT_TRUE(song.AnyTrackOutsideLayout());
    host.Answer = 1; // Yes: the marks stay
    control.SetViewKind(songview::Score, false);
    // Asserted and not just expected, because the next line reads the first call.
    ASSERT_EQ(host.Calls.size(), 1u);
    EXPECT_EQ(host.Calls[0].rfind("ask ", 0), 0u);
    EXPECT_EQ(t.Switches[2], 1);

    // After the Yes the mark is still set, so going back and leaving the sequencer again brings up
    // the same question for the other answer.
    control.SetViewKind(songview::Sequencer, false);
    host.Calls.clear();
    host.Answer = 7; // No: marks of tracks outside the layout are cleared
    control.SetViewKind(songview::Score, false);
    EXPECT_EQ(host.Calls.size(), 1u);
    EXPECT_EQ(t.Switches[2], 0);

    // From the score no question is asked.
    host.Calls.clear();
    // The No has cleared the mark. It is set again so that the missing question is due to the
    // direction of the switch and not to a lack of marks.
    t.Switches[2] = 1;
    control.SetViewKind(songview::Sequencer, false);
    EXPECT_TRUE(host.Calls.empty());
}

TEST_F(SongViews, TheNewExtractMenuListsTheLayoutSections)
{
    TempFolder tmp;
    // A global that the binding reads to find Layout.ini. It is emptied again in the last part of
    // the test, so nothing of the temporary folder is left behind.
    UserDataFolder = tmp.dir();
    // Each section ends with an empty pair of brackets. That line closes the section and must not
    // appear as a menu entry of its own.
    writeText(tmp.file("Layout.ini"), "[Choir]\r\n  PT=2\r\n[]\r\n[Brass]\r\n  PT=2\r\n[]\r\n");
    bind(songview::Score);
    EXPECT_EQ(host.ExtractMenu, (std::vector<std::string>{"Choir", "Brass"}));
    // A file without sections: the item acts by itself.
    writeText(tmp.file("Layout.ini"), "");
    // The score is already shown, so the switch has to be forced for the menu to be built from the
    // changed file.
    control.SetViewKind(songview::Score, true);
    EXPECT_TRUE(host.ExtractMenu.empty());
    // Without a data folder only the standard layout is offered.
    UserDataFolder.clear();
    control.SetViewKind(songview::Score, true);
    EXPECT_EQ(host.ExtractMenu, (std::vector<std::string>{"Standard Layout"}));
}

TEST_F(SongViews, PanesFillTheWindowLessTheMargins)
{
    bind(songview::Sequencer);
    // The reference is kept across the second Resize, so the same pane must be moved and not
    // created anew. Width and height are each 4 less than the window's: 640 by 480 gives 636 by
    // 476.
    TStubTape& t = *factory.LastTape;
    EXPECT_EQ(t.Left, 1);
    EXPECT_EQ(t.Top, 0);
    EXPECT_EQ(t.Width, 636);
    EXPECT_EQ(t.Height, 476);
    control.Resize(1000, 700);
    EXPECT_EQ(t.Width, 996);
    EXPECT_EQ(t.Height, 696);
}

TEST_F(SongViews, TheFirstResizeBeforeAPaneIsShownIsSkipped)
{
    // The mark is set from construction and used up by the first call, even though no song is
    // bound and there is no pane to size.
    EXPECT_TRUE(control.FirstResizePending());
    control.Resize(300, 200);
    EXPECT_FALSE(control.FirstResizePending());
}

TEST_F(SongViews, ActivationShowsTransportUndoAndTempo)
{
    TOrdinalLink link;
    // Directs the link calls to the recording stub for the length of this test.
    TLinkScope scope(&link);
    song.GlobalCtrlColl.AddTempo(0, 96);
    bind(songview::Sequencer);
    // Binding has already made calls of its own. Both lists are emptied so that the exact
    // comparisons below cover the activation alone.
    host.Calls.clear();
    link.Calls.clear();
    control.Activate();
    EXPECT_EQ(host.Transport, transport::Idle);
    EXPECT_EQ(link.Calls, (Log{"83"}));
    EXPECT_EQ(host.Calls, (Log{"tempo 96", "scoremenu", "windowmenu"}));
}

TEST_F(SongViews, QueriesWithoutPanesGiveNeutralAnswers)
{
    bind(songview::NoPane);
    ASSERT_EQ(control.TapePane(), nullptr);
    ASSERT_FALSE(control.HasScoreView());
    // Without a notation pane the page driver lays the main score out.
    const int pages = control.GetPageCount();
    EXPECT_GT(pages, 0);
    // The expected count is worked out with the page driver itself, so the test checks that the
    // window uses it on the main score, not a fixed number of pages.
    EXPECT_EQ(pages, scoredraw::TScorePages(song, *song.GetScoreData(0), 0, 600, 1.0).PageCount);
    EXPECT_TRUE(control.IsPortrait());
    EXPECT_FALSE(control.IsPrinting());
    EXPECT_EQ(control.GetLayoutName(), "");
    EXPECT_EQ(control.GetLayoutIndex(), -1);
    EXPECT_EQ(control.CopyScoreLayout("Copy"), 2);
    EXPECT_FALSE(control.IsBandView());
    EXPECT_FALSE(control.IsBandEditorActive());
    EXPECT_FALSE(control.IsScorePageMode());
    EXPECT_FALSE(control.CanPrint());
    // None of these calls has a pane to go to. They must return without error and, as checked
    // below, without any call to the main window.
    control.ZoomIn();
    control.ShowSequencerTools(true);
    control.RefreshTrackList();
    control.SelectScoreLayout(2);
    control.NewScoreLayout(2);
    control.Translate();
    control.ReloadDisplayOptions();
    // The upper half of the first value picks the track, here 3, and the lower half of the second
    // holds the volume, here 50. The track is changed in the song itself, so no pane is needed.
    control.ApplyMixerUpdate(3u << 16, (7 << 16) | 50);
    EXPECT_EQ(song.Track(3).CurrentVolume, 50);
    // The calls were not cleared after binding, so this also says that binding without a pane
    // makes none.
    EXPECT_TRUE(host.Calls.empty());

    // Without a song the window asks the main window for nothing.
    TStubHost other;
    TSongControl unbound(factory, other, {});
    unbound.UpdateLayoutList();
    unbound.Activate();
    unbound.SetViewKind(songview::Score, true);
    EXPECT_TRUE(other.Calls.empty());
    EXPECT_EQ(unbound.ScorePane(), nullptr);
}

TEST_F(SongViews, QueriesAndForwardersReachTheScorePane)
{
    bind(songview::Score);
    // Emptied so that the comparison below lists the forwarded calls only. The plain queries leave
    // no entry; their answers come from the stub and differ from those given without a pane.
    log.clear();
    EXPECT_EQ(control.GetPageCount(), 3);
    EXPECT_FALSE(control.IsPortrait());
    EXPECT_EQ(control.GetLayoutName(), "Extract");
    EXPECT_EQ(control.GetLayoutIndex(), 1);
    EXPECT_EQ(control.CopyScoreLayout("Copy"), 5);
    control.ZoomIn();
    control.ZoomOut();
    control.ZoomPreset1();
    control.ZoomPreset2();
    // The two presets arrive at the pane as its step calls, the first as ZoomInStep and the second
    // as ZoomOutStep.
    EXPECT_EQ(log, (Log{"score copy Copy", "score ZoomIn", "score ZoomOut", "score ZoomInStep", "score ZoomOutStep"}));

    song.GetScoreData(0);
    host.Calls.clear();
    control.SelectScoreLayout(1);
    // The click must go to the last entry of the layout list. The count is read after the
    // selection, so a layout added by it is included.
    EXPECT_EQ(host.Calls, (Log{"scoremenu", "click " + std::to_string(song.ArrangeList.Count() - 1)}));
    // When the pane makes no layout, the menu is still rebuilt but nothing is clicked.
    factory.LastScore->MakesLayout = false;
    host.Calls.clear();
    control.NewScoreLayout(1);
    EXPECT_EQ(host.Calls, (Log{"scoremenu"}));
    control.OpenArrangeMenu(10, 20);
    EXPECT_EQ(host.Calls.back(), "arrangemenu 10 20");
}

} // namespace

} // namespace test_song_views
} // namespace
