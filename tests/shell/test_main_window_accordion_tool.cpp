// The accordion tool from the real main window's Tools menu, offscreen:
// the range warning of the accompaniment dialog, the layout list without a
// library, the whole-track range, no dialog without a selected bar, the
// button labelling and the push/pull generator each one undoable edit.
#include "grand_staff_song.h"
#include "main_window_fixture.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <set>

#include "accordion/D_HarmonikaTool.h"
#include "accordion/D_VentilTool.h"
#include "accordion/zor_Harmonica.h"
#include "layout/u_PrintTrack.h"
#include "model/u_InstrDef.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "tests/shell/sequencer_score.h"
#include "sequencer/u_TapeControl.h"
#include "song/u_Undo.h"

namespace {
namespace test_main_window_accordion_tool {

// The program's accordion library with one layout: row 1, button 1 is the
// chord button "C" (C E G on both bellows).
void installClubLibrary()
{
    HarmonicaLibrary = std::make_unique<THarmonicaLibrary>();
    auto l = std::make_unique<THarmonicaLayout>("Club");
    l->DeviceName[0] = "GM";
    l->FamilyName[0] = "Reed";
    l->InstrName[0] = "Accordion";
    l->BassText[1][1] = "C";
    l->BassIsChord[1][1] = true;
    for (auto* keys : {&l->BassZug, &l->BassDruck}) {
        (*keys)[1][1][1] = 48;
        (*keys)[1][2][1] = 52;
        (*keys)[1][3][1] = 55;
    }
    HarmonicaLibrary->Add(std::move(l));
}

class MainWindowAccordionTool : public StubScoreWindowTest {
protected:
    void SetUp() override
    {
        StubScoreWindowTest::SetUp();
        installClubLibrary();
        orv->OnDialog = [this](plat::Form& f) {
            if (auto* v = dynamic_cast<TVentilToolDlg*>(&f)) {
                ++dialogs;
                QTimer::singleShot(0, v, [v, this] {
                    if (onValve)
                        onValve(*v);
                    (accept ? v->OKBtn : v->CancelBtn)->Click();
                });
                return;
            }
            auto* d = dynamic_cast<THarmonicaToolDlg*>(&f);
            ASSERT_NE(d, nullptr);
            ++dialogs;
            QTimer::singleShot(0, d, [d, this] {
                if (onTool)
                    onTool(*d);
                (accept ? d->OKBtn : d->CancelBtn)->Click();
            });
        };
    }
    void TearDown() override
    {
        StubScoreWindowTest::TearDown();
        HarmonicaLibrary.reset();
    }
    // Melody on track 2 (channel 0), chords on track 3 (channel 1) with
    // notes in bar 4 only, an empty bass track 4 (channel 2); the notation
    // pane shows the main score with bars 1 and 2 of the melody selected.
    TTapeSong& openSong()
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Harmonika.tsn"), false, false);
        TTapeSong& s = *orv->ShownSong();
        const std::int32_t bar5 = s.TaktArtList->BarToTick(5);
        s.Track(2).Parts[0]->EndTick = bar5 - 1;
        int index = 0;
        s.Track(3).Setup("Akkorde", 2, 1, 0, 100, 0, nullptr, false);
        TPart* chords = s.Track(3).AddPart("C", 0, bar5 - 1, 3, 1, 0, index);
        const std::int32_t bar4 = s.TaktArtList->BarToTick(4);
        chords->NoteList.AddMsg(bar4, 144, 60, 100);
        chords->NoteList.AddMsg(bar4 + 90, 128, 60, 0);
        s.Track(4).Setup("Bass", 2, 2, 0, 100, 0, nullptr, false);
        (void)s.Track(4).AddPart("B", 0, bar5 - 1, 4, 1, 0, index);
        showScorePage();
        pane = static_cast<songtest::TStubScore*>(orv->SongWindow()->Control().ScorePane());
        pane->LayoutIndex = 0;
        pane->First = 0;
        pane->Last = 1;
        pane->Staff = 0;
        EXPECT_NE(s.GetScoreData(0), nullptr);
        return s;
    }
    TPrintTrackObject& staff(TTapeSong& s) { return *s.GetScoreData(0)->PrintTracks().GetAt(0); }

