/*
 * Builds the page on which the user picks language, start view, output port, B or H naming and the
 * opening of MIDI files. The constructor only creates the widgets; Init must follow to fill the
 * lists and set the texts. The chosen port lives in the dialog, where the test piano's callbacks
 * read it for each key. A language takes effect at once through its button, while the view, the
 * note naming and the file type are stored only by the Next button, which then closes the dialog.
 */
#include "shell/Frame_StartSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/u_DeviceForms.h"
#include "model/u_EngineLink.h"
#include "shell/D_StartSettings.h"
#include "shell/D_Registry.h"

namespace {

// Numbers of the two main settings that NextBtnClick writes: the first takes 3 for notation or 2
// for the sequencer, the second is true for H.
constexpr int StartSettingsStartView = 1110, StartSettingsNoteH = 1727;

TQx_ZorGroupBox* startSettingsGroup(QWidget* parent, int l, int t, int w, int h)
{
    auto* g = new TQx_ZorGroupBox(parent);
    g->BorderColor = plat::clGroupBorder;
    g->setGeometry(l, t, w, h);
    return g;
}

} // namespace

// Positions are fixed and relative to each group, and the Qt parents own the widgets. No caption
// is set here; ApplyTexts does that, so it can be repeated after a change of language.
TFr_StartSettings::TFr_StartSettings(QWidget* parent, TStartSettingsDlg& dialog) : QWidget(parent), m_dialog(dialog)
{
    setObjectName(QStringLiteral("TFr_StartSettings"));
    FileGroup = startSettingsGroup(this, 8, 8, 300, 50);
    MidCheck = new QCheckBox(FileGroup);
    MidCheck->setObjectName(QStringLiteral("MidCheck"));
    MidCheck->setGeometry(8, 20, 284, 22);
    MidCheck->setChecked(true);
    LanguageGroup = startSettingsGroup(this, 8, 64, 300, 170);
    SprachListe = new QListWidget(LanguageGroup);
    SprachListe->setObjectName(QStringLiteral("SprachListe"));
    SprachListe->setGeometry(8, 20, 284, 110);
    Button2 = new QPushButton(LanguageGroup);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(8, 136, 284, 26);
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    ViewGroup = startSettingsGroup(this, 8, 240, 300, 76);
    // Qt makes radio buttons with the same parent exclusive. Each pair sits in its own group, so
    // choosing a view does not touch the choice between B and H.
    NotationRadio = new QRadioButton(ViewGroup);
    NotationRadio->setObjectName(QStringLiteral("NotationRadio"));
    NotationRadio->setGeometry(8, 20, 284, 22);
    NotationRadio->setChecked(true);
    SequencerRadio = new QRadioButton(ViewGroup);
    SequencerRadio->setObjectName(QStringLiteral("SequencerRadio"));
    SequencerRadio->setGeometry(8, 46, 284, 22);
    PortGroup = startSettingsGroup(this, 316, 8, 320, 308);
    PortBox = new QListWidget(PortGroup);
    PortBox->setObjectName(QStringLiteral("PortBox"));
    PortBox->setGeometry(8, 40, 304, 200);
    // itemClicked comes from the user's clicks only, not from setCurrentRow; Init therefore has to
    // set m_portChosen itself.
    QObject::connect(PortBox, &QListWidget::itemClicked, this, [this] { PortBoxClick(); });
    TestPiano1 = new TTestPiano(PortGroup);
    TestPiano1->setObjectName(QStringLiteral("TestPiano1"));
    TestPiano1->setGeometry(8, 248, 304, 50);
    // Sounds only while a port is chosen, through the chosen port.
    WireTestPiano(
        *TestPiano1,
        [this](int x) {
            if (m_dialog.m_portChosen)
                PlayTestKey(m_dialog.m_chosenPort, m_dialog.m_lastTestNote, TestPiano1->KeyAtX(x));
        },
        [this](int x) {
            // Moving within one key does not strike it again; a new note sounds only when the key
            // differs from m_lastTestNote.
            if (m_dialog.m_portChosen && TestPiano1->KeyAtX(x) != m_dialog.m_lastTestNote)
                PlayTestKey(m_dialog.m_chosenPort, m_dialog.m_lastTestNote, TestPiano1->KeyAtX(x));
        },
        [this] {
            if (m_dialog.m_portChosen)
                ReleaseTestKey(m_dialog.m_chosenPort, m_dialog.m_lastTestNote);
        });
    ChordGroup = startSettingsGroup(this, 8, 322, 300, 76);
    BRadio = new QRadioButton(ChordGroup);
    BRadio->setObjectName(QStringLiteral("BRadio"));
    BRadio->setGeometry(8, 20, 284, 22);
    BRadio->setChecked(true);
    HRadio = new QRadioButton(ChordGroup);
    HRadio->setObjectName(QStringLiteral("HRadio"));
    HRadio->setGeometry(8, 46, 284, 22);
    FirstHelp = new QPushButton(this);
    FirstHelp->setObjectName(QStringLiteral("FirstHelp"));
    FirstHelp->setGeometry(316, 370, 150, 28);
    QObject::connect(FirstHelp, &QPushButton::clicked, this, [] { (void)ShowHelpTopic("?1.3,a1,a1.3"); });
    NextBtn = new QPushButton(this);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    NextBtn->setGeometry(486, 370, 150, 28);
    QObject::connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
}

