#pragma once
// TMidiInDlg: the MIDI input port of the library's input device and its two
// status filters, the record filter (what recording keeps) and the thru
// filter (what is passed to the thru instrument), one check box per message
// group. The caller loads a copy of the device (LoadFromDevice) and, on OK,
// puts the copy in place of the library's device; the dialog only edits
// the copy. While the dialog is open its lamp shows input activity
// (FlashActivity on each activity notice, DecayActivity on each idle tick
// of the main window), and choosing a port listens on it at once.

#include <array>
#include <functional>
#include <string>

#include "platform/plat_Canvas.h"
#include "platform/plat_Form.h"

class QListWidget;
class TInDevice;
class TInstrLib;
class TLEDComponent;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ZorGroupBox;

class TMidiInDlg : public plat::Form {
public:
    // The message groups, in the order of the check boxes.
    static constexpr int GroupCount = 7;

    explicit TMidiInDlg(QWidget* Owner = nullptr);
    ~TMidiInDlg() override;

    TQx_ZorGroupBox* MIDIFilter;
    TQx_CheckBox *NoteCheckBox, *KeyPressCheckBox, *ControlCheckBox, *ProgramCheckBox, *ChannelPressCheckBox,
        *PitchCheckBox, *SysExCheckBox;
    TQx_ZorGroupBox* MIDIINPorts;
    QListWidget* PortBox;
    TQx_ZorGroupBox* TestBox;
    TLEDComponent* LEDComponent;
    TQx_ZorGroupBox* ThruGroupBox;
    TQx_CheckBox *ThruNoteCheckBox, *ThruKeyPressCheckBox, *ThruControlCheckBox, *ThruProgramCheckBox,
        *ThruChannelPressCheckBox, *ThruPitchCheckBox, *ThruSysExCheckBox;
    TQx_BitBttn *OKBtn, *CancelBtn, *HelpBtn, *SaveLibraryBttn, *SaveLibraryAsBttn;

    // The file dialog of "save as": answers the chosen path and whether the
    // first filter (the text form) was chosen; empty when cancelled. Tests
    // replace it.
    std::function<std::string(const std::string& folder, bool& textForm)> ChooseLibraryFile;
    // A failed save is told here (the text of the error); tests replace it.
    std::function<void(const std::string& text)> TellError;

    // The library whose path the caption shows and the save buttons write.
    void SetLibrary(TInstrLib* Library);
    // The device edited (not owned): boxes from its sets, its port's row.
    void LoadFromDevice(TInDevice* Device);
    [[nodiscard]] TInDevice* Device() const { return m_device; }
    // The two sets from the boxes (each the union of the checked groups).
    void OKBtnClick();
    void PortBoxClick(int Row);
    void OpenTestPort();
    // One row of the port list: background, the port symbol of the second
    // picture strip, the port's name cut to the list's width.
    void DrawPortRow(plat::Canvas& Canvas, int Row, const plat::TRect& Rect, bool Selected) const;
    void FlashActivity();
    // The lamp one step down; its level afterwards.
    int DecayActivity();
    void SaveLibraryBttnClick();
    void SaveLibraryAsBttnClick();

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    std::array<TQx_CheckBox*, GroupCount> recordBoxes() const;
    std::array<TQx_CheckBox*, GroupCount> thruBoxes() const;
    void showCaption();
    TInstrLib* m_library = nullptr;
    TInDevice* m_device = nullptr;
    std::string m_baseCaption;
};
