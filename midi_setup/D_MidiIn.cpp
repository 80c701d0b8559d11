// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"

#include "midi_setup/D_MidiIn.h"

#include <QFileDialog>
#include <QListWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Grafic.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/setup_controls.h"

namespace {

// Edits a MIDI input device: the message groups it records and passes through, and its port, with
// a level display for testing and two ways to save the library. LoadFromDevice turns the device's
// status sets into check boxes, and OKBtnClick turns the boxes back into sets. The port does not
// wait for OK: a click on a row goes into the device at once and starts listening there.
// SetLibrary should come before LoadFromDevice, which shows the library's name in the caption.
// Without a device or a library the handlers that need one return without doing anything.
constexpr int MidiInTextCaption = 7830, MidiInTextPorts = 7832, MidiInTextTest = 7833, MidiInTextSave = 7835, MidiInTextSaveAs = 7836,
              MidiInTextThru = 7837, MidiInTextRecord = 7838;
// Port rows: the height of the picture cells, the selected background, the
// picture row of the port symbol and where the name starts.
constexpr int MidiInPortRowHeight = 29, MidiInPortSymbolRow = 4, MidiInNameLeft = 45, MidiInNameTop = 6;
constexpr plat::TColor MidiInSelectedRow = 0xA0A0A0;
constexpr int MidiInSettingLibraryFolder = 1057, MidiInSettingLibraryPath = 7000;
constexpr const char* MidiInHelpTopic = "?11.3,a11,a11.3";

// The statuses of the message groups, in the order of the boxes.
struct TStatusGroup {
    // First and Last are both inclusive. Note On/Off runs from 128 to 159 because it joins two
    // statuses of 16 channels each, Note Off from 128 and Note On from 144.
    const char* Caption;
    int First, Last;
};
// The order must match the pointer arrays in the constructor and the lists in recordBoxes and
// thruBoxes, since the index alone ties a box to its statuses. System Exclusive has to stay last,
// because the two functions below recognise it by the index GroupCount - 1.
constexpr TStatusGroup MidiInGroups[TMidiInDlg::GroupCount] = {
    {"Note On/Off", 128, 159},       {"Key Pressure", 160, 175},     {"Control Change", 176, 191},
    {"Program Change", 192, 207},    {"Channel Pressure", 208, 223}, {"Pitch Wheel", 224, 239},
    {"System Exclusive", 240, 240},
};

// One status is enough for the group to count as on. A set holding only 144 ticks Note On/Off, and
// OK then stores the full range from 128 to 159.
bool midiInGroupHas(const TStatusSet& set, int group)
{
    // System Exclusive is not a range: it is the start byte 240 and the end byte 247, without the
    // statuses between them. The table's 240 to 240 is therefore not used for this group.
    if (group == TMidiInDlg::GroupCount - 1)
        return set.has(240) || set.has(247);
    for (int s = MidiInGroups[group].First; s <= MidiInGroups[group].Last; ++s)
        if (set.has(static_cast<std::uint8_t>(s)))
            return true;
    return false;
}

// Only adds to the set and clears nothing, so the caller must begin with an empty one if unticked
// groups are to be left out.
void midiInAddGroup(TStatusSet& set, int group)
{
    if (group == TMidiInDlg::GroupCount - 1) {
        set.set(240);
        set.set(247);
        return;
    }
    for (int s = MidiInGroups[group].First; s <= MidiInGroups[group].Last; ++s)
        set.set(static_cast<std::uint8_t>(s));
}

} // namespace


