// The sequencer side of the song window through the main window: the view
// button and menu item show the tape pane, the sequencer's pane buttons open
// and close the event list and each lower pane, the splitters drag, and the
// sizes carry over to the next window.
#include "main_window_fixture.h"

#include <QAction>
#include <QMouseEvent>
#include <QWheelEvent>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_ScoreLeftTool.h"
#include "editing/u_SongControl.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "options/D_ScoreOptions.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_LineEditor.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "sequencer/k_PartWin.h"
#include "sequencer/k_TrackWin.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "shell/u_StartVar.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_tape_window {

class TapeWindow : public StubScoreWindowTest {
protected:
    // The song shown in the sequencer view by the view button.
    TTapeForm* openTape(bool byMenu = false)
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        if (byMenu) {
            orv->ShowScoreButtonClick();
            orv->Action("SequenzerMenu")->trigger();
        } else {
            orv->ShowTapeBttnClick();
        }
        return orv->SongWindow() ? dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane()) : nullptr;
    }
    static TSequenzerForm* sequencer(TTapeForm* t)
    {
        return dynamic_cast<TSequenzerForm*>(pane(t, "SequenzerEditor"));
    }
    // A pane of the tape pane by its name; nullptr when it is not open.
    static QWidget* pane(TTapeForm* t, const char* name)
    {
        return t->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }
    // Event list and lower pane closed, as the buttons show.
    static void closeAll(TSequenzerForm* s)
    {
        if (s->CloseEventBtn->isVisible())
            click(s->CloseEventBtn);
        if (s->CloseSplitBtn->isVisible())
            click(s->CloseSplitBtn);
    }
    // The score as the only lower pane.
    static void showScore(TSequenzerForm* s)
    {
        closeAll(s);
        click(s->OpenSplitBtn);
        click(s->ShowScoreBttn);
    }
    static void click(QWidget* w)
    {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    }
    // A drag step with the left button held, in the bar's coordinates.
    static void dragTo(QWidget* bar, QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(bar->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }

};

TEST_F(TapeWindow, TheViewButtonShowsTheTapePaneFillingTheSongWindow)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TSongForm* song = orv->SongWindow();
    EXPECT_EQ(t->parentWidget(), song);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->width(), song->width() - 4);
    EXPECT_GT(t->height(), song->height() - 40);
    TSequenzerForm* s = sequencer(t);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // The song opens with its stored panes; closed, the arrangement pane
    // fills the tape pane.
    closeAll(s);
    EXPECT_EQ(s->geometry(), QRect(1, 1, t->width() - 1, t->height() - 2));
    EXPECT_TRUE(orv->Action("SequenzerMenu")->isChecked());
    // The notation view and back by the view menu.
    orv->Action("NotationsblattMenu")->trigger();
    EXPECT_EQ(orv->SongWindow()->Control().TapePane(), nullptr);
    EXPECT_TRUE(orv->Action("NotationsblattMenu")->isChecked());
    orv->Action("SequenzerMenu")->trigger();
    EXPECT_NE(dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane()), nullptr);
}

