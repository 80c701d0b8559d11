/*
 * Edits the output devices of an instrument library in place and ties them to the engine's MIDI
 * outputs. LoadLibrary stores the library pointer and lets fillLists build m_rows and m_ports; the
 * two list widgets hold empty items, and the draw methods read these vectors by row number. A
 * selected row sets m_device, on which the port, edit, delete and test key handlers work. Because
 * m_rows and m_device point into the library, a change to its device list must be followed by a
 * rebuild or by patching the rows. m_quiet above zero mutes the list signals while code moves the
 * selection.
 */
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_MIDIOutChange.h"

#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Grafic.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibWiz.h"
#include "midi_setup/D_MidiOut.h"
#include "midi_setup/u_DeviceForms.h"
#include "model/u_EngineLink.h"

namespace {

// Numbers of main settings: the first gives the folder the save dialog starts in, the second
// receives the path after a successful save under a new name.
constexpr int OutChangeSettingFolder = 1057, OutChangeSettingLibrary = 7000;
constexpr const char* OutChangeHelpTopic = "?11.2,a11,a11.2";
constexpr plat::TColor OutChangeSelected = 0xA0A0A0;
constexpr int OutChangePortSoftware = 5, OutChangePortHardware = 6;

// Buttons built with mrNone get their action through OnClick; the OK and Cancel buttons carry a
// modal result instead.
TQx_BitBttn* outChangeButton(QWidget* parent, int l, int t, int w, const std::string& text, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, t, w, 27);
    b->SetCaption(text);
    b->ModalResult = result;
    return b;
}

// Fills the row and draws its bottom and right edges only, so that stacked rows are parted by a
// single line.
void outChangeRowFrame(plat::Canvas& c, const plat::TRect& r, bool selected)
{
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = selected ? OutChangeSelected : plat::clFormColor;
    c.FillRect(r);
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Top - 1);
}

} // namespace