TMidiInDlg::TMidiInDlg(QWidget* Owner) : plat::Form(Owner)
{
    setupctl::dialogForm(*this, 520, 330, MidiInTextCaption);
    m_baseCaption = GetLangTextE(MidiInTextCaption);

    MIDIFilter = setupctl::group(this, 8, 8, 170, 170, GetLangTextE(MidiInTextRecord));
    // Holds the addresses of the member pointers, so that the loop below can create each box and
    // store it in its own member. Box g is placed at 20 + g * 20, which puts the last one, g = 6,
    // at 140.
    TQx_CheckBox** record[GroupCount] = {&NoteCheckBox,         &KeyPressCheckBox, &ControlCheckBox, &ProgramCheckBox,
                                         &ChannelPressCheckBox, &PitchCheckBox,    &SysExCheckBox};
    ThruGroupBox = setupctl::group(this, 186, 8, 170, 170, GetLangTextE(MidiInTextThru));
    TQx_CheckBox** thru[GroupCount] = {&ThruNoteCheckBox,         &ThruKeyPressCheckBox, &ThruControlCheckBox,
                                       &ThruProgramCheckBox,      &ThruChannelPressCheckBox, &ThruPitchCheckBox,
                                       &ThruSysExCheckBox};
    for (int g = 0; g < GroupCount; ++g) {
        *record[g] = setupctl::check(MIDIFilter, 10, 20 + g * 20, 150, MidiInGroups[g].Caption);
        *thru[g] = setupctl::check(ThruGroupBox, 10, 20 + g * 20, 150, MidiInGroups[g].Caption);
    }

    MIDIINPorts = setupctl::group(this, 8, 186, 348, 100, GetLangTextE(MidiInTextPorts));
    PortBox = new QListWidget(MIDIINPorts);
    PortBox->setObjectName("PortBox");
    PortBox->setGeometry(8, 18, 332, 74);
    PortBox->setUniformItemSizes(true);
    PortBox->setItemDelegate(new TZorListDrawDelegate(
        PortBox, MidiInPortRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool selected) { DrawPortRow(c, row, r, selected); }));
    // The ports are added in the engine's order because the row number is used directly as
    // DevPort; sorting or filtering the list would break that link. Without an engine link the
    // list stays empty.
    if (TEngineLink* link = EngineLink())
        for (const TMidiPortInfo& port : link->Ports().Inputs)
            PortBox->addItem(QString::fromStdString(port.Name));
    // itemClicked is sent for the user's clicks but not for setCurrentRow, so the selection made
    // in LoadFromDevice neither changes DevPort nor opens a port.
    QObject::connect(PortBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { PortBoxClick(PortBox->row(item)); });

    TestBox = setupctl::group(this, 364, 8, 148, 56, GetLangTextE(MidiInTextTest));
    LEDComponent = new TLEDComponent(TestBox);
    LEDComponent->setGeometry(10, 24, 128, 12);
    // The full level, which FlashActivity sets.
    LEDComponent->SetMaxValue(100);

    const setupctl::TDialogButtons buttons = setupctl::dialogButtons(this, 8, 296, MidiInHelpTopic, plat::mrCancel);
    OKBtn = buttons.Ok;
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
    SaveLibraryBttn = setupctl::button(this, 364, 80, 148, " " + GetLangTextE(MidiInTextSave), plat::mrNone);
    SaveLibraryBttn->OnClick = [this](QObject*) { SaveLibraryBttnClick(); };
    SaveLibraryAsBttn = setupctl::button(this, 364, 110, 148, " " + GetLangTextE(MidiInTextSaveAs) + "...", plat::mrNone);
    SaveLibraryAsBttn->OnClick = [this](QObject*) { SaveLibraryAsBttnClick(); };

    // Held in a member that can be replaced, as is TellError. An empty path means that the user
    // cancelled; textForm reports the chosen format, true for version 5 and false for version 4.
    ChooseLibraryFile = [this](const std::string& folder, bool& textForm) {
        const QString first = QStringLiteral("Library Version 5 (*.lbr)");
        QString chosen;
        const QString path = QFileDialog::getSaveFileName(
            this, QString::fromStdString(GetLangText(1000, "Korvane") + " - Library"), QString::fromStdString(folder),
            first + QStringLiteral(";;Library Version 4 (*.lbr)"), &chosen);
        // If no filter text comes back, version 5 is taken.
        textForm = chosen.isEmpty() || chosen == first;
        return path.toStdString();
    };
    TellError = [this](const std::string& text) { (void)ShowMessageDlg(this, GetLangText(12150, "Info"), text, 0); };
}

TMidiInDlg::~TMidiInDlg() = default;

// Built anew on each call from the members, in the order of MidiInGroups.
std::array<TQx_CheckBox*, TMidiInDlg::GroupCount> TMidiInDlg::recordBoxes() const
{
    return {NoteCheckBox, KeyPressCheckBox, ControlCheckBox, ProgramCheckBox, ChannelPressCheckBox, PitchCheckBox,
            SysExCheckBox};
}

std::array<TQx_CheckBox*, TMidiInDlg::GroupCount> TMidiInDlg::thruBoxes() const
{
    return {ThruNoteCheckBox,         ThruKeyPressCheckBox, ThruControlCheckBox, ThruProgramCheckBox,
            ThruChannelPressCheckBox, ThruPitchCheckBox,    ThruSysExCheckBox};
}

void TMidiInDlg::SetLibrary(TInstrLib* Library) { m_library = Library; }

void TMidiInDlg::showCaption()
{
    // Starts from the stored base caption and not from the current one, so that repeated calls do
    // not append one name after another.
    SetCaption(m_baseCaption + " - " + (m_library ? m_library->LibName : std::string()));
}

