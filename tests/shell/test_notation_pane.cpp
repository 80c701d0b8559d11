// The notation pane in the running program: a song of two staves (a grand
// staff, 480 ticks a quarter) shown in the song window's notation view. Its
// layouts follow the song's page-view flag, the extract commands of the
// score menu (split, copy, new, stored style) make and change registers,
// accordion tablature sets a staff's distances, and the part a recording
// goes into is found, made or joined in one record that undoes exactly.
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/grand_staff_song.h"

#include <QLabel>
#include <QMenu>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_HarmonikaTool.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/D_VentilTool.h"
#include "accordion/zor_Harmonica.h"
#include "editing/D_Rename.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "editing/D_ScoreLeftTool.h"
#include "score_editor/D_ChangeLayout.h"
#include "score_editor/D_KeyboardLayout.h"
#include "score_editor/D_Split.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "shell/u_StartVar.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/editing/song_test_support.h"
#include "tests/score_editor/keyboard_ini.h"

#include <filesystem>
#include <fstream>

namespace {
namespace test_notation_pane {

constexpr int SongBars = 12;

class NotationPane : public shelltest::GrandStaffWindowTest {
protected:
    void TearDown() override
    {
        TScoreForm::SetNewExtractDialog(nullptr);
        shelltest::GrandStaffWindowTest::TearDown();
    }
    // The song opened in the notation view of the real program; its pane.
    TScoreForm& open(int bars = SongBars)
    {
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Pane.tsn", bars), false, false);
        song = orv->ShownSong();
        EXPECT_NE(song, nullptr);
        showScorePage();
        auto* p = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    TScoreData& mainLayout() { return *song->FindScoreData(0); }
    int registers() const { return song->ArrangeList.Count(); }

    TTapeSong* song = nullptr;
};

// The song window opens the notation view as the song's page-view flag says:
// without it the line view (with its staff column), with it the page view.
TEST_F(NotationPane, TheViewOpensAsThePageViewFlagSays)
{
    orv->MakeScorePane = nullptr;
    orv->OpenFile(grandStaffSong("Ansicht.tsn", 4), false, false);
    song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    ASSERT_FALSE(TScoreToolRecord::PageView(*song));
    orv->ShowScoreButtonClick();
    auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->ViewKind(), ScoreLineView);
    EXPECT_EQ(pane->EditorWindow().ViewKind(), TScoreEditorForm::KindLine);
    EXPECT_NE(pane->EditorWindow().LineView(), nullptr);
    EXPECT_EQ(pane->EditorWindow().PageView(), nullptr);
    EXPECT_FALSE(TScoreToolRecord::PageView(*song));
    // Back to the sequencer, the flag set, and the notation view again.
    orv->ShowTapeBttnClick();
    showScorePage();
    pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->ViewKind(), ScorePageView);
    EXPECT_EQ(pane->EditorWindow().ViewKind(), TScoreEditorForm::KindPage);
    EXPECT_NE(pane->EditorWindow().PageView(), nullptr);
    EXPECT_EQ(pane->EditorWindow().LineView(), nullptr);
}

// With the page-view flag cleared the main layout is current whatever the
// index says and the name is empty; the register "Arrange" shows text
// 6000; a copy becomes a register of its own part number.
TEST_F(NotationPane, TheCurrentLayoutFollowsThePageViewFlag)
{
    TScoreForm& pane = open();
    TScoreData& main = mainLayout();
    song->ArrangeList[0]->Name = "Arrange";
    TScoreToolRecord::PageView(*song) = true;
    EXPECT_EQ(pane.GetLayoutName(), GetLangTextE(6000));
    const int copy = pane.CopyLayout("Stimme");
    ASSERT_EQ(copy, 1);
    EXPECT_TRUE(song->Modified);
    EXPECT_EQ(song->ArrangeList[1]->ScoreData->PrintSection->PartNr, 1);
    EXPECT_EQ(song->ArrangeList[1]->ScoreData->PrintTracks().Count(), main.PrintTracks().Count());
    ASSERT_TRUE(pane.SelectLayout(1));
    EXPECT_EQ(pane.GetCurrentLayout(), song->FindScoreData(1));
    EXPECT_EQ(pane.GetLayoutName(), "Stimme");
    TScoreToolRecord::PageView(*song) = false;
    EXPECT_EQ(pane.GetCurrentLayout(), &main);
    EXPECT_EQ(pane.GetLayoutName(), "");
    // The score menu switches the pane to a register.
    TScoreToolRecord::PageView(*song) = true;
    EXPECT_TRUE(orv->SongWindow()->Control().SelectArrangement(0));
    EXPECT_EQ(TScoreToolRecord::LayoutIndex(*song), 0);
    EXPECT_FALSE(pane.SelectLayout(5));
    // The palette panel hidden and its choice kept.
    pane.ShowToolPanel(false);
    EXPECT_FALSE(pane.EditorWindow().ScoreToolPanel->isVisibleTo(&pane.EditorWindow()));
    EXPECT_FALSE(MainSettingBool(1319, true));
    pane.ShowToolPanel(true);
    EXPECT_TRUE(MainSettingBool(1319, false));
}

// Forwarders give their neutral values; ShowTick with -1 relocates the
// player to the layout's start; a play marker set while the song plays
// relocates without storing the start position.
TEST_F(NotationPane, PlayPositionsRelocateThePlayer)
{
    songtest::TOrdinalLink link;
    songtest::TLinkScope scope(&link);
    TScoreForm& pane = open();
    EXPECT_EQ(pane.GetLayoutStartTick(), song->TaktArtList->BarToTick(1));
    EXPECT_EQ(pane.GetEighthLength(), 240);
    link.Calls.clear();
    pane.ShowTick(-1, false, false);
    ASSERT_FALSE(link.Calls.empty());
    EXPECT_EQ(link.Calls[0], "82 0");
    link.Calls.clear();
    pane.ShowTick(960, false, false);
    EXPECT_TRUE(link.Calls.empty());
    TSongControl& c = orv->SongWindow()->Control();
    c.StoreCurrentPosition(480);
    pane.SetPlayMarker(1920);
    EXPECT_EQ(c.GetCurrentPosition(), 1920);
    c.PreparePlayback(0);
    ASSERT_TRUE(c.Playing());
    link.Calls.clear();
    pane.SetPlayMarker(3840);
    EXPECT_EQ(c.GetCurrentPosition(), 1920);
    EXPECT_NE(std::find(link.Calls.begin(), link.Calls.end(), "82 3840"), link.Calls.end());
}

// The host's commands reach the song window: the beat commands of the
// main window, the start position only in the line view; a note of the
// page view reaches the song window's undo stack and the pane's undo gives
// the song back.
TEST_F(NotationPane, HostCommandsReachTheSongWindow)
{
    TScoreForm& pane = open();
    TSongControl& c = orv->SongWindow()->Control();
    for (bool on : {true, false}) {
        pane.EnableBeatCommands(on);
        EXPECT_EQ(orv->Action("InsertBeatsMenu")->isEnabled(), on);
        EXPECT_EQ(orv->Action("DeleteBeatsMenu")->isEnabled(), on);
    }
    EXPECT_FALSE(pane.IsPlaying());
    EXPECT_FALSE(pane.HasSystemBarSelection());
    c.StoreCurrentPosition(1920);
    EXPECT_EQ(pane.GetStartPosition(), 0);
    pane.EditorWindow().SwitchViewKind(TScoreEditorForm::KindLine);
    EXPECT_EQ(pane.GetStartPosition(), 1920);
    pane.EditorWindow().SwitchViewKind(TScoreEditorForm::KindPage);
    const std::vector<std::uint8_t> before = edittest::SongBytes(*song);
    const int undo = song->Undo->UndoCount();
    TTrackHeader& track = song->Track(2);
    TPlayMIDIMsgInfos note;
    note.Pitch = 67;
    note.Velocity = 90;
    note.Tick = song->TaktArtList->BarToTick(3) + 480;
    note.Track = 2;
    pane.Editor().InsertNote(note, 480, track.Parts[0], &track);
    ASSERT_EQ(song->Undo->UndoCount(), undo + 1);
    pane.Undo();
    EXPECT_EQ(song->Undo->UndoCount(), undo);
    EXPECT_TRUE(edittest::SongBytes(*song) == before);
}

// What the page view's pages and systems hold: bars, ticks, places and
// the ties carried from one system into the next.
std::vector<std::int64_t> pageLayout(TScoreEditor& view)
{
    std::vector<std::int64_t> out{view.PageCount()};
    const TScoreData& layout = *view.GetScoreData();
    out.push_back(layout.LineInfos.Count());
    for (const auto& page : layout.Pages) {
        out.insert(out.end(), {page->FirstBar, page->LastBar, page->StartTick, page->EndTick, page->Empty,
                               page->Lines.Count()});
        for (const auto& system : page->Lines) {
            out.insert(out.end(), {system->StartTick, system->EndTick, system->Left, system->Top, system->Right,
                                   system->Bottom, system->TiesCarriedIn, system->TiesOpenAtEnd});
            for (const auto& bar : *system->Bars)
                out.insert(out.end(), {bar->PrintedNr, bar->X, bar->NotesWidth, bar->StartRoom, bar->EndRoom});
            for (const auto& staff : system->Staffs) {
                out.insert(out.end(), {staff->Top, staff->Bottom, staff->TiesCarried.Count(),
                                       staff->TiesOpen.Count(), staff->Ties.Count()});
                for (const auto& notes : staff->Layer(1).Notes)
                    for (const auto& item : *notes)
                        out.insert(out.end(), {item->Tick, item->Key, item->Flags});
            }
        }
    }
    return out;
}

// An edit in the page view lays out again only from the page before the
// changed bars on, and what it lays out is what breaking all pages anew
// gives: a note inside a page, a note held from a page's last bar into the
// next page, a bar crowded until the breaks after it move; undo in the
// song window lays the bars out again and gives the song back.
TEST_F(NotationPane, AnEditLaysOutThePagesFromItsBarsOnAsAWholeLayoutWould)
{
    TScoreForm& pane = open(160);
    TScoreEditor& view = pane.Editor();
    const TScoreData& layout = *view.GetScoreData();
    // Systems take as many bars as fit.
    layout.PrintSection->FreeLDiv = true;
    (void)view.LayoutAllPages();
    ASSERT_GE(view.PageCount(), 5);
    const std::vector<std::uint8_t> before = edittest::SongBytes(*song);
    const std::vector<std::int64_t> pages = pageLayout(view);
    const int undo = song->Undo->UndoCount();
    TTrackHeader& track = song->Track(2);
    const auto insert = [&](std::int32_t tick, std::int32_t length, int pitch) {
        TPlayMIDIMsgInfos note;
        note.Pitch = static_cast<std::uint8_t>(pitch);
        note.Velocity = 90;
        note.Tick = tick;
        note.Track = 2;
        view.InsertNote(note, length, track.Parts[0], &track);
    };
    const auto wholeLayoutAgrees = [&] {
        const std::vector<std::int64_t> edited = pageLayout(view);
        (void)view.LayoutAllPages();
        EXPECT_TRUE(edited == pageLayout(view));
    };
    const auto undoAll = [&] {
        while (song->Undo->UndoCount() > undo)
            pane.Undo();
        EXPECT_TRUE(pageLayout(view) == pages);
        EXPECT_TRUE(edittest::SongBytes(*song) == before);
    };
    const TTaktArtListe& meters = *song->TaktArtList;
    {
        SCOPED_TRACE("inside the fourth page: the pages before and after keep their systems");
        const TPageLineObject* firstSystem = layout.Pages[0]->Lines[0];
        const TPageLineObject* lastSystem = layout.Pages.Last()->Lines[0];
        const TPageObject& fourth = *layout.Pages[3];
        insert(meters.BarToTick((fourth.FirstBar + fourth.LastBar) / 2) + 480, 480, 79);
        ASSERT_EQ(song->Undo->UndoCount(), undo + 1);
        EXPECT_EQ(layout.Pages[0]->Lines[0], firstSystem);
        EXPECT_EQ(layout.Pages.Last()->Lines[0], lastSystem);
        wholeLayoutAgrees();
        undoAll();
    }
    {
        SCOPED_TRACE("held from the second page's last bar over the page turn");
        insert(meters.BarToTick(layout.Pages[2]->FirstBar) - 480, 960, 84);
        ASSERT_EQ(song->Undo->UndoCount(), undo + 1);
        wholeLayoutAgrees();
        undoAll();
    }
    {
        SCOPED_TRACE("a bar of the third page crowded: the breaks after it move");
        const auto pageEnds = [&] {
            std::vector<std::int32_t> ends;
            for (const auto& page : layout.Pages)
                ends.push_back(page->LastBar);
            return ends;
        };
        const std::vector<std::int32_t> ends = pageEnds();
        const std::int32_t crowded = meters.BarToTick(layout.Pages[2]->FirstBar + 3);
        for (int k = 0; k < 8; ++k)
            insert(crowded + k * 240 + 120, 30, 60 + k);
        ASSERT_EQ(song->Undo->UndoCount(), undo + 8);
        EXPECT_NE(pageEnds(), ends);
        wholeLayoutAgrees();
        undoAll();
    }
}

// The menu's voice extract: one extract per checked staff in the chosen
// style; staff 2 takes its three switches from staff 1, the distances are
// raised to the settings' least values. Cancel, no staff or one staff
// change nothing.
TEST_F(NotationPane, SplittingMakesOneExtractPerCheckedStaff)
{
    TScoreForm& pane = open();
    TScoreToolRecord::PageView(*song) = true;
    TPrintTrackObject& first = *mainLayout().PrintTracks()[0];
    first.GlobSymb = false, first.FromMeta = false, first.Volten = true;
    SetMainSettingInt(1630, 300);
    SetMainSettingInt(1631, 400);
    struct TCase {
        const char* Name;
        bool UncheckAll, Start, NotationMenu;
        int Made;
    };
    ASSERT_NE(orv->Action("StimmenSplitMenu"), nullptr);
    const int undo = song->Undo->UndoCount();
    for (const TCase& k : {TCase{"cancel", false, false, false, 0}, TCase{"no staff", true, true, false, 0},
                           TCase{"both", false, true, true, 2}}) {
        int dialogs = 0;
        pane.OnDialog = [&](plat::Form& f) {
            ++dialogs;
            auto& d = dynamic_cast<TStimmenSplitDlg&>(f);
            EXPECT_EQ(d.DrumCheckListBox->count(), 2);
            QTimer::singleShot(0, &d, [&d, k] {
                if (k.UncheckAll) {
                    QTest::mouseClick(d.DeselektBttn, Qt::LeftButton);
                    EXPECT_FALSE(d.OKBtn->isEnabled());
                    d.SetModalResult(plat::mrOk);
                } else {
                    d.SetModalResult(k.Start ? plat::mrOk : plat::mrCancel);
                }
            });
        };
        const int before = registers();
        if (k.NotationMenu)
            orv->Action("StimmenSplitMenu")->trigger();
        else
            orv->ArrangesplittenMenuClick();
        EXPECT_EQ(dialogs, 1) << k.Name;
        EXPECT_EQ(registers(), before + k.Made) << k.Name;
    }
    ASSERT_EQ(registers(), 3);
    // Extracts are not recorded for undo: the song is marked changed.
    EXPECT_TRUE(song->Modified);
    EXPECT_EQ(song->Undo->UndoCount(), undo);
    TStaffDefaults style;
    TScoreData scratch(ScoreRegister, TPrintInfos());
    ASSERT_TRUE(LoadScoreLayout(0, scratch, style).Ok);
    for (int i : {1, 2}) {
        const TScoreData& made = *song->ArrangeList[i]->ScoreData;
        ASSERT_EQ(made.PrintTracks().Count(), 1);
        const TPrintTrackObject& staff = *made.PrintTracks()[0];
        EXPECT_EQ(song->ArrangeList[i]->Name, mainLayout().PrintTracks()[i - 1]->TrackTitle);
        EXPECT_EQ(made.PrintSection->PartNr, i);
        EXPECT_EQ(made.PrintSection->Ti2, staff.TrackTitle);
        EXPECT_GE(staff.yFirst, 300);
        EXPECT_GE(staff.yNext, 400);
        EXPECT_FALSE(staff.FromLast || staff.ToNext);
        EXPECT_EQ(made.Fields.GetEndBar(), mainLayout().Fields.GetEndBar());
        const bool fromStyle = i == 1;
        EXPECT_EQ(staff.GlobSymb, fromStyle ? style.Flags[sdf::Part] : false) << i;
        EXPECT_EQ(staff.FromMeta, fromStyle ? style.Flags[sdf::FromMeta] : false) << i;
        EXPECT_EQ(staff.Volten, fromStyle ? style.Flags[sdf::Volten] : true) << i;
    }
    // One staff: both split items are disabled, a split opens no dialog
    // and the layout list is still rebuilt.
    ASSERT_TRUE(pane.SelectLayout(1));
    EXPECT_FALSE(orv->Action("StimmenSplitMenu")->isEnabled());
    EXPECT_FALSE(orv->ItemEnabled("ArrangesplittenMenu"));
    int dialogs = 0;
    pane.OnDialog = [&](plat::Form&) { ++dialogs; };
    orv->ArrangesplittenMenuClick();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(registers(), 3);
    EXPECT_EQ(orv->ScoreMenu()->actions().size(), 3 + 9);
    ASSERT_TRUE(pane.SelectLayout(0));
    EXPECT_TRUE(orv->Action("StimmenSplitMenu")->isEnabled());
    EXPECT_TRUE(orv->ItemEnabled("ArrangesplittenMenu"));
}

// One staff's bar menu runs the song window's valve and accordion tools
// (their dialogs open); a chord handed up as a note list and its
// replacement become one record each, and both undo to the same song.
TEST_F(NotationPane, BarMenuToolsAndNoteListsReachTheSongWindow)
{
    TScoreForm& pane = open();
    TScoreEditorForm& window = pane.EditorWindow();
    TScoreEditorBase& view = *window.ActiveView();
    TBarInfoObject bar(3, 3);
    view.FSelectedBars.Add(std::make_unique<TSelBarObj>(2, plat::TRect{0, 0, 10, 10}, bar));
    view.FSelectedBars.FirstAnchor = view.FSelectedBars.SecondAnchor = 0;
    window.PopupObjectMenu(10, 10);
    window.BarPopupMenu->hide();
    struct TCase {
        const char* Item;
        bool Valve;
    };
    for (const TCase& k : {TCase{"VentilZuggenerator", true}, TCase{"HarmonikabeschriftungPopup", false},
                           TCase{"HarmonikaBegleitGeneratorPopop", false}}) {
        QAction* item = window.findChild<QAction*>(QString::fromLatin1(k.Item));
        ASSERT_TRUE(item && item->isEnabled()) << k.Item;
        std::string shown;
        orv->OnDialog = [&](plat::Form& f) {
            shown = dynamic_cast<TVentilToolDlg*>(&f) ? "valve" : dynamic_cast<THarmonicaToolDlg*>(&f) ? "accordion" : "?";
            QTimer::singleShot(0, &f, [&f] { f.SetModalResult(plat::mrCancel); });
        };
        item->trigger();
        EXPECT_EQ(shown, k.Valve ? "valve" : "accordion") << k.Item;
    }
    orv->OnDialog = nullptr;
    view.FSelectedBars.Clear();

    TPart* part = song->GetPart(2, 0);
    ASSERT_NE(part, nullptr);
    const std::vector<std::uint8_t> before = edittest::SongBytes(*song);
    const int undo = song->Undo->UndoCount();
    // A chord held over the bar line from bar 5 into bar 6.
    const std::int32_t at = song->TaktArtList->BarToTick(6) - 480;
    auto chord = [at](int octave) {
        auto list = std::make_unique<TNoteMsgList>();
        for (int key : {60, 64, 67})
            list->Add(std::make_unique<TNoteMsg>(static_cast<std::uint8_t>(key + 12 * octave), 90, 0, at, 960, 0,
                                                 nullptr));
        return list;
    };
    pane.MakeNoteUndo(1, 0, chord(0), part, 2);
    ASSERT_EQ(song->Undo->UndoCount(), undo + 1);
    EXPECT_TRUE(part->NoteList.FindNoteAt(at, 64));
    pane.MakePartUndo(2, chord(1), chord(0), part);
    ASSERT_EQ(song->Undo->UndoCount(), undo + 2);
    EXPECT_TRUE(part->NoteList.FindNoteAt(at, 76));
    EXPECT_FALSE(part->NoteList.FindNoteAt(at, 64));
    pane.Undo();
    pane.Undo();
    EXPECT_EQ(song->Undo->UndoCount(), undo);
    EXPECT_TRUE(edittest::SongBytes(*song) == before);
}

// The line view of the song's own staves takes a track shown in the score
// that was added after it opened.
TEST_F(NotationPane, TheSongsOwnStavesFollowItsTracks)
{
    TScoreForm& pane = open();
    TScoreEditorForm& window = pane.EditorWindow();
    window.SwitchViewKind(TScoreEditorForm::KindLine);
    window.SetSong(song, true);
    ASSERT_NE(window.LineView(), nullptr);
    const TScoreData* own = window.LineView()->Layout();
    ASSERT_NE(own, nullptr);
    const int staves = own->PrintTracks().Count();
    TTrackHeader& added = song->Track(4);
    added.Setup("Oberstimme", 2, 0, 0, 100, 0, nullptr, true);
    added.ShowInMainScore = true;
    int index = 0;
    ASSERT_NE(added.AddPart("B", 0, song->TaktArtList->BarToTick(3) - 1, 2, 2, 0, index), nullptr);
    pane.SyncTracksFromSong();
    EXPECT_EQ(own->PrintTracks().Count(), staves + 1);
    EXPECT_EQ(own->FindPrintTrack(4), staves);
}

// A new extract from a section: the options dialog decides its staves and
// name; without a staff nothing is added. A song without parts gets 120
// bars, not a field up to the end of time.
TEST_F(NotationPane, ANewExtractNeedsAStaffAndASongWithoutPartsGetsOneHundredTwentyBars)
{
    TScoreForm& pane = open();
    int staves = 0;
    TScoreForm::SetNewExtractDialog([&](TTapeSong&, TScoreData& layout, const TStaffDefaults&, std::string& name) {
        for (int i = 0; i < staves; ++i)
            layout.PrintTracks().Add(TPrintTrackObject::CreateCopy(*mainLayout().PrintTracks()[0]));
        name = "Neu";
        return true;
    });
    orv->neuerAuszugMenuClick(-1);
    EXPECT_EQ(registers(), 1);
    staves = 1;
    orv->neuerAuszugMenuClick(-1);
    ASSERT_EQ(registers(), 2);
    const TScoreData& made = *song->ArrangeList[1]->ScoreData;
    EXPECT_EQ(song->ArrangeList[1]->Name, "Neu");
    EXPECT_EQ(made.PrintSection->PartNr, 1);
    EXPECT_EQ(made.PrintSection->Ti1, mainLayout().PrintSection->Ti1);
    ASSERT_EQ(made.Fields.Count(), 1);
    EXPECT_EQ(made.Fields[0]->BarStart, 0);
    EXPECT_EQ(made.Fields[0]->BarNum, SongBars);
    EXPECT_EQ(TScoreToolRecord::LayoutIndex(*song), 1);

    for (int t = 1; t <= SongTrackCount; ++t)
        song->Track(t).Parts.ClearAndFree();
    ASSERT_TRUE(pane.NewLayout(-1));
    const TScoreData& empty = *song->ArrangeList[2]->ScoreData;
    ASSERT_EQ(empty.Fields.Count(), 1);
    EXPECT_EQ(empty.Fields[0]->BarNum, 120);
}

// The stored style: a long text is shown cut and applied whole, an
// unchecked line is not applied, a value the layout cannot take is refused
// by name, a layout without staves lists no staff values.
TEST_F(NotationPane, TheStoredStyleAppliesTheCheckedValues)
{
    TScoreForm& pane = open();
    TScoreToolRecord::PageView(*song) = true;
    TScoreData& main = mainLayout();
    // A second style whose title font has no height.
    {
        TScoreData bad(ScoreRegister, TPrintInfos());
        TStaffDefaults d;
        ASSERT_TRUE(LoadScoreLayout(0, bad, d).Ok);
        bad.PrintSection->MT.High = 0;
        ASSERT_TRUE(SaveScoreLayout("Bad", true, -1, *bad.PrintSection, PageValuesOf(bad)).Ok);
    }
    TScoreData style(ScoreRegister, TPrintInfos());
    TStaffDefaults defaults;
    ASSERT_TRUE(LoadScoreLayout(0, style, defaults).Ok);
    const std::string longText = "Allegro con brio, sempre";
    main.PrintSection->TeL1 = longText;
    main.PrintSection->Fooder = "Fuss";
    std::vector<std::string> shown;
    std::vector<std::string> refused;
    int stage = 0;
    pane.OnDialog = [&](plat::Form& f) {
        auto& d = dynamic_cast<TChangeLayoutDlg&>(f);
        d.OnRefused = [&](const std::string&, const std::string& text) { refused.push_back(text); };
        QTimer::singleShot(0, &d, [&, stage] {
            for (int i = 0; i < d.LayoutDataCheckList->count(); ++i)
                shown.push_back(d.LayoutDataCheckList->item(i)->text().toStdString());
            if (stage == 0) {
                // The footer line unchecked.
                for (std::size_t i = 0; i < d.ListedIds().size(); ++i)
                    if (d.ListedIds()[i] == 29)
                        d.LayoutDataCheckList->item(static_cast<int>(i))->setCheckState(Qt::Unchecked);
                QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            } else {
                d.SelectStyle(1);
                QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                EXPECT_TRUE(d.isVisible());
                d.SetModalResult(plat::mrCancel);
            }
        });
    };
    orv->LayoutChangeMenuClick();
    const std::string cut = TChangeLayoutDlg::ValueLabel(21) + " 1: " + longText.substr(0, 12) + ".. -> " +
                            style.PrintSection->TeL1;
    EXPECT_NE(std::find(shown.begin(), shown.end(), cut), shown.end());
    EXPECT_EQ(main.PrintSection->TeL1, style.PrintSection->TeL1);
    EXPECT_EQ(main.PrintSection->Fooder, "Fuss");
    EXPECT_TRUE(song->Modified);

    // Choosing the style the layout now has lists only the unchecked line.
    stage = 1;
    shown.clear();
    const std::int32_t high = main.PrintSection->MT.High;
    orv->LayoutChangeMenuClick();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(TChangeLayoutDlg::ValueLabel(43)), std::string::npos);
    EXPECT_EQ(main.PrintSection->MT.High, high);

