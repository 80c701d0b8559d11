// The band pane through the main window: the sequencer's band button opens
// it with the band editor; the transposition, the page buttons, the bar
// selection with the band tool's marks, chord entry and Generate with its
// meter question, each change one record that Undo takes back exactly.
#include "main_window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Zor_Lib/u_global.h"
#include "accompaniment/D_BandTool.h"
#include "accompaniment/D_InsDelBandBars.h"
#include "accompaniment/D_StyleInstruments.h"
#include "tests/accompaniment/accompaniment_fixture.h"
#include <QListWidget>
#include <QGroupBox>
#include <QScrollBar>
#include "accompaniment/F_Band.h"
#include "accompaniment/F_BandEdit.h"
#include "accompaniment/K_BandEditor.h"
#include "editing/u_SongControl.h"
#include "model/u_TaktArt.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_main_window_band {

class MainWindowBand : public StubScoreWindowTest {
protected:
    // The song shown in the sequencer view with the band pane open.
    TBandForm* openBand()
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        orv->ShowTapeBttnClick();
        auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
        EXPECT_NE(tape, nullptr);
        if (!tape)
            return nullptr;
        auto* seq = dynamic_cast<TSequenzerForm*>(tape->findChild<QWidget*>("SequenzerEditor"));
        EXPECT_NE(seq, nullptr);
        QTest::mouseClick(seq->ShowBandBttn, Qt::LeftButton);
        auto* band = dynamic_cast<TBandForm*>(tape->findChild<QWidget*>("BandEditor"));
        EXPECT_NE(band, nullptr);
        if (band)
            band->Ask = [this](int caption, int text, int kind) {
                bandAsked.push_back({caption, text, kind});
                if (bandAnswers.empty())
                    return static_cast<int>(plat::mrNo);
                const int a = bandAnswers.front();
                bandAnswers.pop_front();
                return a;
            };
        return band;
    }
    struct TBandQuestion {
        int Caption = 0, Text = 0, Kind = 0;
    };
    std::vector<TBandQuestion> bandAsked;
    std::deque<int> bandAnswers;
};

