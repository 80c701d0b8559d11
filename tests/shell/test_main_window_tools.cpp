// The Tools menu's song tools from the real main window, offscreen: the
// song analyser started and closed through its dialog, cancelled before the
// start, and undone to the byte-identical song (chords and key).
#include "main_window_fixture.h"

#include <QImage>
#include <QProgressBar>
#include <QRadioButton>

#include "accordion/D_AnalyseSong.h"
#include "accordion/D_Change_ppQ.h"
#include "accordion/D_GitiScan.h"
#include "accordion/D_Harmoniser.h"
#include "accordion/D_Transpose.h"
#include "midi_setup/D_EventNotendaten.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "tests/model/grip_test_util.h"
#include "tests/accompaniment/accompaniment_fixture.h"
#include "editing/u_SongPanes.h"
#include "accordion/D_MIDIAnalyser.h"
#include <QListWidget>
#include <QPlainTextEdit>
#include "accordion/D_Stretch.h"
#include "sequencer/D_CtrlFunkWahl.h"
#include "Zor_Lib/D_Msg.h"
#include "editing/u_do_GlobalAction.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_Tonart.h"
#include "song/u_Undo.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditorBase.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "sequencer/u_TapeControl.h"
#include "tests/shell/sequencer_score.h"

namespace {
namespace test_main_window_tools {

class MainWindowTools : public StubScoreWindowTest {
protected:
    void SetUp() override
    {
        StubScoreWindowTest::SetUp();
        orv->MakeTapePane = [this] { return std::make_unique<songtest::TStubTape>(paneLog); };
        orv->OnDialog = [this](plat::Form& f) {
            ++dialogs;
            if (onForm) {
                plat::Form* form = &f;
                QTimer::singleShot(0, form, [form, this] { onForm(*form); });
                return;
            }
            if (auto* d = dynamic_cast<TAnalyseSongDlg*>(&f)) {
                ++analyserDialogs;
                QTimer::singleShot(0, d, [d, this] {
                    if (!startAnalyser) {
                        d->CancelBtn->Click();
                        return;
                    }
                    d->OKBtn->Click();
                    closeVisible = d->CloseBtn->isVisible() && !d->OKBtn->isVisible();
                    progress = d->ProgressBar->value();
                    d->CloseBtn->Click();
                });
            }
        };
    }
    // A song in G major in the sequencer: four bars of chords on track 2.
    TTapeSong& openSong(bool withChords)
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        orv->ShowTapeBttnClick();
        TTapeSong& s = *orv->ShownSong();
        if (s.TuneList.Empty())
            s.TuneList.Add(std::make_unique<TTonartObj>(1, 0, 0));
        TPart& p = *s.Track(2).Parts[0];
        p.NoteList.ClearAndFree();
        p.EndTick = s.TaktArtList->BarToTick(5) - 1;
        const std::int32_t q = TickerRes.Quarter;
        const int chords[4][3] = {{55, 59, 62}, {62, 66, 69}, {59, 62, 66}, {60, 64, 69}};
        for (int b = 0; b < 4; ++b)
            for (int k : chords[b]) {
                p.NoteList.AddMsg(b * 4 * q, 144, static_cast<std::uint8_t>(k), 90);
                p.NoteList.AddMsg((b + 1) * 4 * q - 1, 128, static_cast<std::uint8_t>(k), 0);
            }
        if (withChords)
            s.ChordList.AddText(0, 0, 0, "Es ");
        return s;
    }
    std::vector<std::string> chordTexts(const TTapeSong& s) const
    {
        std::vector<std::string> out;
        for (const auto& e : s.ChordList)
            out.push_back(e->Text);
        return out;
    }
    int analyserDialogs = 0;
    int dialogs = 0;
    // When set, runs on every dialog once it is up.
    std::function<void(plat::Form&)> onForm;
    // The song file of one note at the resolution, opened in the sequencer.
    TTapeSong& openAt(int ppq)
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Res.tsn", false, ppq), false, false);
        orv->ShowTapeBttnClick();
        return *orv->ShownSong();
    }
    // A record to see whether undo is emptied.
    void pushSomeRecord(TTapeSong& s)
    {
        s.ChordList.AddText(0, 0, 0, "C ");
        orv->SongWindow()->Control().AddUndoRecord(&s, GlobalAction_SaveChordListAndKey(s, 13221));
    }
    bool startAnalyser = true;
    bool closeVisible = false;
    int progress = -1;
};

