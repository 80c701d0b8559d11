// The single-event steps of the event undo items (declared in
// u_do_EventUndo.h); the appliers are in u_do_EventUndo_apply.cpp.
#include "editing/u_do_EventUndo.h"

#include <algorithm>
#include <utility>

#include "Zor_Lib/zor_checked.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// Whether an event of the tick may stand at the index of a tick-ordered list.
template <class L>
bool fitsAt(const L& list, int index, std::int32_t tick)
{
    // An unknown position of -1 is rejected here, which sends the callers to their insert by
    // order. An index equal to Count() is accepted and means appending.
    if (index < 0 || index > list.Count())
        return false;
    // Both neighbours are tested, equal ticks allowed. With stored ticks 10, 20, 20, 30 and a new
    // tick 20, the indexes 1, 2 and 3 fit; 0 fails because 10 follows, and 4 fails because 30
    // precedes.
    if (index > 0 && list[index - 1]->Tick > tick)
        return false;
    return index == list.Count() || list[index]->Tick >= tick;
}

// Removes exactly the found message, and its entry when that becomes empty.
void eraseFound(TMidiCounterColl& list, const TMsgFind& f)
{
    // Entry and Index are positions, not pointers. When an emptied entry goes, each later entry
    // moves down by one, so a second find result held by the caller stays valid only if it lies in
    // an earlier entry.
    TMidiCounter* e = list[f.Entry];
    e->Messages.DeleteAndFree(f.Index);
    if (e->Messages.Empty())
        list.eraseEntry(f.Entry);
}

// Places a message at its tick: at the index within the tick when the data-1
// order allows it there, else by the order rule (after the messages of the
// same data 1 with afterEqual). Nothing when an equal message is there.
TMidiMsg* placeMsg(TMidiCounterColl& list, std::int32_t tick, TMidiMsg msg, bool afterEqual, int index = -1)
{
    TTickFind f = list.FindTick(tick);
    // Without an entry at the tick there is no order to restore, so the list's own AddMsg does the
    // work and index plays no part.
    if (f.Result != 1 || !f.Entry)
        return list.AddMsg(tick, msg.Status, msg.Data1, msg.Data2, msg.Flags, msg.Attributes.get());
    TMidiList& l = f.Entry->Messages;
    // This scan comes before any insertion, so a refusal leaves the tick as it was.
    for (const TMidiMsg& m : l)
        if (m.SameBytes(msg))
            return nullptr;
    // Data 1 falls from the front of a tick to its end. With stored values 64, 60, 60, 55 and a
    // new 60, the indexes 1, 2 and 3 are accepted; 0 fails because 64 would follow, and 4 fails
    // because 55 would precede. A rejected index is no error, the order rule below then decides.
    if (index >= 0 && index <= l.Count() && (index == 0 || l[index - 1]->Data1 >= msg.Data1) &&
        (index == l.Count() || l[index]->Data1 <= msg.Data1))
        return l.Insert(index, std::move(msg));
    return afterEqual ? l.InsertStoredMsg(std::move(msg)) : l.InsertMsg(std::move(msg));
}

// Gives a stored message new data bytes; a new data 1 moves its place in
// the tick's order (the message keeps its address). False (nothing changed)
// when the tick already holds a message equal to the new bytes.
bool setMsgBytes(TMidiCounterColl& list, const TMsgFind& f, std::uint8_t data1, std::uint8_t data2)
{
    TMidiMsg& m = *f.Msg;
    // With data 1 unchanged the message keeps its place, so only the second byte needs a duplicate
    // check. Bytes that are already as wanted count as success.
    if (m.Data1 == data1) {
        if (m.Data2 != data2) {
            for (const TMidiMsg& o : list[f.Entry]->Messages)
                if (&o != &m && o.Status == m.Status && o.Data1 == data1 && o.Data2 == data2)
                    return false;
        }
        m.Data2 = data2;
        return true;
    }
    // Nor may a tick hold two control changes of one controller.
    for (const TMidiMsg& o : list[f.Entry]->Messages)
        if (o.Status == m.Status && o.Data1 == data1 && (o.Data2 == data2 || (m.Status & 0xF0) == 176))
            return false;
    // All refusals lie above this point, so a false answer means nothing was written. The new
    // bytes must be in place before Reposition, which is given the index the message still holds;
    // afterwards f.Index may no longer point at this message, while f.Msg does.
    m.Data1 = data1;
    m.Data2 = data2;
    (void)list[f.Entry]->Messages.Reposition(f.Index, false);
    return true;
}

