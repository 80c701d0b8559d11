/*
 * Changes the notes of a part at once and saves what is needed to take the change back as undo
 * items. The list commands run from BuildNoteListUndo through AppendNoteListUndo into an insert,
 * delete or change step, while range deletion, splitting at a tick and clip pasting build their
 * own containers. Note starts are relative to the part's StartTick, so functions given a song tick
 * subtract it first. The order of items in a record matters, because undo relies on later steps
 * being gone before earlier ones are reversed. SubtractNoteList works on a copy and leaves the
 * song alone, and DoNoteMoveUndo shifts a note by stored positions that it refreshes itself.
 */
#include "editing/u_do_NoteAction.h"

#include <algorithm>
#include <set>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// A saved note with the place its messages hold (or held) in their ticks.
void saveNote(TUndoBasisObject& item, const TNoteMsg& note, int place = -1)
{
    item.Saved.Add(std::make_unique<TUndoPlacedCopy<TNoteMsg>>(std::make_unique<TNoteMsg>(note), place));
}

// The insertion runs first, as the argument of saveNote, because the place of the messages within
// their ticks is known only once they are in the list.
void insertSaved(TTapeSong& song, TPart& part, TUndoBasisObject& item, const TNoteMsg& note)
{
    saveNote(item, note, DoInsertNote(song, part, note));
}

// The place comes back from the deletion itself, and a deletion that fails leaves no entry in the
// item, so undo cannot bring back a note that never left.
void deleteSaved(TTapeSong& song, TPart& part, TUndoBasisObject& item, const TNoteMsg& note)
{
    int place = -1;
    if (DoDeleteNote(song, part, note, &place))
        saveNote(item, note, place);
}

// The stored note of the key that sounds at the note's middle (the note the
// delete step removes), read whole; false when there is none.
bool readNoteToDelete(const TPart& part, const TNoteMsg& note, TNoteMsg& stored)
{
    // The middle is the start plus half the length, rounded down: start 100 and length 50 look for
    // a note sounding at 125. The stored note may therefore start at another tick than the one
    // asked for, and reading goes on from the tick that was found.
    TNoteFind f = part.NoteList.FindNoteAround(checkedAdd(note.Start, note.Second / 2), note.Key);
    return f && ReadStoredNote(part, f.On.Tick, note.Key, stored);
}

// The score part numbers of the note's bow attributes, each once.
std::set<std::int32_t> bowPartNumbers(const TNoteMsg& note)
{
    // A note can hold both a start and an end bow for one part number. The set makes deleteNotes
    // call DoClearNoteLink once for that number, and that call handles both sides.
    std::set<std::int32_t> parts;
    if (note.Attributes)
        for (const auto& a : *note.Attributes)
            if (a->Type == attr::BowStart || a->Type == attr::BowEnd)
                parts.insert(a->PartNr);
    return parts;
}

