/*
 * Carries out track header commands and song edits for the sequencer, between the views and the
 * main window. Track commands change condition bits, solo, boost or instrument on the song's
 * headers first and refresh the attached views once the state is settled. Edits of chords, lyrics,
 * texts, keys and tempo come back from a builder as an undo record, which is filed with the window
 * before the views that show the edit are refreshed. Much of the rest hands its arguments on to
 * the window. The song and the views may be absent and are tested before use.
 */
#include "sequencer/u_TapeControl.h"

#include <algorithm>

#include "editing/u_SongControl.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_TextAction.h"
#include "editing/u_UndoReplay.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "Zor_Lib/Zor_tool.h"
#include "model/u_Counter.h"
#include "model/u_MidiMsg.h"
#include "layout/u_MarkedObj.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// True when at least one bit of the flag is set, whatever else the byte holds. Comparisons such as
// Condition == ntc::Hide ask for more: that bit and no other.
bool hasCondition(std::uint8_t condition, std::uint8_t flag) { return (condition & flag) != 0; }

// The track's device channel is silenced (ordinal 123) when its sound
// resolves to a device of the library.
void silenceTrackChannel(const TInstrLib* lib, const TTrackHeader& t)
{
    // Without a library the sound cannot be resolved, and a track without an instrument has
    // nothing to resolve, so no message goes out.
    if (!lib || !t.Instrument)
        return;
    TResolvedInstr res;
    const int r = lib->ResolveInstrDef(*t.Instrument, res);
    // Other results, or a result without a device, leave no channel to address.
    if ((r == resolve::Instrument || r == resolve::DrumFamily) && res.Device)
        SilenceDeviceChannel(*res.Device, t.Channel);
}

// Boost on or off for the track and every used track on its MIDI channel.
void setChannelBoost(TTapeSong& song, int track, bool on)
{
    // The channel is read once from the named track and picks its companions. With track 3 on
    // channel 5, a used track 7 on channel 5 follows it, while a track 8 there with the None bit
    // is passed over.
    const std::uint8_t channel = song.Track(track).Channel;
    for (int n = 1; n <= SongTrackCount; ++n) {
        TTrackHeader& t = song.Track(n);
        // The named track skips both tests, so it is changed even when it carries the None bit
        // itself.
        if (n != track && (t.Channel != channel || hasCondition(t.Condition, ntc::None)))
            continue;
        // Only the boost bit is touched; mute and solo bits stay as they were.
        t.Condition = on ? static_cast<std::uint8_t>(t.Condition | ntc::BoostTrack)
                         : static_cast<std::uint8_t>(t.Condition & ~ntc::BoostTrack);
    }
}

// The marks on the tempo event at a tick, taken before the events move.
std::vector<TMarkedMidiObj*> markedTempoAt(TTapeSong& song, std::int32_t tick)
{
    // The pointers are borrowed from the song's marked list, which keeps the objects. They hold
    // good only while nothing is removed from that list.
    std::vector<TMarkedMidiObj*> marks;
    for (int i = 0; i < song.MarkedList.Count(); ++i) {
        TMarkedObjBase* o = song.MarkedList[i];
        // The kind has to be tested before the cast, since the list holds marks of several kinds.
        if (o->Kind == mk::Tempo && o->Tick == tick)
            marks.push_back(static_cast<TMarkedMidiObj*>(o));
    }
    return marks;
}

// The marks of a tempo event that moved follow it to its new tick when the
// tempo list holds an event of that value there.
void relinkMarkedTempo(TTapeSong& song, const std::vector<TMarkedMidiObj*>& marks, std::int32_t to,
                       std::int32_t value)
{
    // This ends up pointing into the event's own message list, so the search must come after the
    // last insertion. If several messages match, the last one wins.
    TMidiMsg* moved = nullptr;
    for (const auto& e : song.GlobalCtrlColl)
        if (e->Tick == to)
            for (TMidiMsg& m : e->Messages)
                if (m.Status == 16 && m.GetFlags() == value)
                    moved = &m;
    // With no matching event at the new tick, the marks keep their old tick and message.
    if (!moved)
        return;
    // Ticks and message change together, so a mark never names one tick while pointing at the
    // event of another.
    for (TMarkedMidiObj* m : marks) {
        m->Tick = to;
        m->AbsTick = to;
        m->Message = moved;
    }
}

} // namespace