TEST_F(MainWindowTools, AnalyserWritesChordsAndKeyAsOneUndoableEdit)
{
    for (bool withChords : {false, true}) {
        TTapeSong& s = openSong(withChords);
        const partglobal::TSongForms before = partglobal::songForms(s);
        const int records = s.Undo->UndoCount();
        ASSERT_TRUE(orv->Action("Songanalyser")->isEnabled());
        orv->Action("Songanalyser")->trigger();
        EXPECT_EQ(analyserDialogs, 1);
        EXPECT_TRUE(closeVisible);
        EXPECT_EQ(progress, 100);
        EXPECT_EQ(chordTexts(s), (std::vector<std::string>{"G ", "D ", "Bm ", "Am "}));
        EXPECT_EQ(s.TuneList.GetFirstKey(), 9);
        // A song without chords before is undone too, and the key with it.
        expectOneRecordUndone(s, before, records);
        orv->Action("Songschliessen")->trigger();
        analyserDialogs = 0;
    }
}

// A layout none of whose staves shows chord symbols: the analyser's OK
// shows them on the first staff, in the same record as the chords.
TEST_F(MainWindowTools, AnalyserShowsTheChordsOnTheFirstStaffInItsRecord)
{
    for (bool shownBefore : {false, true}) {
        TTapeSong& s = openSong(false);
        TScoreData* layout = s.GetScoreData(0);
        ASSERT_NE(layout, nullptr);
        TPrintTrackList& staves = layout->PrintTracks();
        ASSERT_GE(staves.Count(), 1);
        for (int i = 0; i < staves.Count(); ++i)
            staves[i]->Chords = false;
        staves[0]->Chords = shownBefore;
        const partglobal::TSongForms before = partglobal::songForms(s);
        const int records = s.Undo->UndoCount();
        orv->Action("Songanalyser")->trigger();
        EXPECT_EQ(analyserDialogs, 1);
        EXPECT_TRUE(s.GetScoreData(0)->PrintTracks()[0]->Chords) << shownBefore;
        expectOneRecordUndone(s, before, records);
        EXPECT_EQ(s.GetScoreData(0)->PrintTracks()[0]->Chords, shownBefore);
        orv->Action("Songschliessen")->trigger();
        analyserDialogs = 0;
    }
}

TEST_F(MainWindowTools, AnalyserCancelledBeforeStartChangesNothing)
{
    TTapeSong& s = openSong(true);
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    startAnalyser = false;
    orv->Action("Songanalyser")->trigger();
    EXPECT_EQ(analyserDialogs, 1);
    EXPECT_EQ(s.Undo->UndoCount(), records);
    EXPECT_TRUE(partglobal::songForms(s) == before);
}

TEST(StretchFactor, QuotientCutToEightCharacters)
{
    const struct {
        int from, to;
        const char* text;
    } cases[] = {{2, 3, "1.5"}, {3, 2, "0.666667"}, {1, 16, "16"}, {3, 1, "0.333333"}, {7, 16, "2.285719"},
                 {16, 16, "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(StretchFactorString(c.from, c.to), c.text) << c.from << " " << c.to;
}

TEST_F(MainWindowTools, StretchFromTheMenu)
{
    TTapeSong& s = openAt(96);
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    std::string factor, loopText;
    bool loopEnabled = true;
    auto choose = [&](int from, int to) {
        onForm = [&, from, to](plat::Form& f) {
            auto& d = dynamic_cast<TStretchDlg&>(f);
            loopEnabled = d.LoopRadio->isEnabled();
            loopText = d.LoopPosText->text().toStdString();
            d.FromComboBox->ItemClick(from - 1);
            d.ToComboBox->ItemClick(to - 1);
            factor = d.StretchFactorText->text().toStdString();
            d.OKBtn->Click();
        };
        orv->Action("StretchMenu")->trigger();
    };
    // Shrinking leaves the song as it is.
    choose(3, 2);
    EXPECT_TRUE(factor.ends_with(" : 0.666667")) << factor;
    EXPECT_FALSE(loopEnabled);
    EXPECT_EQ(loopText, "");
    EXPECT_EQ(s.Undo->UndoCount(), records);
    EXPECT_TRUE(partglobal::songForms(s) == before);
    choose(2, 3);
    EXPECT_TRUE(factor.ends_with(" : 1.5")) << factor;
    const TPart& p = *s.Track(2).Parts[0];
    EXPECT_EQ(p.NoteList.LastTick(), 144);
    expectOneRecordUndone(s, before, records);
}

TEST_F(MainWindowTools, GuitarChordsWithoutChordSymbolsTellSoAndOpenNothing)
{
    TTapeSong& s = openAt(96);
    const partglobal::TSongForms before = partglobal::songForms(s);
    orv->GuitarchordsClick();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12187));
    EXPECT_EQ(s.Undo->UndoCount(), 0);
    EXPECT_TRUE(partglobal::songForms(s) == before);
}