// Works in two passes over the same list: the first widens the part by joins, the second inserts.
// Both skip notes with a negative start, a length below 1 or a key above 127, so an unusable note
// cannot cause a join.
void insertNotes(TTapeSong& song, TUndoBasisObject& record, TNoteMsgList& notes, TPart& part, int partIndex,
                 int track)
{
    std::unique_ptr<TUndoNotenObject> item;
    const TPartList& parts = song.Track(track).Parts;
    // A note reaching past the part's end takes in the part that follows
    // without a gap. The joins come first, so that the parts are kept as
    // they were before the action: each is recorded as the two parts taken
    // out (whole copies) and the joined part put in, ahead of the notes, so
    // undo separates the parts after the notes are gone. Cutting the joined
    // part again could not give back the second part's own settings nor the
    // note order the join's repair changed.
    for (int i = 0; i < notes.Count(); ++i) {
        const TNoteMsg& note = *notes[i];
        if (note.Start < 0 || note.Second < 1 || note.Key > 127)
            continue;
        // With a part covering ticks 0 to 959, a note at 900 of length 100 gives 1000 and takes in
        // a next part starting at exactly 960. The loop repeats, as a long note may need several
        // parts; it stops at a gap, at the last part or when a join is refused.
        while (checkedAdd(checkedAdd(part.StartTick, note.Start), note.Second) > part.EndTick &&
               partIndex + 1 < parts.Count() && parts[partIndex + 1]->StartTick == checkedAdd(part.EndTick, 1)) {
            TPart* next = parts[partIndex + 1];
            // Both copies are made before the join, which changes the first part and takes in the
            // second. If the join is refused, this item is dropped without reaching the record.
            auto removed = PartTrackAction_NewItem(noteaction::PartsJoined, partcode::Removed);
            removed->AddPart(track, 0, part.Name, TPart::CreateCopy(part), part.StartTick, partIndex, 0);
            removed->AddPart(track, 0, next->Name, TPart::CreateCopy(*next), next->StartTick, partIndex + 1, 0);
            if (!PartTrackAction_JoinFollowingPart(song, track, &part, next))
                break;
            auto joined = PartTrackAction_NewItem(noteaction::PartsJoined, partcode::Inserted);
            joined->AddPart(track, 0, part.Name, nullptr, part.StartTick, partIndex, 0);
            record.Saved.Add(std::move(removed));
            record.Saved.Add(std::move(joined));
        }
    }
    for (int i = 0; i < notes.Count(); ++i) {
        const TNoteMsg& note = *notes[i];
        if (note.Start < 0 || note.Second < 1 || note.Key > 127)
            continue;
        // The test runs after the joins and sees the notes this loop has already inserted. A note
        // that does not fit is left out without stopping the rest.
        if (!part.NoteList.NoteFits(note))
            continue;
        // The item is made only for the first note that goes in, so a list with nothing to insert
        // adds no empty item to the record.
        if (!item)
            item = NewEventItem(noteaction::Inserted, uop::Inserted, ukind::Notes, track, partIndex);
        insertSaved(song, part, *item, note);
    }
    if (item)
        record.Saved.Add(std::move(item));
}

// Ties and slurs are undone before their note goes, so that partners do not keep a link to a
// deleted note. DoClearNoteLink puts its change items into the record directly, while the delete
// item follows after the loop; undo in reverse thus restores the notes first and their links
// afterwards.
void deleteNotes(TTapeSong& song, TUndoBasisObject& record, TNoteMsgList& notes, TPart& part, int partIndex,
                 int track)
{
    std::unique_ptr<TUndoNotenObject> item;
    for (int i = 0; i < notes.Count(); ++i) {
        TNoteMsg stored;
        if (!readNoteToDelete(part, *notes[i], stored))
            continue;
        for (std::int32_t scorePart : bowPartNumbers(stored))
            DoClearNoteLink(record, song, scorePart, stored.Key, stored.Start, partIndex, track);
        // Read again: the links are gone from the note now.
        if (!ReadStoredNote(part, stored.Start, stored.Key, stored))
            continue;
        if (!item)
            item = NewEventItem(noteaction::Deleted, uop::Deleted, ukind::Notes, track, partIndex);
        deleteSaved(song, part, *item, stored);
    }
    if (item)
        record.Saved.Add(std::move(item));
}

} // namespace

// Takes the list over in either case: the caller's pointer is empty afterwards, also when a
// missing part or list gives nullptr. A returned record can still hold no items, for instance when
// no note fitted.
std::unique_ptr<TUndoBasisObject> BuildNoteListUndo(TTapeSong& song, int operation, int code,
                                                    std::unique_ptr<TNoteMsgList>& notes, TPart* part, int track)
{
    (void)code;
    if (!part || !notes) {
        notes.reset();
        return nullptr;
    }
    auto record = std::make_unique<TUndoBasisObject>(noteaction::List, 0, ukind::Compound);
    record->Song = &song;
    AppendNoteListUndo(song, *record, operation, notes, part, track);
    return record;
}

// The list is moved into a local first, so it is freed on each way out, including an unknown
// operation or a part that is not in the track.
void AppendNoteListUndo(TTapeSong& song, TUndoBasisObject& record, int operation,
                        std::unique_ptr<TNoteMsgList>& notes, TPart* part, int track)
{
    std::unique_ptr<TNoteMsgList> list = std::move(notes);
    const int partIndex = PartIndexInTrack(song, track, part);
    if (!list || partIndex < 0)
        return;
    switch (operation) {
    case uop::Inserted:
        insertNotes(song, record, *list, *part, partIndex, track);
        break;
    case uop::Deleted:
        deleteNotes(song, record, *list, *part, partIndex, track);
        break;
    case uop::Changed:
        BuildNoteChangeUndo(record, *list, song, *part, partIndex, track);
        break;
    default:
        break;
    }
}

