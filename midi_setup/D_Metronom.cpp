// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_Metronom.h"

#include <algorithm>
#include <cmath>

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "midi_setup/setup_controls.h"

namespace {

// Edits a metronome through a working copy of its sound and channel. The constructor builds the
// controls, checks the sound against the library if there is one, then fills m_sound, m_channel
// and the spin boxes. showSound puts the sound and channel on screen, once at the start and again
// after each accepted choice. BitBtn1Click takes a new sound from a second dialog, and OKBtnClick
// writes the values back to the caller's metronome. A channel pressed by the user is held by
// ChannelPicker alone until one of these two handlers reads it.
constexpr int MetronomTextCaption = 8070, MetronomTextHeading = 8071, MetronomTextSoundGroup = 8072, MetronomTextInstrument = 8073,
              MetronomTextDynamics = 8074, MetronomTextFirstBeat = 8075, MetronomTextNextBeat = 8076, MetronomTextCountIn = 8077,
              MetronomTextChannelGroup = 8078, MetronomTextBars = 8079;
constexpr const char* MetronomHelpTopic = "?1.7.7_2,a1,a177";

TQx_SpinEdit* metronomSpin(QWidget* parent, int left, int top, int min, int max)
{
    auto* s = new TQx_SpinEdit(parent);
    s->setGeometry(left, top, 60, 22);
    s->SetMinValue(min);
    s->SetMaxValue(max);
    return s;
}

std::uint8_t metronomByte(double v, int min, int max)
{
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), min, max));
}

} // namespace


TMetronomDlg::TMetronomDlg(QWidget* Owner, TMetronome& Metronome, const TInstrLib* Library)
    : plat::Form(Owner), m_metronome(Metronome), m_library(Library)
{
    setupctl::dialogForm(*this, 400, 300, MetronomTextCaption);
    (void)setupctl::label(this, 8, 4, 380, GetLangTextE(MetronomTextHeading) + ":");

    GroupBox1 = setupctl::group(this, 8, 24, 384, 76, GetLangTextE(MetronomTextSoundGroup));
    DeviceLabel = setupctl::namePanel(GroupBox1, 10, 20, 250);
    InstrumentLabel = setupctl::namePanel(GroupBox1, 10, 46, 250);
    BitBtn1 = setupctl::button(GroupBox1, 272, 20, 102, GetLangTextE(MetronomTextInstrument), plat::mrNone);
    BitBtn1->OnClick = [this](QObject*) { BitBtn1Click(); };

    GroupBox2 = setupctl::group(this, 8, 106, 190, 76, GetLangTextE(MetronomTextDynamics));
    (void)setupctl::label(GroupBox2, 10, 22, 110, GetLangTextE(MetronomTextFirstBeat) + ":");
    FirstBeatSpin = metronomSpin(GroupBox2, 120, 18, 0, 127);
    (void)setupctl::label(GroupBox2, 10, 48, 110, GetLangTextE(MetronomTextNextBeat) + ":");
    NextBeatSpin = metronomSpin(GroupBox2, 120, 44, 0, 127);

    GroupBox3 = setupctl::group(this, 206, 106, 186, 76, GetLangTextE(MetronomTextCountIn));
    (void)setupctl::label(GroupBox3, 10, 22, 100, GetLangTextE(MetronomTextBars) + ":");
    nBarsSpin = metronomSpin(GroupBox3, 110, 18, 1, 10);

    GroupBox4 = setupctl::group(this, 8, 188, 190, 70, GetLangTextE(MetronomTextChannelGroup));
    ChannelPicker = new TMIDIChannel(this);
    ChannelPicker->EmbedIn(GroupBox4, 10, 20);
    ChannelPicker->resize(152, 42);
    ChannelPicker->SetFlat(false);

    const setupctl::TDialogButtons buttons = setupctl::dialogButtons(this, 8, 266, MetronomHelpTopic, plat::mrCancel);
    OKBtn = buttons.Ok;
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;

    // A sound that is no drum entry makes the whole metronome the default.
    if (m_library) {
        // This has to run before the copies below are taken, so that the dialog starts from the
        // replacement. It changes the caller's metronome at once, without waiting for OK. Without
        // a library there is nothing to resolve against and the metronome stays as it is.
        TResolvedInstr r;
        if (m_library->ResolveInstrDef(*m_metronome.Instr, r) != resolve::DrumFamily || !r.Entry)
            m_metronome = std::move(*TMetronome::CreateDefault());
    }
    m_sound = m_metronome.Instr->CreateCopy();
    m_channel = m_metronome.Channel;
    FirstBeatSpin->SetValue(m_metronome.FirstBeatVelocity);
    NextBeatSpin->SetValue(m_metronome.NextBeatVelocity);
    nBarsSpin->SetValue(m_metronome.CountInBars);
    showSound();
}

// Defined here and not in the header, because deleting m_sound needs the complete TInstrDef, which
// the header only forward declares.
TMetronomDlg::~TMetronomDlg() = default;

void TMetronomDlg::showSound()
{
    DeviceLabel->setText(QString::fromStdString(m_sound->DeviceName));
    InstrumentLabel->setText(QString::fromStdString(m_sound->InstrName));
    // Without a library all 16 bits stay set, so no channel is ruled out. With one, the mask comes
    // from the sound's device, and a device the library does not know gives 0.
    std::uint16_t drums = 0xFFFF;
    if (m_library) {
        const auto found = m_library->FindOutDevice(m_sound->DeviceName);
        drums = found.Device ? found.Device->OutDev_DrumCh : 0;
    }
    ChannelPicker->EnableChannels(drums);
    ChannelPicker->SetChannel(m_channel);
}

void TMetronomDlg::BitBtn1Click()
{
    TPrgChgWahlDlg d(this);
    d.SetLibrary(m_library);
    // Asks the picker and not m_channel, which does not follow the user's presses on the channel
    // buttons.
    d.SelectInstrument(*m_sound, ChannelPicker->GetChannel(), true);
    PlaceFormAtCursor(d);
    if (d.ShowModal() != plat::mrOk)
        return;
    const TPrgChgSelection s = d.GetSelection();
    // A definition is made of the device, family and instrument names, so a selection lacking one
    // of them leaves the working sound untouched.
    if (!s.Device || !s.Family || !s.Instrument)
        return;
    *m_sound = TInstrDef(s.Device->DevName, s.Family->FamName, s.Instrument->EntryName());
    // Must come before showSound, which sets the picker from m_channel and would otherwise undo a
    // channel the user has pressed since the last call.
    m_channel = ChannelPicker->GetChannel();
    showSound();
}

// Copies the content of m_sound into the TInstrDef the metronome already has, so Instr must not be
// null and keeps pointing to the same object. The numbers are limited once more to the ranges of
// their spin boxes.
void TMetronomDlg::OKBtnClick()
{
    *m_metronome.Instr = *m_sound;
    m_metronome.Channel = static_cast<std::uint8_t>(ChannelPicker->GetChannel());
    m_metronome.FirstBeatVelocity = metronomByte(FirstBeatSpin->Value, 0, 127);
    m_metronome.NextBeatVelocity = metronomByte(NextBeatSpin->Value, 0, 127);
    m_metronome.CountInBars = metronomByte(nBarsSpin->Value, 1, 10);
}

void TMetronomDlg::FormKeyPress(char32_t& ch) { (void)setupctl::closeOnEscape(*this, ch); }
