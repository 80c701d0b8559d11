// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_EngineLink.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"

#include "midi_setup/D_MTCSetup.h"

#include <QComboBox>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/setup_controls.h"

namespace {

constexpr int MTCSetupTextCaption = 8120, MTCSetupTextOutPort = 8121, MTCSetupTextInPort = 8122, MTCSetupTextActivity = 8123, MTCSetupTextFormat = 8124,
              MTCSetupText24 = 8125, MTCSetupText25 = 8126, MTCSetupText30Drop = 8127, MTCSetupText30NonDrop = 8128;
constexpr const char* MTCSetupHelpTopic = "?1.7.8,a1,a17.8";
// All four format buttons share this group, which is what makes them exclude each other.
constexpr int MTCSetupFormatGroup = 1;

TQx_RadioBttn* mtcFormatRadio(QWidget* parent, int top, int text)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(10, top, 200, 17);
    r->SetGroupIndex(MTCSetupFormatGroup);
    r->SetCaption(GetLangTextE(text));
    return r;
}

TQx_ZorPanel* mtcPanel(QWidget* parent, int left, int top, int width, int height)
{
    auto* p = new TQx_ZorPanel(parent);
    p->setGeometry(left, top, width, height);
    p->BorderColor = plat::clGroupBorder;
    return p;
}

} // namespace


// Builds the controls with empty port lists; LoadFromSync fills them. OK writes the settings from
// its click handler, while Cancel closes without storing.
TMidiTimeCodeDlg::TMidiTimeCodeDlg(QWidget* Owner) : plat::Form(Owner)
{
    setupctl::dialogForm(*this, 340, 300, MTCSetupTextCaption);

    Qx_ZorPanel1 = mtcPanel(this, 8, 8, 324, 96);
    (void)setupctl::label(Qx_ZorPanel1, 10, 10, 300, GetLangTextE(MTCSetupTextOutPort));
    MidiOutComboBox = new QComboBox(Qx_ZorPanel1);
    MidiOutComboBox->setObjectName("MidiOutComboBox");
    MidiOutComboBox->setGeometry(10, 28, 304, 22);
    (void)setupctl::label(Qx_ZorPanel1, 10, 52, 300, GetLangTextE(MTCSetupTextInPort));
    MidiInComboBox = new QComboBox(Qx_ZorPanel1);
    MidiInComboBox->setObjectName("MidiInComboBox");
    MidiInComboBox->setGeometry(10, 70, 304, 22);

    Panel1 = mtcPanel(this, 8, 110, 324, 36);
    (void)setupctl::label(Panel1, 10, 10, 90, GetLangTextE(MTCSetupTextActivity));
    LEDComponent = new TLEDComponent(Panel1);
    LEDComponent->setGeometry(110, 12, 200, 12);
    // The same full scale that FlashActivity sets, so a flash lights the whole lamp.
    LEDComponent->SetMaxValue(100);

    GroupBox1 = setupctl::group(this, 8, 152, 324, 104, GetLangTextE(MTCSetupTextFormat));
    MTC24Frame = mtcFormatRadio(GroupBox1, 20, MTCSetupText24);
    MTC25Frame = mtcFormatRadio(GroupBox1, 40, MTCSetupText25);
    MTC30FrameNon = mtcFormatRadio(GroupBox1, 60, MTCSetupText30NonDrop);
    MTC30Frame = mtcFormatRadio(GroupBox1, 80, MTCSetupText30Drop);
    // Gives CheckedFormat a defined answer of 0 even before LoadFromSync has run.
    MTC24Frame->SetChecked(true);

    const setupctl::TDialogButtons buttons = setupctl::dialogButtons(this, 8, 266, MTCSetupHelpTopic, plat::mrCancel);
    OkBtn = buttons.Ok;
    OkBtn->OnClick = [this](QObject*) { StoreSettings(); };
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
}

TMidiTimeCodeDlg::~TMidiTimeCodeDlg() = default;

// Shows the ports and format of the sync object without changing it. The port lists come from the
// engine; without an engine link both are empty apart from what FillMidiOutCombo adds itself.
void TMidiTimeCodeDlg::LoadFromSync(const TMIDISync* Sync)
{
    if (!Sync)
        return;
    const TMidiPortList ports = EngineLink() ? EngineLink()->Ports() : TMidiPortList{};
    std::vector<snr::TPortInfo> outs;
    for (const TMidiPortInfo& p : ports.Outputs)
        outs.push_back({p.Name, p.Technology == TMidiPortInfo::MidiPort ? snr::TPortKind::Hardware
                                                                           : snr::TPortKind::Software, 0});
    FillMidiOutCombo(*MidiOutComboBox, Sync->OutPort, outs, {});
    MidiInComboBox->clear();
    for (const TMidiPortInfo& p : ports.Inputs)
        MidiInComboBox->addItem(QString::fromStdString(p.Name).left(32));
    // A stored input number beyond the present ports selects nothing: with two inputs, 0 and 1 are
    // selected, while 2 gives -1. StoreSettings then writes the default name.
    MidiInComboBox->setCurrentIndex(Sync->InPort < MidiInComboBox->count() ? Sync->InPort : -1);
    // The array position is the format number, in the same order as CheckedFormat returns it. A
    // format above 3 falls back to position 0.
    TQx_RadioBttn* radios[] = {MTC24Frame, MTC25Frame, MTC30FrameNon, MTC30Frame};
    radios[Sync->FrameFormat <= 3 ? Sync->FrameFormat : 0]->SetChecked(true);
}

// The first button needs no test of its own, as 0 is the answer when none of the other three is
// checked.
int TMidiTimeCodeDlg::CheckedFormat() const
{
    if (MTC25Frame->Checked)
        return 1;
    if (MTC30FrameNon->Checked)
        return 2;
    if (MTC30Frame->Checked)
        return 3;
    return 0;
}

// Ports are stored by the name shown in the combo boxes and not by number, so an input name cut to
// 32 characters is stored in its cut form. Without a selection the default device name is written,
// and without MainSettings nothing happens.
void TMidiTimeCodeDlg::StoreSettings()
{
    if (!MainSettings)
        return;
    const std::string out = MidiOutComboBox->currentIndex() >= 0 ? MidiOutComboBox->currentText().toStdString()
                                                                 : std::string(DefaultOutDeviceName);
    const std::string in = MidiInComboBox->currentIndex() >= 0 ? MidiInComboBox->currentText().toStdString()
                                                               : std::string(DefaultInDeviceName);
    MainSettings->SetString(SettingOutPort, out);
    MainSettings->SetString(SettingInPort, in);
    MainSettings->SetInteger(SettingFormat, CheckedFormat());
}

void TMidiTimeCodeDlg::FlashActivity() { LEDComponent->SetLevel(100); }

// The counterpart of FlashActivity, to be called repeatedly: each call asks the lamp to fall by 10
// of its 100 and returns what is left.
int TMidiTimeCodeDlg::DecayActivity() { return LEDComponent->Decay(10); }

void TMidiTimeCodeDlg::FormKeyPress(char32_t& ch) { (void)setupctl::closeOnEscape(*this, ch); }