// ---------------------------------------------------------------- track commands

void TTapeControl::refreshTrackViews(int track, bool soloChanged)
{
    // Each view is optional and refreshed on its own. Only the global view is told whether the
    // solo state changed.
    if (m_arrange)
        m_arrange->RefreshTrack(track);
    if (m_events)
        m_events->RefreshList(true);
    if (m_global)
        m_global->RedrawStrip(track, soloChanged);
    if (m_editor)
        m_editor->RefreshViews(7);
}

void TTapeControl::TrackHeaderCommand(int command, int track, bool refresh)
{
    // Tracks count from 1, so 0 is refused as well. Without a song no command does anything.
    if (!m_song || track < 1 || track > SongTrackCount || command < 0 || command > trackcmd::LastController)
        return;
    TTapeSong& song = *m_song;
    TTrackHeader& t = song.Track(track);
    const TInstrLib* lib = m_window.Environment().Library;
    // The cases only note what has to follow. The track's views are redrawn and the window
    // informed after the switch, when the song is in its final state.
    bool doRefresh = false, soloChanged = false, conditions = false;
    // Shared end of the solo cases: list and buttons are updated at once, the rest is left to the
    // flags, which the lambda sets by reference.
    auto afterSoloFlags = [&] {
        if (m_arrange)
            m_arrange->RefreshTrackList();
        if (m_editor)
            m_editor->UpdateTrackButtons();
        doRefresh = true;
        conditions = true;
    };
    switch (command) {
    case trackcmd::ToggleMute:
        // The test is for Hide alone, so clearing the whole byte loses no other bit.
        if (t.Condition == ntc::Hide) {
            t.Condition = 0;
        } else if (lib) {
            // Note states are reset before the track is hidden. Without a library the branch below
            // sets the byte directly, which also drops solo and boost bits.
            t.ResetNoteStates();
            t.SetHidden(*lib);
        } else {
            t.Condition = ntc::Hide;
        }
        if (m_editor)
            m_editor->UpdateTrackButtons();
        doRefresh = true;
        conditions = true;
        break;
    case trackcmd::MuteBySolo:
        // A second call on a flagged track ends the solo. A muted track is left as it is, though
        // its views are still refreshed.
        if (hasCondition(t.Condition, ntc::SoloHide)) {
            soloChanged = song.ClearSolo(true);
        } else if (hasCondition(t.Condition, ntc::Hide)) {
        } else {
            // A SoloTrack of -1 means that no track is soloed. A running solo is ended before this
            // track gets its own flag.
            if (song.SoloTrack != -1)
                soloChanged = song.ClearSolo(true);
            // Boost goes in the same step as the flag comes, so the track does not hold both.
            t.Condition = static_cast<std::uint8_t>((t.Condition & ~ntc::BoostTrack) | ntc::SoloHide);
        }
        afterSoloFlags();
        break;
    case trackcmd::ToggleSoloFlag:
        if (hasCondition(t.Condition, ntc::SoloHide)) {
            // The bit is cleared here as well, so it is gone from this track whatever ClearSolo
            // does with it.
            soloChanged = song.ClearSolo(false);
            t.Condition = static_cast<std::uint8_t>(t.Condition & ~ntc::SoloHide);
        } else {
            t.Condition = static_cast<std::uint8_t>(t.Condition | ntc::SoloHide);
        }
        afterSoloFlags();
        break;
    case trackcmd::Solo: {
        // A muted track cannot be soloed. Leaving here means that no other track is touched and
        // nothing is redrawn.
        if (hasCondition(t.Condition, ntc::Hide))
            break;
        // Read once before the loop, so that every track's volume is taken at the same position.
        const std::int32_t position = GetPlayPosition();
        for (int n = 1; n <= SongTrackCount; ++n) {
            TTrackHeader& u = song.Track(n);
            if (u.IsUnused())
                continue;
            // Volume offset and boost of all used tracks are reset, and with a library the current
            // volume is worked out afresh. Without one CurrentVolume keeps its value.
            u.VolumeChange = 0;
            u.Condition = static_cast<std::uint8_t>(u.Condition & ~ntc::BoostTrack);
            if (lib)
                u.CurrentVolume = u.GetVolumeAt(*lib, position);
        }
        // Comes after the loop, so the solo starts from tracks whose boosts and volume offsets are
        // already gone.
        song.SetSoloTrack(track);
        afterSoloFlags();
        soloChanged = true;
        break;
    }
    case trackcmd::Unsolo:
        if (t.Condition != ntc::Hide) {
            // The whole byte is replaced, so a boost ends here too. A track that is only muted
            // keeps its state and is not silenced.
            t.Condition = ntc::SoloHide;
            if (song.SoloTrack == track)
                (void)song.ClearSolo(true);
            // The track may still have notes sounding on its device, so its channel is silenced
            // once the new state is set.
            silenceTrackChannel(lib, t);
        }
        afterSoloFlags();
        soloChanged = true;
        break;
    case trackcmd::SetBoost:
    case trackcmd::ClearBoost: {
        soloChanged = song.ClearSolo(false);
        // Set before the test for a muted track, because solo has already been cleared by then and
        // the window must hear of it even if the boost is refused.
        conditions = true;
        if (command == trackcmd::SetBoost) {
            if (hasCondition(t.Condition, ntc::Hide))
                break;
            setChannelBoost(song, track, true);
        } else if (hasCondition(t.Condition, ntc::BoostTrack)) {
            setChannelBoost(song, track, false);
        }
        if (m_arrange) {
            m_arrange->RefreshTrackList();
            m_arrange->ApplyBoost();
        }
        if (m_editor)
            m_editor->UpdateTrackButtons();
        doRefresh = true;
        break;
    }
    case trackcmd::Refresh:
        doRefresh = refresh;
        break;
    case trackcmd::ChooseInstrument: {
        if (!m_chooser)
            break;
        // The thru instrument as it was: a dialog that tried sounds on it
        // puts it back when cancelled.
        std::unique_ptr<TInstrDef> savedThru =
            ThruInstrument && ThruInstrument->Instr ? ThruInstrument->Instr->CreateCopy() : nullptr;
        // The 0 is never written back: without a thru instrument the restoring branch is not
        // entered.
        const std::uint8_t savedChannel = ThruInstrument ? ThruInstrument->Channel : 0;
        TResolvedInstr choice;
        const TInstrumentChooser::TResult r = m_chooser->Choose(t, choice);
        if (r.Ok) {
            // A confirmed dialog changes the track only if a sound was chosen and resolves to a
            // device with an entry or a family.
            if (r.Chosen && choice.Device && (choice.Entry || choice.Family)) {
                // The instrument is set before the part is selected again, so the selection works
                // with the new sound.
                m_window.SetTrackInstrument(track, choice);
                ReselectPart();
                doRefresh = refresh;
            }
        } else if (r.ThruChanged && ThruInstrument) {
            if (savedThru)
                ThruInstrument->Instr = std::move(savedThru);
            ThruInstrument->Channel = savedChannel;
            // The engine is handed the thru instrument again, now in its restored state.
            if (lib)
                HandLibraryToEngine(*lib, ThruInstrument);
        }
        break;
    }
    case trackcmd::VolumeChanged:
        // The event list and the song range show the new volume; the
        // track's own views only when asked.
        RefreshPartsAndEvents();
        doRefresh = refresh;
        break;
    case trackcmd::Nothing:
        break;
    default: // controller values 11 to 14
        RefreshPartsAndEvents();
        break;
    }
    if (doRefresh)
        refreshTrackViews(track, soloChanged);
    if (conditions)
        m_window.TrackConditionsChanged();
}

