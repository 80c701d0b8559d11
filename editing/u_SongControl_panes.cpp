// TSongControl: the edit services that the panes and the dialogs they open
// call. Each is a fixed sequence: run the edit action, push its record and
// refresh the panes; what the actions do to the song is theirs.
#include "editing/u_SongControl.h"

#include <algorithm>
#include <utility>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_TextAction.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Notation kind of a drum staff and the track types of drum and melodic
// tracks.
constexpr std::uint8_t DrumStaff = 8, MelodicStaff = 0, DrumTrackType = 1, MelodicTrackType = 2;
// Track colours run 0 to 15; later family positions share the last.
constexpr int LastTrackColour = 15;
// The MIDI status byte 0xB0, control change with the channel bits at zero.
constexpr int ControlChange = 176;


// A record that is null or has no items must not be pushed, or the user would get an undo step
// that does nothing.
bool holdsItems(const std::unique_ptr<TUndoBasisObject>& record) { return record && !record->Saved.Empty(); }

// One score refreshed by the bars a record touches.
void refreshScoreByBars(TScorePane& score, const TUndoBarRange& bars)
{
    // FirstBar and LastBar are used only for result 2; any value other than 0, 1 and 2 leaves the
    // score as it is.
    switch (bars.Result) {
    case 0:
        score.RefreshViews();
        break;
    case 1:
        score.RefreshAfterUndo();
        break;
    case 2:
        score.ShowUndoPosition(bars.FirstBar, bars.LastBar);
        break;
    default:
        break;
    }
}

} // namespace

void TSongControl::refreshAfterNoteList(int source, const TTapeSong& song, const TUndoBasisObject& record, int flag)
{
    // SourceNoTapeRefresh leaves out the tape together with its embedded score; a standalone score
    // is still refreshed.
    const bool tapeRefresh = m_tape && source != SourceNoTapeRefresh;
    TScorePane* embedded = tapeRefresh ? m_tape->EmbeddedScore() : nullptr;
    // Spares the bar range calculation when no pane would use it.
    if (!embedded && !m_score && !tapeRefresh)
        return;
    const TUndoBarRange bars = ScoreAction_GetUndoBarRange(song, record);
    if (tapeRefresh) {
        if (embedded)
            refreshScoreByBars(*embedded, bars);
        // Only the event list and sources 9 to 11 ask for the part refresh as well; the flag is
        // passed through to it unchanged.
        if (source == SourceEventList || (source >= 9 && source <= 11))
            m_tape->RefreshAfterPartEdit(source, flag);
    }
    if (m_score)
        refreshScoreByBars(*m_score, bars);
}

void TSongControl::ChangeTempoAt(std::int32_t tick, std::int32_t tempo)
{
    if (!m_song)
        return;
    AddUndoRecord(m_song, GlobalAction_ChangeTempoAt(*m_song, tick, tempo));
}

// Adds the header snapshot to the caller's record and pushes nothing, so the caller must add the
// record itself.
void TSongControl::RecordTrackHeaderUndo(TUndoBasisObject* record, int track)
{
    if (m_song)
        PartTrackAction_RecordTrackHeader(record, *m_song, track);
}

void TSongControl::SetTrackInstrument(int track, const TResolvedInstr& choice)
{
    if (!m_song || !IsSongTrack(track))
        return;
    TTapeSong& song = *m_song;
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackSettings, 0, ukind::Compound);
    // The snapshot must be taken before the header fields change below, otherwise undo would
    // restore the new values.
    PartTrackAction_RecordTrackHeader(record.get(), song, track);
    PartTrackAction_SetTrackInstrument(*record, song, track, choice);
    TTrackHeader& h = song.Track(track);
    bool newReference = false;
    // Drums are tested first and need no entry; a melodic choice without an entry falls through
    // both branches and leaves the header as it is.
    if (choice.Device && choice.Family && choice.Family->FamType == famkind::Drums) {
        h.Instrument = std::make_unique<TInstrDef>(choice.Device->DevName, choice.Family->FamName, "");
        h.KeyTyp = DrumStaff;
        h.Type = DrumTrackType;
        newReference = true;
    } else if (choice.Device && choice.Family && choice.Entry) {
        h.Instrument =
            std::make_unique<TInstrDef>(choice.Device->DevName, choice.Family->FamName, choice.Entry->EntryName());
        const TOutDevice::TFamilyAt at = choice.Device->FindFamily(choice.Family->FamName, choice.Family->FamType);
        // The family's position gives the colour, capped at the last one: position 4 gives colour
        // 4, position 20 gives 15.
        if (at.Family)
            h.FamilyColorNr = TrackColour(std::min(at.Index, LastTrackColour));
        // Only the drum values are replaced, so a track that already had another staff kind or
        // type keeps it.
        if (h.KeyTyp == DrumStaff)
            h.KeyTyp = MelodicStaff;
        if (h.Type == DrumTrackType)
            h.Type = MelodicTrackType;
        newReference = true;
    }
    if (newReference) {
        song.Modified = true;
        if (const TInstrLib* lib = song.PlayParams.Library) {
            // The reference the channel search asks about: a drum family is
            // named without an instrument.
            const int channel = lib->FirstFreeChannel(*h.Instrument, h.Channel);
            // The mask keeps the channel within 0 to 15, the sixteen MIDI channels.
            h.Channel = static_cast<std::uint8_t>(channel & 0x0F);
        }
    }
    // The header snapshot alone changes nothing: no step for a choice of
    // nothing.
    if (newReference || record->Saved.Count() > 1)
        AddUndoRecord(&song, std::move(record));
}

