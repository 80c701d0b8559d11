// The output device library from the main window: the library button and
// "MIDIOut..." open the device list; a new General MIDI device comes from
// the wizard, the editor opens on it with its pages and the name dialog,
// and OK gives the tracks their sounds again.

#include "tests/shell/main_window_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/D_LibWiz.h"
#include "midi_setup/D_MIDIOutChange.h"
#include "midi_setup/D_MidiOut.h"
#include "midi_setup/D_MetaEvent.h"
#include "model/u_MetaLib.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "Zor_Lib/Zor_Config.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_main_window_devices {

// The dialogs nest, so the test does too: each WhenModal step is set up before the click that
// opens its dialog, because that click returns only once the dialog is closed. The button press
// near the end starts the chain of device list, wizard, editor and name dialog, and the checks run
// after all of them have closed.
TEST_F(MainWindowTest, TheLibraryButtonAddsAndEditsADeviceAndOkResolvesTheTracks)
{
    orv->OpenFile(songFile("Lied.tsn"), false, false);
    TTapeSong& song = *orv->ShownSong();
    TTrackHeader& track = song.Track(2);
    // The track gets a sound on a device name the library does not hold, while Program keeps 73.
    // That number is what OK can still use to find a sound.
    track.Instrument = std::make_unique<TInstrDef>("Gone", "X", "Y");
    track.Program = 73;
    const int devicesBefore = orv->Library()->Devices->Count();
    std::vector<std::string> pages;
    bool editorOpened = false;
    // The lambdas capture locals by reference. This holds because they run inside the library
    // button's click further down, while the locals still exist.
    orv->OnMidiOutDialog = [&](QWidget&) {
        modal_steps::WhenModal<TMIDIOutChangeDlg>([&](TMIDIOutChangeDlg& list) {
            modal_steps::WhenModal<TDeviceWizDlg>([](TDeviceWizDlg& w) {
                w.NextButton->Click(); // General MIDI: the name page
                w.NameEdit->setText("Studio");
                w.Next3Btn->Click();
                w.ResEndButton->Click();
            });
            list.NewDeviceBttn->Click();
            // The new device is expected in the last row: with 4 rows, row 3 is selected. The
            // editor then opens on that row.
            list.DeviceListBox->setCurrentRow(list.DeviceRowCount() - 1);
            modal_steps::WhenModal<T_MIDIOutDlg>([&](T_MIDIOutDlg& e) {
                editorOpened = true;
                for (int p = 0; p < 5; ++p) {
                    e.OutPages->setCurrentIndex(p);
                    pages.push_back(e.OutPages->tabText(p).toStdString());
                }
                EXPECT_FALSE(e.OutPages->isTabVisible(5));
                // The loop leaves page 4 current, so page 1 is selected again before the insert
                // button is clicked.
                e.OutPages->setCurrentIndex(1);
                modal_steps::WhenModal<TInsNameDlg>([](TInsNameDlg& n) {
                    n.NameEdit->setText("Oboe d'amore");
                    n.OKBtn->Click();
                });
                e.InsInstrBttn->Click();
                e.OKBtn->Click();
            });
            list.EditDeviceBttn->Click();
            list.OkBtn->Click();
        });
    };
    orv->Button("LibraryBttn")->click();
    EXPECT_TRUE(editorOpened);
    EXPECT_EQ(pages.size(), 5U);
    ASSERT_EQ(orv->Library()->Devices->Count(), devicesBefore + 1);
    TOutDevice* studio = orv->Library()->FindOutDevice("Studio").Device;
    ASSERT_TRUE(studio);
    EXPECT_TRUE(studio->HasGMSounds());
    // The search covers every family of the device, so the test does not depend on which one the
    // editor put the new sound in.
    bool found = false;
    for (const auto& f : *studio->Families)
        found = found || f->FindInstrument("Oboe d'amore").Entry;
    EXPECT_TRUE(found) << "the editor's copy replaced the device";
    EXPECT_TRUE(orv->Library()->Modified);
    // OK resolved the track's vanished sound by its program.
    EXPECT_NE(track.Instrument->DeviceName, "Gone");
    EXPECT_FALSE(track.Instrument->InstrName.empty());
}

