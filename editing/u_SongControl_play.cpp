// TSongControl: the play record, playback and recording through the engine
// link, and what the window shows of the engine's reports.
#include "editing/u_SongControl.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "song/u_TapeO.h"

namespace {

constexpr int SettingMetronome = 7037;
constexpr int SettingUpdateVolume = 7010, SettingUpdateTempo = 7011, SettingUpdateControllers = 7012;
constexpr int SettingWatchedController = 1240;
constexpr int SettingBandLoopMode = 5009;
// The SysEx entries a device sends before playback and recording.
constexpr int SysexOnStart = 2;
constexpr int TrackNone = 1; // a track whose condition is exactly NTC_None is unused

// The loop end handed without the sequencer: no loop.
constexpr std::int32_t NoLoopEnd = 1000;

const char* const RecordCaption = "Record";
const char* const RecordStartMissing = "Aufnahmestart ist nicht bestimmt !#Takt bei Aufnahmestart selektieren.";

// A loop may start at tick 0, but its end must be above 0. A start below 0 means that no loop is
// set.
bool tapeHasLoop(const TTapePane& t) { return t.LoopStart() >= 0 && t.LoopEnd() > 0; }

// The song's lists the play parameters refer to: the karaoke and chord
// display texts, the global controllers and the meter map.
void referSongLists(TTapeSong& s)
{
    // The play parameters hold plain pointers to lists the song owns, so they must be referred
    // anew whenever a list is replaced. Meters becomes null when the song has no meter map.
    TPlayParams& p = s.PlayParams;
    p.Karaoke = &s.KaraokeList;
    p.ChordDisplay = &s.ScoreChordList;
    p.GlobalCtrls = &s.GlobalCtrlColl;
    p.Meters = s.TaktArtList.get();
}

} // namespace

// Expects m_song to be set, as it is dereferenced without a test; TrackConditionsChanged checks it
// first. The play range stays as it was, since only the list pointers are renewed.
void TSongControl::reloadPlayList()
{
    TEngineLink* link = EngineLink();
    if (!link)
        return;
    // An edit may have given the song a new list (a new meter map): the
    // parameters refer to the ones it has now.
    referSongLists(*m_song);
    // While recording the engine takes the new list on its next pass without
    // a jump, so the count-in and the recorded ticks run on undisturbed.
    if (m_recording != RecordingNone)
        link->LoadSong(*m_song);
    else
        link->Relocate(link->Position(), *m_song);
}

// Needed only while playing: when stopped, the next PreparePlayback hands the song to the engine
// link anyway.
void TSongControl::TrackConditionsChanged()
{
    if (m_playing && m_song)
        reloadPlayList();
}

void TSongControl::EnableFadeOut() { UpdateFadeOutMenu(); }

void TSongControl::UpdateFadeOutMenu()
{
    m_host.SetItemEnabled("GlobalesFadeOut", m_tape && m_tape->LoopStart() != -1);
}

// Rebuilds the play record from scratch, so any range or loop set earlier is lost. Callers
// therefore run this first and then write their own start, end, loop and record ticks over the
// defaults.
void TSongControl::FillPlayRecord()
{
    if (!m_song)
        return;
    TTapeSong& s = *m_song;
    TPlayParams& p = s.PlayParams;
    p = TPlayParams{};
    p.Library = m_env.Library;
    p.RecordStart = TickSentinel;
    p.RecordEnd = 0;
    p.TrackCount = SongTrackCount;
    referSongLists(s);
    s.Activities.Reset();
    p.Activities = &s.Activities;
    p.Metronome = m_env.Metronome;
    p.StartTick = 0;
    p.EndTick = s.GetLastPartEnd();
}