// ---------------------------------------------------------------- the part a take goes into

bool TTapeControl::FindRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int& track,
                                  TPart*& part)
{
    part = nullptr;
    // A track of -1 asks for the current one. The caller's variable is overwritten even if no
    // place is found later.
    if (track == -1)
        track = TSongViewRecord::CurrentTrack(song);
    if (TSongControl::TakeCurrentRecordPart(record, song, range, track, part))
        return true;
    // From the track on to the last one, then on from the first; the last
    // track and none start at the first. Where no track has the range free
    // the take is not placed: parts never overlap.
    const int from = track >= 1 && track < SongTrackCount ? track : 1;
    // The end tick is not part of the range, so it is passed less one: a take from 0 to 1920 is
    // searched as 0 to 1919, and a part starting at 1920 does not block it.
    int found = song.FindTrackForRange(from, range.StartTick, range.EndTick - 1);
    if (found < 1 && from > 1) {
        found = song.FindTrackForRange(1, range.StartTick, range.EndTick - 1);
        // The second search starts at 1 and has no upper limit, so a hit from the starting track
        // on is discarded. Starting at 5, a hit on 3 is accepted, while 5 or above was already
        // ruled out by the first search.
        if (found >= from)
            found = -1;
    }
    if (found < 1)
        return false;
    track = found;
    part = TSongControl::InsertRecordPart(record, song, range, track);
    return part != nullptr;
}