TEST_F(MainWindowTools, GlobalFadeOutFadesTheSequencerRangeAsOneUndoableEdit)
{
    TTapeSong& s = openSong(false);
    auto* tape = static_cast<songtest::TStubTape*>(orv->SongWindow()->Control().TapePane());
    ASSERT_NE(tape, nullptr);
    QAction* item = orv->Action("GlobalesFadeOut");
    // Without a sequencer range the item is off and the command opens nothing.
    EXPECT_FALSE(item->isEnabled());
    orv->GlobalesFadeOutClick();
    EXPECT_EQ(dialogs, 0);
    const std::int32_t from = s.TaktArtList->BarToTick(2), to = s.TaktArtList->BarToTick(4);
    tape->SetLoop(from, to, 0);
    orv->SongWindow()->Control().EnableFadeOut();
    ASSERT_TRUE(item->isEnabled());
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    // Cancel leaves the song as it was.
    onForm = [](plat::Form& f) { dynamic_cast<TCtrlFunkDlg&>(f).CancelBtn->Click(); };
    item->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(partglobal::songForms(s) == before);
    onForm = [](plat::Form& f) {
        auto& d = dynamic_cast<TCtrlFunkDlg&>(f);
        d.CurveButtons[0]->setChecked(true);
        d.OKBtn->Click();
    };
    item->trigger();
    // Track 2 gets a volume ramp over the range down to 0.
    const TPart& p = *s.Track(2).Parts[0];
    std::vector<std::pair<std::int32_t, int>> volumes;
    for (const auto& e : p.CtrlList)
        for (const TMidiMsg& m : e->Messages)
            if ((m.Status & 0xF0) == 176 && m.Data1 == 7)
                volumes.emplace_back(p.StartTick + e->Tick, m.Data2);
    ASSERT_GE(volumes.size(), 2u);
    EXPECT_EQ(volumes.front().first, from);
    EXPECT_LE(volumes.back().first, to);
    EXPECT_EQ(volumes.back().second, 0);
    EXPECT_GT(volumes.front().second, volumes.back().second);
    expectOneRecordUndone(s, before, records);
    // A range taken away takes the command with it.
    tape->SetLoop(-1, -1, 0);
    orv->SongWindow()->Control().UpdateFadeOutMenu();
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(MainWindowTools, StretchRefusesTracksOfSeveralParts)
{
    TTapeSong& s = openAt(96);
    int index = 0;
    s.Track(2).AddPart("B", s.TaktArtList->BarToTick(3), s.TaktArtList->BarToTick(4) - 1, 2, 1, 2, index);
    orv->Action("StretchMenu")->trigger();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12189));
}

TEST_F(MainWindowTools, ResolutionFromTheMenu)
{
    // 480 opens checked; choosing it again changes nothing.
    {
        TTapeSong& s = openAt(480);
        pushSomeRecord(s);
        const partglobal::TSongForms before = partglobal::songForms(s);
        bool checked = false;
        std::string shown;
        onForm = [&](plat::Form& f) {
            auto& d = dynamic_cast<TChange_ppQ_Dlg&>(f);
            checked = d.Radio(480)->Checked;
            shown = d.FormatOut->text().toStdString();
            d.OkBtn->Click();
        };
        orv->Action("Change_ppQ_Menu")->trigger();
        EXPECT_TRUE(checked);
        EXPECT_EQ(shown, "480");
        EXPECT_TRUE(partglobal::songForms(s) == before);
        EXPECT_EQ(s.Undo->UndoCount(), 1);
        orv->Action("Songschliessen")->trigger();
    }
    // 96 to 480 rescales and empties undo.
    TTapeSong& s = openAt(96);
    pushSomeRecord(s);
    onForm = [](plat::Form& f) {
        auto& d = dynamic_cast<TChange_ppQ_Dlg&>(f);
        d.Radio(480)->SetChecked(true);
        d.Radio(96)->SetChecked(false);
        d.OkBtn->Click();
    };
    orv->Action("Change_ppQ_Menu")->trigger();
    EXPECT_EQ(s.ppQTickerRes, 480);
    EXPECT_EQ(s.Track(2).Parts[0]->NoteList.LastTick(), 480);
    EXPECT_EQ(s.Undo->UndoCount(), 0);
    EXPECT_FALSE(orv->Action("UndoMenu")->isEnabled());
}