// An endTick of -1 stands for the end of the last part. An open tape pane decides the loop alone,
// and the score's selection counts only without one. A tape pane without a loop leaves the loop
// fields as the fresh record has them.
void TSongControl::PreparePlayRange(std::int32_t startTick, std::int32_t endTick)
{
    if (!m_song)
        return;
    FillPlayRecord();
    TPlayParams& p = m_song->PlayParams;
    p.StartTick = startTick;
    p.EndTick = endTick == -1 ? m_song->GetLastPartEnd() : endTick;
    if (m_tape) {
        if (tapeHasLoop(*m_tape)) {
            p.LoopMode = m_tape->LoopMode();
            p.LoopStart = m_tape->LoopStart();
            // The play record names the last tick inside the loop, the pane the tick after it: a
            // pane loop from 0 to 384 becomes 0 to 383.
            p.LoopEnd = zor::checkedSub(m_tape->LoopEnd(), 1);
        }
        return;
    }
    // Set before the tests below, so that a missing score, a missing meter map or an unusable
    // selection plays on without a loop.
    p.LoopStart = 0;
    p.LoopEnd = NoLoopEnd;
    p.LoopMode = 0;
    if (!m_score || !m_song->TaktArtList)
        return;
    std::int32_t first = -1, last = -1;
    int kind = 0, staff = -1;
    m_score->GetSelectedBarRange(first, last, kind, staff);
    // A selection of a single bar makes no loop.
    if (first < 0 || last < 0 || first == last)
        return;
    // Selected bars count from 0, the meter map's bars from 1.
    const TTaktArtListe& meter = *m_song->TaktArtList;
    p.LoopStart = meter.BarToTick(zor::checkedAdd(first, 1));
    // last + 2 is the meter map's number for the bar after the selection, and one tick less is the
    // selection's final tick. With bars of 384 ticks from tick 0, selected bars 2 to 4 are map
    // bars 3 to 5 and loop from 768 to 1919.
    p.LoopEnd = zor::checkedSub(meter.BarToTick(zor::checkedAdd(last, 2)), 1);
    p.LoopMode = ScoreSelectionLoop;
}

// Tick 0 counts as no chosen position and is replaced by a start taken from the open panes. With
// any other tick, end stays -1 and playback runs to the end of the last part.
void TSongControl::PreparePlayback(std::int32_t tick)
{
    if (!m_song)
        return;
    if (m_env.Library)
        m_env.Library->SendSysexGroup(SysexOnStart);
    std::int32_t end = -1;
    if (tick == 0) {
        if (m_tape && m_tape->GetActivePane() == panecode::PartEditor) {
            if (const TPart* part = TSongViewRecord::CurrentPart(*m_song))
                tick = part->StartTick;
            m_tape->UpdateEventButtons();
        }
        // Comes after the tape's choice, so with both panes open the score's layout range wins
        // over the current part's start.
        if (m_score) {
            tick = m_score->GetLayoutStartTick();
            end = m_score->GetLayoutEndTick();
        }
    }
    // Makes the next GetRewindPosition go back to the start of a part rather than to the layout's
    // start.
    m_positionFromPane = true;
    if (m_tape)
        m_tape->DisableMasterDelta();
    // Must precede LoadSong below, because the song carries the play record to the engine. It must
    // also follow the choice of tick above, which the tempo lookup uses too.
    PreparePlayRange(tick, end);
    TEngineLink* link = EngineLink();
    if (link) {
        link->SetTempo(m_song->GetTempoAt(tick));
        if (MainSettingBool(SettingMetronome, false))
            link->MetronomeOn();
        else
            link->MetronomeOff();
    }
    m_playing = true;
    m_stopped = false;
    if (link) {
        link->SetResolution(m_song->ppQTickerRes);
        link->LoadSong(*m_song);
    }
}

// Only starts the engine: loading the song and setting m_playing are PreparePlayback's work, which
// has to come first.
void TSongControl::StartPlayer()
{
    TEngineLink* link = EngineLink();
    if (!link)
        return;
    if (m_host.IsItemChecked("MTCSend") && m_env.Sync) {
        const TMIDISync& s = *m_env.Sync;
        if (!link->TimeCodeRunning()) {
            link->SetTimeCode(s.FrameFormat, s.InPort, s.OutPort, s.Reserved);
            link->SendTimeCode();
        }
        link->SetTimeCode(s.FrameFormat, s.InPort, s.OutPort, s.Reserved);
    }
    link->StartPlayback();
}

void TSongControl::StopPlayback()
{
    if (TEngineLink* link = EngineLink()) {
        link->Stop();
        // Read after Stop. Without an engine link the former stop position is kept.
        m_stopPosition = link->Position();
    }
    m_playing = false;
    m_stopped = true;
    m_recording = RecordingNone;
    if (m_tape)
        m_tape->EnableMasterDelta();
}

void TSongControl::Play() { m_host.PressPlay(); }

// Without a score no selection is needed and the staff stays -1. With one, both a bar and a staff
// must be selected, or the user gets a message and recording is refused.
bool TSongControl::CheckRecordStart()
{
    m_recordStartStaff = -1;
    if (!m_song)
        return false;
    if (!m_score)
        return true;
    std::int32_t first = -1, last = -1;
    int kind = 0, staff = -1;
    m_score->GetSelectedBarRange(first, last, kind, staff);
    if (first < 0 || staff < 0) {
        m_host.SetMessageShown(true);
        m_host.ShowInformation(RecordCaption, RecordStartMissing);
        m_host.SetMessageShown(false);
        return false;
    }
    m_recordStartStaff = staff;
    return true;
}