TMIDIOutChangeDlg::TMIDIOutChangeDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(640, 520);
    SetColor(plat::clFormColor);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    m_baseCaption = GetLangTextE(12800);
    SetCaption(m_baseCaption);
    MIDIOutBox = LibraryGroup(this, 8, 8, 310, 411, GetLangTextE(12801));
    DeviceListBox = new QListWidget(MIDIOutBox);
    DeviceListBox->setGeometry(10, 22, 290, 317);
    // The items carry no text of their own; the delegate passes the row number on, and
    // DrawDeviceRow looks the device up in m_rows.
    DeviceListBox->setItemDelegate(new TZorListDrawDelegate(
        DeviceListBox, RowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { DrawDeviceRow(c, r, row, sel); }));
    // The signal also comes when code changes the current row, hence the m_quiet test. The row it
    // carries is ignored because the handler asks the list itself.
    QObject::connect(DeviceListBox, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_quiet == 0)
            DeviceListBoxClick();
    });
    QObject::connect(DeviceListBox, &QListWidget::itemDoubleClicked, this, [this] { EditDeviceBttnClick(); });
    SetMainBttn = outChangeButton(MIDIOutBox, 10, 346, 140, " " + GetLangTextE(12807), plat::mrNone);
    NewDeviceBttn = outChangeButton(MIDIOutBox, 160, 346, 140, "  " + GetLangTextE(12806) + "..", plat::mrNone);
    EditDeviceBttn = outChangeButton(MIDIOutBox, 10, 378, 140, "  " + GetLangTextE(12804) + "..", plat::mrNone);
    DeleteDeviceBttn = outChangeButton(MIDIOutBox, 160, 378, 140, "  " + GetLangTextE(12805) + "..", plat::mrNone);
    SetMainBttn->OnClick = [this](QObject*) { SetMainBttnClick(); };
    NewDeviceBttn->OnClick = [this](QObject*) { NewDeviceBttnClick(); };
    EditDeviceBttn->OnClick = [this](QObject*) { EditDeviceBttnClick(); };
    DeleteDeviceBttn->OnClick = [this](QObject*) { DeleteDeviceBttnClick(); };

    MIDIPortBox = LibraryGroup(this, 326, 8, 306, 411, GetLangTextE(12802));
    PortBox = new QListWidget(MIDIPortBox);
    PortBox->setGeometry(10, 22, 286, 317);
    PortBox->setItemDelegate(new TZorListDrawDelegate(
        PortBox, RowHeight, [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { DrawPortRow(c, r, row, sel); }));
    // The same guard as for the device list: a row set by selectPortOf is not a choice made by the
    // user and must not reach the question in PortBoxClick.
    QObject::connect(PortBox, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_quiet == 0)
            PortBoxClick();
    });
    TestPianoLabel = new QLabel(QString::fromStdString(GetLangTextE(12803)), MIDIPortBox);
    TestPianoLabel->setGeometry(10, 346, 200, 17);
    TestPiano = new TTestPiano(MIDIPortBox);
    TestPiano->setGeometry(10, 370, 161, 30);
    WireTestPiano(
        *TestPiano, [this](int x) { TestPianoMouseDown(x); }, [this](int x) { TestPianoMouseMove(x); },
        [this] { TestPianoMouseUp(); });
    SaveLibraryBttn = outChangeButton(this, 8, 429, 150, " " + GetLangTextE(12813), plat::mrNone);
    SaveLibraryAsBttn = outChangeButton(this, 8, 462, 150, " " + GetLangTextE(12814) + "...", plat::mrNone);
    SaveLibraryBttn->OnClick = [this](QObject*) { SaveLibraryBttnClick(); };
    SaveLibraryAsBttn->OnClick = [this](QObject*) { SaveLibraryAsBttnClick(); };
    OkBtn = outChangeButton(this, 330, 462, 95, GetLangTextE(7100), plat::mrOk);
    CancelBtn = outChangeButton(this, 432, 462, 95, GetLangTextE(7101), plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = outChangeButton(this, 534, 462, 95, GetLangTextE(7106), plat::mrNone);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(OutChangeHelpTopic); };

    // The caption comes in as a text number and is looked up here, while the text must already be
    // in its final wording.
    Ask = [this](int caption, const std::string& text, int kind) {
        return ShowMessageDlg(this, GetLangTextE(caption), text, static_cast<std::uint8_t>(kind));
    };
    RunWizard = [](TDeviceWizDlg& d) { return d.ShowModal(); };
    RunEditor = [](T_MIDIOutDlg& d) { return d.ShowModal(); };
    // The filter index counts from 1 in the order of the filter string, so 1 is version 7 and 2 is
    // version 5. SaveLibraryAsBttnClick derives the file format from it.
    ChooseLibraryFile = [this](std::string& path, int& filterIndex) {
        filterIndex = 1;
        return ExecFileDialog(this, std::string("Tessil - Library"),
                              "Library Version 7 (*.lbr)|*.LBR|Library Version 5 (*.lbr)|*.LBR", "lbr",
                              MainSettingString(OutChangeSettingFolder, UserDataFolder), path, filterIndex, false,
                              true, false, false);
    };
}

TMIDIOutChangeDlg::~TMIDIOutChangeDlg() = default;

// Keeps the pointer without taking ownership, so the library has to outlive its use here. With
// nullptr the device list stays empty and the caption is left alone, but the ports are still
// listed.
void TMIDIOutChangeDlg::LoadLibrary(TInstrLib* Library, bool Fit)
{
    m_library = Library;
    if (m_library)
        SetCaption(m_baseCaption + " - " + m_library->LibName);
    fillLists(Fit);
    if (!m_device && !m_rows.empty())
        m_device = m_rows.front().Device;
    // With no rows, -1 leaves the list without a current row and DeviceListBoxClick returns before
    // it touches the port list.
    selectDevice(m_rows.empty() ? -1 : 0);
}