// Notes are matched by exact start and key, so the list can bring new velocity, length, flags or
// attributes but cannot move a note; entries without a match are skipped. The old state goes into
// the item before the exchange overwrites it. Its length field holds the note-off tick: a note
// from 480 to 720 is saved with 720, not 240.
void BuildNoteChangeUndo(TUndoBasisObject& record, const TNoteMsgList& notes, TTapeSong& song, TPart& part,
                         int partIndex, int track)
{
    std::unique_ptr<TUndoNotenObject> item;
    for (int i = 0; i < notes.Count(); ++i) {
        const TNoteMsg& note = *notes[i];
        TNoteFind f = part.NoteList.FindNoteAt(note.Start, note.Key);
        if (!f)
            continue;
        if (!item)
            item = NewEventItem(noteaction::Changed, uop::Changed, ukind::Notes, track, partIndex);
        // The stored note as it is, its note-off tick in the length field.
        saveNote(*item, TNoteMsg(f.On.Msg->Data1, f.On.Msg->Data2, f.Off.Msg->Data2, f.On.Tick, f.Off.Tick,
                                 f.On.Msg->Flags, f.On.Msg->Attributes.get(), -1));
        TNoteMsg fresh(note);
        DoExchangeNoteData(song, part, fresh);
    }
    if (item)
        record.Saved.Add(std::move(item));
}

std::unique_ptr<TUndoNotenObject> DoDeleteNoteAt(TTapeSong& song, int track, int key, std::int32_t tick,
                                                 int partIndex)
{
    TPart* part = song.GetPart(track, partIndex);
    if (!part)
        return nullptr;
    const std::int32_t rel = checkedSub(tick, part->StartTick);
    // 144 is the MIDI note-on status without its channel. The search begins one tick early so that
    // a note-on standing exactly at the wanted tick is found.
    TMsgFind on = part->NoteList.FindNextMsgOfKind(144, key, checkedSub(rel, 1));
    if (!on)
        return nullptr;
    // The note is saved as it stands from its own note-on, so that undo puts
    // it back where it was.
    TNoteMsg stored;
    if (!ReadStoredNote(*part, on.Tick, key, stored))
        return nullptr;
    // The item belongs to the caller, who must add it to a record. It can come back without a
    // saved note if the deletion fails, so its count has to be checked before the first entry is
    // read.
    auto item = NewEventItem(noteaction::Deleted, uop::Deleted, ukind::Notes, track, partIndex);
    deleteSaved(song, *part, *item, stored);
    return item;
}