TEST_F(TapeWindow, TheSequencersButtonsOpenAndCloseTheEventListAndEachLowerPane)
{
    TTapeForm* t = openTape(true);
    ASSERT_NE(t, nullptr);
    TSequenzerForm* s = sequencer(t);
    ASSERT_NE(s, nullptr);
    TTapeControl& c = t->Control();
    closeAll(s);

    click(s->OpenEventBtn);
    QWidget* events = pane(t, "EventEditor");
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->isVisible());
    EXPECT_EQ(events->geometry().right(), t->width() - 1);
    EXPECT_TRUE(t->SplitterPanelEventList()->isVisible());
    EXPECT_TRUE(s->CloseEventBtn->isVisible());
    // The wheel over the event list reaches it through the main window.
    const QPoint inside(20, 20);
    QWheelEvent wheel(QPointF(inside), QPointF(events->mapToGlobal(inside)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(events, &wheel);
    auto* list = dynamic_cast<TEventPane*>(events);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->WasCalled("MouseWheel -120"));
    EXPECT_FALSE(s->WasCalled("MouseWheel"));
    click(s->CloseEventBtn);
    EXPECT_EQ(pane(t, "EventEditor"), nullptr);
    EXPECT_FALSE(t->SplitterPanelEventList()->isVisible());
    EXPECT_TRUE(s->OpenEventBtn->isVisible());

    // The stored kind opens: the part editor, the song's first choice.
    click(s->OpenSplitBtn);
    EXPECT_NE(pane(t, "EditorForm"), nullptr);
    EXPECT_TRUE(t->SplitterPanel()->isVisible());
    click(s->ShowCtrlBttn);
    EXPECT_EQ(pane(t, "EditorForm"), nullptr);
    EXPECT_NE(pane(t, "GlobalCtrlForm"), nullptr);
    click(s->ShowGridBttn);
    EXPECT_EQ(pane(t, "GlobalCtrlForm"), nullptr);
    ASSERT_NE(pane(t, "EditorForm"), nullptr);
    EXPECT_TRUE(pane(t, "EditorForm")->isVisible());
    click(s->ShowBandBttn);
    EXPECT_NE(pane(t, "BandEditor"), nullptr);
    click(s->ShowScoreBttn);
    EXPECT_EQ(pane(t, "BandEditor"), nullptr);
    ASSERT_NE(c.EmbeddedScore(), nullptr);
    EXPECT_EQ(c.EmbeddedScore()->ViewKind(), 3);
    click(s->ShowCtrlBttn);
    EXPECT_EQ(c.EmbeddedScore(), nullptr);
    // The main window's own notation pane shows the line view there; when
    // the notation side offers none an empty pane holds the place.
    orv->MakeScorePane = nullptr;
    click(s->ShowScoreBttn);
    ASSERT_NE(c.EmbeddedScore(), nullptr);
    ASSERT_NE(pane(t, "TScoreForm"), nullptr);
    EXPECT_TRUE(pane(t, "TScoreForm")->isVisible());
    EXPECT_EQ(c.EmbeddedScore()->ViewKind(), 3);
    click(s->ShowCtrlBttn);
    EXPECT_EQ(pane(t, "TScoreForm"), nullptr);
    orv->MakeScorePane = [](int) { return std::unique_ptr<TScorePane>(); };
    click(s->ShowScoreBttn);
    ASSERT_NE(pane(t, "LineScoreForm"), nullptr);
    EXPECT_TRUE(pane(t, "LineScoreForm")->isVisible());
    click(s->ShowCtrlBttn);
    EXPECT_EQ(pane(t, "LineScoreForm"), nullptr);
    EXPECT_NE(pane(t, "GlobalCtrlForm"), nullptr);
    click(s->CloseSplitBtn);
    EXPECT_EQ(pane(t, "GlobalCtrlForm"), nullptr);
    EXPECT_FALSE(t->SplitterPanel()->isVisible());
    EXPECT_TRUE(s->OpenSplitBtn->isVisible());
}

TEST_F(TapeWindow, SplitterDragsAndTheSizesCarryOverToANewWindow)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TSequenzerForm* s = sequencer(t);
    TTapeControl& c = t->Control();
    const int H = t->height();
    closeAll(s);
    // Each lower pane in turn: drag its splitter up by 40 pixels.
    struct Pane {
        QWidget* Button;
        int Setting;
        std::function<int()> Height;
    };
    const Pane lower[] = {
        {s->ShowCtrlBttn, 1200, [&] { return c.GlobalHeight(); }},
        {s->ShowGridBttn, 1205, [&] { return c.EditorHeight(); }},
        {s->ShowBandBttn, 5010, [&] { return c.BandHeight(); }},
        {s->ShowScoreBttn, 1652, [&] { return c.ScoreHeight(); }},
    };
    click(s->OpenSplitBtn);
    std::vector<int> heights;
    for (const Pane& p : lower) {
        click(p.Button);
        const int before = p.Height();
        const int top = t->SplitterPanel()->y();
        // The new top is the point's y plus the bar's top.
        dragTo(t->SplitterPanel(), QPoint(10, -40));
        EXPECT_EQ(p.Height(), before + 39) << p.Setting;
        EXPECT_EQ(t->SplitterPanel()->y(), top - 39);
        EXPECT_EQ(MainSettings->GetInteger(p.Setting, -1), before + 39);
        heights.push_back(before + 39);
        // A move without the button held changes nothing.
        QMouseEvent e(QEvent::MouseMove, QPointF(10, -30), QPointF(0, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t->SplitterPanel(), &e);
        EXPECT_EQ(p.Height(), before + 39);
    }
    EXPECT_EQ(H, t->height());
    click(s->OpenEventBtn);
    const int width = c.EventListWidth();
    dragTo(t->SplitterPanelEventList(), QPoint(-30, 10));
    // The new left is the point's x plus the bar's left, the bar 4 pixels
    // left of the list.
    EXPECT_EQ(c.EventListWidth(), width + 34);
    EXPECT_EQ(MainSettings->GetInteger(5011, -1), width + 34);

    // A new main window and song window take the sizes over.
    orv->FormClose();
    orv.reset();
    OpenSongs().ClearAndFree();
    OpenSongs().Current = -1;
    makeWindow();
    orv->MakeScorePane = [this](int kind) { return std::make_unique<songtest::TStubScore>(paneLog, kind); };
    TTapeForm* again = openTape();
    ASSERT_NE(again, nullptr);
    TTapeControl& d = again->Control();
    EXPECT_EQ(d.GlobalHeight(), heights[0]);
    EXPECT_EQ(d.EditorHeight(), heights[1]);
    EXPECT_EQ(d.BandHeight(), heights[2]);
    EXPECT_EQ(d.ScoreHeight(), heights[3]);
    EXPECT_EQ(d.EventListWidth(), width + 34);
}