// Rebuilds both vectors and then the matching list items. It drops the current row, so callers
// select one afterwards. With fit set, the dialog is shrunk around short lists.
void TMIDIOutChangeDlg::fillLists(bool fit)
{
    m_ports.clear();
    // Port is the position in the engine's output list, the same number a device keeps in DevPort.
    // Without an engine link the list stays empty, and DrawDeviceRow then shows "..." for the
    // ports.
    if (TEngineLink* link = EngineLink()) {
        const TMidiPortList list = link->Ports();
        for (std::size_t i = 0; i < list.Outputs.size() && m_ports.size() < MaxRows; ++i)
            m_ports.push_back({static_cast<int>(i), list.Outputs[i].Technology, list.Outputs[i].Name.substr(0, 31)});
    }
    m_rows.clear();
    if (m_library && m_library->Devices) {
        // The index also counts devices that get no row, so LibraryIndex is a position in the
        // library and not in the list. If position 0 holds a device that is no TOutDevice and
        // outputs follow at 1 and 2, rows 0 and 1 get the indices 1 and 2.
        int index = 0;
        for (const auto& d : *m_library->Devices) {
            auto* out = dynamic_cast<TOutDevice*>(d.get());
            if (out && out->DevType < devtype::Wave && m_rows.size() < MaxRows)
                m_rows.push_back({out, index});
            ++index;
        }
    }
    // Clearing and refilling can change the current row, which would otherwise run the click
    // handlers on half-built lists. A counter is used so that muted sections may nest.
    ++m_quiet;
    DeviceListBox->clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        DeviceListBox->addItem(QString());
    PortBox->clear();
    for (std::size_t i = 0; i < m_ports.size(); ++i)
        PortBox->addItem(QString());
    --m_quiet;
    const int rows = static_cast<int>(std::max(m_rows.size(), m_ports.size()));
    // Up to five rows fit, since 5 * 58 = 290 is below 317, while six rows need 348 and leave the
    // layout as it is. For three rows the list becomes 194 high, the group boxes 288 and the
    // client area 398; the controls below are placed from these heights.
    if (fit && rows * RowHeight < 317) {
        const int listHeight = rows * RowHeight + 20, groupHeight = listHeight + 94;
        DeviceListBox->resize(DeviceListBox->width(), listHeight);
        PortBox->resize(PortBox->width(), listHeight);
        MIDIOutBox->resize(MIDIOutBox->width(), groupHeight);
        MIDIPortBox->resize(MIDIPortBox->width(), groupHeight);
        SetMainBttn->move(SetMainBttn->x(), groupHeight - 65);
        NewDeviceBttn->move(NewDeviceBttn->x(), groupHeight - 65);
        EditDeviceBttn->move(EditDeviceBttn->x(), groupHeight - 33);
        DeleteDeviceBttn->move(DeleteDeviceBttn->x(), groupHeight - 33);
        TestPianoLabel->move(TestPianoLabel->x(), groupHeight - 65);
        TestPiano->move(TestPiano->x(), groupHeight - 41);
        const int h = groupHeight + 110;
        SetClientSize(width(), h);
        SaveLibraryAsBttn->move(SaveLibraryAsBttn->x(), h - 62);
        SaveLibraryBttn->move(SaveLibraryBttn->x(), h - 62 - 29);
        for (TQx_BitBttn* b : {OkBtn, CancelBtn, HelpBtn})
            b->move(b->x(), h - 62);
    }
}

// Moves the row with the signal muted and then calls the handler itself. It therefore runs exactly
// once, even if the row was already current and Qt would send no signal.
void TMIDIOutChangeDlg::selectDevice(int row)
{
    ++m_quiet;
    DeviceListBox->setCurrentRow(row);
    --m_quiet;
    DeviceListBoxClick();
}

void TMIDIOutChangeDlg::DeviceListBoxClick()
{
    const int row = DeviceListBox->currentRow();
    // A row of -1 ends here and leaves m_device as it was, so code that removes a device has to
    // reset the pointer itself.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    m_device = m_rows[static_cast<std::size_t>(row)].Device;
    selectPortOf(m_device);
}

// Shows the port of a device in the port list. A null device or a port number missing from m_ports
// gives row -1, which means no selection.
void TMIDIOutChangeDlg::selectPortOf(const TOutDevice* device)
{
    int row = -1;
    for (std::size_t i = 0; device && i < m_ports.size(); ++i)
        if (m_ports[i].Port == device->DevPort)
            row = static_cast<int>(i);
    ++m_quiet;
    PortBox->setCurrentRow(row);
    --m_quiet;
}

// Moves the current device to the chosen port after a question. The list has already changed its
// row when this runs, so a refusal has to put the old one back.
void TMIDIOutChangeDlg::PortBoxClick()
{
    const int row = PortBox->currentRow();
    if (!m_device || row < 0 || row >= static_cast<int>(m_ports.size()))
        return;
    const TPortRow& port = m_ports[static_cast<std::size_t>(row)];
    // Choosing the port the device already has needs no question and must not mark the library as
    // modified.
    if (port.Port == m_device->DevPort)
        return;
    if (Ask(12152, "Soll der Out-Port für das Gerät \"" + m_device->DevName + "\" gändert werden?", 3) == plat::mrOk) {
        // Number and name change together: DrawDeviceRow tests the number but prints the stored
        // name.
        m_device->DevPort = port.Port;
        m_device->DevSzPName = port.Name;
        if (m_library)
            m_library->Modified = true;
        // The items themselves have not changed, so the view has to be told to repaint for the new
        // port name to appear.
        DeviceListBox->viewport()->update();
    } else {
        selectPortOf(m_device);
    }
}