// Removes both ends of a link through BuildNoteChangeUndo, so each cleared link becomes a change
// item in the record. Partners are sought only in the given part, and a link whose partner is not
// found stays as it is.
void DoClearNoteLink(TUndoBasisObject& record, TTapeSong& song, std::int32_t scorePart, int key, std::int32_t start,
                     int partIndex, int track)
{
    TPart* part = song.GetPart(track, partIndex);
    if (!part)
        return;
    // The partner is tried under EndRelKey first and under EndAbsKey only when the two differ. A
    // negative tick would lie before the part and counts as not found.
    auto partner = [&](std::int32_t tick, const TBogenAttribut& bow, TNoteMsg& found) {
        if (tick < 0)
            return false;
        return ReadStoredNote(*part, tick, bow.EndRelKey, found) ||
               (bow.EndAbsKey != bow.EndRelKey && ReadStoredNote(*part, tick, bow.EndAbsKey, found));
    };
    // The note is read anew for each side, since clearing the start link has already changed the
    // stored attributes; an older copy would write the removed link back.
    for (const bool startSide : {true, false}) {
        TNoteMsg note;
        if (!ReadStoredNote(*part, start, key, note) || !note.Attributes)
            return;
        auto* bow = dynamic_cast<TBogenAttribut*>(
            note.Attributes->FindExactType(scorePart, startSide ? attr::BowStart : attr::BowEnd));
        if (!bow)
            continue;
        TNoteMsg other;
        // TickDelta is a distance, counted forward from a start bow and backward from an end bow.
        // For a note at 480 with a delta of 240, the partner is at 720 on the start side and at
        // 240 on the end side.
        const std::int32_t at =
            startSide ? checkedAdd(note.Start, bow->TickDelta) : checkedSub(note.Start, bow->TickDelta);
        if (!partner(at, *bow, other))
            continue;
        // The note loses this link, the partner the other end of it.
        auto notes = std::make_unique<TNoteMsgList>();
        // The list owns these copies, and the raw pointers serve only to edit them before they are
        // exchanged for the stored notes.
        TNoteMsg* n = notes->Add(std::make_unique<TNoteMsg>(note));
        TNoteMsg* o = notes->Add(std::make_unique<TNoteMsg>(other));
        if (startSide) {
            n->Attributes->DeleteBow(scorePart);
            if (o->Attributes)
                o->Attributes->DeleteBow2(scorePart);
        } else {
            n->Attributes->DeleteBow2(scorePart);
            if (o->Attributes)
                o->Attributes->DeleteBow(scorePart);
        }
        BuildNoteChangeUndo(record, *notes, song, *part, partIndex, track);
    }
}

// Takes a song tick and a length and returns a container that the caller must add to a record, or
// nullptr when nothing was deleted. The notes found are read again from the part, so the saved
// copies hold the stored state.
std::unique_ptr<TUndoNotenObject> DeleteRangeNotes(TTapeSong& song, int track, TPart& part, std::int32_t length,
                                                   std::int32_t start)
{
    const int partIndex = PartIndexInTrack(song, track, &part);
    if (partIndex < 0)
        return nullptr;
    const std::int32_t from = checkedSub(start, part.StartTick);
    std::unique_ptr<TNoteMsgList> found;
    if (part.GetNotesInRange(from, checkedAdd(from, length), found) == 0)
        return nullptr;
    auto del = NewEventItem(noteaction::Deleted, uop::Deleted, ukind::Notes, track, partIndex);
    for (int i = 0; i < found->Count(); ++i) {
        TNoteMsg stored;
        if (ReadStoredNote(part, (*found)[i]->Start, (*found)[i]->Key, stored))
            deleteSaved(song, part, *del, stored);
    }
    if (del->Saved.Empty())
        return nullptr;
    auto container = NewEventItem(noteaction::Deleted, uop::Container, ukind::Notes, track, partIndex);
    container->Saved.Add(std::move(del));
    return container;
}

// Splits the notes sounding at a tick that is relative to the part. All of them are taken out
// before any piece goes in, so the new pieces do not meet the old notes.
void BuildPartNotesUndo(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t tick,
                        TPart& part)
{
    const int partIndex = PartIndexInTrack(song, track, &part);
    if (partIndex < 0)
        return;
    std::unique_ptr<TNoteMsgList> sounding;
    if (part.GetNotesAt(tick, sounding) == 0)
        return;
    auto del = NewEventItem(noteaction::Split, uop::Deleted, ukind::Notes, track, partIndex);
    auto ins = NewEventItem(noteaction::Split, uop::Inserted, ukind::Notes, track, partIndex);
    std::vector<TNoteMsg> taken;
    for (int i = 0; i < sounding->Count(); ++i) {
        TNoteMsg stored;
        if (!ReadStoredNote(part, (*sounding)[i]->Start, (*sounding)[i]->Key, stored))
            continue;
        deleteSaved(song, part, *del, stored);
        taken.push_back(stored);
    }
    for (const TNoteMsg& note : taken) {
        // Notes shorter than 3 ticks go back whole instead of being cut.
        if (note.Second < 3) {
            insertSaved(song, part, *ins, note);
            continue;
        }
        // The first piece ends one tick before the tick, the second starts
        // at the tick with the rest of the length.
        TNoteMsg first(note);
        // A note at 100 of length 200 cut at 180 gives a first piece of 79 ticks and a second at
        // 180 of 120 ticks. Cut at 100 or 101, the first length is -1 or 0 and the length test
        // below drops that piece.
        first.Second = checkedSub(checkedSub(tick, note.Start), 1);
        TNoteMsg second(note);
        second.Start = tick;
        second.Second = checkedSub(checkedAdd(note.Start, note.Second), tick);
        for (TNoteMsg* piece : {&first, &second}) {
            if (piece->Second > 0)
                insertSaved(song, part, *ins, *piece);
        }
    }
    auto container = NewEventItem(noteaction::Split, uop::Container, ukind::Notes, track, partIndex);
    container->Saved.Add(std::move(del));
    container->Saved.Add(std::move(ins));
    // An existing record is extended, so several parts can share one undo step; a new one is made
    // only when the caller has none.
    if (!record)
        record = std::make_unique<TUndoBasisObject>(noteaction::Split, 0, ukind::Compound);
    record->Saved.Add(std::move(container));
}

