// The new-song wizard through its buttons and controls: the instrument
// count and its notation-size presets, the track page's grouping flags and
// buttons, meter, grouping and alla breve, page lengths in millimetres,
// templates loaded from files, and New from the main window.
#include "tests/shell/main_window_fixture.h"

#include <functional>
#include <iostream>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_prt.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_TaktArt.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/zor_Harmonica.h"
#include "model/u_TrackHeader.h"
#include "shell/D_SongWizzard.h"
#include "editing/u_SongControl.h"
#include "editing/u_SongPanes.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_NotenMap.h"
#include "song/u_LayoutTemplate.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_song_wizard {

namespace {

// The fixture owns the template and the dialog works on it, so tests can operate a control and
// then look at what arrived in layout. Both pointers start empty; open fills them.
struct SongWizardTest : ::testing::Test {
    TempFolder tmp;
    std::unique_ptr<TLayout> layout;
    std::unique_ptr<TSongWizardDlg> dlg;

    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>(tmp.file("s.cfd"), 998);
        ProgramFolder = TESSIL_SHARE_DIR_FOR_TESTS "/";
        ReloadLanguage();
        // Files that tests place in the user's data folder, such as MidiMap.ini, end up in the
        // temporary folder and go away with it.
        UserDataFolder = tmp.dir();
        SetBeepHook([] {});
    }
    void TearDown() override
    {
        // The dialog goes first because it works on the template, and both go while the language
        // table and the settings still exist.
        dlg.reset();
        layout.reset();
        // The beep hook is global and outlives the test, so the silent one from SetUp is replaced
        // by the application's beep again.
        SetBeepHook([] { QApplication::beep(); });
        LanguageTable.reset();
        MainSettings.reset();
    }
    // A wizard on a fresh template, shown (not modal).
    TSongWizardDlg& open(const std::function<void(TLayout&)>& prepare = {}, const TInstrLib* library = nullptr)
    {
        dlg = std::make_unique<TSongWizardDlg>();
        dlg->SetLibrary(library);
        // The layout pointer is still empty on a first call; SetLayout fills it, which is why it
        // can be dereferenced right afterwards. Tests that open a second wizard reset dlg and
        // layout themselves to start from a new template.
        dlg->SetLayout(layout, "Noname.lot");
        if (prepare) {
            prepare(*layout);
            // prepare writes to the template directly, without the dialog noticing. Loading the
            // values again brings the controls into line; otherwise they would show the old values
            // and could store them back.
            dlg->LoadTemplateValues();
        }
        dlg->show();
        // Lets the pending show, layout and paint events run, so the widgets have their final
        // geometry before a test clicks on them.
        QApplication::processEvents();
        return *dlg;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void instruments(TSongWizardDlg& d, int n)
    {
        // A fresh wizard has one instrument, so n instruments take n - 1 clicks. The helper
        // expects that starting state and does not look at the current count.
        for (int i = 1; i < n; ++i)
            click(d.AddInstrumentBtn);
    }
};

TEST_F(SongWizardTest, InstrumentCountPresetsTheNotationSize)
{
    struct Case { int count, scale, expected; };
    // Four or five instruments limit the size to 120: 104 stays, 130 and 121 come down. With 14
    // instruments even 50 becomes 80, so there the size is set and not merely limited. One or two
    // instruments leave 130 as it is.
    const Case cases[] = {{1, 130, 130}, {2, 130, 130}, {4, 104, 104}, {4, 130, 120}, {5, 121, 120},
                          {6, 104, 100}, {8, 150, 100}, {10, 104, 80}, {14, 50, 80}, {16, 104, 70}, {48, 104, 70}};
    for (const Case& c : cases) {
        TSongWizardDlg& d = open([&c](TLayout& t) { t.Scale = c.scale; });
        instruments(d, c.count);
        EXPECT_EQ(d.InstrumentCount(), c.count);
        // Leaving the first page is what applies the preset and creates the tracks, so the
        // template is examined after this click.
        click(d.NextBtn);
        EXPECT_EQ(d.CurrentPage(), 1);
        EXPECT_EQ(layout->Scale, c.expected) << c.count << " " << c.scale;
        EXPECT_EQ(d.SizeScroller->value(), c.expected) << c.count << " " << c.scale;
        EXPECT_EQ(layout->Tracks.Count(), c.count);
        EXPECT_EQ(d.TrackListBox->count(), c.count);
        dlg.reset();
        layout.reset();
    }
}

TEST_F(SongWizardTest, InstrumentButtonsKeepTheCountWithinOneTo48)
{
    TSongWizardDlg& d = open();
    EXPECT_FALSE(d.DelInstrBtn->isEnabled());
    // Asks for 49 clicks. The first 47 reach 48 instruments and disable the button; a disabled
    // button ignores the remaining two, so the count stays at the limit.
    instruments(d, 50);
    EXPECT_EQ(d.InstrumentCount(), 48);
    EXPECT_FALSE(d.AddInstrumentBtn->isEnabled());
    EXPECT_TRUE(d.DelInstrBtn->isEnabled());
    click(d.SingelInstrumentBtn);
    EXPECT_EQ(d.InstrumentCount(), 1);
    EXPECT_FALSE(d.DelInstrBtn->isEnabled());
    EXPECT_TRUE(d.AddInstrumentBtn->isEnabled());
    // The pages are painted in the form colour; the preview shows one
    // staff more with a second instrument.
    const QImage page = d.Pages[0]->grab().toImage();
    EXPECT_EQ(page.pixelColor(page.width() - 3, page.height() - 3), QColor(0xE0, 0xDE, 0xD8));
    const QImage one = d.PagePreview->grab().toImage();
    click(d.AddInstrumentBtn);
    // Gives the preview the chance to process its update before it is grabbed again for the
    // comparison.
    QApplication::processEvents();
    EXPECT_NE(d.PagePreview->grab().toImage(), one);
}

TEST_F(SongWizardTest, TrackPageButtonsWithOneAnd48Tracks)
{
    {
        TSongWizardDlg& d = open();
        click(d.NextBtn);
        EXPECT_FALSE(d.Page2DelBtn->isEnabled());
        EXPECT_FALSE(d.Page2UpBtn->isEnabled());
        EXPECT_FALSE(d.Page2DownBtn->isEnabled());
        EXPECT_TRUE(d.Page2InsBtn->isEnabled());
        click(d.Page2InsBtn); // a second track behind the first, named "New"
        ASSERT_EQ(layout->Tracks.Count(), 2);
        EXPECT_EQ(layout->Tracks[1]->Name, "New");
        // The last track has no following track to be grouped with, so its flag stays off.
        EXPECT_FALSE(layout->Tracks[1]->GroupWithNext);
        EXPECT_TRUE(d.Page2DelBtn->isEnabled());
        // The inserted track is the selected one, so Up moves "New" from place 1 to 0 and the
        // selection goes with it. The delete that follows therefore removes "New" and leaves
        // "Instrument 0".
        click(d.Page2UpBtn);
        EXPECT_EQ(layout->Tracks[0]->Name, "New");
        EXPECT_EQ(d.TrackListBox->currentRow(), 0);
        click(d.Page2DelBtn);
        ASSERT_EQ(layout->Tracks.Count(), 1);
        EXPECT_EQ(layout->Tracks[0]->Name, "Instrument 0");
        dlg.reset();
        layout.reset();
    }
    TSongWizardDlg& d = open();
    instruments(d, 48);
    click(d.NextBtn);
    EXPECT_EQ(layout->Tracks.Count(), 48);
    EXPECT_FALSE(d.Page2InsBtn->isEnabled());
    EXPECT_TRUE(d.Page2DelBtn->isEnabled());
    // With 48 tracks the insert button is disabled, and a click on it must not get past the limit.
    click(d.Page2InsBtn);
    EXPECT_EQ(layout->Tracks.Count(), 48);
}

TEST_F(SongWizardTest, StaffKindsAndTheMapChoice)
{
    TSongWizardDlg& d = open();
    click(d.NextBtn);
    TLayoutTrackObject& t = *layout->Tracks[0];
    // Set directly in the template, so that there is an earlier choice that a cancelled dialog
    // could lose.
    t.MapIndex = 3;
    // A note-map staff whose map choice is cancelled keeps its kind and
    // the map it had.
    std::string caption;
    // The handler is registered before the click, because the click opens the map choice modally
    // and does not return until that dialog is closed.
    modal_steps::WhenModal<TNotenMapWahlDlg>([&caption](TNotenMapWahlDlg& m) {
        caption = m.Caption();
        QTest::mouseClick(m.CancelBtn, Qt::LeftButton);
    });
    // KeyTypeToButton numbers the buttons from 1 while the array starts at 0, hence the - 1 here
    // and at the other staff kinds.
    click(d.KeyToolBttn[KeyTypeToButton(8) - 1]);
    // The map choice is captioned from the language table.
    EXPECT_EQ(caption, "Noten-Map wählen");
    // Cancelling affects the map choice alone: the staff kind has already become 8 and stays so.
    EXPECT_EQ(t.StaffKind, 8);
    EXPECT_EQ(t.MapIndex, 3);
    // Any other kind clears the map.
    click(d.KeyToolBttn[KeyTypeToButton(0) - 1]);
    EXPECT_EQ(t.StaffKind, 0);
    EXPECT_EQ(t.MapIndex, 0);
}

TEST_F(SongWizardTest, ADrumMapStaffChoosesAmongTheDrumMaps)
{
    LoadMidiMapFile(UserDataFolder + "MidiMap.ini");
    TNotenMapList& maps = *ProgramNoteMaps();
    // The note map list is global. Emptying it first makes the places in it depend on the four
    // maps added below and nothing else.
    maps.ClearAndFree();
    // Drum maps and other maps alternate, so a place in the whole list differs from the row in the
    // dialog: "Schlagzeug" is 1 in the list and row 0, "Percussion" is 3 and row 1.
    for (auto [name, drum, lines] : {std::tuple{"Flöte", false, 5}, std::tuple{"Schlagzeug", true, 1},
                                     std::tuple{"Gitarre", false, 6}, std::tuple{"Percussion", true, 3}}) {
        auto m = std::make_unique<TNotenMap>();
        m->MapName = name;
        m->DrumSound = drum;
        m->nLines = lines;
        maps.Add(std::move(m));
    }
    TSongWizardDlg& d = open();
    click(d.NextBtn);
    TLayoutTrackObject& t = *layout->Tracks[0];
    // Place 3 is "Percussion", so the dialog has to translate it and preselect row 1. On the way
    // back, picking row 0 has to become place 1.
    t.MapIndex = 3;
    std::vector<std::string> listed;
    // Starts at -1 so that a handler that never ran cannot look like a selected row.
    int preselected = -1;
    modal_steps::WhenModal<TNotenMapWahlDlg>([&](TNotenMapWahlDlg& m) {
        for (int i = 0; i < m.ListBox->count(); ++i)
            listed.push_back(m.ListBox->item(i)->text().toStdString());
        preselected = m.ListBox->currentRow();
        m.ListBox->setCurrentRow(0);
        QTest::mouseClick(m.OkBtn, Qt::LeftButton);
    });
    click(d.KeyToolBttn[KeyTypeToButton(8) - 1]);
    EXPECT_EQ(listed, (std::vector<std::string>{"Schlagzeug", "Percussion"}));
    EXPECT_EQ(preselected, 1);
    // The track keeps the map's place in the whole list.
    EXPECT_EQ(t.MapIndex, 1);
    EXPECT_EQ(t.Value5, 1);
    // Releases the global list, so the four maps made here do not turn up in later tests.
    FreeProgramNoteMaps();
}

TEST_F(SongWizardTest, AMapStaffChoosesAnAccordionLayout)
{
    THarmonicaLibrary lib;
    for (const char* name : {"Club", "Steirische"})
        lib.Add(std::make_unique<THarmonicaLayout>(name));
    lib.SaveToFile(HarmonicaMapPath());
    // The library was written to its file just before. Dropping the object in memory forces the
    // wizard to read that file when it needs the layouts.
    HarmonicaLibrary.reset();
    TSongWizardDlg& d = open();
    click(d.NextBtn);
    TLayoutTrackObject& t = *layout->Tracks[0];
    std::string caption;
    int listed = 0;
    modal_steps::WhenModal<TNotenMapWahlDlg>([&](TNotenMapWahlDlg& m) {
        caption = m.Caption();
        listed = m.ListBox->count();
        m.ListBox->setCurrentRow(1);
        QTest::mouseClick(m.OkBtn, Qt::LeftButton);
    });
    // Staff kind 12 uses the same dialog class as the note maps but fills it with accordion
    // layouts and gives it a caption of its own.
    click(d.KeyToolBttn[KeyTypeToButton(12) - 1]);
    EXPECT_EQ(caption, GetLangTextE(8132));
    EXPECT_EQ(listed, 2); // loaded from the file on first use
    EXPECT_EQ(t.StaffKind, 12);
    EXPECT_EQ(t.MapIndex, 1);
    EXPECT_EQ(t.Value5, 5);
    // The chosen row is kept in the settings as well as in the track. The default of 0 differs
    // from the expected 1, so the value must have been stored.
    EXPECT_EQ(MainSettingInt(1316, 0), 1);
    // The library is global too; without this the two layouts would stay loaded for the tests that
    // follow.
    HarmonicaLibrary.reset();
}

TEST_F(SongWizardTest, GroupingFlagsOnEnteringTheTrackPage)
{
    for (const bool setting : {true, false}) {
        // Setting 1635 supplies the default for the grouping flag. Of three tracks the first two
        // take it over, and the last stays ungrouped with either value.
        MainSettings->SetBoolean(1635, setting);
        TSongWizardDlg& d = open();
        instruments(d, 3);
        click(d.NextBtn);
        ASSERT_EQ(layout->Tracks.Count(), 3);
        EXPECT_EQ(layout->Tracks[0]->GroupWithNext, setting);
        EXPECT_EQ(layout->Tracks[1]->GroupWithNext, setting);
        EXPECT_FALSE(layout->Tracks[2]->GroupWithNext);
        EXPECT_TRUE(d.CheckGruppierung->isEnabled());
        EXPECT_EQ(d.CheckGruppierung->Checked, setting);
        d.TrackListBox->setCurrentRow(2);
        // Runs the list's handler explicitly after the row was set in code, so the controls show
        // the track of the new row.
        d.TrackListBoxClick();
        EXPECT_FALSE(d.CheckGruppierung->isEnabled());
        EXPECT_FALSE(d.CheckGruppierung->Checked);
        // Back to the first page and forward again: the defaults win over
        // what was changed on the track page.
        d.TrackListBox->setCurrentRow(0);
        d.TrackListBoxClick();
        click(d.CheckGruppierung);
        // The checkbox writes to the track at once, without leaving the page. This also proves
        // there is a changed value that going back and forward can overwrite.
        EXPECT_EQ(layout->Tracks[0]->GroupWithNext, !setting);
        click(d.BackBtn);
        EXPECT_EQ(d.CurrentPage(), 0);
        EXPECT_FALSE(d.BackBtn->isVisible());
        click(d.NextBtn);
        EXPECT_EQ(layout->Tracks[0]->GroupWithNext, setting);
        dlg.reset();
        layout.reset();
    }
}

TEST_F(SongWizardTest, MeterGroupingAndAllaBreve)
{
    TSongWizardDlg& d = open();
    click(d.NextBtn);
    click(d.NextBtn);
    EXPECT_EQ(d.CurrentPage(), 2);
    EXPECT_EQ(d.NextBtn->Caption(), GetLangTextE(7110));
    // 5/4 offers "3-2" and "2-3" and selects "3-2".
    d.TaktartComboBox->ItemClick(7);
    ASSERT_EQ(d.TaktaufteilungsBox->count(), 2);
    EXPECT_EQ(d.TaktaufteilungsBox->item(0)->text().toStdString(), "3-2");
    EXPECT_EQ(d.TaktaufteilungsBox->item(1)->text().toStdString(), "2-3");
    EXPECT_TRUE(d.TaktaufteilungsBox->isEnabled());
    EXPECT_EQ(d.TaktaufteilungsBox->currentRow(), 0);
    d.TaktaufteilungsBox->setCurrentRow(1);
    // Copies the controls into the template without pressing Finish. Row 1, "2-3", is stored as
    // grouping 1.
    d.StoreTemplateValues();
    EXPECT_EQ(layout->BeatGrouping, 1);
    EXPECT_EQ(layout->MeterNumerator, 5);
    // 4/4: no grouping list, variant 0.
    d.TaktartComboBox->ItemClick(6);
    EXPECT_FALSE(d.TaktaufteilungsBox->isEnabled());
    d.StoreTemplateValues();
    // The grouping was 1 from the 5/4 before, so 0 shows that the change of meter cleared it.
    EXPECT_EQ(layout->BeatGrouping, 0);
    // Alla breve only for 2/2 and 4/4.
    for (int meter = 0; meter < 25; ++meter) {
        d.TaktartComboBox->ItemClick(meter);
        EXPECT_EQ(d.AllaBreveCheck->isEnabled(), meter == 0 || meter == 6) << meter;
    }
    d.TaktartComboBox->ItemClick(6);
    click(d.AllaBreveCheck);
    EXPECT_TRUE(d.AllaBreveCheck->Checked);
    // Ticking the box reaches the template immediately; StoreTemplateValues has not been called
    // since.
    EXPECT_EQ(layout->AllaBreve, 1);
    d.TaktartComboBox->ItemClick(5); // 3/4 clears it
    EXPECT_FALSE(d.AllaBreveCheck->Checked);
    EXPECT_EQ(layout->AllaBreve, 0);
    // Storing once more after the change to 3/4 must not bring alla breve back from an outdated
    // control.
    d.StoreTemplateValues();
    EXPECT_EQ(layout->MeterNumerator, 3);
    EXPECT_EQ(layout->MeterDenominator, 4);
    EXPECT_EQ(layout->AllaBreve, 0);
}

TEST_F(SongWizardTest, LengthsInMillimetresAndEmptyEntries)
{
    // An empty text and a zero both give the fallback in the second argument. Comma and point both
    // count as decimal separators, the result is rounded (12,6 to 13, 12.4 to 12), and letters are
    // dropped, so "x7y" is 7.
    EXPECT_EQ(ParseMmText("", "100"), 100);
    EXPECT_EQ(ParseMmText("0", "100"), 100);
    EXPECT_EQ(ParseMmText("12,6", "100"), 13);
    EXPECT_EQ(ParseMmText("12.4", "100"), 12);
    EXPECT_EQ(ParseMmText("x7y", "100"), 7);
    TSongWizardDlg& d = open();
    click(d.NextBtn);
    click(d.NextBtn);
    EXPECT_EQ(d.MarginTopEdit->text().toStdString(), UnitsToMmText(236));
    d.MarginTopEdit->clear();
    d.MarginLeftEdit->setFocus();
    d.MarginLeftEdit->selectAll();
    // The top margin is now empty and the left one is "0", the two entries that fall back to 100
    // mm when the values are stored.
    QTest::keyClicks(d.MarginLeftEdit, QStringLiteral("0"));
    d.MarginRightEdit->setFocus();
    d.MarginRightEdit->selectAll();
    QTest::keyClicks(d.MarginRightEdit, QStringLiteral("1a5"));   // the letter goes
    EXPECT_EQ(d.MarginRightEdit->text().toStdString(), "15");
    // A letter typed into an empty edit goes too, leaving it empty; a
    // comma becomes the decimal separator.
    int beeps = 0;
    // The hook refers to a local counter, so it has to be replaced before the test ends; the
    // silent hook is put back as soon as the typing is checked.
    SetBeepHook([&beeps] { ++beeps; });
    d.MarginBottomEdit->setFocus();
    d.MarginBottomEdit->selectAll();
    QTest::keyClicks(d.MarginBottomEdit, QStringLiteral("a"));
    EXPECT_EQ(d.MarginBottomEdit->text().toStdString(), "");
    EXPECT_EQ(beeps, 1);
    QTest::keyClicks(d.MarginBottomEdit, QStringLiteral("2,5"));
    // The separator is asked for instead of written out, so the check holds whichever one is in
    // force.
    EXPECT_EQ(d.MarginBottomEdit->text().toStdString(), std::string("2") + DecimalSeparator() + "5");
    SetBeepHook([] {});
    d.MarginBottomEdit->setText(QString::fromStdString(UnitsToMmText(236)));
    click(d.NextBtn); // Finish stores (not modal here: nothing closes)
    // This is the fallback of 100 mm: 2362 units, about 23.62 per millimetre. By the same measure
    // the 236 units used for the other margins are about 10 mm.
    EXPECT_EQ(layout->TopMargin, 2362);
    EXPECT_EQ(layout->LeftMargin, 2362);
    EXPECT_EQ(layout->RightMargin, MmToUnits(15));
    // The entry went through its text form, so the expected value takes the same way from units to
    // text and back, including the rounding to whole millimetres.
    EXPECT_EQ(layout->BottomMargin, MmToUnits(ParseMmText(UnitsToMmText(236), "100")));
}

TEST_F(SongWizardTest, TemplateFiles)
{
    std::filesystem::create_directories(tmp.file("Vorlagen"));
    writeText(tmp.file("Vorlagen/Band.lot"), "not read");
    // The content is no real song. The wizard merely passes the chosen name on, so the existence
    // of the file is enough here.
    writeText(tmp.file("Vorlagen/Lied.tsnv"), "x");
    {
        TSongWizardDlg& d = open([](TLayout& t) {
            t.Title = "Mein Lied";
            t.Tempo = 90;
            t.MeterNumerator = 3;
            t.TrackCount = 5;
        });
        d.AskTemplateFile = [this](const std::string&) { return tmp.file("Vorlagen/Band.lot"); };
        click(d.LoadLayoutBtn);
        // The title entered before survives the loading, while tempo, meter and tracks return to
        // the defaults: 90 becomes 120, 3 becomes 4 and five instruments become one.
        EXPECT_EQ(layout->Title, "Mein Lied");
        EXPECT_EQ(layout->Tempo, 120);
        EXPECT_EQ(layout->MeterNumerator, 4);
        ASSERT_EQ(layout->Tracks.Count(), 1);
        EXPECT_EQ(layout->Tracks[0]->Name, "Instrument 0");
        EXPECT_EQ(layout->Tracks[0]->Instrument->InstrName, "acoustic Grand Piano");
        EXPECT_EQ(d.InstrumentCount(), 1);
        EXPECT_FALSE(d.DelInstrBtn->isEnabled());
        EXPECT_EQ(d.TempoScroller->value(), 120);
        // The folder of the chosen file is remembered with a slash at its end.
        EXPECT_EQ(MainSettings->GetString(1058, ""), tmp.file("Vorlagen") + "/");
        // A ".lot" file changes the template inside the wizard and is not reported as a chosen
        // song template.
        EXPECT_FALSE(d.TemplateFileChosen());
        dlg.reset();
        layout.reset();
    }
    TSongWizardDlg& d = open();
    // open has already shown the dialog without a modal loop. It is hidden so that ShowModal can
    // show it anew and wait for its result.
    d.hide();
    d.AskTemplateFile = [this](const std::string&) { return tmp.file("Vorlagen/Lied.tsnv"); };
    QTimer::singleShot(20, &d, [&d] { click(d.LoadLayoutBtn); });
    QTimer::singleShot(3000, &d, [&d] { d.done(-1); });
    EXPECT_EQ(d.ShowModal(), plat::mrOk);
    EXPECT_TRUE(d.TemplateFileChosen());
    EXPECT_EQ(d.TemplateFileName(), tmp.file("Vorlagen/Lied.tsnv"));
}

TEST_F(SongWizardTest, CancelEscapeAndBandSong)
{
    struct Case { std::function<void(TSongWizardDlg&)> act; int result; };
    // The Cancel button and Escape end with different results, mrAbort and mrCancel, so callers
    // have to treat both as giving up.
    const Case cases[] = {
        {[](TSongWizardDlg& d) { click(d.CancelBtn); }, plat::mrAbort},
        {[](TSongWizardDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, plat::mrCancel},
        {[](TSongWizardDlg& d) { d.BandSongClick(6, 8); }, plat::mrOk},
    };
    for (const Case& c : cases) {
        open().hide();
        TSongWizardDlg& d = *dlg;
        // The timer refers to the loop's case. That is valid because ShowModal returns, with the
        // action done, before the loop moves on.
        QTimer::singleShot(20, &d, [&d, &c] { c.act(d); });
        QTimer::singleShot(3000, &d, [&d] { d.done(-1); });
        EXPECT_EQ(d.ShowModal(), c.result);
        dlg.reset();
        layout.reset();
    }
}

// New from the main window makes the song the wizard set up.
using MainWindowNew = MainWindowTest;

TEST_F(MainWindowNew, NewMakesTheSongOfTheWizard)
{
    orv->OnNewSongDialog = [](QWidget& w) {
        auto& d = dynamic_cast<TSongWizardDlg&>(w);
        // The hook runs before the wizard waits for input, so the steps are queued for its event
        // loop. The reference d names the wizard itself and remains valid after the hook has
        // returned.
        QTimer::singleShot(0, &d, [&d] {
            QTest::mouseClick(d.AddInstrumentBtn, Qt::LeftButton);
            QTest::mouseClick(d.AddInstrumentBtn, Qt::LeftButton);
            QTest::mouseClick(d.NextBtn, Qt::LeftButton);
            d.TrackEdit->setFocus();
            d.TrackEdit->selectAll();
            QTest::keyClicks(d.TrackEdit, QStringLiteral("Floete"));
            QTest::mouseClick(d.NextBtn, Qt::LeftButton);
            d.TaktartComboBox->ItemClick(5); // 3/4
            d.TempoScroller->setValue(90);
            // The third press of this button is Finish: the first two led to the track page and to
            // the last page.
            QTest::mouseClick(d.NextBtn, Qt::LeftButton);
        });
        QTimer::singleShot(3000, &d, [&d] { d.done(-1); });
    };
    // The window may already hold songs, so the tests compare with the count before and not with a
    // fixed number.
    const int before = songCount();
    QTest::mouseClick(orv->Button("NewBttn"), Qt::LeftButton);
    ASSERT_EQ(songCount(), before + 1);
    TTapeSong* song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    // The wizard's instruments start at track 7 of the new song, so three of them occupy 7 to 9.
    // Track 10 keeps the name a new track header has, which shows that no fourth one was made.
    EXPECT_EQ(song->Track(7).Name, "Floete");
    EXPECT_EQ(song->Track(8).Name, "Instrument 2");
    EXPECT_EQ(song->Track(9).Name, "Instrument 3");
    EXPECT_EQ(song->Track(10).Name, TTrackHeader(10).Name);
    EXPECT_EQ(song->GetTempoAt(0), 90);
    EXPECT_EQ((*song->TaktArtList)[0]->FieldStyle, MakeMeterStyle(3, 4));
    // Cancel in the wizard makes nothing (the menu entry runs it too).
    orv->OnNewSongDialog = [](QWidget& w) {
        auto& d = dynamic_cast<TSongWizardDlg&>(w);
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); });
        QTimer::singleShot(3000, &d, [&d] { d.done(-1); });
    };
    orv->Action("neuerSong")->trigger();
    EXPECT_EQ(songCount(), before + 1);
}