    // A layout made from the style lists nothing; a changed text lists its
    // line; a staff's values are listed only with a staff, and without one
    // OK copies nothing.
    TChangeLayoutDlg d;
    TScoreData bare(ScoreRegister, TPrintInfos());
    ASSERT_TRUE(LoadScoreLayout(0, bare, defaults).Ok);
    d.Setup(&bare);
    EXPECT_TRUE(d.ListedIds().empty());
    bare.PrintSection->Fooder = "x";
    d.LayoutComboBoxChange();
    EXPECT_EQ(d.ListedIds(), std::vector<int>{29});
    EXPECT_TRUE(d.OKBtnClick());
    EXPECT_EQ(bare.PrintSection->Fooder, "x");
    auto staff = TPrintTrackObject::CreateCopy(*main.PrintTracks()[0]);
    staff->Lyrics = !defaults.Flags[0];
    staff->GlobSymb = defaults.Flags[3], staff->FromMeta = defaults.Flags[4], staff->Volten = defaults.Flags[5];
    staff->Chords = defaults.Flags[1], staff->Strophen = defaults.Flags[2], staff->GitCH = defaults.Flags[6];
    staff->yFirst = defaults.Distances[0], staff->yNext = defaults.Distances[1], staff->ySec = defaults.Distances[2];
    staff->yText = defaults.Distances[3], staff->yChord = defaults.Distances[4];
    bare.PrintTracks().Add(std::move(staff));
    d.LayoutComboBoxChange();
    EXPECT_EQ(d.ListedIds(), (std::vector<int>{29, 180}));
    EXPECT_TRUE(d.OKBtnClick());
    EXPECT_EQ(bare.PrintSection->Fooder, style.PrintSection->Fooder);
    EXPECT_EQ(bare.PrintTracks()[0]->Lyrics, defaults.Flags[0]);
}

