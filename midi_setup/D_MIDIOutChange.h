#pragma once
// TMIDIOutChangeDlg: the output devices of the instrument library and the
// computer's MIDI output ports. The user gives a device a port, makes a
// device the main device, adds devices through the new device wizard,
// edits one in the device editor (on a copy that replaces it on OK),
// deletes devices, tries a port on the test keyboard and saves the library.
// It works on the library itself: changes take effect at once and Cancel
// undoes nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"
#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TDeviceWizDlg;
class TInstrLib;
class TMetronome;
class TOutDevice;
class TQx_BitBttn;
class TQx_ZorGroupBox;
class TTestPiano;
class T_MIDIOutDlg;

class TMIDIOutChangeDlg : public plat::Form {
public:
    static constexpr int MaxRows = 100, RowHeight = 58, MaxOutDevices = 32;

    explicit TMIDIOutChangeDlg(QWidget* Owner = nullptr);
    ~TMIDIOutChangeDlg() override;

    TQx_ZorGroupBox* MIDIOutBox;
    QListWidget* DeviceListBox;
    TQx_BitBttn* SetMainBttn;
    TQx_BitBttn* NewDeviceBttn;
    TQx_BitBttn* EditDeviceBttn;
    TQx_BitBttn* DeleteDeviceBttn;
    TQx_ZorGroupBox* MIDIPortBox;
    QListWidget* PortBox;
    QLabel* TestPianoLabel;
    TTestPiano* TestPiano;
    TQx_BitBttn* SaveLibraryBttn;
    TQx_BitBttn* SaveLibraryAsBttn;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Messages: caption and text numbers or a text, the kind of
    // TZorMessageDlg; the answer. Tests replace it.
    std::function<int(int caption, const std::string& text, int kind)> Ask;
    // The wizard and the editor, prepared, run modally; tests replace them.
    std::function<int(TDeviceWizDlg&)> RunWizard;
    std::function<int(T_MIDIOutDlg&)> RunEditor;
    // The save dialog of the library: the path (out), the filter index
    // (out); false when cancelled.
    std::function<bool(std::string& path, int& filterIndex)> ChooseLibraryFile;
    // The program's metronome: when an edited device is renamed, a metronome
    // sounding on it follows the new name. May stay nullptr.
    TMetronome* Metronome = nullptr;

    void LoadLibrary(TInstrLib* Library, bool Fit);
    [[nodiscard]] TOutDevice* CurrentDevice() const { return m_device; }
    [[nodiscard]] int DeviceRowCount() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] int PortRowCount() const { return static_cast<int>(m_ports.size()); }

    void DeviceListBoxClick();
    void PortBoxClick();
    void SetMainBttnClick();
    void NewDeviceBttnClick();
    void EditDeviceBttnClick();
    void DeleteDeviceBttnClick();
    void SaveLibraryBttnClick();
    void SaveLibraryAsBttnClick();
    void TestPianoMouseDown(int X);
    void TestPianoMouseMove(int X);
    void TestPianoMouseUp();

    void DrawDeviceRow(plat::Canvas& Canvas, const plat::TRect& Rect, int Row, bool Selected) const;
    void DrawPortRow(plat::Canvas& Canvas, const plat::TRect& Rect, int Row, bool Selected) const;

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    struct TPortRow {
        int Port = 0;
        int Technology = 0;
        std::string Name;
    };
    struct TDeviceRow {
        TOutDevice* Device = nullptr;
        int LibraryIndex = 0;
    };
    void fillLists(bool fit);
    void selectDevice(int row);
    void selectPortOf(const TOutDevice* device);
    [[nodiscard]] std::unique_ptr<TOutDevice> buildDevice(TDeviceWizDlg& wizard);

    TInstrLib* m_library = nullptr;
    TOutDevice* m_device = nullptr;
    std::vector<TDeviceRow> m_rows;
    std::vector<TPortRow> m_ports;
    std::string m_baseCaption;
    int m_lastKey = 60;
    int m_quiet = 0;
};