void PasteClipNotes(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t target,
                    const TPartClip& clip, TPart& part)
{
    const int partIndex = PartIndexInTrack(song, track, &part);
    if (partIndex < 0)
        return;
    auto ins = NewEventItem(noteaction::ClipPasted, uop::Inserted, ukind::Notes, track, partIndex);
    // Clip ticks count from the paste target, so one offset turns them into part ticks. With the
    // target at 1920 and the part starting at 960, a clip note from 120 to 360 lands at 1080 with
    // length 240.
    const std::int32_t offset = checkedSub(target, part.StartTick);
    const TMidiCounterColl& list = clip.NoteList;
    for (const auto& e : list)
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            // The search starts after the note-on's tick, so a note-off at that same tick, which
            // may end an earlier note of the key, is not taken as this note's end. A note-on
            // without a later note-off is skipped.
            TMsgFind off = list.FindNextMsgOfKind(128, m.Data1, checkedAdd(e->Tick, 1));
            if (!off)
                continue;
            TNoteMsg note(m.Data1, m.Data2, off.Msg->Data2, checkedAdd(offset, e->Tick),
                          checkedSub(off.Tick, e->Tick), m.Flags, m.Attributes.get(), -1);
            if (note.Start >= 0 && part.NoteList.NoteFits(note))
                insertSaved(song, part, *ins, note);
        }
    // When no note could be pasted the caller's record stays untouched, and a null record stays
    // null.
    if (ins->Saved.Empty())
        return;
    auto container = NewEventItem(noteaction::ClipPasted, uop::Container, ukind::Notes, track, partIndex);
    container->Saved.Add(std::move(ins));
    if (!record)
        record = std::make_unique<TUndoBasisObject>(noteaction::ClipPasted, 0, ukind::Compound);
    record->Saved.Add(std::move(container));
}

std::unique_ptr<TMidiCounterColl> SubtractNoteList(const TMidiCounterColl& events,
                                                   const std::vector<TMarkedNoteRef>& marked)
{
    auto copy = std::make_unique<TMidiCounterColl>();
    if (static_cast<int>(marked.size()) >= events.Count())
        return copy;
    for (const auto& e : events)
        if (!e->Messages.Empty())
            copy->Add(std::make_unique<TMidiCounter>(*e));
    for (const TMarkedNoteRef& m : marked) {
        TMsgFind on = copy->FindNextMsgOfKind(144, m.Key, checkedSub(m.Tick, 1));
        TMsgFind off = copy->FindNextMsgOfKind(128, m.Key, m.Tick);
        // Both found before either goes; each is deleted by its tick and bytes.
        const TMidiMsg onMsg = on ? *on.Msg : TMidiMsg();
        // The bytes are held by value, because a deletion may free the message that a found
        // pointer refers to.
        const TMidiMsg offMsg = off ? *off.Msg : TMidiMsg();
        if (off)
            copy->DeleteMsgsAtTick(off.Tick, offMsg.Status, offMsg.Data1, offMsg.Data2);
        if (on)
            copy->DeleteMsgsAtTick(on.Tick, onMsg.Status, onMsg.Data1, onMsg.Data2);
    }
    return copy;
}