// A new resolution: the sequencer's zoom follows it, the score under the
// sequencer inserts eighth notes and the notation pane quarter notes, each
// of the new length.
TEST_F(MainWindowTools, ResolutionChangeSetsTheZoomAndTheInsertValues)
{
    orv->MakeTapePane = nullptr;
    orv->MakeScorePane = nullptr;
    TTapeSong& s = openAt(96);
    auto choose = [this](int from, int to) {
        onForm = [from, to](plat::Form& f) {
            auto& d = dynamic_cast<TChange_ppQ_Dlg&>(f);
            d.Radio(to)->SetChecked(true);
            d.Radio(from)->SetChecked(false);
            d.OkBtn->Click();
        };
    };
    auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
    ASSERT_NE(tape, nullptr);
    TSequenzerForm* sequencer = SequencerOf(*tape);
    ASSERT_NE(sequencer, nullptr);
    TScoreForm* lower = OpenScoreUnderSequencer(*tape);
    ASSERT_NE(lower, nullptr);
    TScoreEditorBase* lowerView = lower->EditorWindow().ActiveView();
    ASSERT_NE(lowerView, nullptr);
    lowerView->SetInsertNoteValue(5, false);
    tape->Control().SetActivePane(panecode::Sequencer);
    choose(96, 480);
    orv->Action("Change_ppQ_Menu")->trigger();
    ASSERT_EQ(s.ppQTickerRes, 480);
    EXPECT_DOUBLE_EQ(sequencer->GetZoom(), ZoomScaleX(480, false));
    EXPECT_EQ(lowerView->FInsertNoteType, 11);
    EXPECT_EQ(lowerView->GetInsertNoteLength(), 240);

    showScorePage();
    auto* score = dynamic_cast<TScoreForm*>(orv->SongWindow()->Control().ScorePane());
    ASSERT_NE(score, nullptr);
    TScoreEditorBase* view = score->EditorWindow().ActiveView();
    ASSERT_NE(view, nullptr);
    view->SetInsertNoteValue(11, false);
    choose(480, 960);
    orv->Action("Change_ppQ_Menu")->trigger();
    ASSERT_EQ(s.ppQTickerRes, 960);
    EXPECT_EQ(view->FInsertNoteType, 8);
    EXPECT_EQ(view->GetInsertNoteLength(), 960);
}

TEST_F(MainWindowTools, ResolutionWithNoneCheckedChangesNothing)
{
    TTapeSong& s = openAt(100);
    const partglobal::TSongForms before = partglobal::songForms(s);
    onForm = [](plat::Form& f) { dynamic_cast<TChange_ppQ_Dlg&>(f).OkBtn->Click(); };
    orv->Action("Change_ppQ_Menu")->trigger();
    EXPECT_EQ(s.ppQTickerRes, 100);
    EXPECT_TRUE(partglobal::songForms(s) == before);
}

TEST(ResolutionDialog, RefusedChangeIsReportedAndEndsWithAbort)
{
    TChange_ppQ_Dlg d;
    bool asked = false;
    d.SetSong(96, [&asked](std::int32_t) {
        asked = true;
        throw zor::ZorError("overflow");
    });
    d.Radio(1920)->SetChecked(true);
    d.Radio(96)->SetChecked(false);
    bool reported = false;
    QTimer::singleShot(0, &d, [&] {
        d.OkBtn->Click();
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (CurrentMessageDlg) {
            reported = true;
            CurrentMessageDlg->OKBtn->Click();
        }
    });
    closer.start(5);
    EXPECT_EQ(d.ShowModal(), plat::mrAbort);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(d.Changed());
}

TEST_F(MainWindowTools, GripsSetFromTheToolsMenuAndUndone)
{
    TTapeSong& s = openAt(96);
    s.ChordList.AddText(0, 0, 0, "Am7 ");
    s.ChordList.AddText(96, 0, 0, "C ");
    writeLibrary(UserDataFolder + "GitLib.glb", 3,
                 {{"Am7", 9, 10, 35, 1, marks({2, 1, 231, 3, 1, 229})}, {"C", 0, 0, 35, 1, marks({3, 4, 229})}});
    showScorePage();
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    int library = -1;
    onForm = [&library](plat::Form& f) {
        auto& d = dynamic_cast<TGitiScanDlg&>(f);
        library = d.ActLibComboBox->ItemIndex;
        d.OKBtn->Click();
    };
    ASSERT_TRUE(orv->Action("Guitarchords")->isEnabled());
    orv->Action("Guitarchords")->trigger();
    EXPECT_EQ(library, 0);
    ASSERT_EQ(s.ChordList.Count(), 2);
    EXPECT_TRUE(s.ChordList[0]->Text.starts_with("Am7@")) << s.ChordList[0]->Text;
    EXPECT_TRUE(s.ChordList[1]->Text.starts_with("C@")) << s.ChordList[1]->Text;
    expectOneRecordUndone(s, before, records);
}

