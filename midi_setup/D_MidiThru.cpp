// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_MidiThru.h"

#include <algorithm>

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "midi_setup/setup_controls.h"

namespace {

// Shows a thru instrument in the dialog and writes the controls back on request. LoadFromThru
// serves twice: first with the caller's instrument, when it creates m_work, and later with m_work
// itself after InstrBttnClick has chosen another sound. StoreToThru reads the labels and controls,
// not m_work, so each change of sound has to pass through LoadFromThru to reach the labels.
// SetLibrary belongs before the first load, because without a library neither the sound nor the
// channels are checked.
constexpr int MidiThruTextCaption = 8100, MidiThruTextExplanation = 8101, MidiThruTextThruGroup = 8102, MidiThruTextInstrument = 8103,
              MidiThruTextActive = 8104, MidiThruTextChannelGroup = 8105, MidiThruTextGainGroup = 8106;
constexpr const char* MidiThruHelpTopic = "?1.7.7_1,a1,a177";
// Limits the scroller and again each value read from it, so that the narrowing to eight bits
// cannot lose anything.
constexpr int MidiThruMaxGain = 30;

} // namespace


TMidiThruDlg::TMidiThruDlg(QWidget* Owner) : plat::Form(Owner)
{
    setupctl::dialogForm(*this, 420, 330, MidiThruTextCaption);
    TitelLabel = setupctl::label(this, 8, 6, 404, GetLangTextE(MidiThruTextExplanation));
    TitelLabel->setWordWrap(true);
    TitelLabel->resize(404, 34);

    ThruGroupBox = setupctl::group(this, 8, 44, 404, 120, GetLangTextE(MidiThruTextThruGroup));
    DeviceLabel = setupctl::namePanel(ThruGroupBox, 10, 20, 270);
    FamilyLabel = setupctl::namePanel(ThruGroupBox, 10, 43, 270);
    InstrumentLabel = setupctl::namePanel(ThruGroupBox, 10, 66, 270);
    InstrBttn = setupctl::button(ThruGroupBox, 290, 20, 104, GetLangTextE(MidiThruTextInstrument), plat::mrNone);
    InstrBttn->OnClick = [this](QObject*) { InstrBttnClick(); };
    ThruActivCheck = setupctl::check(ThruGroupBox, 10, 94, 270, GetLangTextE(MidiThruTextActive));

    GroupBox4 = setupctl::group(this, 8, 170, 230, 70, GetLangTextE(MidiThruTextChannelGroup));
    ChannelPicker = new TMIDIChannel(this);
    ChannelPicker->EmbedIn(GroupBox4, 10, 20);
    ChannelPicker->resize(152, 42);
    ChannelPicker->SetFlat(false);

    GroupBox3 = setupctl::group(this, 246, 170, 166, 70, GetLangTextE(MidiThruTextGainGroup));
    VolScroller = new TScrollComponent(GroupBox3);
    VolScroller->setObjectName("VolScroller");
    VolScroller->setGeometry(10, 28, 146, 22);
    VolScroller->SetMinValue(0);
    VolScroller->SetMaxValue(MidiThruMaxGain);

    const setupctl::TDialogButtons buttons = setupctl::dialogButtons(this, 8, 290, MidiThruHelpTopic, plat::mrCancel);
    OKBtn = buttons.Ok;
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
}

TMidiThruDlg::~TMidiThruDlg() = default;

void TMidiThruDlg::SetLibrary(const TInstrLib* Library) { m_library = Library; }

void TMidiThruDlg::LoadFromThru(TThruInstr& Thru)
{
    if (m_library) {
        TResolvedInstr r;
        // The default goes into Thru itself and before m_work is made, so that the copy and the
        // labels below both take it over.
        if (m_library->ResolveInstrDef(*Thru.Instr, r) > resolve::DrumFamily || !r.Entry)
            *Thru.Instr = TInstrDef(DefaultOutDeviceName, "Piano", "acoustic Grand Piano");
    }
    // Only the first load sets the tick. A reload after choosing a sound must not undo what the
    // user has ticked since.
    if (!m_work) {
        m_work = std::make_unique<TThruInstr>(*Thru.Instr, Thru.Volume, Thru.Channel);
        ThruActivCheck->SetChecked(Thru.Active);
    }
    DeviceLabel->setText(QString::fromStdString(Thru.Instr->DeviceName));
    FamilyLabel->setText(QString::fromStdString(Thru.Instr->FamilyName));
    InstrumentLabel->setText(QString::fromStdString(Thru.Instr->InstrName));
    // One bit for each of the 16 channels. Without a library all are open; with a library that
    // lacks the device the mask is 0 and none is.
    std::uint16_t mask = 0xFFFF;
    if (m_library) {
        const auto found = m_library->FindOutDevice(Thru.Instr->DeviceName);
        mask = found.Device ? found.Device->OutDev_InstrChn : 0;
    }
    ChannelPicker->EnableChannels(mask);
    ChannelPicker->SetChannel(Thru.Channel);
    VolScroller->SetValue(Thru.Volume);
}

void TMidiThruDlg::StoreToThru(TThruInstr& Thru) const
{
    Thru.Instr->DeviceName = DeviceLabel->text().toStdString();
    Thru.Instr->FamilyName = FamilyLabel->text().toStdString();
    Thru.Instr->InstrName = InstrumentLabel->text().toStdString();
    Thru.Volume = static_cast<std::uint8_t>(std::clamp(VolScroller->GetValue(), 0, MidiThruMaxGain));
    Thru.Channel = static_cast<std::uint8_t>(ChannelPicker->GetChannel());
    Thru.Active = ThruActivCheck->Checked;
}

void TMidiThruDlg::InstrBttnClick()
{
    if (!m_work)
        return;
    TPrgChgWahlDlg d(this);
    d.SetLibrary(m_library);
    d.SetTrack("Thru Instrument", *m_work->Instr, 0, m_work->Channel);
    PlaceFormAtCursor(d);
    if (d.ShowModal() != plat::mrOk)
        return;
    const TPrgChgSelection s = d.GetSelection();
    // A device without a family is not a usable sound, so the working copy stays as it was.
    if (!s.Device || !s.Family)
        return;
    m_work->Instr->DeviceName = s.Device->DevName;
    m_work->Instr->FamilyName = s.Family->FamName;
    // Without a chosen entry the former instrument name is kept.
    if (s.Instrument)
        m_work->Instr->InstrName = s.Instrument->EntryName();
    // The channel is taken over too, because the chooser can change it when the user switches
    // between instruments and drums.
    m_work->Channel = static_cast<std::uint8_t>(d.Channel());
    // The gain set so far stays.
    m_work->Volume = static_cast<std::uint8_t>(std::clamp(VolScroller->GetValue(), 0, MidiThruMaxGain));
    // Passes m_work as the source, so names, channel mask and scroller all follow the new device.
    LoadFromThru(*m_work);
}

void TMidiThruDlg::FormKeyPress(char32_t& ch) { (void)setupctl::closeOnEscape(*this, ch); }