// A band song chosen in the wizard makes the song in its meter and opens it
// in the band view, which becomes the view new windows start in.
TEST_F(MainWindowNew, ABandSongOpensInTheBandView)
{
    orv->OnNewSongDialog = [](QWidget&) {
        modal_steps::WhenModal<TSongWizardDlg>([](TSongWizardDlg& d) {
            // The menu entries are the band song meters. The text of the fifth is checked before
            // it is triggered, so a changed order shows up as such and not as a wrong meter later.
            const QList<QAction*> meters = d.BandSongMenu->actions();
            ASSERT_EQ(meters.size(), 6);
            EXPECT_EQ(meters[4]->text().toStdString(), "6/8 BandSong");
            meters[4]->trigger();
        });
    };
    const int before = songCount();
    QTest::mouseClick(orv->Button("NewBttn"), Qt::LeftButton);
    ASSERT_EQ(songCount(), before + 1);
    TTapeSong* song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ((*song->TaktArtList)[0]->FieldStyle, MakeMeterStyle(6, 8));
    // The default of 0 differs from 2, so this value must have been stored when the band song was
    // opened.
    EXPECT_EQ(MainSettings->GetInteger(1110, 0), 2);
    ASSERT_NE(orv->SongWindow(), nullptr);
    // The song window opens its lower pane on the band view.
    EXPECT_TRUE(TSongViewRecord::LowerPaneOpen(*song));
    EXPECT_EQ(TSongViewRecord::LowerPaneKind(*song), LowerPaneBand);
}

