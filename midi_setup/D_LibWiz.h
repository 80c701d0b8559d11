#pragma once
// TDeviceWizDlg: the new device wizard. Four pages ask how a new output
// device is made (General MIDI basis, a ".dev" file of the program's device
// folder, or freely defined with optional General MIDI parts), its name and
// symbol, and its port, with a test keyboard on that port. It only collects
// the answers; the device list dialog builds the device from them.

#include <functional>
#include <string>

#include "platform/plat_Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorPanel;
class TTestPiano;

class TDeviceWizDlg : public plat::Form {
public:
    static constexpr int ModeNone = 0, ModeGeneralMidi = 1, ModeFile = 2, ModeFree = 3;

    explicit TDeviceWizDlg(QWidget* Owner = nullptr);
    ~TDeviceWizDlg() override;

    TQx_ZorPanel* FirstPanel;
    TQx_RadioBttn* GMRadioButton;
    TQx_RadioBttn* LoadRadioButton;
    TQx_RadioBttn* FreeRadioButton;
    TQx_ZorPanel* FreeDevPanel;
    TQx_CheckBox* GMInstrCheck;
    TQx_CheckBox* GMDrumCheck;
    TQx_CheckBox* GMCtrlCheck;
    TQx_ZorPanel* NamePanel;
    QLineEdit* NameEdit;
    QListWidget* ImageListBox;
    TQx_ZorPanel* TestPanel;
    TTestPiano* TestPiano;
    QComboBox* MidiOutPortCombo;
    TQx_BitBttn* BackButton;
    TQx_BitBttn* BackBtn2;
    TQx_BitBttn* BackBtn3;
    TQx_BitBttn* NextButton;
    TQx_BitBttn* Next2Btn;
    TQx_BitBttn* Next3Btn;
    TQx_BitBttn* ResEndButton;
    TQx_BitBttn* ButtonAbbrechen;

    int Mode = ModeGeneralMidi;
    std::string ResultText;
    int SymbolIndex = 0;
    int SymbolKind = 9;
    int TestPort = 0;
    int TestKey = 60;

    // The open dialog of a device file (filter, start folder; the chosen
    // path); false when cancelled. Tests replace it.
    std::function<bool(std::string& path)> ChooseDeviceFile;

    // 1 to 4.
    [[nodiscard]] int Page() const { return m_page; }

    void GMRadioButtonClick();
    void LoadRadioButtonClick();
    void FreeRadioButtonClick();
    void NextButtonClick();
    void Next2BtnClick();
    void Next3BtnClick();
    void BackButtonClick();
    void BackBtn2Click();
    void BackBtn3Click();
    void ResEndButtonClick();
    void ButtonAbbrechenClick();
    void TestPianoMouseDown(int X);
    void TestPianoMouseMove(int X);
    void TestPianoMouseUp();
    void MidiOutPortComboChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void applyLanguage();
    void showPage(int page);

    int m_page = 1;
};