// Sends a channel message to the device of the track, on the track's own channel: the low four
// bits of status are replaced. Status 176 on a track with Channel 9 goes out as 185. Without a
// library, a device or an engine link nothing is sent, and the caller is not told.
void sendOnTrack(const TTapeSong& song, const TTrackHeader& track, int status, std::uint8_t data1, std::uint8_t data2)
{
    const TInstrLib* lib = song.PlayParams.Library;
    const TOutDevice* dev = lib ? track.FindDevice(*lib) : nullptr;
    if (!dev)
        return;
    if (TEngineLink* link = EngineLink())
        link->SendShort(dev->DevPort, static_cast<std::uint8_t>((status & 0xF0) + (track.Channel & 15)), data1, data2);
}

// The position of the event to take: the hinted one when it matches, else
// the first match; -1 when none.
template <class L, class Match>
int pick(const L& list, const int* hint, Match&& match)
{
    // The hint comes from an earlier state of the list, so it must pass both the range test and
    // the content test before it is believed. A hint of -1 simply leads to the scan.
    if (hint && *hint >= 0 && *hint < list.Count() && match(*list[*hint]))
        return *hint;
    for (int i = 0; i < list.Count(); ++i)
        if (match(*list[i]))
            return i;
    return -1;
}

// Deletes the entry at i when one was found (i >= 0), answering its
// position through index.
template <class L>
bool deleteFound(TTapeSong& song, L& list, int i, int* index)
{
    // A miss leaves the caller's index and the Modified flag untouched, so a skipped element does
    // not mark the song as changed.
    if (i < 0)
        return false;
    if (index)
        *index = i;
    list.DeleteAndFree(i);
    song.Modified = true;
    return true;
}

// Deletes the event pick finds (answering its position through index).
template <class L, class Match>
bool deletePicked(TTapeSong& song, L& list, int* index, Match&& match)
{
    // The same index is read as the hint by pick and then overwritten with the position really
    // used. A null index means no hint and no answer.
    return deleteFound(song, list, pick(list, index, match), index);
}

// Pos and yDelta are not compared, so two texts that differ only there count as equal. The
// position hint is what tells such events apart.
bool sameTextKey(const TStrCounter& e, const TStrCounter& key)
{
    return e.Tick == key.Tick && e.Text == key.Text && e.Code == key.Code && e.xDelta == key.xDelta;
}

} // namespace

TPart* UndoItemPart(const TTapeSong& song, std::int32_t track, std::int32_t partIndex)
{
    return song.GetPart(track, partIndex);
}

// The parts are compared by address, so a copy with equal contents gives -1. Tracks count from 1,
// the parts within a track from 0.
int PartIndexInTrack(const TTapeSong& song, int track, const TPart* part)
{
    if (!part || track < 1 || track > SongTrackCount)
        return -1;
    const TPartList& parts = song.Track(track).Parts;
    for (int i = 0; i < parts.Count(); ++i)
        if (parts[i] == part)
            return i;
    return -1;
}

// ---------------------------------------------------------------- notes

bool ReadStoredNote(const TPart& part, std::int32_t start, int key, TNoteMsg& note)
{
    TNoteFind f = part.NoteList.FindNoteAt(start, key);
    if (!f)
        return false;
    // Velocity and release are the second data bytes of the note-on and the note-off, and the
    // length is the distance of their ticks: on at 480 and off at 720 gives 240. On a false answer
    // note keeps its former contents.
    note = TNoteMsg(f.On.Msg->Data1, f.On.Msg->Data2, f.Off.Msg->Data2, f.On.Tick, checkedSub(f.Off.Tick, f.On.Tick),
                    f.On.Msg->Flags, f.On.Msg->Attributes.get(), -1);
    return true;
}