// A song template (".tsnv") chosen in the wizard ends it at once and is
// opened as a new song of its own.
TEST_F(MainWindowNew, ASongTemplateChosenInTheWizardIsOpened)
{
    const std::string path = songFile("Vorlage.tsnv", true);
    std::string asked;
    orv->OnNewSongDialog = [&](QWidget&) {
        modal_steps::WhenModal<TSongWizardDlg>([&](TSongWizardDlg& d) {
            // Takes the place of the file dialog. Recording the folder also proves that the wizard
            // asked, since an empty string would mean the callback was not used.
            d.AskTemplateFile = [&](const std::string& folder) {
                asked = folder;
                return path;
            };
            QTest::mouseClick(d.LoadLayoutBtn, Qt::LeftButton);
        });
    };
    const int before = songCount();
    orv->Action("neuerSong")->trigger();
    EXPECT_FALSE(asked.empty());
    ASSERT_EQ(songCount(), before + 1);
    TTapeSong* song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    // A part on track 2 named "Melodie" comes from the file; a song built from the wizard's own
    // template has its first instrument on track 7.
    EXPECT_EQ(song->Track(2).Name, "Melodie");
    EXPECT_EQ(song->Track(2).Parts.Count(), 1);
}

} // namespace

namespace {

// The font button changes the template's font and its label, nothing else:
// what was entered on the pages stays and is what Finish stores.
TEST_F(SongWizardTest, TheFontButtonKeepsTheEntries)
{
    TSongWizardDlg& d = open();
    instruments(d, 3);
    click(d.NextBtn);
    click(d.NextBtn);
    // These entries exist in the controls and have not been stored. If the font button reloaded
    // the controls from the template, they would be lost.
    d.TitelEdit->setText("Mein Titel");
    d.TempoScroller->setValue(77);
    d.MarginTopEdit->setText("20");
    d.WidthRadio[3]->SetChecked(true);
    d.TaktartComboBox->ItemClick(7);
    d.TaktaufteilungsBox->setCurrentRow(1);
    // Returning true means the font was accepted; the name and the bold flag come back through the
    // references.
    d.AskFont = [](std::string& n, bool& bold, bool&) {
        n = "Arial";
        bold = true;
        return true;
    };
    click(d.FontBttn);
    EXPECT_EQ(d.FontLabel->text().toStdString(), "Arial");
    EXPECT_TRUE(d.FontLabel->font().bold());
    EXPECT_EQ(layout->FontName, "Arial");
    EXPECT_TRUE(layout->FontBold);
    EXPECT_EQ(d.TitelEdit->text().toStdString(), "Mein Titel");
    EXPECT_EQ(d.TempoScroller->value(), 77);
    EXPECT_EQ(d.MarginTopEdit->text().toStdString(), "20");
    EXPECT_TRUE(d.WidthRadio[3]->Checked);
    // Filling the grouping list again would select the first row, as choosing 5/4 does, so row 1
    // shows that the list was left alone.
    EXPECT_EQ(d.TaktaufteilungsBox->currentRow(), 1);
    EXPECT_EQ(d.InstrumentCount(), 3);
    d.StoreTemplateValues();
    EXPECT_EQ(layout->BeatGrouping, 1);
    EXPECT_EQ(layout->TrackCount, 3);
}

// Volume, panpot and reverb store their value on every change: a click on
// the groove, the keys and the wheel move no handle and release nothing.
TEST_F(SongWizardTest, TheSlidersStoreEveryChange)
{
    TSongWizardDlg& d = open();
    click(d.NextBtn);
    // The sliders are on the second tab. It must be shown and laid out first, because the click
    // below is placed by the slider's width and the keys need the focus.
    d.TrackPageControl->setCurrentIndex(1);
    QApplication::processEvents();
    const int before = layout->Tracks[0]->Volume;
    // Clicks three pixels from the right end at half height, on the groove beside the handle, so
    // the value changes without any dragging.
    QTest::mouseClick(d.VolScroller, Qt::LeftButton, {}, QPoint(d.VolScroller->width() - 3, d.VolScroller->height() / 2));
    EXPECT_NE(d.VolScroller->value(), before);
    EXPECT_EQ(layout->Tracks[0]->Volume, d.VolScroller->value());
    d.PanpotScroller->setFocus();
    const int pan = d.PanpotScroller->value();
    QTest::keyClick(d.PanpotScroller, Qt::Key_Right);
    EXPECT_EQ(d.PanpotScroller->value(), pan + 1);
    EXPECT_EQ(layout->Tracks[0]->Pan, pan + 1);
    d.ReverbScroller->setFocus();
    QTest::keyClick(d.ReverbScroller, Qt::Key_End);
    EXPECT_EQ(layout->Tracks[0]->Reverb, d.ReverbScroller->maximum());
}

// A library with the output device "Synth": instrument family "Piano"
// (Grand) on every channel but the tenth, drum family "Kit" (Snare) on the
// tenth alone.
std::unique_ptr<TInstrLib> synthLibrary()
{
    auto lib = std::make_unique<TInstrLib>("lib.lbr", 3);
    auto d = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, false);
    d->AddFamily("Piano", 1, famkind::Instruments).Family->AddEntry("Grand");
    d->AddFamily("Kit", 1, famkind::Drums).Family->AddEntry("Snare");
    // Bit 0 stands for the first channel. 0x0200 is bit 9 alone, the tenth channel, and 0xFDFF is
    // the other fifteen, so the two families share no channel.
    d->OutDev_InstrChn = 0xFDFF;
    d->OutDev_DrumCh = 0x0200;
    // AddDevice is given a pointer of the base type, so ownership moves from d into dev; d is
    // empty from here on and must not be used again.
    std::unique_ptr<TDevice> dev = std::move(d);
    (void)lib->AddDevice(dev);
    return lib;
}

