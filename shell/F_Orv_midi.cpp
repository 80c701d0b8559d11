// The MIDI setup menu of the main window and the MIDI objects it edits.
// The model's headers before Qt's.
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"

#include "shell/F_Orv.h"

#include <QAction>
#include <QMenu>

#include <string_view>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/Zor_Midi.h"
#include "midi_setup/D_MTCSetup.h"
#include "midi_setup/D_Metronom.h"
#include "midi_setup/D_MidiIn.h"
#include "midi_setup/D_MidiThru.h"
#include "Zor_Lib/zor_scl.h"
#include "midi_setup/D_RecQuantise.h"
#include "song/u_TapeO.h"
#include "midi_setup/D_StepDlg.h"
#include "platform/plat_Message.h"
#include "sonarch/snr_Engine.h"

// Builds the MIDI setup menu, creates the thru, metronome and sync objects from the settings, and
// connects the engine to the window. InitMidi creates the objects first, then sets up the engine
// or its link and opens the ports. Most menu commands run a modal dialog and keep or save its
// result only on OK. The check marks of the thru and update items are the input of their handlers,
// which read the state Qt has already toggled. While the MIDI input or time code dialog is open, a
// plain pointer to it lets the lamp functions reach it.
void TOrv::buildMidiSetupItems(QMenu* menu)
{
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    on(addAction(menu, "MIDIIn", "MIDI In..."), [this] { MIDIInClick(); });
    QAction* thru = addAction(menu, "MIDIThru", "MIDIThru");
    thru->setCheckable(true);
    // Provisional: createMidiObjects sets the mark again from the thru object.
    thru->setChecked(true);
    on(thru, [this] { MIDIThruClick(); });
    on(addAction(menu, "MIDIThruInstument", "MIDIThruInstument..."), [this] { MIDIThruInstumentClick(); });
    on(addAction(menu, "StepRecording", "StepRecording..."), [this] { StepRecordingClick(); });
    on(addAction(menu, "SetupMTC", "Setup MTC..."), [this] { SetupMTCClick(); });
    on(addAction(menu, "MTCReceive", "MTC empfangen"), [this] { MTCReceiveClick(); });
    on(addAction(menu, "MTCSend", "MTC senden"), [this] { MTCSendClick(); });
    on(addAction(menu, "MTCStop", "MTC aus"), [this] { MTCStopClick(); });
    on(addAction(menu, "Metronom", "Metronom..."), [this] { MetronomClick(); });
    on(addAction(menu, "RecordingEinstellungen", "Recording-Einstellungen..."), [this] { RecordingEinstellungenClick(); });
    menu->addSeparator();
    on(addAction(menu, "Volumenaktualisieren", "Volumen aktualisieren"), [this] { VolumenaktualisierenClick(); });
    on(addAction(menu, "Ctrlaktualisieren", "Controller aktualisieren"), [this] { CtrlaktualisierenClick(); });
    on(addAction(menu, "Tempoaktualisieren", "Tempo aktualisieren"), [this] { TempoaktualisierenClick(); });
    for (const char* name : {"MTCReceive", "MTCSend", "MTCStop", "Volumenaktualisieren", "Ctrlaktualisieren",
                             "Tempoaktualisieren"})
        Action(name)->setCheckable(true);
    // Time code off and every update on at the start.
    for (const char* name : {"MTCStop", "Volumenaktualisieren", "Ctrlaktualisieren", "Tempoaktualisieren"})
        Action(name)->setChecked(true);
}

// Makes the three items behave like radio buttons. The named item is set as well, because
// triggering an item that was already checked has just unchecked it. setChecked does not emit
// triggered, so no handler runs again.
void TOrv::checkTimeCodeItem(const char* name)
{
    for (const char* item : {"MTCReceive", "MTCSend", "MTCStop"})
        Action(item)->setChecked(std::string_view(item) == name);
}

// Changes the time code mode: a running one is stopped first, and the new one starts only if that
// worked. Without an engine link the mark moves but nothing is started.
void TOrv::startTimeCode(const char* item, void (TEngineLink::*start)())
{
    TEngineLink* link = EngineLink();
    if (link && link->TimeCodeRunning())
        link->StopTimeCode();
    if (link && link->TimeCodeRunning()) {
        // Not stopped: the marks stay as they were (the trigger toggled
        // this one).
        Action(item)->setChecked(!Action(item)->isChecked());
        return;
    }
    checkTimeCodeItem(item);
    if (link)
        (link->*start)();
}

void TOrv::MTCReceiveClick() { startTimeCode("MTCReceive", &TEngineLink::FollowTimeCode); }

void TOrv::MTCSendClick() { startTimeCode("MTCSend", &TEngineLink::SendTimeCode); }

void TOrv::MTCStopClick()
{
    if (TEngineLink* link = EngineLink(); link && link->TimeCodeRunning())
        link->StopTimeCode();
    checkTimeCodeItem("MTCStop");
}

// Works on the dialog's own values; they are stored on OK alone, and any other result drops them.
void TOrv::RecordingEinstellungenClick()
{
    TRecQuantiseDlg d(this);
    d.DeleteBtn->SetCaption("Abort");
    d.Load(3, true);
    if (runDialog(d) == plat::mrOk)
        d.Store();
}

// Shared by the three update items: the new state goes to the program settings and, if a song is
// shown, to the matching flag of that song.
void TOrv::toggleUpdateFlag(const char* item, int setting, bool TTapeSong::*flag)
{
    // The item's check mark has already changed when it is triggered.
    const bool on = Action(item)->isChecked();
    SetMainSettingBool(setting, on);
    if (TTapeSong* song = ShownSong())
        song->*flag = on;
}

