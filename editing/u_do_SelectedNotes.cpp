// Selected notes of a time range and their semitone shifts with undo.
#include "editing/u_do_SelectedNotes.h"

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {

// Collects the notes that overlap a tick range, transposes each through its own undo item and
// replays such an item in either direction. Collecting stores where a note's two messages stand;
// shifting copies that into an item, locates the note again by ticks and key, moves it and adds
// the item to the record. Undo and redo go through the same locate and move helpers, so the item's
// key, indexes and kept places have to be current after each application. Registering the applier
// ties replay of this item kind to that path.
bool collectsTrack(const TTrackHeader& t)
{
    return t.Type != 1 && (t.Condition & (ntc::DeleteTrack | ntc::None | ntc::Hide)) == 0;
}

// Finds the shift item's note at its ticks by its present key and brings
// the item's indexes up to date; false when it is not there.
bool locateShiftedNote(TTapeSong& song, TUndoSequencerNotenObject& item)
{
    using namespace noteshift;
    TPart* part = song.GetPart(item.Slots[Track], item.Slots[PartIndex]);
    if (!part)
        return false;
    // The key searched for is the one the note has now, not the one it had when it was collected.
    const int key = item.Slots[selnote::CurrentKey];
    TMidiCounterColl& list = part->NoteList;
    auto find = [&](std::int32_t tick, int kind, int& entry, int& index) {
        // Only a Result of 1 is accepted; any other answer means that no entry has exactly this
        // tick.
        const TTickFind at = list.FindTick(tick);
        if (at.Result != 1)
            return false;
        const TMidiList& msgs = list[at.Index]->Messages;
        // The recorded index first, so of two equal messages the one
        // recorded is taken.
        if (entry == at.Index && index >= 0 && index < msgs.Count() && GetMsgKind(*msgs[index]) == kind &&
            msgs[index]->Data1 == key)
            return true;
        // The scan runs when the recorded place no longer fits. It passes over note-ons of
        // velocity 0, since these end a note instead of starting one.
        for (int i = 0; i < msgs.Count(); ++i)
            if (GetMsgKind(*msgs[i]) == kind && msgs[i]->Data1 == key && (kind != 144 || msgs[i]->Data2 > 0)) {
                entry = at.Index;
                index = i;
                return true;
            }
        return false;
    };
    return find(item.Values[Start], 144, item.Slots[OnEntry], item.Slots[OnIndex]) &&
           find(item.Values[End], 128, item.Slots[OffEntry], item.Slots[OffIndex]);
}

// Applies the shift and puts the messages at the places kept for this
// side, keeping the places they left for the way back.
unsigned moveShiftedNote(TTapeSong& song, TNoteShiftItem& item, int amount, unsigned mask)
{
    using namespace noteshift;
    // Read before the move, because place() below overwrites these slots and the old places are
    // needed for the way back.
    const int leftOn = item.Slots[OnIndex], leftOff = item.Slots[OffIndex];
    const unsigned moved = DoNoteMoveUndo(song, item, amount, mask);
    TPart* part = song.GetPart(item.Slots[Track], item.Slots[PartIndex]);
    if (part && (moved & Key)) {
        auto place = [&](int entry, int& index, int target) {
            TMidiList& msgs = part->NoteList[entry]->Messages;
            // A kept place that no longer fits the entry is ignored, and the message stays where
            // the move put it.
            if (target < 0 || target >= msgs.Count() || index < 0 || index >= msgs.Count() || target == index)
                return;
            // The target counts in the list without the message: taking index 0 out of three and
            // inserting at 2 appends it, so it ends at index 2.
            TMidiMsg m = msgs.Extract(index);
            (void)msgs.Insert(target, std::move(m));
            index = target;
        };
        // Still -1 at the first application, so the order given by the move stands then; later
        // applications have a kept place.
        if (item.OtherOn >= 0)
            place(item.Slots[OnEntry], item.Slots[OnIndex], item.OtherOn);
        if (item.OtherOff >= 0)
            place(item.Slots[OffEntry], item.Slots[OffIndex], item.OtherOff);
    }
    item.OtherOn = leftOn;
    item.OtherOff = leftOff;
    return moved;
}

} // namespace