// With a library the channel picker offers the channels the track's device
// gives its family and the track's channel moves to the first of them; a
// picked channel is stored; the instrument button takes the family's kind
// (a drum kit shows no instrument).
TEST_F(SongWizardTest, TheLibraryGivesTheChannelsAndTheInstrumentButtonTheFamilyKind)
{
    const auto lib = synthLibrary();
    TSongWizardDlg& d = open(
        [](TLayout& t) {
            t.Tracks[0]->Instrument = std::make_unique<TInstrDef>("Synth", "Piano", "Grand");
            // Channels count from 0 here, so 9 is the tenth, which the Piano family does not have.
            // That forces the wizard to move the track, and it arrives at 10.
            t.Tracks[0]->Channel = 9;
        },
        lib.get());
    click(d.NextBtn);
    TLayoutTrackObject& track = *layout->Tracks[0];
    EXPECT_EQ(track.Channel, 10);
    EXPECT_EQ(d.ChannelPicker->GetChannel(), 10);
    EXPECT_FALSE(d.ChannelPicker->SpeedButton[9]->isEnabled());
    EXPECT_TRUE(d.ChannelPicker->SpeedButton[10]->isEnabled());
    EXPECT_TRUE(d.ChannelPicker->SpeedButton[0]->isEnabled());
    EXPECT_EQ(d.InstrumentLabel->text().toStdString(), "Grand");

    // The channel picker is operated with its own tab in front, so the click reaches a visible
    // button. The button's index is the stored channel.
    d.TrackPageControl->setCurrentIndex(0);
    QApplication::processEvents();
    click(d.ChannelPicker->SpeedButton[3]);
    EXPECT_EQ(track.Channel, 3);

    // The instrument dialog returns the drum kit.
    track.Instrument = std::make_unique<TInstrDef>("Synth", "Kit", "Snare");
    d.TrackPageControl->setCurrentIndex(1);
    QApplication::processEvents();
    std::string caption;
    modal_steps::WhenModal<TPrgChgWahlDlg>([&caption](TPrgChgWahlDlg& p) {
        caption = p.Caption();
        QTest::mouseClick(p.OkBtn, Qt::LeftButton);
    });
    click(d.BitBtn4);
    // The choice is captioned from the language table.
    EXPECT_EQ(caption, "Instumenten Wahl");
    // After OK the track takes over the kind of the new family. Channel 3 is not open to drums, so
    // the track moves to 9, the one channel of the kit, and the picker's enabled buttons change
    // round.
    EXPECT_EQ(track.FamilyType, famkind::Drums);
    EXPECT_EQ(d.InstrumentLabel->text().toStdString(), "");
    EXPECT_EQ(d.FamilyLabel->text().toStdString(), "Kit");
    EXPECT_EQ(track.Channel, 9);
    EXPECT_TRUE(d.ChannelPicker->SpeedButton[9]->isEnabled());
    EXPECT_FALSE(d.ChannelPicker->SpeedButton[3]->isEnabled());
}