TEST_F(MainWindowBand, TheBandButtonShowsTheBandSheetOnOnePage)
{
    // The system clipboard survives the editor's creation; its paste item
    // waits for the first copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(band->Editor().EditPopup()->actions().at(1)->isEnabled());
    TTapeSong& song = *orv->ShownSong();
    ASSERT_TRUE(song.BandSong);
    TBandEditor& ed = band->Editor();
    EXPECT_EQ(ed.PageCount(), 1);
    EXPECT_FALSE(band->LastPageButton->isEnabled());
    EXPECT_FALSE(band->NextPageButton->isEnabled());
    EXPECT_EQ(band->PageLabel->text().toStdString(), GetLangTextE(TBandForm::TextPagePrefix) + " 1/1");
    // Every band bar stands on the page, left to right, and the sheet is
    // drawn in black on the page.
    ASSERT_GE(song.BandSong->Bars.Count(), 2);
    for (int b = 1; b < song.BandSong->Bars.Count(); ++b)
        EXPECT_GE(ed.BarRect(b).Left, ed.BarRect(b - 1).Right - 1) << b;
    const QImage image = ed.grab().toImage();
    const plat::TRect r = ed.BarRect(0);
    int dark = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

// t names the pitch table without its last name: 6 and 7 are both six
// semitones, 12 is eleven; up from 12 gives 0.
TEST_F(MainWindowBand, TranspositionIndexLabelAndSemitones)
{
    struct Case {
        int t;
        const char* shown;
        int semitones;
    };
    for (const Case c : {Case{0, "0", 0}, Case{6, "6", 6}, Case{7, "6+", 6}, Case{8, "7", 7}, Case{12, "11", 11}}) {
        EXPECT_EQ(BandTransposeLabel("T", c.t), std::string("T ") + c.shown) << c.t;
        EXPECT_EQ(BandTransposeSemitones(c.t), c.semitones) << c.t;
    }
    SetMainSettingInt(bandsetting::Transposition, 6);
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const std::string prefix = GetLangTextE(TBandForm::TextTransposePrefix);
    QTest::mouseClick(band->UpTransposeBttn, Qt::LeftButton);
    EXPECT_EQ(band->TransposeLabel->text().toStdString(), prefix + " 6+");
    EXPECT_EQ(song.BandLayout->PrintTracks()[0]->Transpose, 6);
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(band->UpTransposeBttn, Qt::LeftButton);
    EXPECT_EQ(band->TranspositionIndex(), 12);
    EXPECT_EQ(song.BandLayout->PrintTracks()[0]->Transpose, 11);
    QTest::mouseClick(band->UpTransposeBttn, Qt::LeftButton);
    EXPECT_EQ(band->TranspositionIndex(), 0);
    EXPECT_EQ(MainSettingInt(bandsetting::Transposition, -1), 0);
    QTest::mouseClick(band->DownTransposeBttn, Qt::LeftButton);
    EXPECT_EQ(band->TranspositionIndex(), 12);
}

// Clicks select bars (Shift grows the selection, or cuts it after a bar
// inside it); a right click opens the band tool, whose Intro button is
// enabled only for band bar 1 alone; a mark is one record that Undo takes
// back byte for byte.
TEST_F(MainWindowBand, BarSelectionBandToolAndMarksUndo)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TBandEditor& ed = band->Editor();
    auto centre = [&](int bar) {
        const plat::TRect r = ed.BarRect(bar);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, centre(0));
    EXPECT_EQ(ed.FirstSelectedBar(), 0);
    QTest::mouseClick(&ed, Qt::RightButton, Qt::NoModifier, centre(0));
    TBandToolDlg* tool = band->BandTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->PTool_IntroButton->isEnabled());
    EXPECT_TRUE(tool->PTool_PartButton->isChecked()); // bar 1 starts a part
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, centre(1));
    EXPECT_FALSE(tool->PTool_IntroButton->isEnabled());
    EXPECT_TRUE(tool->PTool_FineButton->isEnabled());
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::ShiftModifier, centre(3));
    int first = 0, last = 0;
    ed.GetSelectedRange(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(tool->PTool_FineButton->isEnabled()); // no single bar
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::ShiftModifier, centre(2));
    ed.GetSelectedRange(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    std::int32_t selFirst = 0, selCount = 0;
    band->GetSelection(selFirst, selCount);
    EXPECT_EQ(selFirst, 2);
    EXPECT_EQ(selCount, 2);

    // The green frames are drawn over the page and removed again.
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, centre(2));
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    const int records = song.Undo->UndoCount();
    QTest::mouseClick(tool->PTool_RepeatBeginButton, Qt::LeftButton);
    EXPECT_EQ(song.BandSong->Bars[2]->Marks & bandmark::RepeatBegin, bandmark::RepeatBegin);
    EXPECT_EQ(song.Undo->UndoCount(), records + 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(song.BandSong->Bars[2]->Marks & bandmark::RepeatBegin, 0);
    EXPECT_TRUE(edittest::SongBytes(song) == before);
}

// Chords typed in the edit box: in 4/4 beat 1 moves on to beat 3, then to
// the next bar; an empty text empties the slot; a new chord takes the
// switches of the chord before it; the last bar asks to add four bars.
TEST_F(MainWindowBand, ChordEntryStepsAndTheLastBarQuestion)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TBandEditor& ed = band->Editor();
    TBandSong& bs = *song.BandSong;
    const std::int32_t q = song.TaktArtList->BarToTick(2) / 4;
    bs.Bars[0]->Slot(1).Name = "Dm";
    bs.Bars[0]->Slot(1).InstrumentSwitches = 5;
    ed.EditChordAt(0);
    ASSERT_TRUE(ed.IsTextEditing());
    ed.EditBox()->setText("c");
    QTest::keyClick(ed.EditBox(), Qt::Key_Return);
    EXPECT_EQ(bs.Bars[0]->Slot(1).Name, "C");
    EXPECT_EQ(ed.EditTick(), 2 * q);
    EXPECT_EQ(ed.EditSwitches(), 5); // taken from the chord before
    ed.EditBox()->setText("G7");
    band->CommitText();
    EXPECT_EQ(bs.Bars[0]->Slot(3).Name, "G7");
    EXPECT_EQ(ed.EditTick(), 4 * q);
    // Empty text on an existing chord empties the slot.
    ed.EditChordAt(2 * q);
    ed.EditBox()->clear();
    band->CommitText();
    EXPECT_EQ(bs.Bars[0]->Slot(3).Name, "");
    // The last band bar: No keeps the bar count, Yes adds four bars.
    const int count = bs.Bars.Count();
    const std::int32_t lastBar = song.TaktArtList->BarToTick(count);
    bandAnswers = {plat::mrNo};
    ed.EditChordAt(lastBar);
    ASSERT_TRUE(ed.IsTextEditing());
    ed.EditBox()->setText("F");
    band->CommitText();
    ASSERT_FALSE(bandAsked.empty());
    EXPECT_EQ(bandAsked.back().Text, TBandEditor::TextExtendBandSong);
    EXPECT_EQ(bs.Bars.Count(), count);
    bandAnswers = {plat::mrOk};
    ed.EditChordAt(lastBar + 2 * q);
    ed.EditBox()->setText("C");
    band->CommitText();
    EXPECT_EQ(bs.Bars.Count(), count + 4);
    // Undo restores the band song's chords.
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(bs.Bars[count - 1]->Slot(3).Name, "");
}