std::unique_ptr<TUndoNotenObject> NewEventItem(int action, std::uint8_t code, std::uint8_t kind, int track,
                                               int partIndex)
{
    auto item = std::make_unique<TUndoNotenObject>(action, code, kind);
    item->TrackNr = track;
    item->PartIndex = partIndex;
    return item;
}

// Packs both indexes into one int that DoInsertNote takes apart again: 2 and 3 give 196610, whose
// low 16 bits are 2 and whose upper part is 3. The limits 0xFFFF and 0x7FFF make the largest
// result 2147483647, so a valid place is never negative and cannot be mistaken for -1.
int NotePlace(int onIndex, int offIndex)
{
    if (onIndex < 0 || offIndex < 0 || onIndex > 0xFFFF || offIndex > 0x7FFF)
        return -1;
    return onIndex + 65536 * offIndex;
}

int DoInsertNote(TTapeSong& song, TPart& part, const TNoteMsg& note, int place)
{
    TMidiCounterColl& list = part.NoteList;
    const std::int32_t end = checkedAdd(note.Start, note.Second);
    // A negative place must not be taken apart by mask and shift: -1 would give 65535 as the
    // note-on's index. Both indexes become -1 instead, and placeMsg uses its order rule.
    const int onAt = place < 0 ? -1 : place & 0xFFFF;
    const int offAt = place < 0 ? -1 : place >> 16;
    // The note-off first: at a tick where the key is struck again it goes
    // before that note-on; the note-on goes after a note-off of its key.
    TMidiMsg* off = placeMsg(list, end, TMidiMsg(128, note.Key, note.Release), false, offAt);
    TMidiMsg* on =
        placeMsg(list, note.Start, TMidiMsg(144, note.Key, note.Velocity, note.Flags, note.Attributes.get()), true, onAt);
    song.Modified = true;
    if (!on || !off)
        return -1;
    // The indexes are read only now, after both insertions. In a note of length 0 both messages
    // share one tick, and the note-on may have shifted the note-off placed before it.
    const TMidiList* onList = list.GetTickMsgList(note.Start);
    const TMidiList* offList = list.GetTickMsgList(end);
    return onList && offList ? NotePlace(onList->IndexOf(on), offList->IndexOf(off)) : -1;
}

bool DoDeleteNote(TTapeSong& song, TPart& part, const TNoteMsg& note, int* place)
{
    TMidiCounterColl& list = part.NoteList;
    // The note the copy describes (its note-on at the start, its note-off at
    // the end) is the one removed: where a key is struck again while it still
    // sounds, the note sounding at the middle is the later one, and removing
    // it would lose that note on undo. Otherwise the note of the key that
    // sounds at the middle.
    TNoteFind f = list.FindNoteAt(note.Start, note.Key);
    // Example: a key struck at 0 and again at 240, with a copy of start 0 and length 480. The
    // middle is tick 240, where the later note sounds, so the exact match on start and end has to
    // be tried first. The middle is searched only when that match fails.
    if (!f || f.Off.Tick != checkedAdd(note.Start, note.Second))
        f = list.FindNoteAround(checkedAdd(note.Start, note.Second / 2), note.Key);
    if (!f)
        return false;
    // The place has to be taken before the messages are erased. DoInsertNote accepts it later to
    // restore the order within the ticks.
    if (place)
        *place = NotePlace(f.On.Index, f.Off.Index);
    // The note-off lies in a later entry: removing it first keeps the
    // note-on's position valid.
    eraseFound(list, f.Off);
    eraseFound(list, f.On);
    song.Modified = true;
    return true;
}

