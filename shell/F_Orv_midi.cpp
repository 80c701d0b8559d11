// The MIDI setup menu of the main window and the MIDI objects it edits.
// The model's headers before Qt's.
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"

#include "shell/F_Orv.h"

#include <QAction>
#include <QMenu>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "midi_setup/D_MTCSetup.h"
#include "midi_setup/D_Metronom.h"
#include "midi_setup/D_MidiIn.h"
#include "midi_setup/D_MidiThru.h"
#include "midi_setup/D_StepDlg.h"

void TOrv::buildMidiSetupItems(QMenu* menu)
{
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    on(addAction(menu, "MIDIIn", "MIDI In..."), [this] { MIDIInClick(); });
    QAction* thru = addAction(menu, "MIDIThru", "MIDIThru");
    thru->setCheckable(true);
    thru->setChecked(true);
    on(thru, [this] { MIDIThruClick(); });
    on(addAction(menu, "MIDIThruInstument", "MIDIThruInstument..."), [this] { MIDIThruInstumentClick(); });
    on(addAction(menu, "StepRecording", "StepRecording..."), [this] { StepRecordingClick(); });
    on(addAction(menu, "SetupMTC", "Setup MTC..."), [this] { SetupMTCClick(); });
    on(addAction(menu, "Metronom", "Metronom..."), [this] { MetronomClick(); });
}

void TOrv::createMidiObjects()
{
    if (MainSettings) {
        if (!m_thru)
            m_thru = TThruInstr::CreateFromConfig(*MainSettings, m_library.get());
        if (!m_metronome)
            m_metronome = TMetronome::CreateFromConfig(*MainSettings, m_library.get());
        if (!m_sync)
            m_sync = TMIDISync::CreateFromConfig(*MainSettings);
    }
    ThruInstrument = m_thru.get();
    if (QAction* a = Action("MIDIThru"))
        a->setChecked(!m_thru || m_thru->Active);
    fillRemoteCommands();
}

void TOrv::flashSetupLamps()
{
    if (m_midiInDlg)
        m_midiInDlg->FlashActivity();
    if (m_timeCodeDlg)
        m_timeCodeDlg->FlashActivity();
}

void TOrv::decaySetupLamps()
{
    if (m_midiInDlg)
        (void)m_midiInDlg->DecayActivity();
    if (m_timeCodeDlg)
        (void)m_timeCodeDlg->DecayActivity();
}

void TOrv::MIDIInClick()
{
    TInDevice* in = m_library ? m_library->GetDefaultInDevice() : nullptr;
    if (!in)
        return;
    std::unique_ptr<TInDevice> copy = in->CreateCopy();
    TMidiInDlg d(this);
    d.SetLibrary(m_library.get());
    d.LoadFromDevice(copy.get());
    m_midiInDlg = &d;
    const int result = runDialog(d);
    m_midiInDlg = nullptr;
    if (result != plat::mrOk) {
        // Trying another port made the engine listen there.
        if (copy->DevPort != in->DevPort)
            ReopenPortsAndThru(*m_library, m_thru.get(), true, -1);
        return;
    }
    int index = -1;
    for (int i = 0; i < m_library->Devices->Count(); ++i)
        if (m_library->Devices->Items(i) == in)
            index = i;
    if (index < 0)
        return;
    TInDevice* edited = copy.get();
    (void)m_library->Devices->PutItem(index, std::move(copy));
    ReopenPortsAndThru(*m_library, m_thru.get(), true, -1);
    if (TEngineLink* link = EngineLink()) {
        link->SetThruFilter(edited->ThruSet);
        link->SetRecordFilter(edited->InSet);
    }
    try {
        SaveInstrLib(m_library->LibName, m_library->DataVersion == 2 ? 4 : 5, *m_library);
    } catch (const std::exception& e) {
        Ask(GetLangText(txt::Info, "Info"), e.what(), 0);
    }
}

void TOrv::MIDIThruClick()
{
    if (!m_thru)
        return;
    // The item's check mark has already changed when it is triggered.
    m_thru->Active = Action("MIDIThru")->isChecked();
    if (TEngineLink* link = EngineLink())
        link->SetThru(m_thru->Active);
    if (MainSettings)
        m_thru->SaveToConfig(*MainSettings);
}

void TOrv::MIDIThruInstumentClick()
{
    if (!m_thru)
        return;
    TMidiThruDlg d(this);
    d.SetLibrary(m_library.get());
    d.LoadFromThru(*m_thru);
    if (runDialog(d) != plat::mrOk)
        return;
    d.StoreToThru(*m_thru);
    if (m_library)
        HandLibraryToEngine(*m_library, m_thru.get());
    Action("MIDIThru")->setChecked(m_thru->Active);
    MIDIThruClick();
}

void TOrv::StepRecordingClick()
{
    TEngineLink* link = EngineLink();
    const bool forwarding = link && link->InputForwarding();
    if (link)
        link->SetInputForwarding(true);
    {
        TStepDlg d(this);
        m_stepDlg = &d;
        (void)runDialog(d);
        m_stepDlg = nullptr;
    }
    // The table follows the stored keys whatever the dialog learned.
    fillRemoteCommands();
    // Step input may have had the posting on before: it stays as found.
    if (link)
        link->SetInputForwarding(forwarding);
}

void TOrv::SetupMTCClick()
{
    TMidiTimeCodeDlg d(this);
    d.LoadFromSync(m_sync.get());
    m_timeCodeDlg = &d;
    const int result = runDialog(d);
    m_timeCodeDlg = nullptr;
    if (result == plat::mrOk && m_sync && MainSettings)
        m_sync->Apply(*MainSettings);
}

void TOrv::MetronomClick()
{
    if (!m_metronome)
        return;
    TMetronomDlg d(this, *m_metronome, m_library.get());
    if (runDialog(d) == plat::mrOk && MainSettings)
        m_metronome->SaveToConfig(*MainSettings);
}