// Each command of the score under the sequencer opens the score options in
// their reduced form.
TEST_F(TapeWindow, TheScoreUnderTheSequencerOpensTheReducedScoreOptions)
{
    orv->MakeScorePane = nullptr;
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    showScore(sequencer(t));
    auto* lower = dynamic_cast<TScoreForm*>(t->Control().EmbeddedScore());
    ASSERT_NE(lower, nullptr);
    TScoreEditorForm& editor = lower->EditorWindow();
    QAction* properties = editor.findChild<QAction*>(QStringLiteral("Eigeschaften1"));
    ASSERT_NE(properties, nullptr);
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"pane", [lower] { lower->OpenScoreOptions(2); }},
        {"menu", [properties] { properties->trigger(); }},
        {"properties cell", [&editor] { editor.LeftToolMessage(TScoreLeftToolDlg::ToolProperties, 4); }},
    };
    for (const auto& [command, run] : commands) {
        int opened = 0;
        modal_steps::WhenModal<TScoreOptionsDlg>([&, command = command](TScoreOptionsDlg& d) {
            ++opened;
            EXPECT_TRUE(d.Reduced) << command;
            d.CancelBtn->Click();
        });
        run();
        EXPECT_EQ(opened, 1) << command;
    }
}

// The score under the sequencer as the main window makes it, a line view
// of two staves: the note-value keys and the default give its insert value
// (the default the eighth note), the tape pane reads its bar selection, and
// its vertical position goes into the song's view settings when the pane
// closes.
TEST_F(TapeWindow, TheScoreUnderTheSequencerTakesNoteValuesAndKeepsItsPosition)
{
    orv->MakeScorePane = nullptr;
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TSequenzerForm* s = sequencer(t);
    TTapeControl& c = t->Control();
    TScoreData* main = c.Song() ? c.Song()->FindScoreData(0) : nullptr;
    ASSERT_TRUE(main && main->PrintSection && main->PrintTracks().Count() == 1);
    main->PrintTracks().Add(TPrintTrackObject::CreateCopy(*main->PrintTracks()[0]));
    main->PrintTracks()[1]->TrackNr = 3;
    showScore(s);
    auto* page = dynamic_cast<TScoreForm*>(c.EmbeddedScore());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), t);
    EXPECT_TRUE(page->isVisible());
    // The score under the sequencer is the line view.
    TScoreEditorForm& window = page->EditorWindow();
    EXPECT_EQ(window.ViewKind(), TScoreEditorForm::KindLowerLine);
    EXPECT_EQ(window.PageView(), nullptr);
    ASSERT_NE(window.LineView(), nullptr);
    EXPECT_EQ(window.ActiveView(), window.LineView());
    TScoreEditorBase& view = *window.ActiveView();
    EXPECT_EQ(view.GetInsertNoteLength(), TickerRes.Quarter);
    c.ScoreSelectDefaultNoteValue();
    EXPECT_EQ(view.GetInsertNoteLength(), TickerRes.Eighth);
    // The sixteenth-note key of the song window, the score being active.
    c.SetActivePane(panecode::EmbeddedScore);
    orv->SongWindow()->Control().PrepareStepFunktions(22, false);
    EXPECT_EQ(view.GetInsertNoteLength(), TickerRes.Sixteenth);

    // Bars 3 and 4 selected on the first staff.
    EXPECT_EQ(c.GetScoreSelectedBarAt(0), -1);
    TBarInfoObject third(3, 3), fourth(4, 4);
    view.FSelectedBars.Add(std::make_unique<TSelBarObj>(2, plat::TRect{0, 0, 10, 10}, third));
    view.FSelectedBars.Add(std::make_unique<TSelBarObj>(3, plat::TRect{10, 0, 20, 10}, fourth));
    view.FSelectedBars.FirstAnchor = view.FSelectedBars.SecondAnchor = 0;
    EXPECT_EQ(c.GetScoreSelectedBarAt(0), 2);
    EXPECT_EQ(c.GetScoreSelectedBarAt(1), 3);
    EXPECT_EQ(c.GetScoreSelectedBarAt(2), -1);
    EXPECT_EQ(c.GetScoreBarSelectionKind(), 1);
    view.FSelectedBars.Clear();

    // The wheel over the score scrolls it down; closing keeps the place.
    const QPoint inside(40, 40);
    QWheelEvent wheel(QPointF(inside), QPointF(view.mapToGlobal(inside)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    const std::int32_t position = page->GetVertPosition();
    EXPECT_GT(position, 0);
    EXPECT_EQ(position, page->VertScrollbar().Position());
    TTapeSong* song = c.Song();
    ASSERT_NE(song, nullptr);
    TSongViewRecord::ScorePanePosition(*song) = -5;
    click(s->CloseSplitBtn);
    EXPECT_EQ(c.EmbeddedScore(), nullptr);
    EXPECT_EQ(TSongViewRecord::ScorePanePosition(*song), position);
}

// The track list and the part roll move the score under the sequencer: a
// selected track is scrolled to and marked, a clicked bar becomes the
// line's first. The print button follows the lower pane (the band prints),
// and the part editor's range items are enabled through the tape pane.
TEST_F(TapeWindow, TheSequencerMovesTheScoreUnderItAndTheSongWindowsItemsFollow)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TSequenzerForm* s = sequencer(t);
    TTapeControl& c = t->Control();
    showScore(s);
    ASSERT_NE(c.EmbeddedScore(), nullptr);
    auto seen = [this](const std::string& entry) {
        return std::find(paneLog.begin(), paneLog.end(), entry) != paneLog.end();
    };
    paneLog.clear();
    TTrackRoll* list = s->TrackList();
    int nameX = 0;
    while (nameX < 146 && TTrackRoll::ZoneOfX(nameX) != TTrackRoll::ZoneName)
        ++nameX;
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(nameX + 2, list->GetRowHeight() + 5));
    EXPECT_TRUE(seen("score scroll 2 -1"));
    TTapeSong* song = c.Song();
    ASSERT_NE(song, nullptr);
    TSongViewRecord::CurrentTrack(*song) = 4;
    c.ScoreMarkTrackLine();
    EXPECT_TRUE(seen("score scroll 4 -1"));
    // A click on the third bar of an empty row.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const std::int32_t bar = song->TaktArtList->BarToTick(2);
    const plat::TRect r = s->PartRoll()->TickRangeToRect(2 * bar + bar / 4, 2 * bar + bar / 4, 5);
    QTest::mouseClick(s->PartRoll(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 3, (r.Top + r.Bottom) / 2));
    EXPECT_TRUE(seen("score lineposition 2"));

    // The print button: the band pane prints, the others not.
    click(s->ShowBandBttn);
    EXPECT_TRUE(orv->ItemEnabled("ShowPrintBttn"));
    click(s->ShowCtrlBttn);
    EXPECT_FALSE(orv->ItemEnabled("ShowPrintBttn"));
    c.EnableBeatMenus(false);
    EXPECT_FALSE(orv->ItemEnabled("InsertBeatsMenu"));
    EXPECT_FALSE(orv->ItemEnabled("DeleteBeatsMenu"));
    c.EnableBeatMenus(true);
    EXPECT_TRUE(orv->ItemEnabled("InsertBeatsMenu"));
    EXPECT_TRUE(orv->ItemEnabled("DeleteBeatsMenu"));
}