// The part a take from the first staff goes into: one record for the song
// window, whose undo gives the song back exactly.
TEST_F(NotationPane, TheRecordingPartIsFoundMadeOrJoined)
{
    TScoreForm& pane = open();
    TTrackHeader& melody = song->Track(2);
    melody.Parts.ClearAndFree();
    const TTaktArtListe& meter = *song->TaktArtList;
    // Parts A to D of two bars each on bars 1 to 8 (from 1), none on 9 and 10.
    for (int p = 0; p < 4; ++p) {
        int index = 0;
        melody.AddPart(std::string(1, static_cast<char>('A' + p)), meter.BarToTick(1 + 2 * p),
                       meter.BarToTick(3 + 2 * p) - 1, 2, 2, 2 * p, index);
    }
    // The pages laid out for these parts before the takes.
    pane.RedrawViews();
    struct TCase {
        const char* Name;
        int FirstBar, EndBar;
        int Parts;
        const char* Result;
    };
    for (const TCase& k : {TCase{"inside B", 3, 5, 4, "B"}, TCase{"where none is", 9, 10, 5, "Rec"},
                           TCase{"B to D", 3, 8, 2, "B"}}) {
        const std::vector<std::uint8_t> before = edittest::SongBytes(*song);
        const int undo = song->Undo->UndoCount();
        auto record = std::make_unique<TUndoBasisObject>(13303, 0, ukind::Compound);
        record->Song = song;
        TRecordRange range{meter.BarToTick(k.FirstBar), meter.BarToTick(k.EndBar), k.FirstBar, k.EndBar};
        int track = -1, kind = -1;
        TPart* part = nullptr;
        ASSERT_TRUE(pane.GetPartForRange(*record, *song, range, 0, track, part, kind)) << k.Name;
        EXPECT_EQ(track, 2);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->Name, k.Result) << k.Name;
        EXPECT_LE(part->StartTick, range.StartTick);
        EXPECT_GE(part->EndTick, range.EndTick - 1) << k.Name;
        EXPECT_EQ(melody.Parts.Count(), k.Parts) << k.Name;
        orv->SongWindow()->Control().AddUndoRecord(song, std::move(record));
        ASSERT_EQ(song->Undo->UndoCount(), undo + 1);
        orv->Action("UndoMenu")->trigger();
        EXPECT_TRUE(edittest::SongBytes(*song) == before) << k.Name;
    }
    int track = -1, kind = 0;
    TPart* part = nullptr;
    TUndoBasisObject none(13303, 0, ukind::Compound);
    EXPECT_FALSE(pane.GetPartForRange(none, *song, TRecordRange{}, -1, track, part, kind));
}