    songtest::TStubScore* pane = nullptr;
    std::function<void(THarmonicaToolDlg&)> onTool;
    std::function<void(TVentilToolDlg&)> onValve;
    bool accept = true;
    int dialogs = 0;
};

TEST_F(MainWindowAccordionTool, WarningFollowsTheRangeAndWholeTrackTakesThePrintFields)
{
    TTapeSong& s = openSong();
    const TScoreData& score = *s.GetScoreData(0);
    std::vector<std::pair<std::string, bool>> seen;
    int first = -1, last = -1, layout = -2;
    accept = false;
    onTool = [&](THarmonicaToolDlg& d) {
        auto shown = [&] {
            seen.emplace_back(d.WarningMemo->toPlainText().toStdString(),
                              d.WarningMemo->palette().color(QPalette::Text) == QColor(0xC1, 0, 0));
        };
        EXPECT_TRUE(d.AbschnittRadioButton->Checked);
        shown();
        QTest::mouseClick(d.AllesRadioButton, Qt::LeftButton);
        shown();
        first = 0, last = 1;
        d.GetChoice(layout, first, last);
    };
    ASSERT_TRUE(orv->Action("HarmonikaBegleitGenerator")->isEnabled());
    orv->Action("HarmonikaBegleitGenerator")->trigger();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(seen.size(), 2u);
    // Bars 1 and 2 are free (green), the whole track reaches the chords of
    // bar 4 (dark red).
    EXPECT_EQ(seen[0], std::make_pair(GetLangTextE(9280), false));
    EXPECT_EQ(seen[1], std::make_pair(GetLangTextE(9279), true));
    EXPECT_EQ(first, score.Fields.GetStartBar());
    EXPECT_EQ(last, score.Fields.GetEndBar());
    EXPECT_EQ(layout, 0);
    EXPECT_FALSE(MainSettingBool(1395, true));
    EXPECT_EQ(s.Undo->UndoCount(), 0);
}

TEST_F(MainWindowAccordionTool, WithoutLibraryOrSelectionTheToolTellsSo)
{
    openSong();
    HarmonicaLibrary.reset();
    std::string entry;
    accept = false;
    onTool = [&entry](THarmonicaToolDlg& d) {
        ASSERT_EQ(d.MapTypeCombo->count(), 1);
        entry = d.MapTypeCombo->item(0)->text().toStdString();
    };
    orv->Action("HarmonikaBassgenarator")->trigger();
    EXPECT_EQ(entry, "------");

    pane->First = -1;
    asked.clear();
    orv->Action("HarmonikaZugDruckGenerator")->trigger();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Caption, GetLangTextE(12166));
    EXPECT_EQ(asked[0].Text, GetLangTextE(12193));
}

TEST_F(MainWindowAccordionTool, LabellingReplacesTheRangesTextsInOneUndoableEdit)
{
    TTapeSong& s = openSong();
    s.KaraokeList.AddText(s.TaktArtList->BarToTick(2), 0, 0, "la ");
    s.KaraokeList.AddText(s.TaktArtList->BarToTick(4), 0, 0, "lu ");
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    orv->Action("HarmonikaBassgenarator")->trigger();
    EXPECT_EQ(dialogs, 1);
    // The text of bar 2 gave way to rest marks on the free quarters; the
    // one of bar 4 outside the range is kept.
    std::multiset<std::string> texts;
    for (const auto& e : s.KaraokeList)
        texts.insert(e->Text);
    EXPECT_EQ(texts.count("la "), 0u);
    EXPECT_EQ(texts.count("lu "), 1u);
    EXPECT_EQ(texts.count(": "), 8u);
    EXPECT_EQ(staff(s).MapIndex, 0);
    expectOneRecordUndone(s, before, records);
}

// A staff of another layout takes the chosen one with the labels or the
// accompaniment; undo gives the staff its own layout back.
TEST_F(MainWindowAccordionTool, TheStaffsNewLayoutIsUndoneWithTheEdit)
{
    for (const char* item : {"HarmonikaBassgenarator", "HarmonikaBegleitGenerator"}) {
        TTapeSong& s = openSong();
        s.KaraokeList.AddText(0, 0, 0, "C ");
        staff(s).MapIndex = -1;
        const partglobal::TSongForms before = partglobal::songForms(s);
        const int records = s.Undo->UndoCount();
        orv->Action(item)->trigger();
        EXPECT_EQ(staff(s).MapIndex, 0) << item;
        expectOneRecordUndone(s, before, records);
        EXPECT_EQ(staff(s).MapIndex, -1) << item;
        orv->Action("Songschliessen")->trigger();
    }
}

