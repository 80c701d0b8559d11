// Transport of the main window: the states of buttons and menus, the
// transport buttons, the engine's notifications and incoming MIDI, the main
// timer with the automatic backup, and the recovery of backups at start.
#include "shell/F_Orv.h"

#include <cctype>
#include <filesystem>

#include <QApplication>
#include <QLabel>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "song/u_TapeO.h"
#include "platform/plat_Form.h"
#include "accordion/D_MultiChannelDlg.h"
#include "accordion/zor_Harmonica.h"
#include "midi_setup/D_RecQuantise.h"
#include "midi_setup/D_StepDlg.h"
#include "shell/D_CtrlTab.h"
#include "sonarch/snr_Engine.h"

namespace {

// Notification codes of message 99.
constexpr std::uint32_t NotifyEnd1 = 101, NotifyEnd2 = 102, NotifyEnd3 = 307, NotifyRecorded = 110,
                        NotifyActivity = 111, NotifyTempo = 130, NotifyController = 131, NotifyStop = 134,
                        NotifyVolumes = 135;
// SysEx entries of the output devices sent after a stop.
constexpr int SysexAfterStop = 3;
// The refusal of a recording start.
constexpr int TextRecordRefused = 12908;
// Text of the status label when the outputs are ready but silent; tellMissingSoundDevice shows it
// at most once a run.
constexpr int TextNoSoundDevice = 12909;

} // namespace

// ---------------------------------------------------------------- states

void TOrv::SetTransportState(int state)
{
    // StartBttn depends on the list of songs, not on an open song window, so in states 0 and 1 it
    // is on as soon as one song is loaded.
    const bool hasSongs = Songs().Count() > 0;
    auto set = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            SetItemEnabled(n, on);
    };
    const char* fileMenus[] = {"Songschliessen", "SaveMenu", "SaveAsMenu", "MenuDrucken"};
    const char* topMenus[] = {"FavoritenMenu", "ExtrasMenu", "DateiMenu", "HilfeMenu", "MIDISetupMenu"};
    // 0 stands for no song window, 1 for idle with one, 2 for playing and 3 for recording. Any
    // other value returns before m_transportState is written, so neither the buttons nor the
    // stored state change.
    switch (state) {
    case 1: {
        set({"StopBttn"}, false);
        set({"RecordBttn", "PlayBttn", "BackToStartBttn", "NewBttn", "LoadBttn", "SaveBttn", "LibraryBttn", "TempoBttn"}, true);
        set({"StartBttn"}, hasSongs);
        m_tempoPanel->setEnabled(true);
        set({"ShowTapeBttn"}, true);
        set({"ShowScoreButton"}, ItemVisible("ShowPrintBttn"));
        if (m_songForm) {
            TSongControl& c = m_songForm->Control();
            set({"ZoomOutBttn", "ZoomInBttn"}, c.HasScoreView());
            // Narrows the SaveBttn switched on above: a song with no changes and no written backup
            // leaves it off. TimerTimer applies the same rule on idle ticks, so a later change to
            // the song shows up there.
            if (TTapeSong* s = c.Song())
                set({"SaveBttn"}, s->Modified || s->BackupWritten);
            set({"ShowPrintBttn"}, c.CanPrint());
            c.UpdateUndoMenu();
        } else {
            set({"ShowPrintBttn"}, false);
        }
        for (const char* n : fileMenus)
            SetItemEnabled(n, true);
        for (const char* n : topMenus)
            SetItemEnabled(n, true);
        set({"Exportals", "ExportMIDIMenu", "ExportalsOrvClick"}, true);
        const TTapeSong* s = ShownSong();
        set({"ExportAsYamahaSTY"}, s && s->CtabList != nullptr);
        // The two page exports need view kind 3 and the page mode together; state 0 takes them
        // away again.
        if (m_songForm && s && TSongViewRecord::ViewKind(*const_cast<TTapeSong*>(s)) == 3 &&
            m_songForm->Control().IsScorePageMode())
            set({"ExportPDF", "Export_Wyb_Player"}, true);
        EnableEditMenus(m_songForm != nullptr);
        break;
    }
    // Playing and recording lock the same items: whatever would load, save, close, edit or print a
    // song is off until the transport stops. Stop, tempo and the tape view stay usable.
    case 2:
    case 3:
        set({"StartBttn", "NewBttn", "LoadBttn", "SaveBttn", "UndoBttn", "RedoBttn", "LibraryBttn", "PlayBttn",
             "BackToStartBttn", "RecordBttn", "ShowPrintBttn"},
            false);
        set({"StopBttn", "TempoBttn"}, true);
        m_tempoPanel->setEnabled(true);
        set({"ShowTapeBttn"}, true);
        set({"ShowScoreButton"}, ItemVisible("ShowPrintBttn"));
        for (const char* n : fileMenus)
            SetItemEnabled(n, false);
        for (const char* n : topMenus)
            SetItemEnabled(n, false);
        EnableEditMenus(false);
        break;
    case 0:
        set({"StartBttn"}, hasSongs);
        set({"NewBttn", "LoadBttn", "LibraryBttn"}, true);
        set({"SaveBttn", "ZoomOutBttn", "ZoomInBttn", "StopBttn", "PlayBttn", "BackToStartBttn", "RecordBttn",
             "TempoBttn", "UndoBttn", "RedoBttn", "ShowPrintBttn", "ShowTapeBttn"},
            false);
        m_tempoPanel->setEnabled(false);
        if (ItemVisible("ShowPrintBttn"))
            set({"ShowScoreButton"}, false);
        // The top menus stay open without a song, while the file items that act on a song are
        // switched off one by one below.
        for (const char* n : topMenus)
            SetItemEnabled(n, true);
        for (const char* n : fileMenus)
            SetItemEnabled(n, false);
        set({"Exportals", "ExportMIDIMenu", "ExportAsYamahaSTY", "ExportalsOrvClick", "ExportPDF",
             "Export_Wyb_Player"},
            false);
        EnableEditMenus(false);
        break;
    default: return;
    }
    m_transportState = state;
}