// Accordion tablature for a track: the library's layout, the text and
// lower distances of a staff that becomes one.
TEST_F(NotationPane, AccordionTablatureSetsTheStaffDistances)
{
    TScoreForm& pane = open();
    EnsureHarmonicaLibrary();
    ASSERT_TRUE(HarmonicaLibrary && HarmonicaLibrary->GetLayout(0));
    const THarmonicaLayout& entry = *HarmonicaLibrary->GetLayout(0);
    pane.SetAccordionTablature(3, 0);
    const TPrintTrackObject& bass = *mainLayout().PrintTracks()[1];
    EXPECT_EQ(bass.KeyType, StaffAccordion);
    EXPECT_TRUE(bass.Lyrics);
    EXPECT_TRUE(bass.WithHarmFont);
    EXPECT_EQ(bass.MapTyp, 2);
    ASSERT_NE(bass.Layout, nullptr);
    EXPECT_EQ(bass.yText, entry.Taktstriche ? 103 : 116);
    EXPECT_EQ(bass.yNext, 156);
    EXPECT_EQ(mainLayout().PrintTracks()[0]->KeyType, 0);
}

// The score menu deletes the extract the pane shows, after asking: the pane
// goes to the previous layout first, the later extract's attributes take
// the freed number, and the Undo item gives back the song byte for byte
// with the extract shown again (Redo deletes again). The main layout is
// never offered; No keeps all.
TEST_F(NotationPane, DeletingTheShownExtractAsksAndUndoesExactly)
{
    TScoreForm& pane = open();
    TScoreToolRecord::PageView(*song) = true;
    ASSERT_EQ(pane.CopyLayout("Stimme 1"), 1);
    ASSERT_EQ(pane.CopyLayout("Stimme 2"), 2);
    TPart& melody = *song->Track(2).Parts[0];
    TMidiMsg& note = *melody.NoteList[0]->Messages[0];
    note.EnsureAttributes().SetVoice(1, 2, false);
    note.Attributes->SetVoice(2, 3, false);
    TScoreData* second = song->FindScoreData(2);
    orv->BuildScoreMenu(song);
    orv->ClickScoreMenuItem(2);
    ASSERT_EQ(pane.GetCurrentLayoutIndex(), 2);
    orv->BuildScoreMenu(song);
    EXPECT_TRUE(orv->ItemEnabled("ArrangelschenMenu"));
    EXPECT_TRUE(orv->ItemEnabled("LayoutDelete"));
    const auto before = edittest::SongBytes(*song);

    answers = {7};
    orv->Action("ArrangelschenMenu")->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Caption, GetLangTextE(1191));
    EXPECT_EQ(asked[0].Text, InsertAtMarker(GetLangTextE(1190), "Stimme 2"));
    EXPECT_EQ(asked[0].Kind, 4);
    EXPECT_EQ(registers(), 3);
    EXPECT_EQ(pane.GetCurrentLayoutIndex(), 2);
    EXPECT_TRUE(edittest::SongBytes(*song) == before);

    // Yes deletes the first extract from the Notation menu's item.
    orv->ClickScoreMenuItem(1);
    ASSERT_EQ(pane.GetCurrentLayoutIndex(), 1);
    const auto withFirst = edittest::SongBytes(*song);
    const auto withFirstLines = edittest::SongLines(*song);
    song->Modified = false;
    answers = {1};
    orv->Action("LayoutDelete")->trigger();
    EXPECT_EQ(pane.GetCurrentLayoutIndex(), 0);
    ASSERT_EQ(registers(), 2);
    EXPECT_EQ(song->FindScoreData(1), second);
    EXPECT_EQ(note.Attributes->GetVoice(1), 3);
    EXPECT_TRUE(song->Modified);
    EXPECT_EQ(orv->ScoreMenu()->actions().size(), 2 + 9);
    EXPECT_TRUE(orv->ScoreMenu()->actions()[0]->isChecked());
    EXPECT_FALSE(orv->ItemEnabled("ArrangelschenMenu"));
    EXPECT_NE(orv->ItemCaption("UndoMenu").find(UndoActionCaption(1191)), std::string::npos);
    const auto deleted = edittest::SongBytes(*song);

    // Undo shows the extract again; Redo goes to the layout before it.
    orv->Action("UndoMenu")->trigger();
    EXPECT_TRUE(edittest::SongBytes(*song) == withFirst)
        << edittest::FirstDifference(edittest::SongLines(*song), withFirstLines);
    EXPECT_EQ(pane.GetCurrentLayoutIndex(), 1);
    EXPECT_EQ(orv->ScoreMenu()->actions().size(), 3 + 9);
    EXPECT_EQ(orv->ScoreMenu()->actions()[1]->text(), QString("Stimme 1"));
    EXPECT_TRUE(orv->ScoreMenu()->actions()[1]->isChecked());
    EXPECT_TRUE(orv->ItemEnabled("RedoMenu"));
    orv->Action("RedoMenu")->trigger();
    EXPECT_TRUE(edittest::SongBytes(*song) == deleted);
    EXPECT_EQ(pane.GetCurrentLayoutIndex(), 0);

    // The main layout is never deleted: nothing is asked.
    asked.clear();
    orv->SongWindow()->Control().DeleteScoreExtract();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(registers(), 2);
}