void TMIDIOutChangeDlg::SetMainBttnClick()
{
    if (!m_device || !m_library)
        return;
    // A device without General MIDI sounds is refused with a message, and the previous main device
    // stays.
    if (m_device->HasGMSounds()) {
        m_library->SetDefaultOutDevice(m_device);
        m_library->Modified = true;
    } else {
        Ask(12150, GetLangTextE(12808), 0);
    }
    DeviceListBox->viewport()->update();
}

// Makes a new device from the wizard's answers without adding it to the library; the caller owns
// it. m_library must be set, since its names are used to keep the new one unique. The result is
// nullptr for an unreadable file, after a message, and for an unknown mode.
std::unique_ptr<TOutDevice> TMIDIOutChangeDlg::buildDevice(TDeviceWizDlg& w)
{
    std::unique_ptr<TOutDevice> device;
    switch (w.Mode) {
    case TDeviceWizDlg::ModeGeneralMidi:
        device = std::make_unique<TOutDevice>(m_library->UniqueDeviceName(w.ResultText), w.SymbolIndex,
                                              devtype::GeneralMidi, true);
        device->AddGMInstrumentFamilies();
        device->AddGMDrumFamily();
        device->AddControllerFamily();
        device->AddSysexFamily();
        break;
    case TDeviceWizDlg::ModeFile:
        // In this mode ResultText is the file path, while in the other two it is the device name.
        // The name therefore comes from the file and is made unique afterwards.
        device = ReadOutDeviceFile(w.ResultText);
        if (!device) {
            Ask(1200, GetLangText(1203, ".e.") + "\n" + w.ResultText, 0);
            return nullptr;
        }
        device->DevName = m_library->UniqueDeviceName(device->DevName);
        break;
    case TDeviceWizDlg::ModeFree:
        device = std::make_unique<TOutDevice>(m_library->UniqueDeviceName(w.ResultText), w.SymbolIndex,
                                              devtype::Plain, true);
        // Instruments, drums and controllers are chosen independently: a checked box takes the
        // General MIDI family, an unchecked one a numbered family or the standard controllers.
        if (w.GMInstrCheck->Checked)
            device->AddGMInstrumentFamilies();
        else
            device->AddNumberedFamily(1);
        if (w.GMDrumCheck->Checked)
            device->AddGMDrumFamily();
        else
            device->AddNumberedDrumFamily(1);
        if (w.GMCtrlCheck->Checked)
            device->AddControllerFamily();
        else
            device->AddStandardControllers();
        device->AddSysexFamily();
        break;
    default: return nullptr;
    }
    // A combo box without a selection reports -1, which becomes port 0. The port is set before
    // ReadPortName is called, as the name belongs to it.
    device->DevPort = std::max(w.MidiOutPortCombo->currentIndex(), 0);
    device->ReadPortName();
    return device;
}

void TMIDIOutChangeDlg::NewDeviceBttnClick()
{
    if (!m_library)
        return;
    // Counts all devices that are not inputs, including types that fillLists leaves out of the
    // list. The count also supplies the suggested name: two outputs lead to "MIDI-Out3".
    int outputs = 0;
    for (const auto& d : *m_library->Devices)
        if (!d->IsInput())
            ++outputs;
    // The library also holds the input device, within its own limit.
    if (outputs >= MaxOutDevices || m_library->Devices->Count() >= TInstrLib::MaxDevices) {
        Ask(12150, GetLangTextE(12812), 0);
        return;
    }
    TDeviceWizDlg wizard(this);
    wizard.SymbolKind = 9;
    wizard.NameEdit->setText(QString::fromStdString("MIDI-Out" + std::to_string(outputs + 1)));
    if (RunWizard(wizard) != plat::mrOk)
        return;
    std::unique_ptr<TOutDevice> device = buildDevice(wizard);
    if (!device)
        return;
    // AddDevice takes a reference to a pointer of the base type, so the device has to move into a
    // variable of exactly that type. A negative result ends the method before the lists or the
    // modified mark change.
    std::unique_ptr<TDevice> added = std::move(device);
    if (m_library->AddDevice(added) < 0)
        return;
    // The new device shifts the rows, so they are rebuilt before a selection is made; row 0 is
    // taken when the rebuild left none.
    fillLists(true);
    selectDevice(DeviceListBox->currentRow() >= 0 ? DeviceListBox->currentRow() : 0);
    m_library->Modified = true;
}