// Puts removal and insertion into one record, so a single undo takes back both. The returned
// pointer is only borrowed, as the undo list receives the record; null means nothing was pushed.
TUndoBasisObject* TSongControl::ReplaceNoteLists(int source, TTapeSong& song,
                                                 std::unique_ptr<TZorList<TNoteMsg>> added,
                                                 std::unique_ptr<TZorList<TNoteMsg>> removed, TPart* part, int track)
{
    std::unique_ptr<TUndoBasisObject> record = BuildNoteListUndo(song, uop::Deleted, source, removed, part, track);
    if (!record)
        return nullptr;
    AppendNoteListUndo(song, *record, uop::Inserted, added, part, track);
    if (!holdsItems(record))
        return nullptr;
    // Taken before the move, after which record is empty; the refresh still needs the contents.
    TUndoBasisObject* pushed = record.get();
    AddUndoRecord(&song, std::move(record));
    refreshAfterNoteList(source, song, *pushed, 0);
    return pushed;
}

TUndoBasisObject* TSongControl::ApplyNoteListChange(int operation, TTapeSong& song, int flag,
                                                    std::unique_ptr<TZorList<TNoteMsg>> notes, TPart* part, int track,
                                                    int source)
{
    // Other operations are refused before anything is built, and the notes handed in are then
    // freed.
    if (operation != uop::Inserted && operation != uop::Deleted)
        return nullptr;
    std::unique_ptr<TUndoBasisObject> record = BuildNoteListUndo(song, operation, source, notes, part, track);
    if (!holdsItems(record))
        return nullptr;
    TUndoBasisObject* pushed = record.get();
    AddUndoRecord(&song, std::move(record));
    refreshAfterNoteList(source, song, *pushed, flag);
    return pushed;
}

void TSongControl::ApplyNoteEdit(int viewCode, TTapeSong* song, std::unique_ptr<TZorList<TCtrlMsg>> requests,
                                 bool byController, TPart* part, int track, int operation)
{
    // The request list belongs to this method and is destroyed on return, also when song or part
    // is missing.
    if (!song || !requests || !part)
        return;
    std::unique_ptr<TUndoBasisObject> record =
        BuildCtrlEditUndo(*song, viewCode, operation, *requests, byController, *part, track);
    if (!holdsItems(record))
        return;
    AddUndoRecord(song, std::move(record));
    if (m_tape)
        m_tape->RefreshAfterPartEdit(operation, 1);
}

void TSongControl::ApplySysexEdit(int operation, int source, int index, std::unique_ptr<TSysexCounter> event,
                                  TPart* part, int track)
{
    if (!m_song)
        return;
    // The event is handed over to the builder, so it cannot be used here afterwards.
    std::unique_ptr<TUndoBasisObject> record =
        BuildSysexUndo(*m_song, operation, source, index, std::move(event), part, track);
    if (!holdsItems(record))
        return;
    AddUndoRecord(m_song, std::move(record));
    if (m_tape)
        m_tape->RefreshAfterPartEdit(source, 0);
}