// ---------------------------------------------------------------- PC-keyboard note entry

void writeKeyboardIni(const std::vector<std::string>& lines)
{
    std::filesystem::create_directories(UserDataFolder);
    std::ofstream ini(UserDataFolder + "Keyboard.ini");
    for (const std::string& line : lines)
        ini << line << "\r\n";
}

// The step codes and commands the window hands to the song window.
class TRecordingLink : public TKeyboardSongLink {
public:
    std::vector<int> Steps, Commands;
    int Cleared = 0;
    void StepFunction(int code) override { Steps.push_back(code); }
    void ScoreCommand(int command) override { Commands.push_back(command); }
    void ClearPendingList() override { ++Cleared; }
    void PlayNote(int, int) override {}
};

class KeyboardEntry : public NotationPane {
protected:
    // The keyboard opened by the left tool window's button.
    TKeyboardLayoutDLG& openKeyboard(TScoreForm& pane)
    {
        TScoreLeftToolDlg* tool = pane.EditorWindow().LeftToolDlg();
        EXPECT_NE(tool, nullptr);
        tool->KeyboardBttn->show();
        QTest::mouseClick(tool->KeyboardBttn, Qt::LeftButton);
        EXPECT_NE(orv->SongWindow()->Control().Keyboard(), nullptr);
        auto* d = orv->findChild<TKeyboardLayoutDLG*>();
        EXPECT_NE(d, nullptr);
        return *d;
    }
};