// The note is both input and output: it comes back with the values the song held, so a second call
// with the same object restores them.
bool DoExchangeNoteData(TTapeSong& song, TPart& part, TNoteMsg& note)
{
    if (!part.NoteList.ExchangeNoteData(note))
        return false;
    song.Modified = true;
    return true;
}

bool DoSwapNoteBow(TTapeSong& song, TPart& part, TUndoBogenAttribut& bow)
{
    if (!part.NoteList.SetNoteBow(bow))
        return false;
    song.Modified = true;
    return true;
}

// ---------------------------------------------------------------- controllers

int CtrlSearchKey(const TCtrlMsg& msg) { return msg.Status == 176 ? msg.Data1 : -1; }

TMidiMsg* DoInsertCtrlMsg(TTapeSong& song, TPart& part, const TCtrlMsg& msg, int key, int index)
{
    // Keeps one control change per controller and tick, the same rule setMsgBytes follows. With
    // key 7 a stored controller 7 at the tick blocks the insertion whatever its value; with key -1
    // a message of the same status blocks it whatever its data 1.
    if (FindMsgAtTick(part.CtrlList, msg.Tick, msg.Status, key, -1))
        return nullptr;
    TMidiMsg* m = placeMsg(part.CtrlList, msg.Tick, TMidiMsg(msg.Status, msg.Data1, msg.Data2), false, index);
    if (m)
        song.Modified = true;
    return m;
}

bool DoDeleteCtrlMsg(TTapeSong& song, TPart& part, const TCtrlMsg& msg, int* index)
{
    TMsgFind f = part.CtrlList.FindMsgPosition(msg.Tick, TMidiMsg(msg.Status, msg.Data1, msg.Data2));
    if (!f)
        return false;
    // The index must be read before eraseFound, and it is the value DoInsertCtrlMsg takes to put
    // the message back among others of the tick.
    if (index)
        *index = f.Index;
    eraseFound(part.CtrlList, f);
    song.Modified = true;
    return true;
}

std::unique_ptr<TUndoNotenObject> DoDeleteNoteListMsg(TTapeSong& song, TPart& part, int track, std::int32_t tick,
                                                      const TMidiMsg& msg)
{
    // A part that is not in the track cannot be named by an item, so the search is skipped and an
    // empty find result leads to the null answer. Nothing is deleted that could not be undone.
    const int partIndex = PartIndexInTrack(song, track, &part);
    const TMsgFind f = partIndex < 0 ? TMsgFind{} : part.NoteList.FindMsgPosition(tick, msg);
    if (!f)
        return nullptr;
    auto copy = std::make_unique<TMidiCounter>(tick);
    // The copy is made from the stored message and not from msg, since the caller's message may
    // match without carrying the stored flags and attributes. It must be made before eraseFound
    // destroys the original.
    copy->Messages.Add(TMidiMsg(*f.Msg));
    // The caption of a deleted note (13313).
    auto item = NewEventItem(13313, uop::Deleted, ukind::Ctrls, track, partIndex);
    item->Saved.Add(std::make_unique<TUndoPlacedCopy<TMidiCounter>>(std::move(copy), f.Index));
    eraseFound(part.NoteList, f);
    song.Modified = true;
    return item;
}