// The track list's zones run the track commands: the number mutes and
// unmutes a track, the solo zone solos it (every other track silenced) and
// un-solos it, the boost zone boosts it and takes the boost away.
TEST_F(TapeWindow, TheTrackListsZonesRunTheTrackCommands)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TSequenzerForm* s = sequencer(t);
    TTapeSong* song = t->Control().Song();
    ASSERT_NE(song, nullptr);
    TTrackRoll* list = s->TrackList();
    for (int n = 1; n <= 3; ++n)
        song->Track(n).Condition = 0;
    auto clickZone = [&](int zone, int track) {
        int x = 0;
        while (x < 400 && TTrackRoll::ZoneOfX(x) != zone)
            ++x;
        ASSERT_LT(x, 400) << zone;
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier,
                          QPoint(x + 1, (track - 1) * list->GetRowHeight() + list->GetRowHeight() / 2));
    };
    clickZone(TTrackRoll::ZoneNumber, 2);
    EXPECT_EQ(song->Track(2).Condition, ntc::Hide);
    clickZone(TTrackRoll::ZoneNumber, 2);
    EXPECT_EQ(song->Track(2).Condition, 0);
    clickZone(TTrackRoll::ZoneSolo, 2);
    EXPECT_EQ(song->SoloTrack, 2);
    EXPECT_EQ(song->Track(1).Condition & ntc::SoloHide, ntc::SoloHide);
    EXPECT_EQ(song->Track(2).Condition & ntc::SoloHide, 0);
    clickZone(TTrackRoll::ZoneSolo, 2);
    EXPECT_EQ(song->SoloTrack, -1);
    for (int n = 1; n <= SongTrackCount; ++n)
        EXPECT_EQ(song->Track(n).Condition & ntc::SoloHide, 0) << n;
    clickZone(TTrackRoll::ZoneBoost, 3);
    EXPECT_EQ(song->Track(3).Condition & ntc::BoostTrack, ntc::BoostTrack);
    clickZone(TTrackRoll::ZoneBoost, 3);
    EXPECT_EQ(song->Track(3).Condition & ntc::BoostTrack, 0);
}