void TMidiInDlg::LoadFromDevice(TInDevice* Device)
{
    m_device = Device;
    showCaption();
    if (!m_device)
        return;
    const auto rec = recordBoxes();
    const auto thru = thruBoxes();
    for (int g = 0; g < GroupCount; ++g) {
        rec[static_cast<std::size_t>(g)]->SetChecked(midiInGroupHas(m_device->InSet, g));
        thru[static_cast<std::size_t>(g)]->SetChecked(midiInGroupHas(m_device->ThruSet, g));
    }
    // A port number outside the list highlights row 0, but DevPort keeps its value until the user
    // clicks a row. With two ports and DevPort 5, the first row is selected and the device still
    // says 5.
    if (PortBox->count() > 0)
        PortBox->setCurrentRow(m_device->DevPort >= 0 && m_device->DevPort < PortBox->count() ? m_device->DevPort : 0);
}

void TMidiInDlg::OKBtnClick()
{
    if (!m_device)
        return;
    // Both sets start empty and replace the old ones, so a status outside the groups, such as 248,
    // is not carried over.
    TStatusSet rec, thru;
    const auto recBoxes = recordBoxes();
    const auto thruBoxesNow = thruBoxes();
    for (int g = 0; g < GroupCount; ++g) {
        if (recBoxes[static_cast<std::size_t>(g)]->Checked)
            midiInAddGroup(rec, g);
        if (thruBoxesNow[static_cast<std::size_t>(g)]->Checked)
            midiInAddGroup(thru, g);
    }
    m_device->InSet = rec;
    m_device->ThruSet = thru;
}

void TMidiInDlg::PortBoxClick(int Row)
{
    if (!m_device || Row < 0)
        return;
    // Must be set before OpenTestPort, which takes the port from the device and not from the list.
    m_device->DevPort = Row;
    OpenTestPort();
}

void TMidiInDlg::OpenTestPort()
{
    if (!m_device)
        return;
    m_device->ReadPortName();
    // The stored number may lie beyond the inputs present now: port 3 is not listened on when
    // there are only two.
    if (m_device->DevPort < MidiInPortCount())
        if (TEngineLink* link = EngineLink())
            link->ListenOn(m_device->DevPort);
}

void TMidiInDlg::DrawPortRow(plat::Canvas& c, int Row, const plat::TRect& r, bool Selected) const
{
    if (Row < 0 || Row >= PortBox->count())
        return;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = Selected ? MidiInSelectedRow : plat::clFormColor;
    c.FillRect(r);
    if (LibMainMultiPic)
        LibMainMultiPic->DrawCell(c, r.Left, r.Top, Selected ? 2 : 1, MidiInPortSymbolRow);
    c.Font.Color = plat::clBlack;
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // Uses the viewport's width, which shrinks when a scroll bar is shown. At a width of 320 the
    // name has 275 left.
    const int room = PortBox->viewport()->width() - MidiInNameLeft;
    const std::string name = PortBox->item(Row)->text().toStdString();
    std::string shown = name;
    // The test measures the shortened name together with the two dots, so that the result still
    // fits once they are appended.
    if (c.TextWidth(name) > room)
        shown = DropCharsWhileTooWide(name, [&](const std::string& s) { return c.TextWidth(s + "..") > room; }) + "..";
    c.TextOut(r.Left + MidiInNameLeft, r.Top + MidiInNameTop, shown);
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    // One above Bottom, so that the separating line falls inside this row and the next row's
    // background does not paint over it.
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right, r.Bottom - 1);
}

void TMidiInDlg::FlashActivity() { LEDComponent->SetLevel(100); }

int TMidiInDlg::DecayActivity() { return LEDComponent->Decay(10); }

void TMidiInDlg::SaveLibraryBttnClick()
{
    if (!m_library)
        return;
    try {
        // Keeps the library's form: data version 2 is written as format 4, anything else as format
        // 5, under the name it already has.
        SaveInstrLib(m_library->LibName, m_library->DataVersion == 2 ? 4 : 5, *m_library);
    } catch (const std::exception& e) {
        TellError(e.what());
    }
}

void TMidiInDlg::SaveLibraryAsBttnClick()
{
    if (!m_library)
        return;
    bool textForm = true;
    std::string path = ChooseLibraryFile(MainSettingString(MidiInSettingLibraryFolder, UserDataFolder), textForm);
    if (path.empty())
        return;
    // The comparison ignores case, so "songs.lbr" stays as it is while "songs" becomes
    // "songs.LBR".
    if (AsciiUpperCase(path).find(".LBR") == std::string::npos)
        path += ".LBR";
    try {
        SaveInstrLib(path, textForm ? 5 : 4, *m_library);
    } catch (const std::exception& e) {
        TellError(e.what());
        return;
    }
    // Reached only after a successful save. A failed one returns above, leaving the library's
    // name, the caption and the stored path as they were.
    m_library->LibName = path;
    showCaption();
    if (MainSettings)
        MainSettings->SetString(MidiInSettingLibraryPath, path);
}

void TMidiInDlg::FormKeyPress(char32_t& ch) { (void)setupctl::closeOnEscape(*this, ch); }