TEST_F(MainWindowAccordionTool, AccompanimentWritesTheLabelsChordsInOneUndoableEdit)
{
    TTapeSong& s = openSong();
    s.KaraokeList.AddText(0, 0, 0, "C ");
    s.KaraokeList.AddText(s.TaktArtList->BarToTick(2), 0, 0, "x ");
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    orv->Action("HarmonikaBegleitGenerator")->trigger();
    EXPECT_EQ(dialogs, 1);
    const TNoteCounterColl& notes = s.Track(3).Parts[0]->NoteList;
    const std::int32_t bar4 = s.TaktArtList->BarToTick(4);
    // The chord of the label at tick 0 and the note of bar 4 outside the
    // range; an unknown label writes nothing (counts after the first tick).
    for (int key : {48, 52, 55}) {
        EXPECT_EQ(notes.CountNoteOns(-1, 0, key), 1) << key;
        EXPECT_EQ(notes.CountNoteOns(0, bar4 - 1, key), 0) << key;
    }
    EXPECT_EQ(notes.CountNoteOns(bar4 - 1, bar4, 60), 1);
    expectOneRecordUndone(s, before, records);
}

TEST_F(MainWindowAccordionTool, PushPullGeneratorIsOneUndoableEditAndChecksEveryChord)
{
    struct Case {
        std::vector<std::string> chords; // at bars 1 and 2
        bool error;
    };
    const Case cases[] = {{{}, true}, {{"C ", "G7 "}, false}, {{"C ", "xq "}, true}};
    for (const Case& c : cases) {
        TTapeSong& s = openSong();
        for (std::size_t i = 0; i < c.chords.size(); ++i)
            s.ChordList.AddText(s.TaktArtList->BarToTick(static_cast<std::int32_t>(i) + 1), 0, 0, c.chords[i]);
        staff(s).MapIndex = -1;
        const partglobal::TSongForms before = partglobal::songForms(s);
        const int records = s.Undo->UndoCount();
        asked.clear();
        orv->Action("HarmonikaZugDruckGenerator")->trigger();
        EXPECT_EQ(staff(s).KeyType, StaffAccordion);
        ASSERT_NE(s.Track(2).Instrument, nullptr);
        EXPECT_EQ(*s.Track(2).Instrument, TInstrDef("GM", "Reed", "Accordion"));
        EXPECT_EQ(MainSettingInt(1316, -1), 0);
        EXPECT_EQ(asked.size(), c.error ? 1u : 0u);
        if (c.error && !asked.empty()) {
            EXPECT_EQ(asked[0].Caption, GetLangTextE(15738));
            EXPECT_EQ(asked[0].Text, GetLangTextE(15739));
        }
        expectOneRecordUndone(s, before, records);
        EXPECT_NE(staff(s).KeyType, StaffAccordion);
        orv->Action("Songschliessen")->trigger();
    }
}

TEST_F(MainWindowAccordionTool, LindforChordsNameTheChordTracksNotesUnderTheStaffInOneUndoableEdit)
{
    TTapeSong& s = openSong();
    // The chord track (second MIDI channel) plays in bar 4: bars 1 to 4 of
    // the melody staff are selected.
    pane->Last = 3;
    s.Track(2).Parts[0]->TaktNum = 4;
    ASSERT_NE(ProgramNoteMaps(), nullptr);
    ASSERT_GT(ProgramNoteMaps()->Count(), 0);
    ProgramNoteMaps()->Items(0)->MapName = "Lindfor Chords";
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    orv->Action("ScanforLindforChords")->trigger();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(staff(s).Lindfor);
    EXPECT_EQ(s.GetScoreData(0)->PrintSection->SLFontNameArray[0], "Arial Black");
    const TPart& melody = *s.Track(2).Parts[0];
    ASSERT_EQ(melody.LyricsList.Count(), 1);
    EXPECT_EQ(melody.LyricsList[0]->Text, "high Bongo ");
    EXPECT_EQ(melody.LyricsList[0]->Tick, s.TaktArtList->BarToTick(4));
    expectOneRecordUndone(s, before, records);
    EXPECT_FALSE(staff(s).Lindfor);
}

