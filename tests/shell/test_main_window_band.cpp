// The band pane through the main window: the sequencer's band button opens
// it with the band editor; the transposition, the page buttons, the bar
// selection with the band tool's marks, chord entry and Generate with its
// meter question, each change one record that Undo takes back exactly.
#include "band_pane_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "accompaniment/D_BandTool.h"
#include "accompaniment/D_InsDelBandBars.h"
#include "accompaniment/D_StyleInstruments.h"
#include "tests/accompaniment/accompaniment_fixture.h"
#include <QListWidget>
#include <QGroupBox>
#include <QScrollBar>
#include <QSpinBox>
#include "accompaniment/F_Band.h"
#include "accompaniment/u_BandGenerator.h"
#include "accompaniment/F_BandEdit.h"
#include "accompaniment/K_BandEditor.h"
#include "editing/u_SongControl.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "sequencer/u_TapeControl.h"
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
        auto* band = openBandPane(*orv, songFile("Lied.tsn"));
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
    // The band pane shown in the tape view, null when none.
    static TBandForm* bandOf(QWidget& tape)
    {
        return dynamic_cast<TBandForm*>(tape.findChild<QWidget*>(QStringLiteral("BandEditor")));
    }
    // The band song's stream (what a band song file holds after its header).
    static std::vector<std::uint8_t> BandBytes(const TTapeSong& song)
    {
        TMemoryStream stream;
        TWriter w(stream);
        song.BandSong->Write(w);
        w.FlushBuffer();
        return stream.Bytes();
    }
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
    // The box's copy puts its selected text on the clipboard and enables paste.
    ed.EditChordAt(0);
    ed.EditBox()->setText(QStringLiteral("C7"));
    ed.EditBox()->selectAll();
    ed.EditPopup()->actions().at(0)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("C7"));
    EXPECT_TRUE(ed.EditPopup()->actions().at(1)->isEnabled());
    QTest::keyClick(ed.EditBox(), Qt::Key_Escape);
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
    // Intro down releases part start, Intro up presses it again.
    QTest::mouseClick(tool->PTool_IntroButton, Qt::LeftButton);
    EXPECT_TRUE(tool->PTool_IntroButton->isChecked());
    EXPECT_FALSE(tool->PTool_PartButton->isChecked());
    EXPECT_NE(song.BandSong->Bars[0]->Marks & bandmark::Intro, 0);
    QTest::mouseClick(tool->PTool_IntroButton, Qt::LeftButton);
    EXPECT_FALSE(tool->PTool_IntroButton->isChecked());
    EXPECT_TRUE(tool->PTool_PartButton->isChecked());
    EXPECT_EQ(song.BandSong->Bars[0]->Marks & bandmark::Intro, 0);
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
    const std::vector<std::uint8_t> bandBefore = BandBytes(song);
    const int records = song.Undo->UndoCount();
    QTest::mouseClick(tool->PTool_RepeatBeginButton, Qt::LeftButton);
    EXPECT_EQ(song.BandSong->Bars[2]->Marks & bandmark::RepeatBegin, bandmark::RepeatBegin);
    EXPECT_EQ(song.Undo->UndoCount(), records + 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(song.BandSong->Bars[2]->Marks & bandmark::RepeatBegin, 0);
    EXPECT_TRUE(edittest::SongBytes(song) == before);
    EXPECT_TRUE(BandBytes(song) == bandBefore);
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

// The box moves on by the meter: a half note in 3/4 (cut at the bar's end),
// a dotted quarter in 6/8; Undo of the chords gives the band song back byte
// for byte.
TEST_F(MainWindowBand, ChordStepsFollowTheMeterAndUndoRestoresTheBandSong)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TBandEditor& ed = band->Editor();
    const auto bandBytes = [&song] { return BandBytes(song); };
    struct Case {
        int Numerator, Denominator;
        int Steps[2]; // the edit's ticks after two commits from the bar start, in eighths
    };
    const std::int32_t e = TickerRes.Eighth;
    for (const Case c : {Case{3, 4, {4, 6}}, Case{6, 8, {3, 6}}}) {
        song.TaktArtList->SetMeter(0, MakeMeterStyle(c.Numerator, c.Denominator));
        band->SetSong(&song); // the band layout made again
        const std::vector<std::uint8_t> before = bandBytes();
        const int records = song.Undo->UndoCount();
        ed.EditChordAt(0);
        ASSERT_TRUE(ed.IsTextEditing()) << c.Numerator;
        for (int i = 0; i < 2; ++i) {
            ed.EditBox()->setText(i == 0 ? "C" : "G7");
            QTest::keyClick(ed.EditBox(), Qt::Key_Return);
            EXPECT_EQ(ed.EditTick(), c.Steps[i] * e) << c.Numerator << " " << i;
        }
        EXPECT_EQ(song.BandSong->Bars[0]->Slot(1).Name, "C");
        ASSERT_EQ(song.Undo->UndoCount(), records + 2) << c.Numerator;
        orv->Action("UndoMenu")->trigger();
        orv->Action("UndoMenu")->trigger();
        EXPECT_TRUE(bandBytes() == before) << c.Numerator;
    }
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

// Generate with the style's meter: a song whose meter changes after bar 1
// and a band song without its end are refused with their messages, and the
// song stays as it was.
TEST_F(MainWindowBand, GenerateRefusesAChangingMeterAndABrokenStructure)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    StyleObject = std::make_unique<TStyleObject>("Pop", 4, 1);
    ASSERT_EQ(StyleObject->BeatsPerBar, 4);
    ASSERT_EQ(StyleObject->BeatUnit, 4);
    song.BandSong->Bars[0]->Slot(1).Name = "C";
    struct Case {
        const char* What;
        int Text;
    };
    for (const Case c : {Case{"meter", TBandForm::TextMeterNotConstant},
                         Case{"no end", banderror::MessageBase + banderror::NoFine}}) {
        const std::string what = c.What;
        std::unique_ptr<TTaktArtListe> meter = TTaktArtListe::CreateCopy(*song.TaktArtList);
        if (what == "meter") {
            song.TaktArtList->SetMeter(song.TaktArtList->BarToTick(3), MakeMeterStyle(3, 4));
        } else {
            for (const auto& bar : song.BandSong->Bars)
                bar->EndMarks = static_cast<std::uint8_t>(bar->EndMarks & ~1u);
        }
        const std::vector<std::uint8_t> before = edittest::SongBytes(song);
        const int records = song.Undo->UndoCount();
        bandAsked.clear();
        QTest::mouseClick(band->GenerierenButton, Qt::LeftButton);
        ASSERT_EQ(bandAsked.size(), 1u) << c.What;
        EXPECT_EQ(bandAsked[0].Caption, 12150) << c.What;
        EXPECT_EQ(bandAsked[0].Text, c.Text) << c.What;
        EXPECT_EQ(song.Undo->UndoCount(), records) << c.What;
        EXPECT_TRUE(edittest::SongBytes(song) == before) << c.What;
        song.TaktArtList = std::move(meter);
    }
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
        if (c.whole) {
            EXPECT_EQ(n, c.count) << c.text;
        }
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

// A left click on the chord line above a bar's staff selects nothing and
// opens the chord box at the beat under the point; a click on the staff
// selects the bar.
TEST_F(MainWindowBand, ALeftClickOnTheChordLineOpensTheChordBox)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TBandEditor& ed = band->Editor();
    const std::int32_t bar2 = song.TaktArtList->BarToTick(2);
    const std::int32_t bar3 = song.TaktArtList->BarToTick(3);
    const plat::TRect r = ed.BarRect(1);
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(ed.FirstSelectedBar(), 1);
    EXPECT_FALSE(ed.IsTextEditing());
    // The chord line at the bar's right end: a beat of that bar.
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, QPoint(r.Right - 3, r.Top + 2));
    EXPECT_EQ(ed.SelectedCount(), 0);
    ASSERT_TRUE(ed.IsTextEditing());
    const std::int32_t q = TickerRes.Quarter;
    EXPECT_GE(ed.EditTick(), bar2 + q);
    EXPECT_LT(ed.EditTick(), bar3);
    EXPECT_EQ((ed.EditTick() - bar2) % q, 0);
    // Typed and committed there, the chord goes into that bar's slot.
    const int slot = (ed.EditTick() - bar2) / q + 1;
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    ed.EditBox()->setText("a7");
    QTest::keyClick(ed.EditBox(), Qt::Key_Return);
    EXPECT_EQ(song.BandSong->Bars[1]->Slot(slot).Name, "A7");
    orv->Action("UndoMenu")->trigger();
    EXPECT_TRUE(edittest::SongBytes(song) == before);
    // Next to the systems nothing is hit: the box goes.
    ed.EditChordAt(0);
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_FALSE(ed.IsTextEditing());
}