bool DoChangeCtrlChange(TTapeSong& song, int track, TPart* part, TCtrlMsg& msg, int value, bool sendOnly)
{
    // In this mode part is not used and msg is only read, for its tick and controller number. The
    // value to send comes from the value parameter, not from msg.Data2.
    if (sendOnly) {
        if (track < 1 || track > SongTrackCount || !song.PlayParams.Library)
            return false;
        TTrackHeader& t = song.Track(track);
        t.SendControlChange(*song.PlayParams.Library, msg.Tick, song.UpdateControllers,
                            static_cast<std::uint8_t>(value), msg.Data1);
        song.Modified = true;
        return true;
    }
    if (!part)
        return false;
    TMidiCounterColl& list = part->CtrlList;
    // Spare1 of 255 marks an element that has not been applied yet; a MIDI data byte ends at 127,
    // so it cannot be a real one. Once applied, the Spare bytes are those now in the song and the
    // Data bytes those the next call will set. The swap after each success keeps that rule, so the
    // same element works in both directions.
    if (msg.Spare1 != 255) {
        TMsgFind f = list.FindMsgPosition(msg.Tick, TMidiMsg(msg.Status, msg.Spare1, msg.Spare2));
        if (!f || !setMsgBytes(list, f, msg.Data1, msg.Data2))
            return false;
        std::swap(msg.Data1, msg.Spare1);
        std::swap(msg.Data2, msg.Spare2);
    } else {
        // First use: the song holds controller 7 with 100 and msg asks for 80. The song then gets
        // 80, the Spare bytes become 7 and 80, and Data2 becomes 100, ready for the way back. Data
        // 1 needs no saving, because the search already matched on it.
        TMsgFind f = FindMsgAtTick(list, msg.Tick, msg.Status, msg.Data1, -1);
        if (!f)
            return false;
        const std::uint8_t old = f.Msg->Data2;
        if (!setMsgBytes(list, f, msg.Data1, msg.Data2))
            return false;
        msg.Spare1 = msg.Data1;
        msg.Spare2 = msg.Data2;
        msg.Data2 = old;
    }
    song.Modified = true;
    return true;
}

// Note the parameter order: data2 stands before data1, and both are references of the same type,
// so swapped arguments would still compile. They are exchanged with the stored bytes only when
// message gives no old bytes; otherwise they are left alone.
bool DoChangeChannelMsg(TTapeSong& song, int track, int partIndex, std::uint8_t& data2, std::uint8_t& data1,
                        int status, std::int32_t tick, const TCtrlMsg* message)
{
    if (track < 1 || track > SongTrackCount)
        return false;
    TTrackHeader& t = song.Track(track);
    std::uint8_t sentStatus = 0, sent1 = 0, sent2 = 0;
    bool changed = false;
    if (message && message->Spare1 != 255 && message->Spare2 != 255) {
        TPart* p = partIndex >= 0 && partIndex < t.Parts.Count() ? t.Parts[partIndex] : nullptr;
        // An index that no longer names a part is not fatal, the part is then looked up by the
        // message's absolute tick.
        if (!p)
            FindPartAtTick(t.Parts, message->Tick, p);
        if (!p)
            return false;
        // Part lists hold ticks relative to the part's start: an absolute tick 1000 in a part
        // starting at 960 is searched at 40.
        TMsgFind f = p->CtrlList.FindMsgPosition(checkedSub(message->Tick, p->StartTick),
                                                 TMidiMsg(message->Status, message->Spare1, message->Spare2));
        if (!f || !setMsgBytes(p->CtrlList, f, message->Data1, message->Data2))
            return false;
        sentStatus = message->Status;
        sent1 = message->Data1;
        sent2 = message->Data2;
        changed = true;
    } else {
        // Walks from the end of the part list and stops at the first part that starts at or before
        // the tick and holds such a message. Parts without one are passed over, so the message
        // found may lie in a part well before the tick.
        for (int i = t.Parts.Count() - 1; i >= 0 && !changed; --i) {
            TPart& p = *t.Parts[i];
            if (p.StartTick > tick)
                continue;
            TMsgFind f = p.CtrlList.FindPrevMsg(status, -1, -1, checkedSub(tick, p.StartTick));
            if (!f)
                continue;
            const std::uint8_t old1 = f.Msg->Data1, old2 = f.Msg->Data2;
            if (!setMsgBytes(p.CtrlList, f, data1, data2))
                return false;
            // The new bytes are noted for sending before data1 and data2 take the old ones. With
            // 64 stored as data 2 and 80 asked for, 80 goes to the device and data2 returns 64;
            // calling again with the same variables reverses the change.
            sentStatus = static_cast<std::uint8_t>(status);
            sent1 = data1;
            sent2 = data2;
            data1 = old1;
            data2 = old2;
            changed = true;
        }
    }
    if (!changed)
        return false;
    song.Modified = true;
    // Sending comes last, so the device hears only a change the song has accepted. The answer is
    // true even when no device could be reached.
    sendOnTrack(song, t, sentStatus, sent1, sent2);
    return true;
}