TEST_F(MainWindowAccordionTool, LindforChordsWithoutASelectedBarTellSo)
{
    TTapeSong& s = openSong();
    pane->First = -1;
    const partglobal::TSongForms before = partglobal::songForms(s);
    orv->Action("ScanforLindforChords")->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12193));
    EXPECT_EQ(s.Undo->UndoCount(), 0);
    EXPECT_TRUE(partglobal::songForms(s) == before);
}

TEST_F(MainWindowAccordionTool, ValveToolOffersKaraokeOnlyForHarmonicaTables)
{
    TTapeSong& s = openSong();
    // A stored harmonica kind beyond the tables and the karaoke line.
    SetMainSettingInt(1312, 9);
    SetMainSettingInt(1313, 0);
    struct Seen {
        bool names, harmonicaEnabled, karaoke, karaokeEnabled, lyric1AfterSwitch;
    } seen{};
    accept = false;
    onValve = [&seen](TVentilToolDlg& d) {
        seen.names = d.Notennamen->Checked;
        seen.harmonicaEnabled = d.ChromMundharmonika->isEnabled();
        seen.karaoke = d.Karaoke->Checked;
        seen.karaokeEnabled = d.Karaoke->isEnabled();
        d.VentilChange();
        seen.lyric1AfterSwitch = d.Lyrics[0]->Checked && !d.Karaoke->Checked;
    };
    ASSERT_TRUE(orv->Action("VentilZuggenerator")->isEnabled());
    orv->Action("VentilZuggenerator")->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(seen.names);
    EXPECT_FALSE(seen.harmonicaEnabled);
    EXPECT_TRUE(seen.karaoke);
    EXPECT_FALSE(seen.karaokeEnabled);
    EXPECT_TRUE(seen.lyric1AfterSwitch);
    // Cancel stores nothing.
    EXPECT_EQ(MainSettingInt(1312, -1), 9);
    EXPECT_EQ(MainSettingInt(1313, -1), 0);
    EXPECT_EQ(s.Undo->UndoCount(), 0);
}

// The score's bar menu in the song window's page view (the grand-staff
// song at 480 ticks a quarter, laid out in systems): the valve generator
// writes a fingering under each note struck in the selected bars of the
// melody staff, the button labelling writes its labels, each as one edit
// that undo takes back byte for byte; the accompaniment item opens the
// accordion tool in its generator mode.
class ScoreBarMenuTools : public shelltest::GrandStaffWindowTest {
protected:
    void SetUp() override
    {
        GrandStaffWindowTest::SetUp();
        installClubLibrary();
    }
    void TearDown() override
    {
        GrandStaffWindowTest::TearDown();
        HarmonicaLibrary.reset();
    }
};