// A latched chord enters at the play position as one record of the song
// window; undo gives the song back; the keys are released.
TEST_F(KeyboardEntry, ALatchedChordEntersAtThePlayPositionWithUndo)
{
    writeKeyboardIni(keyboardini::Lines());
    songtest::TOrdinalLink link;
    songtest::TLinkScope scope(&link);
    TScoreForm& pane = open();
    link.Pos = song->TaktArtList->BarToTick(2);
    TKeyboardLayoutDLG& d = openKeyboard(pane);
    ASSERT_NE(d.Keyboard(), nullptr);
    ASSERT_NE(d.NumBlock(), nullptr);
    pane.RedrawViews();
    TPart& part = *song->Track(2).Parts[0];
    const int notes = part.NoteList.Count();
    const std::vector<std::uint8_t> before = edittest::SongBytes(*song);
    const int undo = song->Undo->UndoCount();
    for (auto key : {Qt::Key_A, Qt::Key_D, Qt::Key_G, Qt::Key_J})
        QTest::keyClick(orv.get(), key);
    EXPECT_EQ(orv->SongWindow()->Control().Keyboard()->HeldKeys(), (std::vector<std::uint8_t>{60, 64, 67, 71}));
    d.KeyUp(keyboardini::Quarter);
    EXPECT_TRUE(orv->SongWindow()->Control().Keyboard()->HeldKeys().empty());
    EXPECT_EQ(song->Undo->UndoCount(), undo + 1);
    EXPECT_GT(part.NoteList.Count(), notes);
    orv->Action("UndoMenu")->trigger();
    EXPECT_TRUE(edittest::SongBytes(*song) == before);
}

