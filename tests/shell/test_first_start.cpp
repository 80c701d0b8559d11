// The first start through the main window's creation, with made-up output
// ports: the port list (at most 32), the test keyboard, the chosen port's
// device named "General Midi" and made the default, the language switch,
// the settings written only by Next, the library written, and a ticked
// ".mid" box making this program the opener of MIDI files.
#include "tests/shell/main_window_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "Zor_Lib/zor_scl.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "shell/D_Registry.h"
#include "shell/D_StartSettings.h"
#include "shell/Frame_StartSettings.h"

namespace {
namespace test_first_start {

// An engine link with a number of made-up output ports that logs the short
// messages sent.
class TPortLink : public songtest::TOrdinalLink {
public:
    explicit TPortLink(int outputs) : m_outputs(outputs) {}
    TMidiPortList Ports() const override
    {
        TMidiPortList l;
        for (int i = 0; i < m_outputs; ++i)
            l.Outputs.push_back({"Port " + std::to_string(i + 1), i == 0 ? TMidiPortInfo::FmSynth : TMidiPortInfo::MidiPort});
        return l;
    }
    void SendShort(int port, std::uint8_t status, std::uint8_t d1, std::uint8_t d2) override
    {
        Sent.push_back(std::to_string(port) + " " + std::to_string(status) + " " + std::to_string(d1) + " " +
                       std::to_string(d2));
    }
    std::vector<std::string> Sent;

private:
    int m_outputs;
};

class FirstStart : public MainWindowTest {
protected:
    // A new window at the first start with the ports; act answers the
    // dialog once it is up (it closes afterwards when still open).
    void startWith(int outputs, std::function<void(TStartSettingsDlg&)> act)
    {
        crash();
        ports = std::make_unique<TPortLink>(outputs);
        portScope = std::make_unique<songtest::TLinkScope>(ports.get());
        MainSettings->SetString(7000, "....");
        FirstStartDialogHook() = [act](plat::Form& f) {
            auto* d = dynamic_cast<TStartSettingsDlg*>(&f);
            QTimer::singleShot(0, d, [d, act] {
                act(*d);
                if (d->isVisible())
                    d->close();
            });
        };
        makeWindow();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        portScope.reset();
        ports.reset();
    }
    std::unique_ptr<TPortLink> ports;
    std::unique_ptr<songtest::TLinkScope> portScope;
    // Whether this program opens MIDI files on the desktop.
    static bool opensMidiFiles() { return ReadAssociation(FileKinds()[1]).Name == "Korvane"; }
};

TEST_F(FirstStart, FortyPortsListThirtyTwoAndTheChosenOneBecomesGeneralMidi)
{
    int listed = -1, counted = -1;
    std::vector<std::string> keys;
    startWith(40, [&](TStartSettingsDlg& d) {
        counted = d.PortCount();
        listed = d.Page->PortBox->count();
        // Without a chosen port the keyboard is silent.
        d.Page->TestPiano1->OnMouseDown(nullptr, Qt::LeftButton, {}, 30, 5);
        d.Page->TestPiano1->OnMouseUp(nullptr, Qt::LeftButton, {}, 30, 5);
        EXPECT_TRUE(ports->Sent.empty());
        d.Page->PortBox->setCurrentRow(3);
        d.Page->PortBoxClick();
        // A drag: each new key once, the previous one silenced; the release
        // silences the last.
        TTestPiano& piano = *d.Page->TestPiano1;
        const int w = std::max(1, piano.width() / 80);
        piano.OnMouseDown(nullptr, Qt::LeftButton, {}, 10 * w, 5);
        piano.OnMouseMove(nullptr, {}, 10 * w + 1, 5);
        piano.OnMouseMove(nullptr, {}, 11 * w, 5);
        piano.OnMouseUp(nullptr, Qt::LeftButton, {}, 11 * w, 5);
        keys = ports->Sent;
        d.Page->MidCheck->setChecked(false);
        d.Page->NextBtn->click();
    });
    EXPECT_EQ(counted, 32);
    EXPECT_EQ(listed, 32);
    const std::vector<std::string> expected = {"3 144 60 0", "3 144 40 100", "3 144 40 0", "3 144 41 100",
                                               "3 144 41 0"};
    EXPECT_EQ(keys, expected);
    TInstrLib* lib = orv->Library();
    ASSERT_NE(lib, nullptr);
    TOutDevice* chosen = lib->FindDeviceByPort(3);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->DevName, TStartSettingsDlg::GeneralMidiName);
    EXPECT_EQ(lib->GetDefaultOutDevice(), chosen);
    // The device that had the name took the chosen one's.
    EXPECT_EQ(lib->FindDeviceByPort(0)->DevName, "General Midi4");
    EXPECT_TRUE(FileIsPresent(UserDataFolder + "FirstLibrary.lbr"));
    EXPECT_EQ(MainSettings->GetInteger(1110, -5), 3);
    EXPECT_FALSE(opensMidiFiles());
}

// A port whose device already bears the name keeps every name; closing
// without Next writes no start view and registers no file type.
TEST_F(FirstStart, ThePortOfGeneralMidiKeepsTheNamesAndClosingWritesNoChoice)
{
    startWith(3, [](TStartSettingsDlg& d) {
        d.Page->PortBox->setCurrentRow(0);
        d.Page->PortBoxClick();
        d.Page->SequencerRadio->setChecked(true);
    });
    TInstrLib* lib = orv->Library();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->FindDeviceByPort(0)->DevName, "General Midi");
    EXPECT_EQ(lib->FindDeviceByPort(1)->DevName, "General Midi2");
    EXPECT_EQ(MainSettings->GetInteger(1110, -5), -5);
    EXPECT_FALSE(opensMidiFiles());
}

// Next writes the sequencer view and the H naming; the language switch
// relabels the page and the main window.
TEST_F(FirstStart, NextWritesTheChoicesAndTheLanguageSwitchRelabels)
{
    QString next, newSong;
    startWith(1, [&](TStartSettingsDlg& d) {
        QListWidget* languages = d.Page->SprachListe;
        const QList<QListWidgetItem*> english = languages->findItems(QStringLiteral("English"), Qt::MatchExactly);
        ASSERT_EQ(english.size(), 1);
        languages->setCurrentItem(english.front());
        d.Page->Button2->click();
        next = d.Page->NextBtn->text();
        newSong = QString::fromStdString(orv->ItemCaption("neuerSong"));
        d.Page->SequencerRadio->setChecked(true);
        d.Page->HRadio->setChecked(true);
        d.Page->NextBtn->click();
    });
    EXPECT_EQ(next, QStringLiteral("Next >"));
    EXPECT_EQ(newSong, QStringLiteral("New song..."));
    EXPECT_EQ(MainSettings->GetString(SettingLanguage, ""), "e");
    EXPECT_EQ(MainSettings->GetInteger(1110, -5), 2);
    EXPECT_TRUE(MainSettings->GetBoolean(1727, false));
    // The ticked ".mid" box registered this program for MIDI files.
    EXPECT_TRUE(opensMidiFiles());
    MainSettings->SetString(SettingLanguage, "d");
    ReloadLanguage();
}

} // namespace test_first_start
} // namespace