// Generate: without a style the notice; a 3/4 style on a 4/4 song asks
// whether the song takes the style's meter, and No generates without
// changing it.
TEST_F(MainWindowBand, GenerateAsksForADifferentMeterAndNoKeepsIt)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    StyleObject.reset();
    QTest::mouseClick(band->GenerierenButton, Qt::LeftButton);
    ASSERT_EQ(bandAsked.size(), 1u);
    EXPECT_EQ(bandAsked[0].Caption, 12151);
    EXPECT_EQ(bandAsked[0].Text, TBandForm::TextNoStyle);

    StyleObject = std::make_unique<TStyleObject>("Walzer", 3, 1);
    ASSERT_EQ(StyleObject->BeatsPerBar, 3);
    song.BandSong->Bars[0]->Slot(1).Name = "C";
    const std::uint16_t meter = static_cast<std::uint16_t>((*song.TaktArtList)[0]->FieldStyle);
    const int records = song.Undo->UndoCount();
    bandAsked.clear();
    bandAnswers = {plat::mrNo};
    QTest::mouseClick(band->GenerierenButton, Qt::LeftButton);
    ASSERT_GE(bandAsked.size(), 1u);
    EXPECT_EQ(bandAsked[0].Caption, 12152);
    EXPECT_EQ(bandAsked[0].Text, TBandForm::TextMeterDiffers);
    EXPECT_EQ(static_cast<std::uint16_t>((*song.TaktArtList)[0]->FieldStyle), meter);
    EXPECT_EQ(bandAsked.size(), 1u) << bandAsked.back().Text;
    EXPECT_EQ(song.Undo->UndoCount(), records + 1);
    // Cancel does nothing.
    bandAsked.clear();
    bandAnswers = {plat::mrCancel};
    QTest::mouseClick(band->GenerierenButton, Qt::LeftButton);
    EXPECT_EQ(song.Undo->UndoCount(), records + 1);
    // Yes gives the song the style's meter in the same one record: one Undo
    // takes back the generation and the meter.
    orv->Action("UndoMenu")->trigger();
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    bandAnswers = {plat::mrOk};
    QTest::mouseClick(band->GenerierenButton, Qt::LeftButton);
    EXPECT_EQ(MeterNumerator(static_cast<std::uint16_t>((*song.TaktArtList)[0]->FieldStyle)), 3);
    EXPECT_EQ(song.Undo->UndoCount(), records + 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(static_cast<std::uint16_t>((*song.TaktArtList)[0]->FieldStyle), meter);
    EXPECT_TRUE(edittest::SongBytes(song) == before);
    StyleObject.reset();
}