// The track list and the transposition list follow the current row, moved
// with the keys as with the mouse.
TEST_F(SongWizardTest, TheListsFollowTheKeys)
{
    TSongWizardDlg& d = open();
    instruments(d, 3);
    click(d.NextBtn);
    ASSERT_EQ(d.TrackListBox->currentRow(), 0);
    d.TrackListBox->setFocus();
    QTest::keyClick(d.TrackListBox, Qt::Key_Down);
    EXPECT_EQ(d.TrackListBox->currentRow(), 1);
    EXPECT_EQ(d.TrackEdit->text().toStdString(), layout->Tracks[1]->Name);
    d.TrackPageControl->setCurrentIndex(1);
    QApplication::processEvents();
    // Row 24 stands for no transposition and the rows go up in steps of one, so one row down, 25,
    // is stored as 1. It goes to the second track, the one selected above, and the first stays at
    // 0.
    ASSERT_EQ(d.TransposeList->currentRow(), 24);
    d.TransposeList->setFocus();
    QTest::keyClick(d.TransposeList, Qt::Key_Down);
    EXPECT_EQ(layout->Tracks[1]->Transpose, 1);
    EXPECT_EQ(layout->Tracks[0]->Transpose, 0);
}

// The free paper size in landscape shows exchanged, once, and is stored as
// a landscape preset is: the wider side as the page width.
TEST_F(SongWizardTest, LandscapeShowsAndStoresTheFreeSizeExchanged)
{
    TSongWizardDlg& d = open();
    click(d.NextBtn);
    click(d.NextBtn);
    // Entry 0 is the free size. Its width and height must differ, or an exchange could not be
    // seen.
    d.PageComboBox->ItemClick(0);
    const std::string w = d.PageWidthEdit->text().toStdString(), h = d.PageHeightEdit->text().toStdString();
    ASSERT_NE(w, h);
    click(d.LandscapeRadioButton);
    EXPECT_EQ(d.PageWidthEdit->text().toStdString(), h);
    EXPECT_EQ(d.PageHeightEdit->text().toStdString(), w);
    d.StoreTemplateValues();
    const int freeWidth = layout->PageWidth, freeHeight = layout->PageHeight;
    EXPECT_GT(freeWidth, freeHeight);
    // Entry 2 is a preset of the same size as the free one. Landscape is still chosen, so the
    // preset must be stored turned in the same way.
    d.PageComboBox->ItemClick(2);
    d.StoreTemplateValues();
    // Millimetres with one decimal between: within a unit.
    EXPECT_NEAR(freeWidth, layout->PageWidth, 1);
    EXPECT_NEAR(freeHeight, layout->PageHeight, 1);
    // Back to portrait: the first size again.
    d.PageComboBox->ItemClick(0);
    click(d.PortraitRadioButton);
    // The texts are compared exactly: exchanging them twice must give the first ones again, with
    // nothing lost by converting to units and back.
    EXPECT_EQ(d.PageWidthEdit->text().toStdString(), w);
    EXPECT_EQ(d.PageHeightEdit->text().toStdString(), h);
    d.StoreTemplateValues();
    EXPECT_EQ(layout->PageWidth, freeHeight);
    EXPECT_EQ(layout->PageHeight, freeWidth);
}
} // namespace

} // namespace test_song_wizard
} // namespace