// Shifts a note's key and the partner keys of its bows by the amount, limited to the bits set in
// only, and returns the bits that really moved. A bow or key that would leave 1 to 127 stays put
// and its bit is missing from the result, so the bows can move while the key does not.
unsigned DoNoteMoveUndo(TTapeSong& song, TUndoSequencerNotenObject& item, int amount, unsigned only)
{
    using namespace noteshift;
    TPart* part = song.GetPart(item.Slots[Track], item.Slots[PartIndex]);
    if (!part)
        return 0;
    TMidiCounterColl& list = part->NoteList;
    auto msgAt = [&](int entry, int index) -> TMidiMsg* {
        if (entry < 0 || entry >= list.Count())
            return nullptr;
        TMidiList& l = list[entry]->Messages;
        return index >= 0 && index < l.Count() ? l[index] : nullptr;
    };
    TMidiMsg* on = msgAt(item.Slots[OnEntry], item.Slots[OnIndex]);
    TMidiMsg* off = msgAt(item.Slots[OffEntry], item.Slots[OffIndex]);
    // The slots are positions saved earlier and may no longer fit the list. Kind, equal key and
    // both ticks must match before anything is changed; otherwise the result is 0.
    if (!on || !off || GetMsgKind(*on) != 144 || GetMsgKind(*off) != 128 || on->Data1 != off->Data1 ||
        list[item.Slots[OnEntry]]->Tick != item.Values[Start] || list[item.Slots[OffEntry]]->Tick != item.Values[End])
        return 0;
    unsigned moved = 0;
    if (on->Attributes) {
        int i = 0;
        for (const auto& a : *on->Attributes) {
            auto* bow = dynamic_cast<TBogenAttribut*>(a.get());
            if (!bow || (bow->Type != attr::BowStart && bow->Type != attr::BowEnd))
                continue;
            // Only bows advance the counter, including those not selected, so a bow's bit depends
            // on its order alone: the first has 2, the second 4.
            const unsigned bit = 2u << i++;
            // The sum is made in 64 bits so that a large amount cannot overflow before the range
            // test.
            const std::int64_t k = static_cast<std::int64_t>(bow->EndAbsKey) + amount;
            if ((only & bit) && k >= 1 && k <= 127) {
                bow->EndRelKey = bow->EndAbsKey = static_cast<std::int32_t>(k);
                moved |= bit;
            }
        }
    }
    const std::int64_t key = static_cast<std::int64_t>(on->Data1) + amount;
    if (!(only & Key) || key < 1 || key > 127)
        return moved;
    const auto newKey = static_cast<std::uint8_t>(key);
    // Both messages leave their ticks and go back in the ticks' order: the
    // note-off before a note-on of its new key at its tick, the note-on
    // after a note-off of it.
    TMidiList& onList = list[item.Slots[OnEntry]]->Messages;
    TMidiList& offList = list[item.Slots[OffEntry]]->Messages;
    // A message already at the tick with the same status, new key and second data byte blocks the
    // key change. Both ticks are tested before either message is taken out, so a refusal leaves
    // the pair whole. An amount of 0 ends here too, as the note-on matches itself.
    for (const TMidiMsg& m : onList)
        if (m.Status == on->Status && m.Data1 == newKey && m.Data2 == on->Data2)
            return moved;
    for (const TMidiMsg& m : offList)
        if (m.Status == off->Status && m.Data1 == newKey && m.Data2 == off->Data2)
            return moved;
    TMidiMsg offMsg = offList.Extract(item.Slots[OffIndex]);
    offMsg.Data1 = newKey;
    TMidiMsg* newOff = offList.InsertMsg(std::move(offMsg));
    // The index is looked up again because taking out and reinserting the note-off can shift the
    // note-on when both stand at one tick.
    TMidiMsg onMsg = onList.Extract(onList.IndexOf(on));
    onMsg.Data1 = newKey;
    TMidiMsg* newOn = onList.InsertStoredMsg(std::move(onMsg));
    // Both slots are read after the two insertions, when the positions are final, so the item can
    // find the same messages on its next use.
    item.Slots[OnIndex] = onList.IndexOf(newOn);
    item.Slots[OffIndex] = offList.IndexOf(newOff);
    song.Modified = true;
    return moved | Key;
}