// Shows which view is active: kind 2 checks the tape button and kind 3 the score button, each only
// where the related button is visible.
void TOrv::SetViewButtons(int kind, bool printable)
{
    if (kind == 1)
        SetItemEnabled("ShowPrintBttn", true);
    else if (kind == 2 && ItemVisible("ShowTapeBttn"))
        SetItemChecked("ShowTapeBttn", true);
    else if (kind == 3 && ItemVisible("ShowPrintBttn")) {
        SetItemEnabled("ShowScoreButton", true);
        SetItemChecked("ShowScoreButton", true);
    }
    // Comes last, so printable decides about ShowPrintBttn whatever the kind was.
    SetItemEnabled("ShowPrintBttn", printable);
}

// ---------------------------------------------------------------- buttons

bool TOrv::StopPlayBack()
{
    // False means nothing was playing. PlayBttnClick and BackToStartBttnClick rely on this to tell
    // a click that stops from one that starts or rewinds.
    if (!m_songForm || !m_songForm->Control().Playing())
        return false;
    m_songForm->Control().StopPlayback();
    startPlayWait();
    if (m_engine)
        m_engine->silenceDevices({});
    return true;
}

// Play is a toggle, and a start takes two steps. Here the outputs are awaited, the buttons locked
// and the song prepared at the engine's position; then the timer gets StartDelayInterval, and its
// next tick in TimerTimer calls StartPlayer and changes to PlayInterval.
void TOrv::PlayBttnClick()
{
    if (StopPlayBack()) {
        StopBttnClick();
        return;
    }
    // The Stopped mark lasts until PlayWaitTimerTimer clears it; a click on Play in between is
    // ignored, so a new start cannot overlap a stop still running out.
    if (!m_songForm || m_songForm->Control().Stopped())
        return;
    waitForOutputs();
    SetTransportState(2);
    const std::int32_t position = EngineLink() ? EngineLink()->Position() : 0;
    m_currentPosition = position;
    m_songForm->Control().PreparePlayback(position);
    setTimerInterval(StartDelayInterval);
}

// While the song plays, this button only stops it; the marker is moved by a further click once the
// stop has run out.
void TOrv::BackToStartBttnClick()
{
    if (StopPlayBack())
        return;
    if (!m_songForm)
        return;
    TSongControl& c = m_songForm->Control();
    if (c.Stopped()) {
        StopBttnClick();
        return;
    }
    m_currentPosition = 0;
    m_currentPosition = c.GetRewindPosition();
    c.SetPlayMarker(m_currentPosition, true);
}