// Dotted then quarter: step codes 26 and 18, note value 7, the modifier
// gone after; the bellows key keeps direction 1 with the piano; the octave
// keys shift the piano and do nothing with an accordion layout.
TEST_F(KeyboardEntry, HotKeysSendStepCodesAndKeepThePianoBellows)
{
    writeKeyboardIni(keyboardini::Lines());
    TScoreForm& pane = open();
    TKeyboardLayoutDLG& d = openKeyboard(pane);
    TRecordingLink rec;
    d.SetSongLink(&rec);
    d.KeyUp(keyboardini::Dotted);
    d.KeyUp(keyboardini::Quarter);
    EXPECT_EQ(rec.Steps, (std::vector<int>{26, 18}));
    EXPECT_EQ(d.NoteValue(), 7);
    EXPECT_EQ(rec.Cleared, 1);
    d.KeyUp(keyboardini::Eighth);
    EXPECT_EQ(d.NoteValue(), 9);
    d.KeyUp(keyboardini::Bellows);
    EXPECT_EQ(d.Direction(), 1);
    EXPECT_EQ(d.HilfsLabel->text(), QString("%1 up zugdruck").arg(keyboardini::Bellows));
    d.KeyUp(keyboardini::OctaveUp);
    EXPECT_EQ(d.Keyboard()->BaseNote, 72);
    EnsureHarmonicaLibrary();
    ASSERT_GT(d.InstrMapComboBox->Items.size(), 1u);
    d.InstrMapComboBox->SetItemIndex(1);
    d.InstrMapComboBoxChange();
    ASSERT_NE(d.Accordion(), nullptr);
    d.KeyUp(keyboardini::OctaveDown);
    EXPECT_EQ(d.Keyboard()->BaseNote, 72);
    d.KeyUp(keyboardini::Bellows);
    EXPECT_EQ(d.Direction(), 0);
    d.SetSongLink(nullptr);
}