TEST_F(ScoreBarMenuTools, TheBarMenuRunsTheValveAndAccordionTools)
{
    orv->MakeScorePane = nullptr;
    orv->OpenFile(grandStaffSong("Ventil.tsn", 6), false, false);
    TTapeSong& s = *orv->ShownSong();
    showScorePage();
    orv->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
    ASSERT_NE(pane, nullptr);
    TScoreEditorForm& w = pane->EditorWindow();
    TScoreEditor& view = *w.PageView();
    struct Case {
        const char* Item;
        int Caption; // the accordion tool's caption by its mode, 0 the valve tool
        bool Accept;
    };
    const Case cases[] = {{"VentilZuggenerator", 0, true},
                          {"HarmonikabeschriftungPopup", 9270, true},
                          {"HarmonikaBegleitGeneratorPopop", 9277, false}};
    for (const Case& c : cases) {
        // Bars 1 and 2 of the melody staff.
        view.FSelectedBars.Clear();
        for (std::int32_t b = 0; b < 2; ++b) {
            TBarInfoObject bar(b + 1, b + 1);
            view.FSelectedBars.Add(std::make_unique<TSelBarObj>(b, plat::TRect{0, 0, 10, 10}, bar));
        }
        view.FSelectedBars.FirstAnchor = view.FSelectedBars.SecondAnchor = 0;
        view.FScreenSubSelectMode = ssm_Bars;
        std::string caption = "none";
        orv->OnDialog = [&](plat::Form& f) {
            if (dynamic_cast<THarmonicaToolDlg*>(&f))
                caption = f.windowTitle().toStdString();
            else if (dynamic_cast<TVentilToolDlg*>(&f))
                caption = "";
            QTimer::singleShot(0, &f, [&f, &c] { f.SetModalResult(c.Accept ? plat::mrOk : plat::mrCancel); });
        };
        const partglobal::TSongForms before = partglobal::songForms(s);
        const int records = s.Undo->UndoCount();
        QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
        ASSERT_TRUE(w.BarPopupMenu->isVisible()) << c.Item;
        QAction* item = w.findChild<QAction*>(QString::fromLatin1(c.Item));
        ASSERT_TRUE(item->isEnabled()) << c.Item;
        item->trigger();
        w.BarPopupMenu->hide();
        EXPECT_EQ(caption, c.Caption ? GetLangTextE(c.Caption) : "") << c.Item;
        if (!c.Accept) {
            EXPECT_EQ(s.Undo->UndoCount(), records);
            EXPECT_TRUE(partglobal::songForms(s) == before);
            continue;
        }
        if (c.Caption == 0) {
            // Eight eighths a bar in the melody: a fingering each.
            // (karaoke line or the part's first verse, as the dialog chose).
            const std::int32_t bar3 = s.TaktArtList->BarToTick(3);
            int texts = 0;
            for (const auto& e : s.KaraokeList)
                texts += e->Tick < bar3 && !e->Text.empty();
            for (const auto& e : s.Track(2).Parts[0]->LyricsList)
                texts += e->Tick < bar3 && !e->Text.empty();
            EXPECT_EQ(texts, 16);
        }
        EXPECT_EQ(s.Undo->UndoCount(), records + 1);
        orv->Action("UndoMenu")->trigger();
        EXPECT_TRUE(partglobal::songForms(s) == before) << partglobal::firstDifference(partglobal::songForms(s), before);
    }
}

// The same bar menu of the score under the sequencer: the valve generator
// works on its selection; the accordion tool's two items do nothing there.
TEST_F(ScoreBarMenuTools, UnderTheSequencerOnlyTheValveGeneratorRuns)
{
    orv->MakeScorePane = nullptr;
    orv->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    orv->OpenFile(grandStaffSong("Ventil.tsn", 6), false, false);
    orv->ShowTapeBttnClick();
    auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
    ASSERT_NE(tape, nullptr);
    TScoreForm* pane = OpenScoreUnderSequencer(*tape);
    ASSERT_NE(pane, nullptr);
    tape->Control().SetActivePane(panecode::EmbeddedScore);
    TScoreEditorForm& w = pane->EditorWindow();
    TScoreEditorBase* view = w.ActiveView();
    ASSERT_NE(view, nullptr);
    TBarInfoObject bar(1, 1);
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(0, plat::TRect{0, 0, 10, 10}, bar));
    view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 0;
    view->FScreenSubSelectMode = ssm_Bars;
    std::vector<std::string> shown;
    orv->OnDialog = [&shown](plat::Form& f) {
        shown.push_back(dynamic_cast<TVentilToolDlg*>(&f) ? "valve" : "other");
        QTimer::singleShot(0, &f, [&f] { f.SetModalResult(plat::mrCancel); });
    };
    for (const char* item : {"HarmonikabeschriftungPopup", "HarmonikaBegleitGeneratorPopop", "VentilZuggenerator"}) {
        w.PopupObjectMenu(20, 20);
        ASSERT_TRUE(w.BarPopupMenu->isVisible());
        w.findChild<QAction*>(QString::fromLatin1(item))->trigger();
        w.BarPopupMenu->hide();
    }
    EXPECT_EQ(shown, std::vector<std::string>{"valve"});
    EXPECT_TRUE(asked.empty());
}

} // namespace test_main_window_accordion_tool
} // namespace