// The metronome refers to its device by name, so a rename in the editor must reach both the live
// metronome and the stored settings.
TEST_F(MainWindowTest, RenamingTheMetronomesDeviceInTheEditorRenamesTheMetronome)
{
    TMetronome* metronome = orv->Metronome();
    ASSERT_TRUE(metronome && metronome->Instr && MainSettings);
    const std::string device = metronome->Instr->DeviceName;
    bool edited = false;
    orv->OnMidiOutDialog = [&](QWidget&) {
        modal_steps::WhenModal<TMIDIOutChangeDlg>([&](TMIDIOutChangeDlg& list) {
            // The loop stops with the metronome's device as the current row. Without a match the
            // last row stays current, which is why the name is compared again before the edit
            // button is clicked.
            for (int r = 0; r < list.DeviceRowCount(); ++r) {
                list.DeviceListBox->setCurrentRow(r);
                if (list.CurrentDevice() && list.CurrentDevice()->DevName == device)
                    break;
            }
            modal_steps::WhenModal<T_MIDIOutDlg>([&](T_MIDIOutDlg& e) {
                // Selecting everything first makes the typed keys replace the old name rather than
                // add to it.
                e.MidiOutName->selectAll();
                QTest::keyClicks(e.MidiOutName, "Renamed Out");
                edited = true;
                e.OKBtn->Click();
            });
            if (list.CurrentDevice() && list.CurrentDevice()->DevName == device)
                list.EditDeviceBttn->Click();
            // The edit stands although the list is cancelled.
            list.CancelBtn->Click();
        });
    };
    orv->Button("LibraryBttn")->click();
    ASSERT_TRUE(edited) << "the metronome's device " << device << " is in the list";
    EXPECT_EQ(metronome->Instr->DeviceName, "Renamed Out");
    // A second metronome built from the settings shows that the new name was stored there and not
    // only changed in the running object.
    EXPECT_EQ(TMetronome::CreateFromConfig(*MainSettings, orv->Library())->Instr->DeviceName, "Renamed Out");
}

TEST_F(MainWindowTest, OpeningALibraryShowsTheDeviceListOfTheNewLibrary)
{
    const std::string lbr = home.file("Andere.lbr");
    SaveInstrLib(lbr, 3, *orv->Library());
    // The start value of -1 also fails the later check if the handler never runs.
    int rows = -1;
    orv->OnMidiOutDialog = [&](QWidget& w) {
        if (auto* d = dynamic_cast<TMIDIOutChangeDlg*>(&w))
            rows = d->DeviceRowCount();
        // The zero timer fires once the dialog's event loop is running, so the cancel arrives
        // while the dialog is open. With the dialog as its context, the timer is dropped if the
        // dialog goes first.
        QTimer::singleShot(0, &w, [&w] { dynamic_cast<plat::Form&>(w).SetModalResult(plat::mrCancel); });
    };
    orv->OpenFile(lbr, false, false);
    ASSERT_NE(orv->Library(), nullptr);
    EXPECT_EQ(orv->Library()->LibName, lbr);
    EXPECT_GT(rows, 0) << "the list was shown on the library just read";
}

// The counterpart to OK: after a cancel the unknown device name must still stand in the track.
TEST_F(MainWindowTest, MidiOutOfTheSetupMenuOpensTheListAndCancelKeepsTheTracks)
{
    orv->OpenFile(songFile("Lied.tsn"), false, false);
    TTrackHeader& track = orv->ShownSong()->Track(2);
    track.Instrument = std::make_unique<TInstrDef>("Gone", "X", "Y");
    bool shown = false;
    orv->OnMidiOutDialog = [&](QWidget& w) {
        shown = dynamic_cast<TMIDIOutChangeDlg*>(&w) != nullptr;
        QTimer::singleShot(0, &w, [&w] { dynamic_cast<plat::Form&>(w).SetModalResult(plat::mrCancel); });
    };
    orv->Action("MIDIOut")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(track.Instrument->DeviceName, "Gone");
}

TEST_F(MainWindowTest, MetaEventsEditsACopyThatOkTakesAndCancelDrops)
{
    ASSERT_TRUE(MetaLibrary);
    const std::string path = MetaLibrary->Path();
    {
        // The inner block closes the stream, so the line is on disk before Load reads it.
        std::ofstream f(path, std::ios::binary);
        f << "Intro=1,FF[MetaEvent]01[Type]00[Length]\r\n";
    }
    MetaLibrary->Load();
    // The address is kept to tell whether the library object itself was exchanged. It is compared
    // only after the cancel, since OK puts another object in its place.
    const TMetaLibrary* before = MetaLibrary.get();
    // Binary mode keeps the line ends as written, so the texts can be compared byte for byte.
    auto readFile = [&] {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    const std::string text = readFile();
    // Cancel: the global library and the file stay.
    orv->OnMetaEventDialog = [](QWidget&) {
        modal_steps::WhenModal<TMetaEventDlg>([](TMetaEventDlg& d) {
            d.Current()->Name = "Changed";
            d.CancelBtn->Click();
        });
    };
    orv->Action("MetaEvents")->trigger();
    EXPECT_EQ(MetaLibrary.get(), before);
    EXPECT_EQ(MetaLibrary->Items(0)->Name, "Intro");
    EXPECT_EQ(readFile(), text);
    // OK: the copy becomes the library and is written.
    orv->OnMetaEventDialog = [](QWidget&) {
        modal_steps::WhenModal<TMetaEventDlg>([](TMetaEventDlg& d) {
            d.Current()->Name = "Verse";
            d.OKBtn->Click();
        });
    };
    orv->Action("MetaEvents")->trigger();
    EXPECT_EQ(MetaLibrary->Items(0)->Name, "Verse");
    EXPECT_EQ(readFile().substr(0, 6), "Verse=");
    // Without the file, OK makes it: confirmed templates are not lost.
    std::remove(path.c_str());
    // The OK handler is still set and gives the name Verse again, so the file must be written even
    // though no name changes.
    orv->Action("MetaEvents")->trigger();
    EXPECT_EQ(readFile().substr(0, 6), "Verse=");
}

} // namespace test_main_window_devices
} // namespace
