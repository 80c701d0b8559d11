#pragma once
// TMidiTimeCodeDlg: the ports MIDI time code goes out on and comes in on,
// and its frame format (settings 7017-7019). LoadFromSync shows the sync
// object; OK stores the choice in the settings, from which the caller makes
// the sync object reread itself. While the dialog is open its lamp shows
// input activity (FlashActivity, DecayActivity).

#include "platform/plat_Form.h"

class QComboBox;
class TLEDComponent;
class TMIDISync;
class TQx_BitBttn;
class TQx_RadioBttn;
class TQx_ZorGroupBox;
class TQx_ZorPanel;

class TMidiTimeCodeDlg : public plat::Form {
public:
    static constexpr int SettingFormat = 7017, SettingOutPort = 7018, SettingInPort = 7019;

    explicit TMidiTimeCodeDlg(QWidget* Owner = nullptr);
    ~TMidiTimeCodeDlg() override;

    TQx_ZorPanel* Qx_ZorPanel1;
    QComboBox *MidiOutComboBox, *MidiInComboBox;
    TQx_ZorPanel* Panel1;
    TLEDComponent* LEDComponent;
    TQx_ZorGroupBox* GroupBox1;
    TQx_RadioBttn *MTC24Frame, *MTC25Frame, *MTC30FrameNon, *MTC30Frame;
    TQx_BitBttn *OkBtn, *CancelBtn, *HelpBtn;

    // Nothing happens for nullptr.
    void LoadFromSync(const TMIDISync* Sync);
    void StoreSettings();
    void FlashActivity();
    // The lamp one step down; its level afterwards.
    int DecayActivity();
    // The format of the checked radio button (0-3).
    [[nodiscard]] int CheckedFormat() const;

protected:
    void FormKeyPress(char32_t& ch) override;
};