// Lets the editor work on a copy and puts that copy in the device's place on OK. Default status,
// thru instrument and metronome are then carried over, because they refer to the old object or its
// name.
void TMIDIOutChangeDlg::EditDeviceBttnClick()
{
    if (!m_device || !m_library)
        return;
    const int index = m_library->Devices->IndexOf(m_device);
    if (index < 0)
        return;
    // Declared before the editor, so that on Cancel the editor is destroyed while the copy it was
    // given still exists.
    std::unique_ptr<TOutDevice> copy = m_device->CreateCopy();
    T_MIDIOutDlg editor(this, m_library);
    editor.SetDevice(copy.get());
    if (RunEditor(editor) == plat::mrOk) {
        // The editor runs modally and the library may change meanwhile, so the device must still
        // be at the same index before m_device is used again.
        if (m_library->Devices->IndexOf(m_device) != index) {
            m_device = nullptr; // the device left the library meanwhile
        } else {
            // Name and default status are read now, while the old device still exists under its
            // old name; the steps below need both.
            const std::string oldName = m_device->DevName;
            const bool wasDefault = m_library->IsDefaultOutDevice(*m_device);
            if (editor.NameChanged()) {
                const std::string wanted = copy->DevName;
                m_device->DevName.clear(); // its own old name does not count
                copy->DevName = m_library->UniqueDeviceName(wanted);
            }
            // The plain pointer is taken before the move, since copy is empty after it.
            TOutDevice* replaced = copy.get();
            (void)m_library->Devices->PutItem(index, std::move(copy));
            m_device = replaced;
            if (wasDefault)
                m_library->SetDefaultOutDevice(replaced);
            // An instrument refers to its device by name. If the thru instrument used the old name
            // it gets the new one, and the library is handed to the engine again.
            if (ThruInstrument && ThruInstrument->Instr && ThruInstrument->Instr->DeviceName == oldName) {
                ThruInstrument->Instr->DeviceName = replaced->DevName;
                HandLibraryToEngine(*m_library, ThruInstrument);
            }
            if (Metronome && Metronome->Instr && Metronome->Instr->DeviceName == oldName)
                Metronome->Instr->DeviceName = replaced->DevName;
        }
    } else {
        ReopenPortsAndThru(*m_library, ThruInstrument, true, -1);
    }
    // The replacement sits at the same library index, so the row can be pointed at it without
    // rebuilding the list.
    for (TDeviceRow& r : m_rows)
        if (r.LibraryIndex == index)
            r.Device = m_device;
    DeviceListBox->viewport()->update();
    DeviceListBoxClick();
}

void TMIDIOutChangeDlg::DeleteDeviceBttnClick()
{
    if (!m_device || !m_library)
        return;
    if (Ask(12152, GetLangTextE(12809), 4) != plat::mrOk)
        return;
    // The main device cannot be deleted; another one has to be made the main device first.
    if (m_library->IsDefaultOutDevice(*m_device)) {
        Ask(12150, GetLangTextE(12810), 0);
        return;
    }
    // The row is remembered before fillLists clears the list. Deleting row 2 of three selects row
    // 1, deleting row 0 selects the device that moved up, and an empty list gives -1.
    const int row = DeviceListBox->currentRow();
    (void)m_library->Devices->Remove(m_device);
    m_device = nullptr;
    fillLists(false);
    const int next = std::min(row, static_cast<int>(m_rows.size()) - 1);
    selectDevice(next);
    m_library->Modified = true;
}

void TMIDIOutChangeDlg::SaveLibraryBttnClick()
{
    if (!m_library)
        return;
    try {
        // Keeps the library's own generation of format: a DataVersion of 5 or more is written as
        // 5, anything lower as 3.
        SaveInstrLib(m_library->LibName, m_library->DataVersion > 4 ? 5 : 3, *m_library);
    } catch (const std::exception& e) {
        Ask(12150, m_library->LibName + "\n" + e.what(), 0);
    }
}