// A toggle like Play: a second click during a recording ends it through StopBttnClick.
void TOrv::RecordBttnClick()
{
    if (!m_songForm)
        return;
    TSongControl& c = m_songForm->Control();
    if (c.RecordingState() != RecordingNone) {
        StopBttnClick();
        return;
    }
    // CheckRecordStart is asked last, so it does not run while the song plays or m_recordWarning
    // is set.
    if (c.Playing() || m_recordWarning || !c.CheckRecordStart())
        return;
    waitForOutputs();
    // Set before the engine is asked, so the buttons are already locked while the recording
    // starts; the refusal below has to take this back.
    SetTransportState(3);
    const std::int32_t position = EngineLink() ? EngineLink()->Position() : 0;
    if (!c.StartRecording(position)) {
        // The engine refused: say so and stand idle again, instead of a
        // recording state nothing will ever end.
        SetTransportState(1);
        setTimerInterval(IdleInterval);
        Ask(GetLangTextE(12150), GetLangText(TextRecordRefused, "Die Aufnahme konnte nicht gestartet werden."), 0);
        return;
    }
    // No delay tick as with Play: the recording is already running, so the timer goes straight to
    // PlayInterval.
    setTimerInterval(PlayInterval);
}

// The dialog is filled before OnDialog sees it, and its values are stored only on OK; any other
// result leaves the settings as they were.
int TOrv::ShowRecordSettings(int channels, bool multiChannel)
{
    TRecQuantiseDlg dlg(this);
    dlg.Load(channels, multiChannel);
    if (OnDialog)
        OnDialog(dlg);
    const int result = dlg.ShowModal();
    if (result == plat::mrOk)
        dlg.Store();
    return result;
}

// mode and layout are written whatever way the dialog was closed, so the caller must look at the
// returned result before using them.
int TOrv::ShowMultiChannel(int layoutIndex, int& mode, int& layout)
{
    TMultiChannelDlg dlg(this);
    dlg.FillLayouts(HarmonicaLibrary.get(), layoutIndex);
    if (OnDialog)
        OnDialog(dlg);
    const int result = dlg.ShowModal();
    mode = dlg.GetMode();
    layout = dlg.SelectedLayout();
    return result;
}

void TOrv::waitForOutputs()
{
    // Blocks the caller until the outputs are ready, under a wait cursor. Qt keeps override
    // cursors on a stack, so each set needs its restore; returning early before the set keeps the
    // two paired.
    TEngineLink* link = EngineLink();
    if (!link || link->OutputsReady())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    link->WaitOutputsReady();
    QApplication::restoreOverrideCursor();
}

void TOrv::tellMissingSoundDevice()
{
    // Once a run, when the outputs are ready: where there is no sound device
    // the user is told why nothing is heard.
    const TEngineLink* link = EngineLink();
    // As long as the outputs are not ready the flag stays unset, so the next idle tick asks again.
    if (m_soundChecked || !link || !link->OutputsReady())
        return;
    m_soundChecked = true;
    if (link->OutputsSilent()) {
        m_statusLabel->setText(QString::fromStdString(GetLangText(TextNoSoundDevice, "No audio device found.")));
        m_statusLabel->show();
    }
}

// Common end of playing and recording, reached from the buttons and from the engine's
// notifications. It does not set the transport state itself: that comes from PlayWaitTimerTimer
// or, at the end of a song, from MidiNotification.
void TOrv::StopBttnClick()
{
    (void)StopPlayBack();
    if (m_songForm)
        m_songForm->Control().RedrawMixerValues();
    setTimerInterval(StoppedInterval);
    // The timer writes no backups while a song plays, so the stop is the moment to save what
    // changed meanwhile.
    WriteBackups();
}

// Ends the waiting time after a stop: it sets the buttons for the present song window, kills its
// own timer so that it runs once per stop, and clears the Stopped mark that makes Play ignore
// clicks.
void TOrv::PlayWaitTimerTimer()
{
    SetTransportState(m_songForm ? 1 : 0);
    m_timers.kill(PlayWaitTimerId);
    if (m_songForm)
        m_songForm->Control().SetStopped(false);
}

// ---------------------------------------------------------------- the engine's messages

