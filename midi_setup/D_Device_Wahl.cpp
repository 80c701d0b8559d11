/*
 * Builds a dialog that takes a name and lets the user pick one of the library's output devices
 * from an owner-drawn list. The constructor collects the qualifying devices once into m_rows,
 * where each row remembers its library index, since skipped devices make row numbers and library
 * positions differ. A click leads from row to library index to device, while showing the dialog
 * goes the other way and finds the row by device name. Painting also works from m_rows. The
 * library is held by reference and its devices by plain pointer, so both must outlive the dialog.
 */
#include "midi_setup/D_Device_Wahl.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Grafic.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_InstrLib.h"

namespace {

constexpr int TextDeviceWahlCaption = 7520, TextDeviceWahlName = 7521, TextDeviceWahlChoice = 7522,
              TextDeviceWahlPort = 7523;
constexpr const char* DeviceWahlHelpTopic = "?7.10.3_4,a7,a7.10";
constexpr int DeviceWahlRowHeight = 70;
// Rows of the port pictures in the second picture strip.
constexpr int DeviceWahlPortSoftware = 5, DeviceWahlPortHardware = 6;

TQx_BitBttn* deviceWahlButton(QWidget* parent, const char* name, int left, int text, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setObjectName(name);
    b->setGeometry(left, 330, 90, 25);
    b->SetCaption(GetLangTextE(text));
    b->ModalResult = result;
    return b;
}

} // namespace

TDeviceWahl::TDeviceWahl(QWidget* Owner, const TInstrLib& Library) : plat::Form(Owner), m_library(Library)
{
    SetCaption(GetLangTextE(TextDeviceWahlCaption));
    SetColor(plat::clFormColor);
    SetClientSize(300, 365);
    Qx_ZorPanel1 = new TQx_ZorPanel(this);
    Qx_ZorPanel1->setGeometry(5, 5, 290, 318);
    Qx_ZorPanel1->BorderColor = plat::clGroupBorder;
    LabelSysexname = new QLabel(QString::fromStdString(GetLangTextE(TextDeviceWahlName) + ":"), Qx_ZorPanel1);
    LabelSysexname->setGeometry(8, 8, 270, 17);
    Sysexname = new QLineEdit(Qx_ZorPanel1);
    Sysexname->setObjectName("Sysexname");
    Sysexname->setGeometry(8, 26, 274, 21);
    Label2 = new QLabel(QString::fromStdString(GetLangTextE(TextDeviceWahlChoice) + ":"), Qx_ZorPanel1);
    Label2->setGeometry(8, 54, 270, 17);
    DeviceListBox = new QListWidget(Qx_ZorPanel1);
    DeviceListBox->setObjectName("DeviceListBox");
    DeviceListBox->setGeometry(8, 72, 274, 238);
    DeviceListBox->setUniformItemSizes(true);
    // The delegate passes painting to drawRow, which looks the row up in m_rows.
    DeviceListBox->setItemDelegate(new TZorListDrawDelegate(
        DeviceListBox, DeviceWahlRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool selected) { drawRow(c, r, row, selected); }));
    // itemClicked comes from the mouse only. The setCurrentRow call in showEvent does not emit it,
    // so marking the preselected row leaves Device untouched.
    QObject::connect(DeviceListBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* i) { DeviceListBoxClick(DeviceListBox->row(i)); });
    OKBtn = deviceWahlButton(this, "OKBtn", 5, 7100, plat::mrOk);
    CancelBtn = deviceWahlButton(this, "CancelBtn", 105, 7101, plat::mrAbort);
    HelpBtn = deviceWahlButton(this, "HelpBtn", 205, 7106, plat::mrNone);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(DeviceWahlHelpTopic); };

    if (m_library.Devices) {
        int index = 0;
        for (const auto& d : *m_library.Devices) {
            // Entries that are not a TOutDevice give null here and are skipped.
            auto* out = dynamic_cast<TOutDevice*>(d.get());
            if (out && out->DevType < 3 && static_cast<int>(m_rows.size()) < MaxRows)
                m_rows.push_back({out, index, DeviceOnHardwarePort(*out)});
            // Counts skipped entries too. If the first library entry is no output device and the
            // next two qualify, rows 0 and 1 carry the library indexes 1 and 2.
            ++index;
        }
    }
    // One item for each entry of m_rows, in the same order. The click, the preselection and the
    // painting rely on this match.
    for (const TRow& row : m_rows)
        DeviceListBox->addItem(QString::fromStdString(row.Device->DevName));
}

std::string TDeviceWahl::SysexName() const { return Sysexname->text().toStdString(); }

int TDeviceWahl::RowLibraryIndex(int Row) const
{
    return Row >= 0 && Row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(Row)].LibraryIndex : -1;
}

void TDeviceWahl::DeviceListBoxClick(int Row)
{
    // The device is fetched again from the library by index, with the bounds tested once more. A
    // row outside the list, or an entry that is no TOutDevice, clears the choice to null.
    const int index = RowLibraryIndex(Row);
    Device = index >= 0 && m_library.Devices && index < m_library.Devices->Count()
                 ? dynamic_cast<TOutDevice*>((*m_library.Devices)[index])
                 : nullptr;
}

void TDeviceWahl::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    // The old selection is removed first, so that nothing stays marked when Device is null or its
    // name is not in the list.
    DeviceListBox->clearSelection();
    DeviceListBox->setCurrentRow(-1);
    for (int i = 0; Device && i < static_cast<int>(m_rows.size()); ++i)
        if (m_rows[static_cast<std::size_t>(i)].Device->DevName == Device->DevName) {
            // Names are compared, not pointers, so with duplicate names the first row is marked.
            // Device itself keeps pointing to the object the caller set.
            DeviceListBox->setCurrentRow(i);
            break;
        }
}

void TDeviceWahl::drawRow(plat::Canvas& c, const plat::TRect& r, int row, bool selected) const
{
    // Guards the index into m_rows, as the row number comes from the list view.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const TRow& entry = m_rows[static_cast<std::size_t>(row)];
    DrawListEntryFrame(c, r, selected ? plat::clGray : plat::clFormColor);
    // Both picture strips may be null; the row then shows its texts alone.
    if (DevicePictures)
        DevicePictures->DrawCell(c, r.Left + 5, r.Top + 4, selected ? 2 : 1, entry.Device->OutDev_SyId);
    if (LibMainMultiPic)
        LibMainMultiPic->DrawCell(c, r.Left + 5, r.Top + 31, selected ? 2 : 1,
                                  entry.HardwarePort ? DeviceWahlPortHardware : DeviceWahlPortSoftware);
    c.Font.Color = plat::clBlack;
    c.SetBkMode(plat::TRANSPARENT);
    // With bottom alignment the y values below give the lower edge of each text: 22, 50 and 64
    // within a row of 70.
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    c.TextOut(r.Left + 48, r.Top + 22, entry.Device->DevName);
    c.TextOut(r.Left + 48, r.Top + 50, GetLangTextE(TextDeviceWahlPort) + ": ");
    c.TextOut(r.Left + 48, r.Top + 64, entry.Device->DevSzPName.substr(0, 22));
}