// ---------------------------------------------------------------- edit builders

void TTapeControl::pushRecord(std::unique_ptr<TUndoBasisObject> record)
{
    // A record goes onto the container of the song it changes (the style
    // maker's pattern song names itself), else onto the window's song.
    TTapeSong* song = record && record->Song ? record->Song : m_song;
    // A null record is dropped quietly, so callers can pass on a builder's result unchecked. The
    // song is read above, before the record is moved away.
    if (record && song)
        m_window.AddUndoRecord(song, std::move(record));
}

void TTapeControl::ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) { pushRecord(std::move(record)); }

void TTapeControl::AddUndoObject(TUndoBasisObject& record, int track) { m_window.RecordTrackHeaderUndo(&record, track); }

void TTapeControl::ChangeChordEvents(int mode, int source, bool refresh, const TStrCounter& entry, TStrCounter& other)
{
    if (!m_song)
        return;
    // The refresh follows the filing and runs even when the builder returned no record. The lyric,
    // text, key and tempo methods below keep the same order.
    pushRecord(GlobalAction_EditChord(*m_song, mode, entry, other));
    if (refresh)
        RefreshAfterChordEdit(source);
}

void TTapeControl::ChangeLyricEvents(int mode, int source, bool refresh, const TStrCounter& entry, TStrCounter& other)
{
    if (!m_song)
        return;
    pushRecord(GlobalAction_EditLyrics(*m_song, mode, entry, nullptr, other));
    if (refresh)
        RefreshAfterLyricEdit(source);
}

void TTapeControl::ChangeMetaEvents(int mode, int source, bool refresh, const TMetaStrCounter& meta, int index,
                                    const TMetaStrCounter& other)
{
    if (!m_song)
        return;
    pushRecord(GlobalAction_EditMetaText(*m_song, mode, meta, index, other));
    if (refresh)
        RefreshAfterMetaEdit(source);
}

void TTapeControl::ChangeMetaEvents(int mode, int source, bool refresh, int track, TPart& part,
                                    const TMetaStrCounter& meta, const TMetaStrCounter* other)
{
    if (!m_song)
        return;
    // This overload edits text within one part of a track, and the second text may be null here.
    // The record takes the same path as the others.
    ExecuteUndoable(BuildMetaTextUndo(*m_song, mode, track, other, meta, part));
    if (refresh)
        RefreshAfterMetaEdit(source);
}

void TTapeControl::ChangeKey(int mode, int source, bool refresh, const TTonartObj& entry, std::uint8_t key,
                             std::int32_t tick, std::int32_t bar)
{
    if (!m_song)
        return;
    pushRecord(GlobalAction_EditKey(*m_song, mode, entry, key, tick, bar));
    if (refresh)
        RefreshAfterKeyEdit(source);
}

void TTapeControl::ChangeKeyEntry(int source, std::int32_t tick, std::int32_t bar, std::uint8_t key)
{
    if (!m_song)
        return;
    // The builder takes the bar before the tick, the reverse of this method's parameters. Both are
    // integers, so a mix-up would compile.
    pushRecord(GlobalAction_ChangeKeyAt(*m_song, bar, tick, key));
    RefreshAfterKeyEdit(source);
}

void TTapeControl::ChangeTempo(int mode, int source, bool refresh, std::int32_t tick, std::int32_t newTempo,
                               std::int32_t newTick, std::int32_t tempo)
{
    if (!m_song)
        return;
    pushRecord(GlobalAction_EditTempo(*m_song, mode, tick, newTempo, newTick, tempo));
    if (refresh)
        RefreshAfterTempoEdit(source);
}

void TTapeControl::ChangeTempoList(int mode, const std::vector<TTempoEntry>& entries)
{
    if (!m_song)
        return;
    std::unique_ptr<TUndoBasisObject> record = ApplyTempoList(*m_song, mode, entries);
    // Null means that the list was empty or the mode out of range. The song is unchanged then, so
    // nothing is filed or redrawn.
    if (!record)
        return;
    pushRecord(std::move(record));
    if (m_events)
        m_events->RefreshList(true);
    if (m_arrange)
        m_arrange->UpdateRulerAndVolume();
}