// The instrument choice of a track: browsing to another device makes the
// thru instrument follow it; Cancel puts the thru instrument back.
TEST_F(TapeWindow, CancelInTheInstrumentChoicePutsTheThruInstrumentBack)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TInstrLib* lib = orv->Library();
    ASSERT_NE(lib, nullptr);
    auto other = std::make_unique<TOutDevice>("Other", 0, devtype::GeneralMidi, true);
    other->AddFamily("Keys", 2, famkind::Instruments)
        .Family->FamEntries->Add(std::make_unique<TInstrument>("Organ", 16, 0, 0, 100));
    std::unique_ptr<TDevice> added = std::move(other);
    lib->AddDevice(added);
    TThruInstr thru(TInstrDef("Thru", "Piano", "Grand"), 100, 0);
    TThruInstr* const before = ThruInstrument;
    ThruInstrument = &thru;
    bool browsed = false;
    modal_steps::WhenModal<TPrgChgWahlDlg>([&](TPrgChgWahlDlg& d) {
        d.DeviceListBox->setCurrentRow(d.DeviceListBox->count() - 1);
        browsed = thru.Instr->DeviceName == "Other";
        d.SetModalResult(plat::mrCancel);
    });
    t->Control().TrackHeaderCommand(trackcmd::ChooseInstrument, 1, true);
    EXPECT_TRUE(browsed);
    EXPECT_EQ(thru.Instr->DeviceName, "Thru");
    EXPECT_EQ(thru.Instr->FamilyName, "Piano");
    EXPECT_EQ(thru.Instr->InstrName, "Grand");
    ThruInstrument = before;
}

// The score under the sequencer reaches the sequencer side: a note value
// chosen on its palette makes it the active pane, a range it marks shows in
// the part roll, and a chord it hands up as a note list is one record that
// undoes to the same song.
TEST_F(TapeWindow, TheScoreUnderTheSequencerHandsItsCommandsToTheTapePane)
{
    orv->MakeScorePane = nullptr;
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    showScore(sequencer(t));
    TTapeControl& c = t->Control();
    auto* score = dynamic_cast<TScoreForm*>(c.EmbeddedScore());
    ASSERT_NE(score, nullptr);
    c.SetActivePane(panecode::Sequencer);
    score->EditorWindow().Bttns_NotenBttnChecked(3);
    EXPECT_EQ(c.GetActivePane(), panecode::EmbeddedScore);
    score->MarkPartRange(2, 3, 2, 0);
    EXPECT_EQ(sequencer(t)->PartRoll()->InsertMarkerBar(), 3);

    TTapeSong* song = c.Song();
    ASSERT_NE(song, nullptr);
    TPart* part = song->GetPart(2, 0);
    ASSERT_NE(part, nullptr);
    const std::vector<std::uint8_t> before = edittest::SongBytes(*song);
    const int undo = song->Undo->UndoCount();
    auto chord = std::make_unique<TNoteMsgList>();
    for (std::uint8_t key : {64, 67, 72})
        chord->Add(std::make_unique<TNoteMsg>(key, 90, 0, 192, 96, 0, nullptr));
    score->MakeNoteUndo(1, 0, std::move(chord), part, 2);
    ASSERT_EQ(song->Undo->UndoCount(), undo + 1);
    EXPECT_TRUE(part->NoteList.FindNoteAt(192, 67));
    score->Undo();
    EXPECT_EQ(song->Undo->UndoCount(), undo);
    EXPECT_TRUE(edittest::SongBytes(*song) == before);
}

} // namespace test_tape_window
} // namespace