TEST_F(MainWindowTools, HarmoniserFromTheToolsMenu)
{
    TTapeSong& s = openAt(96);
    s.ChordList.AddText(0, 0, 0, "C ");
    TPart& p = *s.Track(2).Parts[0];
    p.NoteList.ClearAndFree();
    for (int i = 0; i < 4; ++i) {
        p.NoteList.AddMsg(i * 96, 144, static_cast<std::uint8_t>(72 - 2 * i), 100);
        p.NoteList.AddMsg(i * 96 + 90, 128, static_cast<std::uint8_t>(72 - 2 * i), 0);
    }
    showScorePage();
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    auto messages = [&p] {
        int n = 0;
        for (const auto& e : p.NoteList)
            n += e->Messages.Count();
        return n;
    };
    const int melody = messages();
    std::string track, bars;
    onForm = [&](plat::Form& f) {
        auto& d = dynamic_cast<THarmoniseDlg&>(f);
        track = d.TrackLabel->text().toStdString();
        bars = d.BarLabel->text().toStdString();
        d.HarmoniseListClick(2);
        d.OKBtn->Click();
    };
    ASSERT_TRUE(orv->Action("Harmoniser")->isEnabled());
    orv->Action("Harmoniser")->trigger();
    EXPECT_EQ(track, GetLangTextE(7620) + ": 2/A");
    EXPECT_EQ(bars, GetLangTextE(7621) + ": 1 - 1");
    EXPECT_EQ(messages(), 3 * melody) << "three voices";
    expectOneRecordUndone(s, before, records);
}

TEST_F(MainWindowTools, HarmoniserPresetsAndKeys)
{
    // Each preset gives its voices and variant; Enter gives what OK gives.
    const struct {
        int preset, voices, variant;
    } presets[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 1}, {3, 2, 3}, {4, 3, 1}, {5, 3, 2}, {6, 3, 3}};
    for (const auto& c : presets)
        for (bool enter : {false, true}) {
            THarmoniseDlg d;
            d.HarmoniseListClick(c.preset);
            d.HarmoniseList->setCurrentRow(c.preset);
            if (enter) {
                d.show();
                QTest::keyClick(&d, Qt::Key_Return);
                EXPECT_EQ(d.ModalResult(), plat::mrOk);
            } else {
                d.OKBtnClick();
            }
            EXPECT_EQ(d.HarmonyVoices(), c.voices) << c.preset;
            EXPECT_EQ(d.HarmonyVariant(), c.variant) << c.preset;
        }
    // A stored preset 9 opens with preset 0; Cancel still stores.
    SetMainSettingInt(1391, 9);
    SetMainSettingBool(1390, true);
    {
        THarmoniseDlg d;
        EXPECT_EQ(d.HarmoniseList->currentRow(), 0);
        EXPECT_TRUE(d.Harmonise1->Checked);
        EXPECT_TRUE(d.ZweiTerz->Checked);
        d.AllesRadioButton->SetChecked(true);
        d.AktuellerAbschnittRadioButton->SetChecked(false);
        d.HarmoniseListClick(5);
        d.HarmoniseList->setCurrentRow(5);
        QTimer::singleShot(0, &d, [&d] { d.CancelBtn->Click(); });
        EXPECT_EQ(d.ShowModal(), plat::mrCancel);
    }
    EXPECT_EQ(MainSettingInt(1391, 0), 5);
    EXPECT_FALSE(MainSettingBool(1390, true));
    // The octave option survives a detour over four voices.
    THarmoniseDlg d;
    d.HarmoniseListClick(3);
    d.Harmonise4->SetChecked(true);
    d.Harmonise4Click();
    d.Harmonise3->SetChecked(true);
    d.Harmonise3Click();
    EXPECT_TRUE(d.dreiOktave->Checked);
    EXPECT_EQ(d.HarmoniseList->currentRow(), 3);
}