// Applies the entries to the song and returns the record without filing it, which is left to the
// caller. Mode 1 replaces a range, 2 deletes it, 3 changes values in place and 4 moves events. The
// compound record holds an item, which in modes 1, 2 and 4 holds the deletions and insertions in
// the order they were made.
std::unique_ptr<TUndoBasisObject> TTapeControl::ApplyTempoList(TTapeSong& song, int mode,
                                                              const std::vector<TTempoEntry>& entries)
{
    // The empty case must stop here, because the range search below dereferences its results.
    if (entries.empty() || mode < 1 || mode > 4)
        return nullptr;
    using globaltext::TempoChanged;
    using globaltext::TempoInserted;
    using globaltext::TempoMoved;
    auto item = [](int text, std::uint8_t code) { return std::make_unique<TUndoGlobalObject>(text, code, ukind::Global); };
    std::unique_ptr<TUndoBasisObject> record;
    switch (mode) {
    case 3: {
        record = std::make_unique<TUndoBasisObject>(TempoChanged, 0, ukind::Compound);
        auto inner = item(TempoChanged, gsub::TempoChanged);
        for (const TTempoEntry& e : entries) {
            inner->AddValue(e.Tick, e.Value);
            // The swap works on the object AddValue has just appended, so it has to follow
            // directly, before another entry becomes the last.
            GlobalAction_SwapTempoAt(song, e.Tick, static_cast<TGlobalObj*>(inner->Saved.Last())->Third);
        }
        record->Saved.Add(std::move(inner));
        break;
    }
    case 1:
    case 2: {
        record = std::make_unique<TUndoBasisObject>(TempoInserted, 0, ukind::Compound);
        auto outer = item(TempoInserted, gsub::TempoRangeReplaced);
        // The range runs from the earliest to the latest entry, in whatever
        // order the entries come, so no entry lands on a tempo left standing.
        const auto [low, high] = std::minmax_element(entries.begin(), entries.end(),
                                                     [](const TTempoEntry& a, const TTempoEntry& b) { return a.Tick < b.Tick; });
        // Entries at 960, 0 and 480 give a range from 0 to 960, both ends included. Tempos between
        // the entries go as well, and the record keeps them.
        if (auto deleted = GlobalAction_DeleteTempoRange(song, low->Tick, high->Tick))
            outer->Saved.Add(std::move(deleted));
        // Mode 2 ends with the deletion; its entries only mark out the range, and their values are
        // not used.
        if (mode == 1) {
            auto inserted = item(TempoInserted, gsub::TempoInserted);
            for (const TTempoEntry& e : entries) {
                inserted->AddValue(e.Tick, e.Value);
                GlobalAction_InsertTempo(song, e.Tick, e.Value);
            }
            outer->Saved.Add(std::move(inserted));
        }
        record->Saved.Add(std::move(outer));
        break;
    }
    case 4: {
        record = std::make_unique<TUndoBasisObject>(TempoMoved, 0, ukind::Compound);
        auto outer = item(TempoMoved, gsub::TempoMoved);
        // Every moved event leaves its tick before any arrives, so events
        // dragged together land on each other's old ticks; an event that
        // stays where one arrives gives way (its tempo kept in the record),
        // so undo finds every tempo it took.
        std::vector<std::vector<TMarkedMidiObj*>> marks;
        marks.reserve(entries.size());
        for (const TTempoEntry& e : entries) {
            // Marks are taken before any event moves, and marks[i] belongs to entries[i]. Looked
            // up later, a tick could already hold another entry's event.
            marks.push_back(markedTempoAt(song, e.Tick));
            // The item keeps the tempo the event held.
            if (auto deleted = GlobalAction_DeleteTempoRange(song, e.Tick, e.Tick))
                outer->Saved.Add(std::move(deleted));
        }
        // Take one event moving from 0 to 480 and another from 480 to 960. Both old ticks are
        // empty by now, so the first arrival cannot be mistaken for the second event and deleted
        // with it.
        for (const TTempoEntry& e : entries) {
            // If two entries share a target tick, the later one removes the earlier arrival, which
            // is then kept in the record too.
            if (auto replaced = GlobalAction_DeleteTempoRange(song, e.SecondTick, e.SecondTick))
                outer->Saved.Add(std::move(replaced));
            auto inserted = item(TempoInserted, gsub::TempoInserted);
            inserted->AddValue(e.SecondTick, e.Value);
            GlobalAction_InsertTempo(song, e.SecondTick, e.Value);
            outer->Saved.Add(std::move(inserted));
        }
        // Runs after the last insertion, since a later deletion or insertion could leave a mark
        // pointing at a message that is gone.
        for (std::size_t i = 0; i < entries.size(); ++i)
            relinkMarkedTempo(song, marks[i], entries[i].SecondTick, entries[i].Value);
        record->Saved.Add(std::move(outer));
        break;
    }
    default:
        return nullptr;
    }
    // Marks on tempo events that went are dropped.
    if (mode != 3)
        DropGoneMarkedEvents(song);
    return record;
}

