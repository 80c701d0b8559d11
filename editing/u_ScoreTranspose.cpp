/*
 * Moves the notes of a tick range by a number of semitones, together with the key map and, on
 * request, the chord symbols, and collects what is needed to take it back in one compound undo
 * record. ScoreTransposeRange first lets scoreTransposeMoving pick the messages that move in each
 * part, lists the remaining note messages as staying, saves a copy of the part and only then
 * changes it. The key map and chords follow once the parts are done. ScoreTransposeCountNotes
 * changes nothing and counts the note-ons in such a range.
 */
#include "editing/u_ScoreTranspose.h"

#include <algorithm>
#include <set>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// A note-on with velocity 0 is a note-off in MIDI, so it never starts a note here;
// scoreTransposeIsNote still accepts it as a note message.
bool scoreTransposeIsNoteOn(const TMidiMsg& m) { return (m.Status & 0xF0) == 0x90 && m.Data2 > 0; }
bool scoreTransposeIsNote(const TMidiMsg& m) { return (m.Status & 0xF0) == 0x90 || (m.Status & 0xF0) == 0x80; }

// The part's note messages that move: the note-on of each note starting in
// [from, to) (part ticks) whose key stays within 1..127, and its note-off.
std::set<const TMidiMsg*> scoreTransposeMoving(const TPart& part, std::int32_t from, std::int32_t to,
                                               std::int32_t semitones)
{
    std::set<const TMidiMsg*> moving;
    for (const auto& e : part.NoteList) {
        if (e->Tick < from || e->Tick >= to)
            continue;
        for (const TMidiMsg& m : e->Messages) {
            if (!scoreTransposeIsNoteOn(m))
                continue;
            // The limit is tested per note: with 5 semitones key 122 becomes 127 and moves, while
            // key 123 would become 128 and stays. Its neighbours in the same chord still move.
            const std::int32_t key = zor::checkedAdd(static_cast<std::int32_t>(m.Data1), semitones);
            if (key < 1 || key > 127)
                continue;
            // The note-off is found through the pairing, so it moves with its note-on even when it
            // lies at or after the end of the range. If the search yields another message for this
            // tick and key, this one is not marked as moving.
            const TNoteFind f = part.NoteList.FindNoteAt(e->Tick, m.Data1);
            if (!f || f.On.Msg != &m)
                continue;
            moving.insert(f.On.Msg);
            moving.insert(f.Off.Msg);
        }
    }
    return moving;
}

} // namespace

int ScoreTransposeCountNotes(const TTapeSong& song, std::int32_t from, std::int32_t to,
                             const std::vector<int>& tracks)
{
    int count = 0;
    for (int t : tracks) {
        if (t < 1 || t > SongTrackCount)
            continue;
        for (const auto& part : song.Track(t).Parts) {
            for (const auto& e : part->NoteList) {
                // Counts by absolute tick and without the key limit, so the result can be higher
                // than the number of notes that ScoreTransposeRange moves.
                const std::int32_t tick = zor::checkedAdd(part->StartTick, e->Tick);
                if (tick < from || tick >= to)
                    continue;
                for (const TMidiMsg& m : e->Messages)
                    count += scoreTransposeIsNoteOn(m) ? 1 : 0;
            }
        }
    }
    return count;
}

std::unique_ptr<TUndoBasisObject> ScoreTransposeRange(TTapeSong& song, std::int32_t from, std::int32_t to,
                                                      const std::vector<int>& tracks, std::int32_t semitones,
                                                      bool chords)
{
    if (semitones == 0 || to <= from)
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(ScoreTransposeText, 0, ukind::Compound);
    for (int t : tracks) {
        if (t < 1 || t > SongTrackCount)
            continue;
        TPartList& parts = song.Track(t).Parts;
        for (int i = 0; i < parts.Count(); ++i) {
            TPart& part = *parts[i];
            // Event ticks count from the start of the part: a range from 3840 in a part starting
            // at 1920 begins at part tick 1920. The result is negative when the part starts inside
            // the range.
            const std::int32_t rFrom = zor::checkedSub(from, part.StartTick);
            const std::int32_t rTo = zor::checkedSub(to, part.StartTick);
            const std::set<const TMidiMsg*> moving = scoreTransposeMoving(part, rFrom, rTo, semitones);
            if (moving.empty())
                continue;
            // Every other note message keeps its key where it stands.
            std::vector<TStayedNote> keep;
            for (const auto& e : part.NoteList)
                for (const TMidiMsg& m : e->Messages)
                    if (scoreTransposeIsNote(m) && !moving.contains(&m))
                        keep.push_back({e->Tick, m.Status, m.Data1, m.Data2, 0});
            auto removed = PartTrackAction_NewItem(ScoreTransposeText, partcode::Removed);
            // The copy must be made before the transposition, because it is the state that undo
            // gives back.
            removed->AddPart(t, 0, part.Name, TPart::CreateCopy(part), part.StartTick, i, 0);
            (void)PartTrackAction_TransposePart(song, part, semitones, &keep);
            auto inserted = PartTrackAction_NewItem(ScoreTransposeText, partcode::Inserted);
            inserted->AddPart(t, 0, part.Name, nullptr, part.StartTick, i, 0);
            record->Saved.Add(std::move(removed));
            record->Saved.Add(std::move(inserted));
        }
    }
    // The key map moves by the same semitones as the notes; the entries as
    // they were are kept for an exact undo.
    auto keys = std::make_unique<TUndoGlobalObject>(globaltext::Transposed, gsub::KeysTransposed, ukind::Global);
    keys->AddTransposeInfo(from, to, semitones);
    // The old key signatures have to be read before TransposeRange changes them.
    for (const auto& k : song.TuneList)
        if (k->Tick >= from && k->Tick < to)
            keys->AddKeySignature(k->BarNr, k->Tick, k->Tonart);
    song.TuneList.TransposeRange(semitones, from, to);
    record->Saved.Add(std::move(keys));
    if (chords)
        GlobalAction_AddTransposeUndo(song, *record, semitones, from, to);
    // Reached even when no note moved, so any non-empty range with semitones other than 0 returns
    // a record holding at least the key item.
    song.Modified = true;
    return record;
}
