#pragma once
// TMetronomDlg: the metronome's drum sound, channel, the velocities of the
// first and the following beats and the count-in bars. The dialog works on
// a copy of the sound and the channel; OK writes everything into the
// metronome (the caller then stores its settings). A metronome whose sound
// is no drum entry of the library is replaced by the default one when the
// dialog is made.

#include <memory>

#include "platform/plat_Form.h"

class QLabel;
class TInstrDef;
class TInstrLib;
class TMetronome;
class TMIDIChannel;
class TQx_BitBttn;
class TQx_SpinEdit;
class TQx_ZorGroupBox;

class TMetronomDlg : public plat::Form {
public:
    // The metronome edited and the library its sound resolves in (neither
    // owned).
    TMetronomDlg(QWidget* Owner, TMetronome& Metronome, const TInstrLib* Library);
    ~TMetronomDlg() override;

    TQx_ZorGroupBox* GroupBox1;
    TQx_BitBttn* BitBtn1;
    QLabel *DeviceLabel, *InstrumentLabel;
    TQx_ZorGroupBox* GroupBox2;
    TQx_SpinEdit *FirstBeatSpin, *NextBeatSpin;
    TQx_ZorGroupBox* GroupBox3;
    TQx_SpinEdit* nBarsSpin;
    TQx_ZorGroupBox* GroupBox4;
    // The channel buttons 1 to 16, one down.
    TMIDIChannel* ChannelPicker;
    TQx_BitBttn *OKBtn, *CancelBtn, *HelpBtn;

    void BitBtn1Click();
    void OKBtnClick();
    [[nodiscard]] const TInstrDef& WorkingSound() const { return *m_sound; }

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    void showSound();
    TMetronome& m_metronome;
    const TInstrLib* m_library;
    std::unique_ptr<TInstrDef> m_sound;
    int m_channel = 9;
};