TEST(TransposeDialog, ModesAndTheirEnds)
{
    TTransponierenDlg d;
    d.SetupTranspose(0);
    EXPECT_TRUE(d.ChordsCheckBox->isVisibleTo(&d));
    EXPECT_EQ(d.GetSemitones(), 0) << "the centre is no change";
    d.TransposeScrollBar->SetPosition(0);
    d.TransposeScrollBarChange();
    EXPECT_EQ(d.TransposePanel->text().toStdString(), "-24");
    EXPECT_EQ(d.GetSemitones(), -24);
    d.TransposeScrollBar->SetPosition(48);
    d.TransposeScrollBarChange();
    EXPECT_EQ(d.TransposePanel->text().toStdString(), "24");
    d.TransposeScrollBar->SetPosition(26);
    d.TransposeScrollBarChange();
    EXPECT_EQ(d.ShownNewKey(), 3) << "C up two semitones is D";

    // Key mode: 16 positions, the position is the key code.
    TTransponierenDlg k;
    k.SetupKeyChange(9, 5);
    EXPECT_EQ(k.GetScrollPosition(), 9);
    EXPECT_EQ(k.TransposePanel->text().toStdString(), GetLangTextE(8335) + " 5");
    for (int key = 0; key < 16; ++key) {
        k.TransposeScrollBar->SetPosition(key);
        k.TransposeScrollBarChange();
        EXPECT_EQ(k.GetScrollPosition(), key);
        EXPECT_EQ(k.ShownNewKey(), key);
        EXPECT_EQ(k.TransposePanel->text().toStdString(), GetLangTextE(8335) + " 5") << "no semitone number";
    }
    k.TransposeScrollBar->SetPosition(40);
    EXPECT_EQ(k.GetScrollPosition(), 15);

    // Showing a key change: the bar disabled, OK still OK.
    TTransponierenDlg show;
    show.ShowKeyChange(0, 9, 3);
    EXPECT_FALSE(show.TransposeScrollBar->isEnabled());
    QTimer::singleShot(0, &show, [&show] { show.OkBtn->Click(); });
    EXPECT_EQ(show.ShowModal(), plat::mrOk);
}

TEST_F(MainWindowTools, KeyInsertedAndDeletedFromTheMenuAndUndone)
{
    TTapeSong& s = openAt(96);
    if (s.TuneList.Empty())
        s.TuneList.Add(std::make_unique<TTonartObj>(1, 0, 0));
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    orv->StoreCurrentPosition(s.TaktArtList->BarToTick(3) + 10);
    onForm = [](plat::Form& f) {
        auto& d = dynamic_cast<TTransponierenDlg&>(f);
        d.TransposeScrollBar->SetPosition(9);
        d.OkBtn->Click();
    };
    orv->Action("TonartInsert")->trigger();
    ASSERT_NE(s.TuneList.FindAtBar(3), nullptr);
    EXPECT_EQ(s.TuneList.FindAtBar(3)->Tonart, 9);
    EXPECT_EQ(s.TuneList.FindAtBar(3)->Tick, s.TaktArtList->BarToTick(3));
    const partglobal::TSongForms inserted = partglobal::songForms(s);
    // Deleting it shows the change and takes it out; undo puts it back.
    onForm = [](plat::Form& f) { dynamic_cast<TTransponierenDlg&>(f).OkBtn->Click(); };
    orv->Action("TonartDelete")->trigger();
    EXPECT_EQ(KeyAtBar(s.TuneList, 3), 0);
    orv->Action("UndoMenu")->trigger();
    EXPECT_TRUE(partglobal::songForms(s) == inserted);
    expectOneRecordUndone(s, before, records);
}

// The opening key from the Edit menu: the event dialog on its key page,
// captioned 1115; Cancel and the same key change nothing, another key is one
// record that undoes exactly.
TEST_F(MainWindowTools, OpeningKeyFromTheEditMenuAndUndone)
{
    TTapeSong& s = openAt(96);
    if (s.TuneList.Empty())
        s.TuneList.Add(std::make_unique<TTonartObj>(1, 0, 0));
    s.TuneList.Add(std::make_unique<TTonartObj>(3, s.TaktArtList->BarToTick(3), 5));
    const std::uint8_t opening = s.TuneList.GetFirstKey();
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    struct Case {
        int key;
        bool ok, changes;
    };
    for (const Case c : {Case{9, false, false}, Case{opening, true, false}, Case{9, true, true}}) {
        std::string caption;
        int shownKey = -1;
        onForm = [&](plat::Form& f) {
            auto& d = dynamic_cast<TEventDlg&>(f);
            caption = d.Caption();
            shownKey = d.GetKeySignature();
            d.KeyScroller->SetValue(c.key);
            if (c.ok)
                d.OkBtn->Click();
            else
                d.CancelBtn->Click();
        };
        orv->Action("Tonart")->trigger();
        EXPECT_EQ(caption, GetLangTextE(1115));
        EXPECT_EQ(shownKey, opening);
        if (!c.changes) {
            EXPECT_TRUE(partglobal::songForms(s) == before) << c.key;
            EXPECT_EQ(s.Undo->UndoCount(), records) << c.key;
        }
    }
    EXPECT_EQ(s.TuneList.GetFirstKey(), 9);
    EXPECT_EQ(KeyAtBar(s.TuneList, 3), 5);
    expectOneRecordUndone(s, before, records);
}

