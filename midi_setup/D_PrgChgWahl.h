#pragma once
// TPrgChgWahlDlg: the choice of a sound of the instrument library: an output
// device, one of its instrument or drum families and an entry of that
// family. Clicking an entry tries it (sound select, ordinal 120, and a
// preview note, ordinal 24) on the current channel; the test keyboard plays
// it (ordinal 20); browsing to another device makes the MIDI thru follow it
// (ordinal 61). The dialog reads the library and never changes it.

#include <string>
#include <vector>

#include "model/u_InstrLib.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TQx_BitBttn;
class TQx_SpeedBttn;
class TQx_ZorPanel;
class TTestPiano;
class TTapeSong;

// The keys of the sound dialogs: Enter ends the form with OK, Escape
// closes it; both are swallowed. True when the key was one of them.
bool OkOrCloseByKey(plat::Form& form, char32_t& ch);

// What the dialog returns; any part may be none.
struct TPrgChgSelection {
    TOutDevice* Device = nullptr;
    TInstrFamily* Family = nullptr;
    TInstrObj* Instrument = nullptr;
};

class TPrgChgWahlDlg : public plat::Form {
public:
    // At most this many devices are listed.
    static constexpr int MaxDeviceRows = 100;
    static constexpr int DeviceRowHeight = 80;
    static constexpr int ListRowHeight = 29;

    explicit TPrgChgWahlDlg(QWidget* Owner = nullptr);
    ~TPrgChgWahlDlg() override;

    TQx_ZorPanel* Qx_ZorPanel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* InstrTitel;
    TQx_SpeedBttn* InstrumentButton;
    TQx_SpeedBttn* DrumButton;
    QListWidget* DeviceListBox;
    QListWidget* FamilyListBox;
    QListWidget* InstrumentListBox;
    TTestPiano* TestPiano;
    QLabel* NameLabel;
    QLabel* TrackNumberLabel;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // The library the sounds come from (not owned); fills the device rows.
    void SetLibrary(const TInstrLib* Library);
    // Title, sound, track number and channel; preselects the sound.
    void SetTrack(const std::string& Title, const TInstrDef& Sound, int TrackNumber, int Channel);
    // Preselects the sound (nothing when it does not resolve) and takes the
    // channel as the initial and current channel.
    void SelectInstrument(const TInstrDef& Sound, int Channel, bool NoTrack);
    // The track's sound kind and device, searched for the program and bank
    // (14 bits) as a program change of the track names them.
    void SetFromProgram(const TTapeSong* Song, int TrackNumber, int Program, int Bank, const std::string& EntryName);
    [[nodiscard]] TPrgChgSelection GetSelection() const { return {m_device, m_family, m_entry}; }
    [[nodiscard]] int Channel() const { return m_channel; }
    [[nodiscard]] int InitialChannel() const { return m_initialChannel; }
    // 1 instruments, 2 drums.
    [[nodiscard]] std::uint8_t Kind() const { return m_kind; }
    // Whether browsing made the MIDI thru follow another sound; a caller
    // that cancels puts the thru instrument back.
    [[nodiscard]] bool ThruChanged() const { return m_thruChanged; }

    // Click handlers of the lists and buttons (the lists call them when
    // the user selects a row).
    void DeviceListBoxClick();
    void FamilyListBoxClick();
    void InstrumentListBoxClick();
    void PreviewInstrument(int Row);
    void InstrumentButtonClick();
    void DrumButtonClick();
    void TestPianoMouseDown(int X);
    void TestPianoMouseMove(int X);
    void TestPianoMouseUp();

    // Row drawing of the three lists (the lists' delegates call them).
    void DrawDeviceRow(plat::Canvas& Canvas, int Row, const plat::TRect& Rect, bool Selected) const;
    void DrawFamilyRow(plat::Canvas& Canvas, int Row, const plat::TRect& Rect, bool Selected) const;
    void DrawInstrumentRow(plat::Canvas& Canvas, int Row, const plat::TRect& Rect, bool Selected) const;

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    struct TDeviceRow {
        TOutDevice* Device = nullptr;
        int LibraryIndex = 0;
        bool HardwarePort = false; // the device's port is a hardware MIDI port
    };
    void fillDevices();
    void fillFamilies();
    void fillEntries();
    void setKindButtons();
    void selectRow(QListWidget* list, int row);
    [[nodiscard]] int deviceRowOf(const TOutDevice* device) const;
    // Sends the current sound on the current channel (ordinal 120).
    void sendSound() const;
    void sendKey(int key, int velocity) const;
    void thruFollowsDevice(const std::string& entryName);

    const TInstrLib* m_library = nullptr;
    std::vector<TDeviceRow> m_rows;
    TOutDevice* m_device = nullptr;
    TInstrFamily* m_family = nullptr;
    TInstrObj* m_entry = nullptr;
    std::uint8_t m_kind = 1;
    int m_initialChannel = 0;
    int m_channel = 0;
    int m_lastKey = 60;
    int m_quiet = 0;
    bool m_thruChanged = false;
};