// The band tool's place is kept in the song's view settings when the pane
// closes, and the pane opens the tool there again.
TEST_F(MainWindowBand, TheBandToolReopensWhereItStood)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TBandEditor& ed = band->Editor();
    const plat::TRect r = ed.BarRect(0);
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseClick(&ed, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseClick(&ed, Qt::RightButton, Qt::NoModifier, centre);
    ASSERT_NE(band->BandTool(), nullptr);
    band->BandTool()->move(312, 208);
    auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
    auto* seq = dynamic_cast<TSequenzerForm*>(tape->findChild<QWidget*>("SequenzerEditor"));
    // Another lower pane closes the band pane and its tool.
    QTest::mouseClick(seq->ShowCtrlBttn, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bandOf(*tape), nullptr);
    // The pane is gone with its tool (band itself is freed now).
    int tools = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        tools += dynamic_cast<TBandToolDlg*>(w) != nullptr ? 1 : 0;
    EXPECT_EQ(tools, 0);
    EXPECT_TRUE(TSongViewRecord::BandToolOpen(song));
    QTest::mouseClick(seq->ShowBandBttn, Qt::LeftButton);
    band = bandOf(*tape);
    ASSERT_NE(band, nullptr);
    ASSERT_NE(band->BandTool(), nullptr);
    EXPECT_TRUE(band->BandTool()->isVisible());
    EXPECT_EQ(band->BandTool()->pos(), QPoint(312, 208));
    // Closed by its close box, it stays closed the next time.
    band->BandTool()->OnCloseToolDlg(nullptr);
    QTest::mouseClick(seq->ShowCtrlBttn, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TSongViewRecord::BandToolOpen(song));
    QTest::mouseClick(seq->ShowBandBttn, Qt::LeftButton);
    EXPECT_EQ(bandOf(*tape)->BandTool(), nullptr);
}