// Choosing the key already in force, at bar 1 or at a bar without a key
// change, makes no record and leaves the song as it was.
TEST_F(MainWindowTools, InsertingTheKeyInForceChangesNothing)
{
    TTapeSong& s = openAt(96);
    if (s.TuneList.Empty())
        s.TuneList.Add(std::make_unique<TTonartObj>(1, 0, 0));
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    for (const std::int32_t bar : {1, 3}) {
        orv->StoreCurrentPosition(s.TaktArtList->BarToTick(bar) + 10);
        onForm = [&s, bar](plat::Form& f) {
            auto& d = dynamic_cast<TTransponierenDlg&>(f);
            d.TransposeScrollBar->SetPosition(KeyAtBar(s.TuneList, bar));
            d.OkBtn->Click();
        };
        orv->Action("TonartInsert")->trigger();
        EXPECT_EQ(s.Undo->UndoCount(), records) << bar;
        EXPECT_TRUE(partglobal::songForms(s) == before) << bar;
    }
}

TEST_F(MainWindowTools, GlobalTransposeFromTheMenu)
{
    TTapeSong& s = openAt(96);
    s.ChordList.AddText(0, 0, 0, "C ");
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    // Zero semitones changes nothing.
    onForm = [](plat::Form& f) { dynamic_cast<TTransponierenDlg&>(f).OkBtn->Click(); };
    orv->Action("GlobalesTranspose")->trigger();
    EXPECT_EQ(s.Undo->UndoCount(), records);
    EXPECT_TRUE(partglobal::songForms(s) == before);
    onForm = [](plat::Form& f) {
        auto& d = dynamic_cast<TTransponierenDlg&>(f);
        d.TransposeScrollBar->SetPosition(26);
        d.OkBtn->Click();
    };
    orv->Action("GlobalesTranspose")->trigger();
    EXPECT_EQ(s.Track(2).Parts[0]->NoteList.FindNextMsg(144, -1, -1, 0).Msg->Data1, 62);
    expectOneRecordUndone(s, before, records);
}

// In the band view the scope is asked first: with another pane active a
// No transposes nothing and shows no dialog; with the band editor active a
// Yes transposes the band's chords only, as one undoable edit.
TEST_F(MainWindowTools, GlobalTransposeInTheBandViewAsksForItsScope)
{
    TTapeSong& s = openAt(96);
    s.BandSong = accfix::bandSong(2);
    s.BandSong->Bars[0]->Slot(1).Name = "C";
    TSongViewRecord::LowerPaneOpen(s) = true;
    TSongViewRecord::LowerPaneKind(s) = LowerPaneBand;
    const partglobal::TSongForms before = partglobal::songForms(s);
    const std::string band = accfix::bandDump(s);
    const int records = s.Undo->UndoCount();
    answers = {7};
    orv->Action("GlobalesTranspose")->trigger();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().Text, GetLangTextE(12192));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(partglobal::songForms(s) == before);

    auto* tape = dynamic_cast<songtest::TStubTape*>(orv->SongWindow()->Control().TapePane());
    ASSERT_NE(tape, nullptr);
    tape->Active = panecode::Band;
    answers = {1};
    onForm = [](plat::Form& f) {
        auto& d = dynamic_cast<TTransponierenDlg&>(f);
        d.TransposeScrollBar->SetPosition(26);
        d.OkBtn->Click();
    };
    orv->Action("GlobalesTranspose")->trigger();
    EXPECT_EQ(asked.back().Text, GetLangTextE(12191));
    EXPECT_EQ(s.BandSong->Bars[0]->Slot(1).Name, "D");
    EXPECT_TRUE(partglobal::songForms(s) == before);
    EXPECT_EQ(s.Undo->UndoCount(), records + 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(accfix::bandDump(s), band);
}