void TOrv::MidiNotification(std::uint32_t wParam, std::int32_t lParam)
{
    // Only the low 16 bits are the code. With wParam 0x00050083 the mask leaves 0x83, which is
    // 131, NotifyController; ApplyMixerUpdate gets the whole wParam, upper half included.
    const std::uint32_t code = wParam & 0xFFFF;
    switch (code) {
    case NotifyEnd1:
    case NotifyEnd2:
    case NotifyEnd3:
        if (m_library)
            m_library->SendSysexGroup(SysexAfterStop);
        StopBttnClick();
        // Played to its end: the next Play starts from the start again, as
        // after Back to start, not from the end where nothing is left.
        if (m_songForm) {
            TSongControl& c = m_songForm->Control();
            m_currentPosition = c.GetRewindPosition();
            c.SetPlayMarker(m_currentPosition, true);
        }
        // Replaces what StopBttnClick left behind: the buttons turn idle at once, without waiting
        // for PlayWaitTimerTimer, and IdleInterval takes the place of StoppedInterval.
        SetTransportState(m_songForm ? 1 : 0);
        setTimerInterval(IdleInterval);
        break;
    case NotifyRecorded:
        // The song window takes the recording into its song; the engine's
        // copy is released in every case.
        if (m_songForm && EngineLink())
            (void)m_songForm->Control().TakeRecording();
        if (EngineLink())
            EngineLink()->ReleaseRecording();
        SetTransportState(m_songForm ? 1 : 0);
        setTimerInterval(IdleInterval);
        break;
    case NotifyActivity:
        flashSetupLamps();
        // A positive lParam names the mixer track to redraw; with zero or less only the lamps
        // flash.
        if (lParam > 0 && m_songForm)
            m_songForm->Control().RedrawMixerTrack(lParam);
        break;
    case NotifyTempo:
        // Adding 0.5 before the cast rounds to the nearest whole tempo: 119.6 becomes 120, 119.4
        // becomes 119.
        if (EngineLink())
            SetTempo(static_cast<int>(EngineLink()->Tempo() + 0.5), false);
        break;
    case NotifyController:
        if (m_songForm)
            m_songForm->Control().ApplyMixerUpdate(wParam, lParam);
        break;
    case NotifyStop: StopBttnClick(); break;
    case NotifyVolumes:
        if (m_songForm)
            m_songForm->Control().UpdateTrackVolumes(EngineLink() ? EngineLink()->Position() : 0);
        break;
    default: break;
    }
}

// The step dialog comes first: while it is open, no incoming message reaches the song window.
void TOrv::MidiInput(std::int32_t lParam)
{
    // The open step-key dialog learns the keys.
    if (m_stepDlg) {
        m_stepDlg->LearnKey(static_cast<std::uint32_t>(lParam));
        return;
    }
    // Step entry and remote commands: the packed short message.
    if (m_songForm)
        m_songForm->Control().HandleMidiInput(static_cast<std::uint32_t>(lParam));
}

// ---------------------------------------------------------------- main timer and backups

void TOrv::TimerTimer()
{
    // One timer serves three phases, and its interval tells which one is on: PlayInterval follows
    // the position, StartDelayInterval starts the prepared player, and any other interval does the
    // idle work further down.
    const int interval = TimerInterval();
    if (interval == PlayInterval) {
        const std::int32_t position = EngineLink() ? EngineLink()->Position() : 0;
        if (m_songForm && m_songForm->Control().Playing()) {
            SetTimeDisplay(position);
            m_songForm->Control().PlayTimerTick(position);
        }
        return;
    }
    if (interval == StartDelayInterval) {
        // Changed before StartPlayer is called, so this branch runs once per start and the next
        // tick already follows the position.
        setTimerInterval(PlayInterval);
        if (!m_switching && m_songForm)
            m_songForm->Control().StartPlayer();
        return;
    }
    decaySetupLamps();
    tellMissingSoundDevice();
    if (!m_songForm) {
        SetItemEnabled("SaveBttn", false);
        return;
    }
    TSongControl& c = m_songForm->Control();
    if (!c.Song())
        SetItemEnabled("SaveBttn", false);
    else if (!m_switching)
        SetItemEnabled("SaveBttn", c.Song()->Modified || c.Song()->BackupWritten);
    if (!m_switching && c.Song() && !c.Playing())
        c.RedrawMixer();
    // Counts idle ticks in milliseconds; ticks with PlayInterval return above and do not count.
    // With a BackupInterval of 4 the backup falls due at 300000, since 299999 / 60000 still gives
    // 4. If the song is playing then, the count is kept and the backup follows on a later tick.
    m_backupTime += IdleInterval;
    const std::int64_t minutes = m_backupTime / 60000;
    if (minutes >= Songs().BackupInterval + 1 && !c.Playing())
        WriteBackups();
}

void TOrv::WriteBackups()
{
    TTapeSongList& songs = Songs();
    if (songs.AnyModified())
        songs.AutoSaveAll();
    // Reset even when no song was modified, so the full interval starts anew after each call,
    // including the one at a stop.
    m_backupTime = 0;
}