void PartTrackAction_CollectSelectedNotes(TTapeSong& song, int track, std::int32_t from,
                                          std::vector<std::unique_ptr<TSelectedMIDINote>>& list, std::int32_t to)
{
    if (from >= to)
        return;
    for (int t = 1; t <= 64; ++t) {
        if (track != -1 && t != track)
            continue;
        TTrackHeader& header = song.Track(t);
        if (!collectsTrack(header))
            continue;
        for (int pi = 0; pi < header.Parts.Count(); ++pi) {
            TPart& part = *header.Parts[pi];
            // For the range 480 to 960, a part that ends at 480 or starts at 960 is skipped.
            if (part.StartTick >= to || part.EndTick <= from)
                continue;
            // Entry ticks count from the part's start: with the part at 1920, a range start of
            // 2400 becomes 480. The result is negative when the part begins inside the range.
            const std::int32_t relTo = zor::checkedSub(to, part.StartTick);
            const std::int32_t relFrom = zor::checkedSub(from, part.StartTick);
            TMidiCounterColl& notes = part.NoteList;
            for (int e = 0; e < notes.Count(); ++e) {
                TMidiList& msgs = notes[e]->Messages;
                const std::int32_t tick = notes[e]->Tick;
                for (int m = msgs.Count() - 1; m >= 0; --m) {
                    TMidiMsg* on = msgs[m];
                    if (GetMsgKind(*on) != 144 || on->Data2 == 0)
                        continue;
                    const TMsgFind off = notes.FindNextMsgOfKind(128, on->Data1, zor::checkedAdd(tick, 1));
                    // A note-on without a later note-off is left out. For relative bounds 480 to
                    // 960, a note from 0 to 480 is out and one from 0 to 481 is in.
                    if (!off || tick >= relTo || off.Tick <= relFrom)
                        continue;
                    const TMsgFind where = notes.FindMsgPosition(off.Tick, *off.Msg);
                    if (!where)
                        continue;
                    auto n = std::make_unique<TSelectedMIDINote>();
                    n->NoteOn = on;
                    n->NoteOff = off.Msg;
                    n->Start = tick;
                    n->End = off.Tick;
                    n->Track = t;
                    n->PartIndex = pi;
                    n->OnEntry = e;
                    n->OnIndex = m;
                    n->OffEntry = where.Entry;
                    n->OffIndex = where.Index;
                    n->Key = on->Data1;
                    list.push_back(std::move(n));
                }
            }
        }
    }
}

void PartTrackAction_ShiftSelectedNotes(TUndoBasisObject& record, TTapeSong& song, int semitones,
                                        const std::vector<std::unique_ptr<TSelectedMIDINote>>& list)
{
    using namespace noteshift;
    for (const auto& n : list) {
        TPart* part = song.GetPart(n->Track, n->PartIndex);
        if (!part)
            continue;
        const TMidiCounterColl& notes = part->NoteList;
        auto inside = [&](int entry, int index) {
            return entry >= 0 && entry < notes.Count() && index >= 0 && index < notes[entry]->Messages.Count();
        };
        // Both places must still exist in the part, otherwise the note is passed over before an
        // item is made for it.
        if (!inside(n->OnEntry, n->OnIndex) || !inside(n->OffEntry, n->OffIndex))
            continue;
        auto item = std::make_unique<TNoteShiftItem>(13316, 3, ukind::SequencerNotes);
        item->Values[Amount] = semitones;
        item->Values[Start] = n->Start;
        item->Values[End] = n->End;
        item->Slots[Track] = n->Track;
        item->Slots[PartIndex] = n->PartIndex;
        item->Slots[OnEntry] = n->OnEntry;
        item->Slots[OnIndex] = n->OnIndex;
        item->Slots[OffEntry] = n->OffEntry;
        item->Slots[OffIndex] = n->OffIndex;
        const std::int32_t key = n->Key;
        item->Slots[selnote::CurrentKey] = key;
        // Earlier notes of this loop are already shifted, so the place is refreshed here. A note
        // that is not found leaves no item.
        if (!locateShiftedNote(song, *item))
            continue;
        const unsigned moved = moveShiftedNote(song, *item, semitones, noteshift::All);
        item->Slots[selnote::Moved] = static_cast<std::int32_t>(moved);
        // The key advances only if the move reports it: 60 shifted by 12 becomes 72, but stays 60
        // without the Key bit.
        item->Slots[selnote::CurrentKey] = (moved & Key) ? zor::checkedAdd(key, semitones) : key;
        song.Modified = true;
        record.Saved.Add(std::move(item));
    }
}

std::uint32_t PartTrackAction_ApplyShiftUndo(TTapeSong& song, TUndoBasisObject& item, bool undo)
{
    using namespace noteshift;
    auto* shift = dynamic_cast<TNoteShiftItem*>(&item);
    if (!shift || item.Kind != ukind::SequencerNotes)
        return redraw::Nothing;
    // The item stays in its old state when the note is missing, yet a redraw of the notes is still
    // requested.
    if (!locateShiftedNote(song, *shift))
        return eventredraw::Notes;
    // The stored amount keeps the sign of the original action: a shift of 12 from 60 is undone
    // with -12 from the current key 72.
    const int amount = undo ? -shift->Values[Amount] : shift->Values[Amount];
    // Only what the action moved goes back and forth.
    const unsigned mask = static_cast<unsigned>(shift->Slots[selnote::Moved]);
    const unsigned moved = moveShiftedNote(song, *shift, amount, mask);
    if (moved & Key)
        shift->Slots[selnote::CurrentKey] = zor::checkedAdd(shift->Slots[selnote::CurrentKey], amount);
    song.Modified = true;
    return eventredraw::Notes;
}

void RegisterSelectedNoteAppliers()
{
    RegisterUndoApplier(ukind::SequencerNotes,
                        [](TUndoApplyArgs& a) { return PartTrackAction_ApplyShiftUndo(a.Song, a.Item, a.Undo); });
}