// Without "Keyboard.ini" the boxes are empty and a key only shows itself.
TEST_F(KeyboardEntry, WithoutTheFileAKeyOnlyShowsItself)
{
    std::filesystem::remove(UserDataFolder + "Keyboard.ini");
    TScoreForm& pane = open();
    TKeyboardLayoutDLG& d = openKeyboard(pane);
    TRecordingLink rec;
    d.SetSongLink(&rec);
    EXPECT_TRUE(d.KeyboardComboBox->Items.empty());
    EXPECT_TRUE(d.NumBlockComboBox->Items.empty());
    d.KeyDown('A');
    EXPECT_EQ(d.HilfsLabel->text(), QString("65 down"));
    d.KeyUp(keyboardini::Quarter);
    EXPECT_EQ(d.HilfsLabel->text(), QString("%1 up").arg(keyboardini::Quarter));
    EXPECT_TRUE(rec.Steps.empty());
    d.SetSongLink(nullptr);
}

// A stored choice of the last entry of a box is restored; one past the
// entries takes the first.
TEST_F(KeyboardEntry, AStoredChoiceOfTheLastEntryIsRestored)
{
    std::vector<std::string> lines = keyboardini::Lines();
    lines.insert(lines.end(), {"[Keyboard]", "keyboard.type=0", "keyboard.name=Second", "[]"});
    writeKeyboardIni(lines);
    TScoreForm& pane = open();
    for (const auto& [stored, expected] : {std::pair{1, 1}, std::pair{2, 0}}) {
        SetMainSettingInt(2051, stored);
        TKeyboardLayoutDLG d;
        EXPECT_EQ(d.KeyboardComboBox->ItemIndex, expected) << stored;
        EXPECT_EQ(d.Keyboard(), d.Layouts().IndexOfKind(expected, true)) << stored;
    }
    (void)pane;
}

} // namespace test_notation_pane
} // namespace