void TSongControl::AddVolumeChange(TUndoBasisObject& record, int track, int value, int controller)
{
    // Nothing is pushed by this method; it only adds items to the caller's record. An invalid
    // track or a controller outside 0 to 127 leaves song and record untouched.
    if (!m_song || !IsSongTrack(track) || controller < 0 || controller > 127)
        return;
    TTapeSong& song = *m_song;
    // Out-of-range values are limited, not refused: 200 is set as 127 and -5 as 0.
    const auto v = static_cast<std::uint8_t>(std::clamp(value, 0, 127));
    const TEngineLink* link = EngineLink();
    std::int32_t position = link ? link->Position() : 0;
    // At the song start the search position becomes two quarters instead: with a resolution of 480
    // that is tick 960. The multiplication is overflow-checked.
    if (position == 0)
        position = zor::checkedMul(2, song.ppQTickerRes);
    if (m_tape)
        m_tape->UnselectParts();
    TTrackHeader& h = song.Track(track);
    std::int32_t at = 0;
    TMidiMsg* earlier = nullptr;
    TPart* part = nullptr;
    // Fills at, earlier and part with the last change of this controller before the position;
    // earlier stays null when there is none.
    h.FindControllerBefore(controller, position, at, earlier, part);
    const TInstrLib* lib = song.PlayParams.Library;
    // The library can name another controller for volume; 7, the MIDI channel volume, applies
    // otherwise.
    const int volumeController = lib ? h.GetControllerDefault(*lib, "Volume", 7) : 7;
    // The earlier change takes the value (one controller item, the value sent).
    auto changeEarlier = [&] {
        // at counts from the song start but events count from their part, so a change at 5000 in a
        // part starting at 3840 is edited at 1160.
        DoChangeCtrlValue(record, song, track, v, earlier->Data2, controller, ControlChange,
                          zor::checkedSub(at, part->StartTick), PartIndexInTrack(song, track, part), *part);
    };
    const TCtrlMsg sent(ControlChange, static_cast<std::uint8_t>(controller), v, 255, 255, position, 0);
    if (controller == volumeController) {
        // The header volume is part of the stored track: its change is kept
        // in a header snapshot, so undo gives the track back as it was.
        if (h.Volume != v || !earlier)
            PartTrackAction_RecordTrackHeader(&record, song, track, parttext::TrackInstrument);
        if (earlier)
            changeEarlier();
        // Must follow the snapshot and the comparison with h.Volume, which both need the old
        // value.
        DoSetTrackVolume(song, track, sent, v);
        h.Volume = v;
        h.CurrentVolume = v;
        song.Modified = true;
        // Without an earlier change no event was edited, so only the track's own display needs
        // redrawing.
        if (!earlier && m_tape)
            m_tape->RedrawTrack(track);
    } else if (earlier) {
        changeEarlier();
    } else {
        // Another controller without an earlier change gets a new event in the part at bar 2,
        // which is created if needed.
        bool created = false;
        const std::int32_t secondBar = song.TaktArtList->BarToTick(2);
        TPart* target = h.GetOrCreatePartAt(secondBar, created);
        // A new part is recorded before the event it will hold, so undo can take both back.
        if (created) {
            song.Modified = true;
            PartTrackAction_RecordInsertedPart(record, track, *target);
        }
        // One quarter after the start of the part, counted from the part and not from the song.
        const std::int32_t tick = song.ppQTickerRes;
        // A change of this controller already at that tick stays as it is, and no second one is
        // added.
        if (!FindMsgAtTick(target->CtrlList, tick, ControlChange, controller, -1)) {
            TCtrlRequests requests;
            requests.Add(std::make_unique<TCtrlMsg>(ControlChange, static_cast<std::uint8_t>(controller), v, 255, 255,
                                                    tick, uop::Inserted));
            std::unique_ptr<TUndoBasisObject> inserted =
                BuildCtrlEditUndo(song, 0, ctrlaction::Insert, requests, true, *target, track);
            // Moves the items into the caller's record, so they belong to the same undo step as
            // the rest of the change.
            moveRecordItems(record, inserted);
        }
    }
    if (m_tape)
        m_tape->SelectTrack(track);
}

void TSongControl::SplitPartsAt(std::int32_t tick)
{
    if (!m_song)
        return;
    std::unique_ptr<TUndoBasisObject> record = PartTrackAction_SplitSelectedParts(*m_song, tick);
    // When no selected part is split, no undo step is made and no pane is refreshed.
    if (!holdsItems(record))
        return;
    AddUndoRecord(m_song, std::move(record));
    if (m_tape) {
        m_tape->RefreshPartsAndEvents();
        m_tape->RefreshAll();
    }
}