void TOrv::VolumenaktualisierenClick() { toggleUpdateFlag("Volumenaktualisieren", 7010, &TTapeSong::UpdateVolume); }
void TOrv::CtrlaktualisierenClick() { toggleUpdateFlag("Ctrlaktualisieren", 7012, &TTapeSong::UpdateControllers); }
void TOrv::TempoaktualisierenClick() { toggleUpdateFlag("Tempoaktualisieren", 7011, &TTapeSong::UpdateTempo); }

void TOrv::InitMidi()
{
    // Has to come first: the calls below pass m_thru on.
    createMidiObjects();
    // Tempo 120 shown, applied to no song; the score menu of no song.
    m_shownTempo = -1;
    SetTempo(120, false);
    BuildScoreMenu(nullptr);
    TEngineLink* link = EngineLink();
    // The link is preferred; the engine is addressed directly only when there is no link.
    if (link)
        link->SetResolution(TickerRes.Ppq);
    else if (m_engine)
        m_engine->setResolution(TickerRes.Ppq);
    if (m_library)
        HandLibraryToEngine(*m_library, m_thru.get());
    // SysEx the devices send at start goes out through ports opened for it.
    if (m_library && link && m_library->HasSysexWithFlag(0)) {
        TPortSet ports, second;
        m_library->GetUsedPorts(ports, second);
        link->OpenPorts(ports, second, m_library->InputPort());
        m_library->SendSysexGroup(0);
        // These ports served the start SysEx alone; the ports for normal work are opened by the
        // last step of this method.
        link->ClosePorts();
    }
    if (m_engine) {
        // Engine threads reach the window only through posted messages.
        m_engine->setNotifyTarget([this](std::uint32_t msg, std::uint32_t w, std::int32_t l) {
            plat::postMessage(this, msg, static_cast<std::intptr_t>(w), l);
        });
        m_engine->setInputTarget([this](std::uint32_t msg, std::uint32_t w, std::int32_t l) {
            plat::postMessage(this, msg, static_cast<std::intptr_t>(w), l);
        });
    }
    if (link) {
        // Channel messages are posted, system messages not.
        link->SetForwardFilter(TStatusSet::channelMessages());
        link->SetInputForwarding(true);
    }
    if (m_library && link)
        ReopenPortsAndThru(*m_library, m_thru.get(), false, -1);
}

// Can be called again: objects that exist are kept, and only absent ones are created. Without
// settings nothing is created, but the pointer, the check mark and the remote commands are still
// brought up to date.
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
    // A plain pointer to the object m_thru holds; it has to be set again whenever m_thru gets
    // another object.
    ThruInstrument = m_thru.get();
    // Without a thru object the item shows as checked.
    if (QAction* a = Action("MIDIThru"))
        a->setChecked(!m_thru || m_thru->Active);
    fillRemoteCommands();
}

// Both pointers are null unless the dialog is open, so this does nothing the rest of the time.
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
    // The dialog edits a copy, so cancelling leaves the library's device as it was.
    std::unique_ptr<TInDevice> copy = in->CreateCopy();
    TMidiInDlg d(this);
    d.SetLibrary(m_library.get());
    d.LoadFromDevice(copy.get());
    // Points to a local object: it is valid only while the dialog runs and is cleared right
    // afterwards, before the dialog is destroyed.
    m_midiInDlg = &d;
    const int result = runDialog(d);
    m_midiInDlg = nullptr;
    if (result != plat::mrOk) {
        // Trying another port made the engine listen there.
        if (copy->DevPort != in->DevPort)
            ReopenPortsAndThru(*m_library, m_thru.get(), true, -1);
        return;
    }
    // The device's place in the list is looked up by address, since PutItem needs an index; if it
    // is not there, the edit is dropped.
    int index = -1;
    for (int i = 0; i < m_library->Devices->Count(); ++i)
        if (m_library->Devices->Items(i) == in)
            index = i;
    if (index < 0)
        return;
    // Taken before the move below, which leaves copy empty; the filters are still read through it.
    TInDevice* edited = copy.get();
    (void)m_library->Devices->PutItem(index, std::move(copy));
    ReopenPortsAndThru(*m_library, m_thru.get(), true, -1);
    if (TEngineLink* link = EngineLink()) {
        link->SetThruFilter(edited->ThruSet);
        link->SetRecordFilter(edited->InSet);
    }
    // A failed save is reported, but the edited device stays in use for this session.
    try {
        SaveInstrLib(m_library->LibName, m_library->DataVersion == 2 ? 4 : 5, *m_library);
    } catch (const std::exception& e) {
        Ask(GetLangText(txt::Info, "Info"), e.what(), 0);
    }
}

// Takes the check mark as the wanted state and carries it to the thru object, the engine link and
// the settings, in that order.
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
    // The mark has to follow the dialog's value before MIDIThruClick is called, because that
    // method reads Active back from the mark; an old mark would overwrite the choice just made.
    Action("MIDIThru")->setChecked(m_thru->Active);
    MIDIThruClick();
}

// Switches input forwarding on for the time of the dialog and then restores the earlier state,
// whatever the dialog's result.
void TOrv::StepRecordingClick()
{
    TEngineLink* link = EngineLink();
    const bool forwarding = link && link->InputForwarding();
    if (link)
        link->SetInputForwarding(true);
    {
        // The inner block destroys the dialog before the remote commands are read again.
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

// The dialog can open without a sync object; OK then has nothing to apply.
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

// The dialog gets the metronome object itself rather than a copy; OK decides only whether it is
// written to the settings here.
void TOrv::MetronomClick()
{
    if (!m_metronome)
        return;
    TMetronomDlg d(this, *m_metronome, m_library.get());
    if (runDialog(d) == plat::mrOk && MainSettings)
        m_metronome->SaveToConfig(*MainSettings);
}
