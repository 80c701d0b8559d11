#pragma once
// TDeviceWahl: asks for a name and an output device under which a SysEx
// message is kept in the instrument library. The event dialog opens it
// from its SysEx page with the device of the event's track preselected
// (Device, set before showing); a row click chooses another. On OK the
// caller adds the message to the chosen device's SysEx family under the
// entered name. The rows are the library's MIDI output devices (type below
// 3) in library order, at most MaxRows.

#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TInstrLib;
class TOutDevice;
class TQx_BitBttn;
class TQx_ZorPanel;

class TDeviceWahl : public plat::Form {
public:
    inline static constexpr int MaxRows = 100;

    explicit TDeviceWahl(QWidget* Owner, const TInstrLib& Library);

    // The chosen device: the preselected one until a row is clicked.
    TOutDevice* Device = nullptr;
    [[nodiscard]] std::string SysexName() const;
    // The library index of a row's device (-1 outside the rows).
    [[nodiscard]] int RowLibraryIndex(int Row) const;
    // A row click: its device becomes the chosen one.
    void DeviceListBoxClick(int Row);

    TQx_ZorPanel* Qx_ZorPanel1;
    QLabel* LabelSysexname;
    QLineEdit* Sysexname;
    QLabel* Label2;
    QListWidget* DeviceListBox;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

protected:
    // Selects the row of the chosen device's name (none when absent).
    void showEvent(QShowEvent* e) override;

private:
    struct TRow {
        TOutDevice* Device = nullptr;
        int LibraryIndex = 0;
        bool HardwarePort = false;
    };
    void drawRow(plat::Canvas& c, const plat::TRect& r, int row, bool selected) const;

    const TInstrLib& m_library;
    std::vector<TRow> m_rows;
};