void DoSetTrackVolume(TTapeSong& song, int track, const TCtrlMsg& msg, std::uint8_t volume)
{
    // The library is tested because SetVolume takes it by reference. When a condition fails the
    // call does nothing and reports nothing.
    if (track < 1 || track > SongTrackCount || !song.PlayParams.Library)
        return;
    song.Track(track).SetVolume(*song.PlayParams.Library, msg.Tick, song.UpdateControllers, volume);
    song.Modified = true;
}

// ---------------------------------------------------------------- texts

TStrCounter* DoInsertStrCounter(TTapeSong& song, TPart& part, const TStrCounter& text, int index)
{
    // The list gets its own copy, so text stays with the caller and can serve another replay. The
    // copy enters unmarked, whatever the mark of the source.
    std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(text);
    copy->Marked = false;
    song.Modified = true;
    if (fitsAt(part.LyricsList, index, text.Tick))
        return part.LyricsList.Insert(index, std::move(copy));
    return part.LyricsList.InsertSorted(std::move(copy));
}

int FindPartText(const TPart& part, const TStrCounter& key, int hint)
{
    // The default hint of -1 fails the range test in pick, which turns the call into a plain
    // search from the front.
    return pick(part.LyricsList, &hint, [&](const TStrCounter& e) { return sameTextKey(e, key); });
}

bool DoDeleteStrCounter(TTapeSong& song, TPart& part, const TStrCounter& text, int* index)
{
    return deletePicked(song, part.LyricsList, index, [&](const TStrCounter& e) { return sameTextKey(e, text); });
}

bool DoChangeStrCounter(TTapeSong& song, TPart& part, const TStrCounter& key, const TStrCounter& value, int* index)
{
    const int i = pick(part.LyricsList, index, [&](const TStrCounter& e) { return sameTextKey(e, key); });
    if (i < 0)
        return false;
    if (index)
        *index = i;
    TStrCounter* found = part.LyricsList[i];
    // Tick is left alone, so the event needs no move in the tick-ordered list. UpdateMacro must
    // follow the new Text. Since the text is part of the search key, the way back needs key and
    // value exchanged.
    found->Text = value.Text;
    found->Pos = value.Pos;
    found->UpdateMacro();
    song.Modified = true;
    return true;
}

// ---------------------------------------------------------------- texts of score layouts

namespace {
// Finds the text list that the line text steps work on. The pointers are tested before
// PrintTracks() is called, and a null answer makes those steps return false. The list belongs to
// the print track, so the pointer should not be kept beyond the step.
TStrCounterColl* lineTexts(TTapeSong& song, int layout, int printTrack)
{
    TScoreData* data = song.GetScoreData(layout);
    if (!data || !data->PrintSection || !data->PrintSection->PrintTracks)
        return nullptr;
    TPrintTrackList& tracks = data->PrintTracks();
    return printTrack >= 0 && printTrack < tracks.Count() ? &tracks[printTrack]->FreeTrackTextList : nullptr;
}
} // namespace

bool DoInsertLineText(TTapeSong& song, int layout, int printTrack, const TStrCounter& text)
{
    TStrCounterColl* list = lineTexts(song, layout, printTrack);
    if (!list)
        return false;
    list->AddTextEx(text.Tick, text.Text, text.Macro.get(), text.Code, text.yDelta, text.xDelta, text.Pos);
    song.Modified = true;
    return true;
}

bool DoDeleteLineText(TTapeSong& song, int layout, int printTrack, const TStrCounter& text)
{
    TStrCounterColl* list = lineTexts(song, layout, printTrack);
    int i = -1;
    TStrCounter* found = nullptr;
    // Only an answer of 1 counts as found, and i is used as an index only then.
    if (!list || FindTextEvent(*list, text.Tick, text.Text, text.xDelta, i, found) != 1)
        return false;
    list->DeleteAndFree(i);
    song.Modified = true;
    return true;
}