// Finds names made of temp, two digits and .tsn, in any case: TEMP07.TSN counts, temp7.tsn does
// not. Lower case is used for comparing only; the returned path keeps its spelling. An empty,
// missing or unopenable folder gives an empty list.
std::vector<std::string> CollectBackupFiles(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return out;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        std::string name = entry.path().filename().string();
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name.size() == 10 && name.compare(0, 4, "temp") == 0 && std::isdigit(static_cast<unsigned char>(name[4])) &&
            std::isdigit(static_cast<unsigned char>(name[5])) && name.compare(6, 4, ".tsn") == 0)
            out.push_back(entry.path().string());
    }
    // The directory is read in no defined order; sorting gives the recovery list a stable one.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns false as soon as one backup was reopened as a song, and true when there was nothing to
// recover or nothing came of it. Each backup found ends up reopened, put aside, left for the next
// start, or deleted.
bool TOrv::OfferRecovery()
{
    const std::string folder = Songs().BackupFolder;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return true;
    const std::vector<std::string> files = CollectBackupFiles(folder);
    if (files.empty())
        return true;
    bool result = true;
    // One line per backup whose song names an existing file, plus the
    // backups of songs never saved (their lines name the backup itself), so
    // no unsaved work is thrown away unseen.
    std::vector<std::string> lines, backups;
    for (const std::string& f : files) {
        // Asked file by file, so that an empty answer can be tied to its file. lines and backups
        // grow together, and an index chosen from lines therefore also fits backups.
        const std::vector<std::string> l = SongFileInfoList({f});
        if (!l.empty()) {
            lines.push_back(l.front());
            backups.push_back(f);
        }
    }
    // Reopened backups stay until the song's own backup replaces them (the
    // song list deletes them then); a backup that could not be read, whose
    // error the user has now seen, is put aside under another name, so that it
    // is kept but not offered again; one refused for another reason (too many
    // songs open) stays for the next start. Declined backups are deleted;
    // a backup whose header cannot be read is never listed, and is put aside
    // rather than deleted unseen.
    std::vector<std::string> keep;
    for (const std::string& f : files)
        if (std::find(backups.begin(), backups.end(), f) == backups.end()) {
            putAside(f);
            // Kept under its old name as well, so the deletion at the end spares the file even if
            // putAside could not rename it.
            keep.push_back(f);
        }
    if (!lines.empty()) {
        std::vector<int> chosen;
        if (AskRecovery)
            chosen = AskRecovery(lines);
        else
            chosen = TCtrlTabDlg::Choose(this, lines);
        m_recovering = true;
        for (int i : chosen) {
            if (i < 0 || i >= static_cast<int>(backups.size()))
                continue;
            const std::string& backup = backups[static_cast<std::size_t>(i)];
            const int before = Songs().Count();
            // Cleared before each file, so that the flag read below speaks of this backup and not
            // of an earlier one.
            m_lastSongUnreadable = false;
            OpenFile(backup, false, true);
            // Entered whatever OpenFile achieved: a backup the user chose is not deleted here,
            // even when it could not be opened.
            keep.push_back(backup);
            // Success is read from the song count; the reopened song is then the last in the list
            // and remembers which backup it came from.
            if (Songs().Count() > before) {
                Songs().Items(Songs().Count() - 1)->RecoveredBackup = backup;
                result = false;
            } else if (m_lastSongUnreadable) {
                putAside(backup);
            }
        }
        m_recovering = false;
    }
    // What is left are the backups that were listed and not chosen. A failed removal is passed
    // over, and the file is found again at the next start.
    for (const std::string& f : files)
        if (std::find(keep.begin(), keep.end(), f) == keep.end())
            std::filesystem::remove(f, ec);
    return result;
}

// Renames to the first free name: temp03.tsn becomes temp03.tsn.unreadable, then .unreadable1,
// .unreadable2 and so on, so that an earlier file put aside is not overwritten. The longer name no
// longer fits CollectBackupFiles, which keeps it out of later offers.
void TOrv::putAside(const std::string& backup)
{
    std::error_code ec;
    std::string aside = backup + ".unreadable";
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = backup + ".unreadable" + std::to_string(n);
    std::filesystem::rename(backup, aside, ec);
}

// Files put aside survive this, as their names do not match. Each removal has its own error code,
// so one file that cannot be deleted does not stop the others.
void TOrv::DeleteBackups()
{
    for (const std::string& f : CollectBackupFiles(Songs().BackupFolder)) {
        std::error_code ec;
        std::filesystem::remove(f, ec);
    }
}