TEST(MidiAnalyserCounts, LyricsAndChordsAsATable)
{
    const struct {
        const char* text;
        bool lyric;
        TMidiTextCounts expect;
    } cases[] = {
        {"Hal -", true, {1, 0, 0, 0, 0, 0}},                    // a blank and a hyphen: one word
        {"so geht", true, {1, 1, 0, 0, 0, 0}},                  // two words
        {"Wort ", true, {1, 0, 0, 0, 0, 0}},                    // a trailing blank alone
        {"abcdefghijklmnopqrst", true, {1, 0, 0, 0, 0, 0}},     // 20 characters
        {"abcdefghijklmnopqrstu", true, {1, 0, 1, 0, 0, 0}},    // 21 characters
        {"Grüßeabcdefghijklmnop", true, {1, 0, 1, 0, 0, 0}},    // 21 characters, 23 bytes
        {"Grüßeabcdefghijklmno", true, {1, 0, 0, 0, 0, 0}},     // 20 characters
        {"C G7", false, {0, 0, 0, 1, 1, 1}},                    // two chords: a word and an error
        {"Am7", false, {0, 0, 0, 1, 0, 0}},
        {"Qx", false, {0, 0, 0, 1, 0, 1}},                      // unparsable: an error only
    };
    for (const auto& c : cases) {
        TStrCounterColl lyrics, chords;
        (c.lyric ? lyrics : chords).AddText(0, 0, 0, c.text);
        const TMidiTextCounts got = MidiTextCounts(lyrics, chords);
        EXPECT_EQ(got.Lyrics, c.expect.Lyrics) << c.text;
        EXPECT_EQ(got.LyricSentences, c.expect.LyricSentences) << c.text;
        EXPECT_EQ(got.LongLyrics, c.expect.LongLyrics) << c.text;
        EXPECT_EQ(got.Chords, c.expect.Chords) << c.text;
        EXPECT_EQ(got.ChordWords, c.expect.ChordWords) << c.text;
        EXPECT_EQ(got.ChordErrors, c.expect.ChordErrors) << c.text;
    }
}

TEST_F(MainWindowTools, MidiAnalyserReportFromTheMenu)
{
    TTapeSong& s = openAt(96);
    s.ChordList.AddText(0, 0, 0, "C G7");
    s.ChordList.AddText(96, 0, 0, "Am ");
    const partglobal::TSongForms before = partglobal::songForms(s);
    std::vector<std::string> lines;
    std::string memo;
    int heightAfterShrink = 0, redChord = 0, redPpq = 0;
    onForm = [&](plat::Form& f) {
        auto& d = dynamic_cast<TMIDIAnalyserDlg&>(f);
        for (int i = 0; i < d.EventListBox->count(); ++i)
            lines.push_back(d.EventListBox->item(i)->text().toStdString());
        // What follows "/$" is drawn in red, 180 pixels in: the chord line
        // has some, the resolution line none.
        const QImage shot = d.EventListBox->viewport()->grab().toImage();
        auto redPixels = [&](int row) {
            const QRect r = d.EventListBox->visualItemRect(d.EventListBox->item(row));
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = 180; x < std::min(r.right(), shot.width()); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    n += c.red() > 150 && c.green() < 90 && c.blue() < 90;
                }
            return n;
        };
        redChord = redPixels(7);
        redPpq = redPixels(2);
        d.EventListBox->setCurrentRow(6);
        memo = d.MemoBox->toPlainText().toStdString();
        d.resize(d.width(), 200);
        heightAfterShrink = d.height();
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    orv->Action("MIDIAnalyserMenu")->trigger();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[2], GetLangTextE(15704) + "\xC2\xA6" + "96");
    EXPECT_EQ(lines[3], GetLangTextE(15705) + "\xC2\xA6" + "4/4");
    EXPECT_EQ(lines[6], GetLangTextE(15708) + "\xC2\xA6" + GetLangTextE(15709));
    EXPECT_EQ(lines[7], GetLangTextE(15714) + "\xC2\xA6" + GetLangTextE(15710) + " / " + GetLangTextE(15711) +
                            ": 2 /$ " + GetLangTextE(15715) + ": 1 / " + GetLangTextE(15716) + ": 1");
    EXPECT_EQ(memo, GetLangTextE(15728));
    EXPECT_EQ(heightAfterShrink, 280);
    EXPECT_GT(redChord, 0);
    EXPECT_EQ(redPpq, 0);
    EXPECT_TRUE(partglobal::songForms(s) == before);
    // The window's bounds are kept for the next time.
    const TConfigWindow* bounds = MainSettings->GetWindow(1002, 0, 0, 0, 0, false);
    EXPECT_EQ(bounds->Height, 280);
    int reopenedHeight = 0;
    onForm = [&](plat::Form& f) {
        reopenedHeight = f.height();
        QTest::keyClick(&f, Qt::Key_Escape);
    };
    orv->Action("MIDIAnalyserMenu")->trigger();
    EXPECT_EQ(reopenedHeight, 280);
}

} // namespace test_main_window_tools
} // namespace