void TTapeControl::UndoRedo(bool undo) { m_window.UndoRedo(undo); }

void TTapeControl::Undo() { m_window.UndoRedo(true); }

void TTapeControl::PasteClipIntoPart(TTapeSong& song, int track, int mode, bool extend, const TPartClip& clip, int n,
                                     std::int32_t bar, TPart& part)
{
    m_window.PasteClipIntoPart(song, track, mode, extend, clip, n, bar, part);
}

void TTapeControl::ChangeSysexEvent(int operation, int source, int index, std::unique_ptr<TSysexCounter> event,
                                    TPart* part, int track)
{
    // Ownership of the event passes to the window, so the caller's pointer is empty afterwards.
    m_window.ApplySysexEdit(operation, source, index, std::move(event), part, track);
}

TUndoBasisObject* TTapeControl::ReplacePartNotes(int source, TTapeSong& song,
                                                 std::unique_ptr<TZorList<TNoteMsg>> added,
                                                 std::unique_ptr<TZorList<TNoteMsg>> removed, TPart* part, int track)
{
    // Both note lists are given up by the caller; only the part stays a plain pointer.
    return m_window.ReplaceNoteLists(source, song, std::move(added), std::move(removed), part, track);
}

void TTapeControl::AddVolumeChange(TUndoBasisObject& record, int track, int value, int controller)
{
    m_window.AddVolumeChange(record, track, value, controller);
}

void TTapeControl::ReplacePartCtrls(int source, int operation, std::unique_ptr<TZorList<TCtrlMsg>> records,
                                    bool byController, TPart& part, int track)
{
    // The operation moves to the end of the argument list here. Without a song the list is simply
    // freed when the method returns.
    if (m_song)
        m_window.ApplyNoteEdit(source, m_song, std::move(records), byController, &part, track, operation);
}

void TTapeControl::MakeNoteUndo(int source, int operation, std::unique_ptr<TZorList<TNoteMsg>> notes, TPart& part,
                                int track)
{
    // The result is deliberately ignored. As above, the notes are freed if there is no song.
    if (m_song)
        (void)m_window.ApplyNoteListChange(operation, *m_song, 0, std::move(notes), &part, track, source);
}

void TTapeControl::SplitPartsAt(std::int32_t tick) { m_window.SplitPartsAt(tick); }

void TTapeControl::SetStepInput(bool on) { m_window.SetStepInput(on); }

void TTapeControl::Harmonise() { m_window.Harmonise(); }

void TTapeControl::AccompanimentGenerator(bool fromPart) { m_window.AccompanimentGenerator(fromPart); }

void TTapeControl::ShowKeyboardLayout(int layoutIndex) { m_window.ShowKeyboard(layoutIndex); }

void TTapeControl::CloseKeyboardLayout() { m_window.CloseKeyboard(false); }

void TTapeControl::RedrawEventInEditor(std::int32_t tick)
{
    if (m_editor)
        m_editor->RedrawEvent(tick);
}

// Only the window's undo song is set. m_song stays the same, so the edit methods here go on
// working on the song they had.
void TTapeControl::SetStyleMakerSong(TTapeSong* song) { m_window.SetUndoSong(song); }

void TTapeControl::UpdateEditMenu() { m_window.UpdateToolMenus(); }

void TTapeControl::EnableBeatMenus(bool enabled) { m_window.EnableRangeMenus(enabled); }