// The Edit menu's bar commands with the band editor active show the band
// bar dialog; a count that is no whole number is refused with a message and
// the dialog stays open; the deletion is one record that Undo takes back.
TEST_F(MainWindowBand, BandBarDialogRefusesACountThatIsNoWholeNumber)
{
    struct Case {
        const char* text;
        bool whole;
        std::int32_t count;
    };
    for (const Case c : {Case{"3", true, 3}, Case{" 12 ", true, 12}, Case{"2.5", false, 0}, Case{"1,5", false, 0},
                         Case{"x", true, 0}, Case{"", true, 0}}) {
        std::int32_t n = 0;
        EXPECT_EQ(ReadBandBarCount(c.text, n), c.whole) << c.text;
        if (c.whole)
            EXPECT_EQ(n, c.count) << c.text;
    }
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TBandEditor& ed = band->Editor();
    const plat::TRect r = ed.BarRect(1);
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    const int bars = song.BandSong->Bars.Count();
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    std::vector<int> refused;
    bool stayedOpen = false;
    band->OnBandBarsDialog = [&](TDeleteInsertBandBarsDlg& dlg) {
        EXPECT_EQ(dlg.Mode(), 2);
        EXPECT_EQ(dlg.TaktNrLabel->text().toStdString(), "2");
        dlg.Refuse = [&](int, int text) { refused.push_back(text); };
        QTimer::singleShot(0, &dlg, [&dlg, &stayedOpen] {
            dlg.nTakteEdit->setText("1.5");
            QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            stayedOpen = dlg.isVisible();
            dlg.nTakteEdit->setText("1");
            QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        });
    };
    orv->DeleteBarsMenuClick();
    EXPECT_EQ(refused, std::vector<int>{TDeleteInsertBandBarsDlg::TextNotAWholeNumber});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(song.BandSong->Bars.Count(), bars - 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(song.BandSong->Bars.Count(), bars);
    EXPECT_TRUE(edittest::SongBytes(song) == before);
}

// The instruments button opens the style instruments dialog on the current
// style: changes go into the style at once and Cancel keeps them; a drum
// instrument on channel 10 shows no instrument name; with the generator
// options the type list sets the kind and a transpose release without a
// selected instrument changes nothing.
TEST_F(MainWindowBand, StyleInstrumentsDialogEditsTheStyleAtOnce)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    StyleObject = accfix::emptyStyle();
    StyleObject->Instruments.Add(accfix::instrument("Drums", stylekind::Drums, true, 9));
    StyleObject->Instruments.Add(accfix::instrument("Bass", stylekind::Bass));
    int opened = 0;
    std::string instrumentPanel, familyPanel;
    band->OnInstrumentsDialog = [&](TStyleInstrumentDlg& dlg) {
        ++opened;
        QTimer::singleShot(0, &dlg, [&, d = &dlg] {
            EXPECT_FALSE(d->StylegeneratorOptions->isVisible());
            EXPECT_TRUE(d->SpeichernBtn->isVisible());
            EXPECT_EQ(d->CurrentInstrument(), (*StyleObject).Instruments[0]);
            instrumentPanel = d->InstrumentPanel->text().toStdString();
            familyPanel = d->FamilyPanel->text().toStdString();
            d->SelectRow(1);
            QTest::keyClicks(d->EditName, "X");
            QTest::mouseClick(d->OnOffBtn, Qt::LeftButton);
            QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
    };
    QTest::mouseClick(band->InstrumentButton, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(instrumentPanel, " ");
    EXPECT_EQ(familyPanel, " GM Drumset");
    EXPECT_EQ(StyleObject->Instruments[1]->Name, "BassX");
    EXPECT_FALSE(StyleObject->Instruments[1]->Active);

    TStyleInstrumentDlg dlg(nullptr);
    dlg.SetStyle(StyleObject.get(), true);
    EXPECT_EQ(dlg.height(), 427);
    dlg.SelectRow(1);
    dlg.GeneratorTypeListBox->setCurrentRow(2);
    EXPECT_EQ(StyleObject->Instruments[1]->Kind, stylekind::Chords);
    dlg.GeneratorTypeListBox->setCurrentRow(3);
    EXPECT_EQ(StyleObject->Instruments[1]->Kind, stylekind::SingleLine);
    dlg.TransposeScroll->setValue(5);
    dlg.TransposeReleased();
    EXPECT_EQ(StyleObject->Instruments[1]->PitchOffset, 5);
    dlg.SelectRow(-1);
    dlg.TransposeScroll->setValue(-7);
    dlg.TransposeReleased();
    EXPECT_EQ(StyleObject->Instruments[0]->PitchOffset, 0);
    EXPECT_EQ(StyleObject->Instruments[1]->PitchOffset, 5);
    StyleObject.reset();
}

} // namespace test_main_window_band
} // namespace