bool TSongControl::StartRecording(std::int32_t tick)
{
    if (!m_song)
        return false;
    FillPlayRecord();
    if (m_song->TaktArtList) {
        std::int32_t bar = 0, snapped = tick;
        // The take starts on the snapped tick, and the ranges and the tempo lookup below use it
        // too.
        m_song->TaktArtList->SnapTick(tick, false, bar, snapped);
        tick = snapped;
    }
    ClearRecordTrack();
    if (m_env.Library)
        m_env.Library->SendSysexGroup(SysexOnStart);
    TPlayParams& p = m_song->PlayParams;
    // Recording begins one tick after playback: a start at 384 records from 385 on, up to the last
    // song tick.
    auto setRange = [&]() {
        p.StartTick = tick;
        p.EndTick = TickSentinel;
        p.RecordStart = zor::checkedAdd(tick, 1);
        p.RecordEnd = LastSongTick;
    };
    if (m_tape) {
        setRange();
        // A loop counts only when it starts at or after the play position, and what lies before it
        // is then played as a lead-in. Starting at 384 with a pane loop from 768 to 1536 records
        // 768 to 1535.
        if (tapeHasLoop(*m_tape) && m_tape->LoopStart() >= tick) {
            p.RecordStart = m_tape->LoopStart();
            p.RecordEnd = zor::checkedSub(m_tape->LoopEnd(), 1);
        }
    }
    if (m_score) {
        std::int32_t first = -1, last = -1;
        int kind = 0, staff = -1;
        m_score->GetSelectedBarRange(first, last, kind, staff);
        // With a tape pane open as well, a score selection puts the open-ended range back in place
        // of the loop's.
        if (first >= 0 || staff >= 0)
            setRange();
    }
    // Without a pane the take is recorded from the position on.
    if (!m_tape && !m_score)
        setRange();
    TEngineLink* link = EngineLink();
    if (link)
        link->SetResolution(m_song->ppQTickerRes);
    const std::uint32_t result = link ? link->PrepareRecording(*m_song) : 1u;
    // Only the low 16 bits report failure. A missing link counts as result 1, so past this block
    // the link is known to exist and is used without a test.
    if ((result & 0xFFFF) != 0) {
        if (link)
            link->ReleaseRecording();
        m_playing = false;
        return false;
    }
    m_recording = RecordingOn;
    link->SetTempo(m_song->GetTempoAt(tick));
    link->StartRecording();
    m_playing = true;
    return true;
}

void TSongControl::ClearRecordTrack()
{
    if (!m_tape || !m_song)
        return;
    TTrackHeader& record = m_song->Track(1);
    if (record.Parts.Empty())
        return;
    // Runs backwards so that deleting a part does not shift the indices still to come. The pane is
    // told and the current part cleared before the part is freed, as both still need a valid
    // pointer.
    for (int i = record.Parts.Count() - 1; i >= 0; --i) {
        TPart* part = record.Parts[i];
        m_tape->EditorPartChanged(part, 2);
        // The view settings never keep a part that is gone.
        if (TSongViewRecord::CurrentPart(*m_song) == part)
            TSongViewRecord::SetCurrentPart(*m_song, nullptr);
        record.Parts.DeleteAndFree(i);
    }
    m_tape->SelectPart(1, nullptr);
    m_tape->RefreshPartsAndEvents();
    m_tape->ScoreChanged();
}

void TSongControl::SetMetronome(bool on)
{
    SetMainSettingBool(SettingMetronome, on);
    if (TEngineLink* link = EngineLink()) {
        if (on)
            link->MetronomeOn();
        else
            link->MetronomeOff();
    }
}

void TSongControl::LoadUpdateFlags()
{
    if (!m_song)
        return;
    TTapeSong& s = *m_song;
    s.UpdateVolume = MainSettingBool(SettingUpdateVolume, true);
    s.UpdateTempo = MainSettingBool(SettingUpdateTempo, true);
    s.UpdateControllers = MainSettingBool(SettingUpdateControllers, true);
    m_host.SetItemChecked("Volumenaktualisieren", s.UpdateVolume);
    m_host.SetItemChecked("Tempoaktualisieren", s.UpdateTempo);
    m_host.SetItemChecked("Ctrlaktualisieren", s.UpdateControllers);
    s.MixerController = MainSettingInt(SettingWatchedController, 255);
}

void TSongControl::PlayTimerTick(std::int32_t position)
{
    SetPlayMarker(position);
    if (m_tape) {
        m_tape->UpdateActivityMeters();
        m_tape->ShowPendingActivities();
    }
}