// The loop button and the loop count copy the song's loop range into the
// tape view's selection, with the count only while the button is down.
TEST_F(MainWindowBand, TheLoopButtonPutsTheLoopRangeIntoTheSelection)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    song.PlayParams.LoopStart = song.TaktArtList->BarToTick(2);
    song.PlayParams.LoopEnd = song.TaktArtList->BarToTick(4) - 1;
    auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
    TTapeControl& control = tape->Control();
    QTest::mouseClick(band->DoABAButton, Qt::LeftButton);
    ASSERT_TRUE(band->DoLoopButton->isEnabled());
    band->LoopSpin2->setValue(3);
    std::int32_t from = 0, to = 0;
    control.GetSelectedRange(from, to);
    EXPECT_EQ(from, song.PlayParams.LoopStart);
    EXPECT_EQ(to, song.PlayParams.LoopEnd);
    EXPECT_EQ(control.LoopMode(), 0);
    QTest::mouseClick(band->DoLoopButton, Qt::LeftButton);
    ASSERT_TRUE(band->DoLoopButton->isChecked());
    EXPECT_EQ(control.LoopMode(), 2);
    QTest::mouseClick(band->DoLoopButton, Qt::LeftButton);
    EXPECT_EQ(control.LoopMode(), 0);
}

// The page lies on the paper bitmap of the settings (white with the paper
// switched off); page 1 carries the layout's title, the foot line the page
// number when the layout asks for it.
TEST_F(MainWindowBand, ThePageShowsItsPaperTitleAndPageNumber)
{
    const QColor paper(0xC0, 0xE0, 0xF0);
    QImage tile(48, 48, QImage::Format_RGB32);
    tile.fill(paper);
    const std::string file = home.file("paper.bmp");
    ASSERT_TRUE(tile.save(QString::fromStdString(file), "BMP"));
    MainSettings->SetBoolean(TBandEditor::PaperSetting, true);
    MainSettings->SetString(TBandEditor::PaperFileSetting, file);
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    // Inside the page, left of the first system.
    auto pageColour = [](TBandForm* b) {
        const QImage image = b->Editor().grab().toImage();
        const plat::TRect r = b->Editor().BarRect(0);
        return QColor(image.pixel(r.Left / 2, r.Bottom + 2));
    };
    EXPECT_EQ(pageColour(band), paper);
    // The switch is read when the editor is made: the pane made again.
    MainSettings->SetBoolean(TBandEditor::PaperSetting, false);
    auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
    auto* seq = dynamic_cast<TSequenzerForm*>(tape->findChild<QWidget*>("SequenzerEditor"));
    QTest::mouseClick(seq->ShowCtrlBttn, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(bandOf(*tape), nullptr);
    QTest::mouseClick(seq->ShowBandBttn, Qt::LeftButton);
    band = bandOf(*tape);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(pageColour(band), QColor(Qt::white));

    TTapeSong& song = *orv->ShownSong();
    TBandEditor& ed = band->Editor();
    TPrintSectionData& section = *song.BandLayout->PrintSection;
    section.Ti1 = section.Ti2 = section.Ti3 = section.TeL1 = section.TeR1 = section.Fooder = "";
    section.PageNumOn = false;
    // Dark pixels in the control's rows [top, bottom) right of x.
    auto ink = [&](int top, int bottom, int x) {
        ed.ScrollTo(ed.ScrollPosition()); // drawn again
        ed.repaint();
        const QImage image = ed.grab().toImage();
        int n = 0;
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
            for (int i = x; i < image.width(); ++i)
                n += qGray(image.pixel(i, y)) < 128 ? 1 : 0;
        return n;
    };
    const int titleBottom = ed.BarRect(0).Top;
    const int untitled = ink(0, titleBottom, 0);
    section.Ti1 = "Band Title";
    EXPECT_GT(ink(0, titleBottom, 0), untitled + 20);
    // The foot line at the page's bottom: "Page 1" at the right.
    const double scale = ed.Scale();
    ed.ScrollTo(ed.PageHeightUnits() + TBandEditor::PageMargin - static_cast<int>((ed.height() - 10) / scale));
    const auto y = [&](int units) {
        return static_cast<int>((units + TBandEditor::PageMargin - ed.ScrollPosition()) * scale);
    };
    const int foot = ed.PageHeightUnits() - song.BandLayout->BM - 30;
    const int rowsTop = y(foot - 2 * section.K.High), rowsBottom = y(foot) + 3;
    const int right = ed.width() / 2;
    const int without = ink(rowsTop, rowsBottom, right);
    section.PageNumOn = true;
    EXPECT_GT(ink(rowsTop, rowsBottom, right), without + 10);
}

// A title block on the first page pushes the systems down: nothing of the
// texts is drawn inside the first system, and without texts the systems
// start at the band layout's own header.
TEST_F(MainWindowBand, TheTitleStandsAboveTheFirstSystem)
{
    MainSettings->SetBoolean(TBandEditor::PaperSetting, false);
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TBandEditor& ed = band->Editor();
    TPrintSectionData& section = *orv->ShownSong()->BandLayout->PrintSection;
    section.Fooder.clear();
    section.PageNumOn = false;
    const int untitledTop = ed.BarRect(0).Top;
    // The transposition buttons lay the sheet out again.
    const auto relayout = [&] {
        QTest::mouseClick(band->UpTransposeBttn, Qt::LeftButton);
        QTest::mouseClick(band->DownTransposeBttn, Qt::LeftButton);
    };
    const auto sheet = [&] {
        ed.ScrollTo(ed.ScrollPosition()); // drawn again
        ed.repaint();
        return ed.grab().toImage();
    };
    const auto rows = [](const QImage& image, int top, int bottom) {
        return image.copy(0, top, image.width(), bottom - top);
    };
    struct Case {
        const char* Title;
        const char* Subtitle;
        const char* Header;
    };
    for (const Case c : {Case{"Band Title", "", ""}, Case{"Band Title", "Second", "Left header"}}) {
        section.Ti1 = c.Title;
        section.Ti2 = section.Ti3 = c.Subtitle;
        section.TeL1 = c.Header;
        relayout();
        const int top = ed.BarRect(0).Top;
        EXPECT_GT(top, untitledTop) << c.Subtitle;
        const QImage titled = sheet();
        // The same sheet without its texts: the texts stood above the first
        // system, the systems' rows are unchanged.
        section.Ti1 = section.Ti2 = section.Ti3 = section.TeL1 = "";
        const QImage plain = sheet();
        EXPECT_NE(rows(plain, 0, top), rows(titled, 0, top)) << c.Subtitle;
        EXPECT_EQ(rows(plain, top, plain.height()), rows(titled, top, titled.height())) << c.Subtitle;
    }
    relayout();
    EXPECT_EQ(ed.BarRect(0).Top, untitledTop);
}

} // namespace test_main_window_band
} // namespace