bool DoChangeLineText(TTapeSong& song, int layout, int printTrack, const TStrCounter& text, std::int32_t delta)
{
    TStrCounterColl* list = lineTexts(song, layout, printTrack);
    int i = -1;
    TStrCounter* found = nullptr;
    if (!list || FindTextEvent(*list, text.Tick, text.Text, text.xDelta, i, found) != 1)
        return false;
    // Tick is the sort key, so the event is taken out, changed and inserted anew; changing it in
    // place could leave the list out of order. A tick of 960 with delta -240 becomes 720, while a
    // tick of 100 would fall below zero and becomes 0.
    std::unique_ptr<TStrCounter> moved = list->Extract(i);
    moved->Tick = std::max<std::int32_t>(0, checkedAdd(moved->Tick, delta));
    list->InsertSorted(std::move(moved));
    song.Modified = true;
    return true;
}

bool DoSwapLineText(TTapeSong& song, int layout, int printTrack, TStrCounter& text)
{
    TStrCounterColl* list = lineTexts(song, layout, printTrack);
    if (!list)
        return false;
    for (const auto& e : *list)
        if (e->Tick == text.Tick) {
            // Only the first event at the tick is exchanged, then the loop ends. The old text is
            // left in the caller's object, so a second call puts it back.
            std::swap(e->Text, text.Text);
            e->UpdateMacro();
            song.Modified = true;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- symbols

TGraficCharCounter* DoInsertGraficChar(TTapeSong& song, TGraficCollection& list, const TGraficCharCounter& symbol,
                                       int index)
{
    song.Modified = true;
    if (!fitsAt(list, index, symbol.Tick))
        return list.InsertCopy(symbol);
    std::unique_ptr<TGraficCharCounter> copy = TGraficCharCounter::CreateCopy(symbol);
    // Insertion at a given index bypasses InsertCopy, so the bar info of such a symbol is cached
    // here before the list takes it over.
    if (copy->Char == SymbolBarInfo)
        copy->CacheBarInfo();
    return list.Insert(index, std::move(copy));
}

// LengthT and Val2 are left out of the comparison. They are the values DoChangeGraficChar
// exchanges, so a symbol is still found after such a change.
int FindGraficChar(const TGraficCollection& list, const TGraficCharCounter& symbol, int hint)
{
    return pick(list, &hint, [&](const TGraficCharCounter& e) {
        return e.Tick == symbol.Tick && e.Char == symbol.Char && e.yPos == symbol.yPos;
    });
}

bool DoDeleteGraficChar(TTapeSong& song, TGraficCollection& list, const TGraficCharCounter& symbol, int* index)
{
    return deleteFound(song, list, FindGraficChar(list, symbol, index ? *index : -1), index);
}

bool DoChangeGraficChar(TTapeSong& song, TGraficCollection& list, TGraficCharCounter& symbol, int hint)
{
    int i = -1;
    // The comparison uses the code text rather than Char itself, as FindSymbol does below, so it
    // is looser than FindGraficChar: different Char values with the same code text match.
    if (hint >= 0 && hint < list.Count() && list[hint]->Tick == symbol.Tick && list[hint]->yPos == symbol.yPos &&
        SymbolCodeText(list[hint]->Char) == SymbolCodeText(symbol.Char))
        i = hint;
    else if (list.FindSymbol(symbol.Tick, SymbolCodeText(symbol.Char), symbol.yPos, i) != 1)
        return false;
    TGraficCharCounter& stored = *list[i];
    std::swap(stored.LengthT, symbol.LengthT);
    std::swap(stored.Val2, symbol.Val2);
    // Runs after the exchange, so it works on the values just taken from the stored symbol. The
    // bar infos are exchanged only when both symbols have one.
    symbol.CacheBarInfo();
    if (stored.BarInfo && symbol.BarInfo)
        SwapBarInfo(*stored.BarInfo, *symbol.BarInfo);
    song.Modified = true;
    return true;
}

// ---------------------------------------------------------------- meta texts

void DoInsertMetaStr(TTapeSong& song, TPart& part, const TMetaStrCounter& meta, int index)
{
    // Both branches store a new copy, so meta stays with the caller. The recorded position is used
    // only while the neighbouring ticks allow it.
    if (fitsAt(part.MetaList, index, meta.Tick)) {
        part.MetaList.Insert(index, std::make_unique<TMetaStrCounter>(meta));
    } else {
        int at = -1;
        part.MetaList.InsertAt(std::make_unique<TMetaStrCounter>(meta), at);
    }
    song.Modified = true;
}

namespace {
bool sameMeta(const TMetaStrCounter& e, const TMetaStrCounter& key)
{
    return e.Tick == key.Tick && e.Type == key.Type && e.SameData(key);
}
} // namespace

bool DoDeleteMetaStr(TTapeSong& song, TPart& part, const TMetaStrCounter& meta, int* index)
{
    return deletePicked(song, part.MetaList, index, [&](const TMetaStrCounter& e) { return sameMeta(e, meta); });
}

bool DoChangeMetaStr(TTapeSong& song, TPart& part, const TMetaStrCounter& key, const TMetaStrCounter& value,
                     int* index)
{
    const int i = pick(part.MetaList, index, [&](const TMetaStrCounter& e) { return sameMeta(e, key); });
    if (i < 0)
        return false;
    if (index)
        *index = i;
    // Only data and type change; the tick stays, so the list order holds. Both are part of the
    // search key, so going back takes key and value the other way round, with the returned index
    // as hint.
    TMetaStrCounter& stored = *part.MetaList[i];
    stored.Data = value.Data;
    stored.Type = value.Type;
    song.Modified = true;
    return true;
}

// ---------------------------------------------------------------- SysEx

TSysexCounterColl& SysexListOf(TTapeSong& song, TPart* part) { return part ? part->SysexList : song.SysExColl; }

void DoInsertSysex(TTapeSong& song, TPart* part, const TSysexCounter& event, int index)
{
    TSysexCounterColl& list = SysexListOf(song, part);
    // At a fitting index the whole event is copied; otherwise only its tick and a copy of its
    // message go to AddSysex, which finds the place.
    if (fitsAt(list, index, event.Tick))
        list.Insert(index, std::make_unique<TSysexCounter>(event));
    else
        list.AddSysex(event.Tick, std::make_unique<TSysexMsg>(*event.Message), false);
    song.Modified = true;
}

bool DoDeleteSysex(TTapeSong& song, TPart* part, const TSysexCounter& event, int* index)
{
    TSysexCounterColl& list = SysexListOf(song, part);
    // An event without a message matches nothing, not even another one without a message.
    return deletePicked(song, list, index, [&](const TSysexCounter& e) {
        return e.Tick == event.Tick && e.Message && event.Message && e.Message->SameMsg(*event.Message);
    });
}

bool DoSwapSysex(TTapeSong& song, TPart* part, TUndoSysexMsg& element, int index)
{
    TSysexCounterColl* list = nullptr;
    // Unlike SysexListOf, a given part does not rule out the global list: with 3 events in the
    // part and 8 in the song, index 5 exchanges the global event. An index outside both lists
    // changes nothing.
    if (part && index >= 0 && index < part->SysexList.Count())
        list = &part->SysexList;
    else if (index >= 0 && index < song.SysExColl.Count())
        list = &song.SysExColl;
    if (!list || !element.Event)
        return false;
    // Ownership moves both ways without a copy: the list takes the saved event and the element
    // keeps the one it displaced. The same call with the same index therefore reverses itself.
    element.Event = list->PutItem(index, std::move(element.Event));
    song.Modified = true;
    return true;
}