// The engine gets no negative position, while the panes receive the tick unchanged.
void TSongControl::SetPlayMarker(std::int32_t tick, bool alsoSetPosition)
{
    // A position the user sets is where the next Play starts.
    if (alsoSetPosition)
        if (TEngineLink* link = EngineLink())
            link->SetPosition(std::max(tick, 0));
    if (m_tape)
        m_tape->ShowPlayPosition(tick, alsoSetPosition);
    if (m_score)
        m_score->ShowTick(tick, m_playing, alsoSetPosition);
}

// Works in two steps after playback: the first call returns the start of the current or sounding
// part and clears the flag, the next one the score's layout start, or 0 without a score.
std::int32_t TSongControl::GetRewindPosition()
{
    std::int32_t tick = 0;
    if (m_positionFromPane) {
        if (m_tape && m_song && m_tape->GetActivePane() == panecode::PartEditor) {
            if (const TPart* part = TSongViewRecord::CurrentPart(*m_song))
                tick = part->StartTick;
        } else if (m_score) {
            const TEngineLink* link = EngineLink();
            tick = m_score->GetPartStartAtTick(link ? link->Position() : 0);
        }
        m_positionFromPane = false;
        return tick;
    }
    if (m_tape)
        m_tape->ActivateSequencer();
    return m_score ? m_score->GetLayoutStartTick() : 0;
}

std::int32_t TSongControl::GetCurrentPosition() const { return m_host.GetCurrentPosition(); }

void TSongControl::StoreCurrentPosition(std::int32_t value) { m_host.StoreCurrentPosition(value); }

void TSongControl::ShowTempoAtPosition()
{
    if (!m_song)
        return;
    const TEngineLink* link = EngineLink();
    const std::int32_t pos = link ? link->Position() : 0;
    m_host.SetTempo(m_song->GetTempoAt(pos), false);
    m_host.SetTimeDisplay(pos);
}

void TSongControl::UpdateTrackVolumes(std::int32_t tick)
{
    if (!m_song || !m_env.Library)
        return;
    for (int n = 1; n <= SongTrackCount; ++n) {
        TTrackHeader& t = m_song->Track(n);
        if (t.Condition == TrackNone || t.Parts.Empty())
            continue;
        const std::uint8_t v = t.GetVolumeAt(*m_env.Library, tick);
        // Redrawing only on a change keeps repeated calls cheap.
        if (v == t.CurrentVolume)
            continue;
        t.CurrentVolume = v;
        if (m_tape)
            m_tape->RedrawTrackVolume(n);
    }
}

// The high word of wParam is the track; lParam carries the controller in bits 16 to 23 and the
// value in the low byte. So 0x00030000 with 0x00070064 sets track 3's volume to 100.
void TSongControl::ApplyMixerUpdate(std::uint32_t wParam, std::int32_t lParam)
{
    const int track = static_cast<int>(wParam >> 16);
    if (!m_song || track < 1 || track > SongTrackCount)
        return;
    const int controller = (lParam >> 16) & 0xFF;
    const std::uint8_t value = static_cast<std::uint8_t>(lParam & 0xFF);
    TTrackHeader& t = m_song->Track(track);
    if (controller == 7) {
        t.CurrentVolume = value;
        if (m_tape)
            m_tape->RedrawTrackVolume(track);
        return;
    }
    // Pan, reverb and chorus have fixed slots, and the song's watched controller takes the fourth.
    // Any other controller stores nothing but still reaches the pane for redrawing.
    int slot = -1;
    if (controller == 10)
        slot = 0;
    else if (controller == 91)
        slot = 1;
    else if (controller == 93)
        slot = 2;
    else if (controller == m_song->MixerController)
        slot = 3;
    if (slot >= 0)
        t.MixerStates[static_cast<std::size_t>(slot)].Value = value;
    if (m_tape)
        m_tape->RedrawMixerController(track, controller);
}

void TSongControl::RedrawMixer()
{
    if (m_song && m_tape)
        m_tape->UpdateActivityMeters();
}

void TSongControl::RedrawMixerValues()
{
    if (m_tape)
        m_tape->ClearActivityMeters();
}

void TSongControl::RedrawMixerTrack(int track)
{
    if (m_tape)
        m_tape->ShowTrackActivity(track);
}

void TSongControl::CopyLoopToTape(bool withLoopMode)
{
    if (!m_tape || !m_song)
        return;
    const TPlayParams& p = m_song->PlayParams;
    // The setting counts modes from 1, the pane from 0: a stored 3 gives mode 2, and 1 or anything
    // lower gives 0.
    const int mode = withLoopMode ? std::max(MainSettingInt(SettingBandLoopMode, 1) - 1, 0) : 0;
    m_tape->SetLoop(p.LoopStart, p.LoopEnd, mode);
}