// Fills PortBox and the dialog's m_ports in step, so that a row number is also the index of its
// port. The list ends at the smaller of m_portCount and the outputs reported; without an engine
// link it stays empty.
void TFr_StartSettings::FillPortList()
{
    PortBox->clear();
    m_dialog.m_ports.clear();
    const TMidiPortList ports = EngineLink() ? EngineLink()->Ports() : TMidiPortList{};
    for (int i = 0; i < m_dialog.m_portCount && i < static_cast<int>(ports.Outputs.size()); ++i) {
        const TMidiPortInfo& p = ports.Outputs[static_cast<std::size_t>(i)];
        // Names are cut to 32 bytes; the kind is 2 for a MIDI port and 0 for any other technology.
        m_dialog.m_ports.push_back({p.Name.substr(0, 32), p.Technology == TMidiPortInfo::MidiPort ? 2 : 0});
        PortBox->addItem(QStringLiteral("Midi-Port\n") + QString::fromStdString(m_dialog.m_ports.back().Name));
    }
}

void TFr_StartSettings::Init()
{
    FillPortList();
    SprachListe->clear();
    std::vector<std::string> languages;
    ListInstalledLanguages(ProgramFolder, languages);
    for (const std::string& name : languages)
        SprachListe->addItem(QString::fromStdString(name));
    if (SprachListe->count() > 0)
        SprachListe->setCurrentRow(0);
    if (PortBox->count() > 0)
        PortBox->setCurrentRow(0);
    // A chosen port of -1 clears the current row, and the next line then keeps the test piano
    // silent until a port is clicked.
    PortBox->setCurrentRow(m_dialog.m_chosenPort);
    m_dialog.m_portChosen = m_dialog.m_chosenPort != -1;
    ApplyTexts();
    (QLocale::system().language() == QLocale::German ? HRadio : BRadio)->setChecked(true);
}

// Fetches each text anew and leaves ticks and selections alone, so it can run at any time; Init
// and Button2Click both call it.
void TFr_StartSettings::ApplyTexts()
{
    auto text = [](int n) { return QString::fromStdString(GetLangTextE(n)); };
    m_dialog.SetCaption(GetLangTextE(12053));
    NextBtn->setText(text(7105) + QStringLiteral(" >"));
    FirstHelp->setText(text(7106));
    LanguageGroup->SetCaption(GetLangTextE(12054));
    Button2->setText(text(12055));
    PortGroup->SetCaption(GetLangTextE(12056) + "  " + GetLangTextE(12057));
    ViewGroup->SetCaption(GetLangTextE(12058));
    NotationRadio->setText(text(12059));
    SequencerRadio->setText(text(12060));
    ChordGroup->SetCaption(GetLangTextE(12061));
    BRadio->setText(text(12062));
    HRadio->setText(text(12063));
    FileGroup->SetCaption(GetLangTextE(12064));
    MidCheck->setText(text(12065));
}

void TFr_StartSettings::PortBoxClick()
{
    if (PortBox->count() < 1)
        return;
    // The row can serve as port number because FillPortList adds the rows in port order.
    m_dialog.m_chosenPort = PortBox->currentRow();
    m_dialog.m_portChosen = true;
}

void TFr_StartSettings::Button2Click()
{
    // Read with the same default as the comparison below, so a setting never stored counts as d
    // both times and causes no reload.
    const std::string before = MainSettingString(SettingLanguage, "d");
    QListWidgetItem* row = SprachListe->currentItem();
    if (row && MainSettings) {
        // Only the first letter of the code is stored, en giving e. A name without a code leaves
        // the setting untouched.
        const std::string code = LanguageCodeOfName(row->text().toStdString());
        if (!code.empty())
            MainSettings->SetString(SettingLanguage, code.substr(0, 1));
    }
    if (MainSettingString(SettingLanguage, "d") != before) {
        // The texts are reloaded before OnLanguageSwitched is called, so its receiver already gets
        // the new language.
        ReloadLanguage();
        if (m_dialog.OnLanguageSwitched)
            m_dialog.OnLanguageSwitched();
        update();
    }
    ApplyTexts();
}

// Stores the choices and closes the dialog last. The port is not written here; it stays in the
// dialog's m_chosenPort. A pair with neither button checked would leave its setting unchanged.
void TFr_StartSettings::NextBtnClick()
{
    if (NotationRadio->isChecked())
        SetMainSettingInt(StartSettingsStartView, 3);
    else if (SequencerRadio->isChecked())
        SetMainSettingInt(StartSettingsStartView, 2);
    if (BRadio->isChecked())
        SetMainSettingBool(StartSettingsNoteH, false);
    else if (HRadio->isChecked())
        SetMainSettingBool(StartSettingsNoteH, true);
    // The ticked box makes this program the opener of MIDI files.
    if (MidCheck->isChecked())
        RegisterFileType(FileKinds()[1], QCoreApplication::applicationFilePath().toStdString());
    m_dialog.close();
}