void TMIDIOutChangeDlg::SaveLibraryAsBttnClick()
{
    if (!m_library)
        return;
    std::string path;
    int filter = 1;
    if (!ChooseLibraryFile(path, filter))
        return;
    // The test is made in upper case, so "song.lbr" stays as it is and "song" becomes "song.LBR".
    if (AsciiUpperCase(path).find(".LBR") == std::string::npos)
        path += ".LBR";
    try {
        SaveInstrLib(path, filter == 1 ? 5 : 3, *m_library);
    } catch (const std::exception& e) {
        Ask(12150, path + "\n" + e.what(), 0);
        // After a failed save the library keeps its old name, and caption and setting stay
        // unchanged.
        return;
    }
    m_library->LibName = path;
    SetCaption(m_baseCaption + " - " + path);
    if (MainSettings)
        MainSettings->SetString(OutChangeSettingLibrary, path);
}

void TMIDIOutChangeDlg::TestPianoMouseDown(int X)
{
    if (m_device)
        PlayTestKey(m_device->DevPort, m_lastKey, TestPiano->KeyAtX(X));
}

// Sounds a key only when the pointer is over another key than m_lastKey, so moving within that key
// does not strike it again.
void TMIDIOutChangeDlg::TestPianoMouseMove(int X)
{
    if (m_device && TestPiano->KeyAtX(X) != m_lastKey)
        TestPianoMouseDown(X);
}

void TMIDIOutChangeDlg::TestPianoMouseUp()
{
    if (m_device)
        ReleaseTestKey(m_device->DevPort, m_lastKey);
}

void TMIDIOutChangeDlg::FormKeyPress(char32_t& ch)
{
    (void)EndModalByKey(ch, plat::mrOk, plat::mrAbort);
}

// Paints one device from left to right: main device marker, picture, then the name above the port.
// The name is aligned by its bottom edge at 26 and the port by its top edge at 28, so they do not
// overlap.
void TMIDIOutChangeDlg::DrawDeviceRow(plat::Canvas& c, const plat::TRect& r, int Row, bool Selected) const
{
    if (Row < 0 || Row >= static_cast<int>(m_rows.size()))
        return;
    const TOutDevice& d = *m_rows[static_cast<std::size_t>(Row)].Device;
    outChangeRowFrame(c, r, Selected);
    if (DevicePictures)
        DevicePictures->DrawCell(c, r.Left + 25, r.Top + 10, Selected ? 2 : 1, d.OutDev_SyId);
    if (m_library && m_library->IsDefaultOutDevice(d)) {
        // The main device's marker.
        c.Brush.Color = plat::clRed;
        c.Pen.Color = plat::clBlack;
        c.Ellipse(r.Left + 5, r.Top + 16, r.Left + 5 + 18, r.Top + 16 + 18);
    }
    c.SetBkMode(plat::TRANSPARENT);
    c.Font.Color = plat::clBlack;
    c.Font.Style = plat::fsBold;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    c.TextOut(r.Left + 85, r.Top + 26, d.DevName);
    c.Font.Style = 0;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // The stored port name is shown only if the number exists among the present ports.
    std::string port = d.DevPort >= 0 && d.DevPort < static_cast<int>(m_ports.size()) ? d.DevSzPName : "...";
    const int room = (r.Right - r.Left) - 79;
    // A name that is too wide loses characters from its end until it fits together with the two
    // dots; the loop also ends when nothing is left.
    if (c.TextWidth(port) > room) {
        while (!port.empty() && c.TextWidth(port + "..") > room)
            port.pop_back();
        port += "..";
    }
    c.TextOut(r.Left + 84, r.Top + 40 - 12, port);
}

void TMIDIOutChangeDlg::DrawPortRow(plat::Canvas& c, const plat::TRect& r, int Row, bool Selected) const
{
    if (Row < 0 || Row >= static_cast<int>(m_ports.size()))
        return;
    const TPortRow& p = m_ports[static_cast<std::size_t>(Row)];
    outChangeRowFrame(c, r, Selected);
    // The picture tells real MIDI ports from all other technologies, which share the software
    // picture.
    if (LibMainMultiPic)
        LibMainMultiPic->DrawCell(c, r.Left + 5, r.Top + 10, Selected ? 2 : 1,
                                  p.Technology == TMidiPortInfo::MidiPort ? OutChangePortHardware
                                                                          : OutChangePortSoftware);
    c.SetBkMode(plat::TRANSPARENT);
    c.Font.Color = plat::clBlack;
    c.Font.Style = plat::fsBold;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    c.TextOut(r.Left + 55, r.Top + 26, p.Name);
    c.Font.Style = 0;
}
