// The appliers of the event undo items (declared in u_do_EventUndo.h).
#include "editing/u_do_EventUndo.h"

#include "editing/u_UndoReplay.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

namespace {

// The cast picks elements by their stored type, so an element of another type and a copy holding
// no item both come back as nullptr, and callers skip both alike. The element keeps ownership of
// what is returned.
template <class T>
T* copyOf(TUndoItem* element)
{
    auto* c = dynamic_cast<TUndoCopy<T>*>(element);
    return c ? c->Item.get() : nullptr;
}

// The list position a placed copy keeps. A plain copy keeps none: a scratch
// slot reading -1 stands in, and what is written to it is dropped.
template <class T>
int& placeOf(TUndoItem* element)
{
    // There is one slot per T, shared by the callers. The reset below clears what an earlier
    // caller wrote, so a plain copy reads -1 again; a reference to the slot is good only until the
    // next call for the same T.
    static int none = -1;
    auto* p = dynamic_cast<TUndoPlacedCopy<T>*>(element);
    none = -1;
    return p ? p->Index : none;
}

// Undo from the last element to the first, redo from the first to the last.
template <class F>
void forElements(TUndoBasisObject& item, bool undo, F&& apply)
{
    // The count is taken once, so apply must not add or remove elements of Saved. With three
    // elements undo visits 2, 1, 0 and redo 0, 1, 2, which lets each place noted by a step fit the
    // list as that step left it.
    const int n = item.Saved.Count();
    for (int k = 0; k < n; ++k)
        apply(item.Saved[undo ? n - 1 - k : k]);
}

// ---------------------------------------------------------------- notes

void applyNoteElements(TTapeSong& song, TPart& part, std::uint8_t code, TUndoBasisObject& item, bool undo)
{
    forElements(item, undo, [&](TUndoItem* element) {
        // A bow element gets the same call for undo and redo, without a direction, so the replay
        // relies on the call leaving in the element what the next one has to put in.
        if (code == uop::Bow) {
            if (auto* bow = copyOf<TUndoBogenAttribut>(element))
                DoSwapNoteBow(song, part, *bow);
            return;
        }
        TNoteMsg* note = copyOf<TNoteMsg>(element);
        if (!note)
            return;
        int& place = placeOf<TNoteMsg>(element);
        // Undoing a deletion inserts, just as redoing an insertion does, and the reverse holds for
        // remove. Any other code leaves both flags false and falls through to the exchange below.
        const bool insert = (code == uop::Inserted && !undo) || (code == uop::Deleted && undo);
        const bool remove = (code == uop::Inserted && undo) || (code == uop::Deleted && !undo);
        if (insert) {
            // The place the note really went to replaces the one asked for, so the element
            // describes the list as it now is.
            place = DoInsertNote(song, part, *note, place);
        } else if (remove) {
            // The found place goes through a local, so a deletion that fails leaves the element's
            // old place untouched.
            int at = -1;
            if (DoDeleteNote(song, part, *note, &at))
                place = at;
        } else if (code == uop::Changed) {
            DoExchangeNoteData(song, part, *note);
        }
    });
}

// ---------------------------------------------------------------- controllers

// The place among the messages of its tick of the controller message that
// holds the changed element's present bytes (its second pair), or -1.
int changedCtrlPlace(const TPart& part, const TCtrlMsg& msg)
{
    // A 255 in either spare byte means there is no second pair to search for; MIDI data bytes end
    // at 127, so it cannot be mistaken for a real one.
    if (msg.Spare1 == 255 || msg.Spare2 == 255)
        return -1;
    const TMsgFind f = part.CtrlList.FindMsgPosition(msg.Tick, TMidiMsg(msg.Status, msg.Spare1, msg.Spare2));
    return f ? f.Index : -1;
}

// A new data 1 moved the changed message to the front of the messages of
// its number at the tick: it goes back to the place it had among them
// before the step it was last changed by. The messages keep their
// addresses: the message goes behind those of its number, then those that
// stood behind it there go behind it again, in their order.
void putChangedCtrlBack(TPart& part, const TCtrlMsg& msg, int place)
{
    if (place < 0 || msg.Spare1 == 255 || msg.Spare2 == 255)
        return;
    // This runs after the exchange and relies on Spare1 and Spare2 holding the new bytes by then;
    // with the bytes from before the change the search would miss the message.
    const TMsgFind f = part.CtrlList.FindMsgPosition(msg.Tick, TMidiMsg(msg.Status, msg.Spare1, msg.Spare2));
    if (!f || f.Index == place)
        return;
    TMidiList& l = part.CtrlList[f.Entry]->Messages;
    const std::uint8_t number = f.Msg->Data1;
    // The run is the unbroken stretch of messages with the same number around the found one. With
    // numbers 7, 10, 10, 10, 11 and the message found at 1, first is 1 and last is 3.
    int first = f.Index, last = f.Index;
    while (first > 0 && l[first - 1]->Data1 == number)
        --first;
    while (last + 1 < l.Count() && l[last + 1]->Data1 == number)
        ++last;
    // A place outside the run would carry the message past one of another number, so the order is
    // left as it is.
    if (place < first || place > last)
        return;
    (void)l.Reposition(f.Index, true);
    // Take a run M A B at 1 to 3 and place 2. The call above gives A B M; last - place is 1, so
    // one pass sends the message at 2, B, behind M, and A M B leaves M at 2. When place equals
    // last no pass is needed.
    for (int n = last - place; n > 0; --n)
        (void)l.Reposition(place, true);
}

// A single message of the note list (DoDeleteNoteListMsg): put back at its
// place, or taken out again.
void applyNoteListMsg(TTapeSong& song, TPart& part, TUndoPlacedCopy<TMidiCounter>& saved, std::uint8_t code, bool undo)
{
    // The saved counter carries the one message in its first slot, so without it there is nothing
    // to replay.
    if (!saved.Item || saved.Item->Messages.Empty())
        return;
    const TMidiMsg& msg = *saved.Item->Messages[0];
    const std::int32_t tick = saved.Item->Tick;
    TMidiCounterColl& list = part.NoteList;
    // Equal flags mean put back: undo of a deletion (true, true) or redo of another code (false,
    // false). Redo of a deletion compares true with false and takes the message out.
    if ((code == uop::Deleted) == undo) {
        // With no entry at the tick the message goes in through AddMsg. Otherwise the kept Index
        // is used if it lies within 0 and the message count, where the count itself means behind
        // the last; an Index outside that range leaves the choice of place to InsertStoredMsg.
        TTickFind f = list.FindTick(tick);
        // A copy goes into the list because the saved message is needed again for the next replay.
        TMidiMsg copy(msg);
        if (f.Result != 1 || !f.Entry)
            list.AddMsg(tick, copy.Status, copy.Data1, copy.Data2, copy.Flags, copy.Attributes.get());
        else if (saved.Index >= 0 && saved.Index <= f.Entry->Messages.Count())
            f.Entry->Messages.Insert(saved.Index, std::move(copy));
        else
            f.Entry->Messages.InsertStoredMsg(std::move(copy));
    } else if (const TMsgFind f = list.FindMsgPosition(tick, msg)) {
        // The place is noted before the deletion, while it is still known, so the opposite step
        // can put the message back there.
        saved.Index = f.Index;
        TMidiCounter* e = list[f.Entry];
        e->Messages.DeleteAndFree(f.Index);
        // An entry left without messages is taken out of the list, which is why the put-back above
        // must cope with a tick that has no entry.
        if (e->Messages.Empty())
            list.eraseEntry(f.Entry);
    }
    song.Modified = true;
}

// Each controller element carries its own operation in msg.Mode, so one item may mix insertions,
// deletions and changes. The item's Code counts only for the note list messages handled first.
void applyCtrlElement(TTapeSong& song, TUndoNotenObject& item, TPart& part, TUndoItem* element, bool undo)
{
    if (auto* noteMsg = dynamic_cast<TUndoPlacedCopy<TMidiCounter>*>(element)) {
        applyNoteListMsg(song, part, *noteMsg, item.Code, undo);
        return;
    }
    auto* placed = dynamic_cast<TUndoCopy<TCtrlMsg>*>(element);
    if (!placed || !placed->Item)
        return;
    TCtrlMsg& msg = *placed->Item;
    int& index = placeOf<TCtrlMsg>(element);
    const bool insert = (msg.Mode == uop::Inserted && !undo) || (msg.Mode == uop::Deleted && undo);
    const bool remove = (msg.Mode == uop::Inserted && undo) || (msg.Mode == uop::Deleted && !undo);
    if (insert) {
        // Keyed by data 1 for every status: the element stands for one
        // message the song held, which a message of another number at the
        // tick (a program change pasted beside another) must not block.
        DoInsertCtrlMsg(song, part, msg, msg.Data1, index);
    } else if (remove) {
        int at = -1;
        if (DoDeleteCtrlMsg(song, part, msg, &at))
            index = at;
    } else if (msg.Mode == uop::Changed) {
        // The present place must be read before the change, as the search goes by the bytes the
        // change replaces. It becomes the element's index for the way back.
        const int was = changedCtrlPlace(part, msg);
        bool done = false;
        if (msg.Status == 176) {
            // For control changes the call gets the element itself, and no swap follows here:
            // bringing its two byte pairs up to date is left to the call.
            done = DoChangeCtrlChange(song, item.TrackNr, &part, msg, msg.Data2, false);
        } else {
            // The element's tick counts from the part's start, while this call takes the song
            // tick: tick 240 in a part starting at 960 becomes 1200. The sum goes into a copy so
            // that the saved tick stays relative.
            TCtrlMsg absolute = msg;
            absolute.Tick = zor::checkedAdd(msg.Tick, part.StartTick);
            std::uint8_t d1 = msg.Data1, d2 = msg.Data2;
            if (absolute.Spare1 == 255 || absolute.Spare2 == 255)
                return;
            if (DoChangeChannelMsg(song, item.TrackNr, item.PartIndex, d2, d1, msg.Status, absolute.Tick,
                                   &absolute)) {
                // The call worked on the copy, so the pairs are exchanged here. If the song held 9
                // and Data1 was 5, the song now holds 5, Spare1 becomes 5 as the present byte and
                // Data1 becomes 9 for the way back.
                std::swap(msg.Data1, msg.Spare1);
                std::swap(msg.Data2, msg.Spare2);
                done = true;
            }
        }
        if (done) {
            // The order matters: the message first goes to the place kept from the previous step,
            // and only then does index take the place it had just before this one.
            putChangedCtrlBack(part, msg, index);
            index = was;
        }
    }
}

// ---------------------------------------------------------------- texts

void applyTextElement(TTapeSong& song, TPart& part, std::uint8_t code, TUndoItem* element, bool undo)
{
    if (code == uop::Changed) {
        auto* change = dynamic_cast<TChangedStrCounter*>(element);
        if (!change || !change->Event)
            return;
        // The song holds the other text now: find the event by it, give it
        // the saved text and Pos, and keep what it held for the way back.
        TStrCounter& saved = *change->Event;
        // The key is the saved event with its text replaced by OldText, which is the text the song
        // holds at this moment.
        std::unique_ptr<TStrCounter> key = TStrCounter::CreateCopy(saved);
        key->Text = change->OldText;
        auto* placed = dynamic_cast<TPlacedStrChange*>(change);
        // A kept index is handed to the search as a starting hint; -1 says none is known. A
        // negative result means the event is not there, and both song and element stay unchanged.
        int at = placed ? placed->Index : -1;
        at = FindPartText(part, *key, at);
        if (at < 0)
            return;
        // Text and Pos are read before the change overwrites them in the list.
        const std::string nowText = part.LyricsList[at]->Text;
        const std::int32_t nowPos = part.LyricsList[at]->Pos;
        if (!DoChangeStrCounter(song, part, *key, saved, &at))
            return;
        if (placed)
            placed->Index = at;
        // OldText must take the saved text before that text is overwritten. With saved "la" and
        // "lo" in the song, the song now has "la", OldText becomes "la" and saved becomes "lo",
        // ready for the opposite step.
        change->OldText = saved.Text;
        saved.Text = nowText;
        saved.Pos = nowPos;
        return;
    }
    TStrCounter* text = copyOf<TStrCounter>(element);
    if (!text)
        return;
    int& index = placeOf<TStrCounter>(element);
    const bool insert = (code == uop::Inserted && !undo) || (code == uop::Deleted && undo);
    const bool remove = (code == uop::Inserted && undo) || (code == uop::Deleted && !undo);
    if (insert) {
        DoInsertStrCounter(song, part, *text, index);
    } else if (remove) {
        int at = index;
        if (DoDeleteStrCounter(song, part, *text, &at))
            index = at;
    }
}

} // namespace

// ---------------------------------------------------------------- appliers

std::uint32_t DoNotenUndo(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TPart* part = UndoItemPart(song, item.TrackNr, item.PartIndex);
    if (!part)
        return eventredraw::Notes;
    if (item.Code != uop::Container) {
        applyNoteElements(song, *part, item.Code, item, undo);
        return eventredraw::Notes;
    }
    // A container holds sub-items with a code of their own. Undo walks them backwards, and
    // applyNoteElements walks the elements of each backwards too, so the whole step is mirrored.
    const int n = item.Saved.Count();
    for (int k = 0; k < n; ++k) {
        auto* sub = dynamic_cast<TUndoBasisObject*>(item.Saved[undo ? n - 1 - k : k]);
        if (sub)
            applyNoteElements(song, *part, sub->Code, *sub, undo);
    }
    return eventredraw::Notes;
}

std::uint32_t DoCtrlMsgUndo(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TPart* part = UndoItemPart(song, item.TrackNr, item.PartIndex);
    if (!part)
        return eventredraw::Events;
    forElements(item, undo, [&](TUndoItem* element) { applyCtrlElement(song, item, *part, element, undo); });
    return eventredraw::Events;
}

std::uint32_t DoNoUndo(TTapeSong&, TUndoNotenObject&, bool) { return redraw::Nothing; }

std::uint32_t DoStrCounterUndo(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TPart* part = UndoItemPart(song, item.TrackNr, item.PartIndex);
    if (!part)
        return eventredraw::Events;
    forElements(item, undo, [&](TUndoItem* element) { applyTextElement(song, *part, item.Code, element, undo); });
    return eventredraw::Events;
}

std::uint32_t DoGraficCharUndo(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TPart* part = UndoItemPart(song, item.TrackNr, item.PartIndex);
    if (!part)
        return eventredraw::Events;
    // op is an int so that it can hold -1, which matches none of the operations below: such an
    // item runs through its elements without touching the song.
    int op = item.Code;
    if (item.Code == uop::ScoreSymbol) {
        op = item.SubKind == uop::SymbolInserted  ? uop::Inserted
             : item.SubKind == uop::SymbolDeleted ? uop::Deleted
             : item.SubKind == uop::SymbolChanged ? uop::Changed
                                                  : -1;
    } else if (item.Code == uop::Changed) {
        op = -1; // a change comes only as a score record's symbol item
    }
    forElements(item, undo, [&](TUndoItem* element) {
        TGraficCharCounter* symbol = copyOf<TGraficCharCounter>(element);
        if (!symbol)
            return;
        int& index = placeOf<TGraficCharCounter>(element);
        const bool insert = (op == uop::Inserted && !undo) || (op == uop::Deleted && undo);
        const bool remove = (op == uop::Inserted && undo) || (op == uop::Deleted && !undo);
        if (insert) {
            DoInsertGraficChar(song, part->GraficList, *symbol, index);
        } else if (remove) {
            int at = index;
            if (DoDeleteGraficChar(song, part->GraficList, *symbol, &at))
                index = at;
        } else if (op == uop::Changed) {
            DoChangeGraficChar(song, part->GraficList, *symbol, index);
        }
    });
    return eventredraw::Events;
}

std::uint32_t DoMetaStrUndo(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TPart* part = UndoItemPart(song, item.TrackNr, item.PartIndex);
    if (!part)
        return eventredraw::Metas;
    if (item.Code == uop::Changed) {
        // Pairs (old event, new event); undo the last pair first.
        const int pairs = item.Saved.Count() / 2;
        for (int k = 0; k < pairs; ++k) {
            // The start of each pair is even: with three pairs undo takes 4, 2, 0 and redo 0, 2,
            // 4. An unpaired last element is left out by the division above.
            const int i = 2 * (undo ? pairs - 1 - k : k);
            TMetaStrCounter* oldEvent = copyOf<TMetaStrCounter>(item.Saved[i]);
            TMetaStrCounter* newEvent = copyOf<TMetaStrCounter>(item.Saved[i + 1]);
            if (!oldEvent || !newEvent)
                continue;
            // The index is kept on the pair's old event only, and both directions read and update
            // it there.
            int& index = placeOf<TMetaStrCounter>(item.Saved[i]);
            int at = index;
            // Undo looks for the new event and puts the old one in; redo does the opposite. The
            // pair itself is not exchanged, unlike the saved texts and controllers.
            if (undo ? DoChangeMetaStr(song, *part, *newEvent, *oldEvent, &at)
                     : DoChangeMetaStr(song, *part, *oldEvent, *newEvent, &at))
                index = at;
        }
        return eventredraw::Metas;
    }
    forElements(item, undo, [&](TUndoItem* element) {
        TMetaStrCounter* meta = copyOf<TMetaStrCounter>(element);
        if (!meta)
            return;
        int& index = placeOf<TMetaStrCounter>(element);
        const bool insert = (item.Code == uop::Inserted && !undo) || (item.Code == uop::Deleted && undo);
        const bool remove = (item.Code == uop::Inserted && undo) || (item.Code == uop::Deleted && !undo);
        if (insert) {
            DoInsertMetaStr(song, *part, *meta, index);
        } else if (remove) {
            int at = index;
            if (DoDeleteMetaStr(song, *part, *meta, &at))
                index = at;
        }
    });
    return eventredraw::Metas;
}

std::uint32_t DoSysexUndo(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TPart* part = UndoItemPart(song, item.TrackNr, item.PartIndex);
    forElements(item, undo, [&](TUndoItem* saved) {
        auto* element = dynamic_cast<TUndoSysexMsg*>(saved);
        if (!element || !element->Event)
            return;
        const bool insert = (item.Code == uop::Inserted && !undo) || (item.Code == uop::Deleted && undo);
        const bool remove = (item.Code == uop::Inserted && undo) || (item.Code == uop::Deleted && !undo);
        if (insert) {
            DoInsertSysex(song, part, *element->Event, element->Tick);
        } else if (remove) {
            // Tick serves here as Index does in the other elements: it is passed to the insertion
            // and refreshed by a deletion that succeeds.
            int at = element->Tick;
            if (DoDeleteSysex(song, part, *element->Event, &at))
                element->Tick = at;
        } else if (item.Code == uop::Changed) {
            DoSwapSysex(song, part, *element, element->Tick);
        }
    });
    return eventredraw::Events;
}

void RegisterEventUndoAppliers()
{
    auto wrap = [](std::uint32_t (*apply)(TTapeSong&, TUndoNotenObject&, bool)) {
        // The function pointer is captured by value, so the applier stays usable after wrap has
        // returned. An item of another type is answered with no redraw and no change.
        return [apply](TUndoApplyArgs& a) -> std::uint32_t {
            auto* item = dynamic_cast<TUndoNotenObject*>(&a.Item);
            return item ? apply(a.Song, *item, a.Undo) : redraw::Nothing;
        };
    };
    RegisterUndoApplier(ukind::Notes, wrap(DoNotenUndo));
    RegisterUndoApplier(ukind::Ctrls, wrap(DoCtrlMsgUndo));
    RegisterUndoApplier(ukind::NoUndo, wrap(DoNoUndo));
    RegisterUndoApplier(ukind::Texts, wrap(DoStrCounterUndo));
    RegisterUndoApplier(ukind::Symbols, wrap(DoGraficCharUndo));
    RegisterUndoApplier(ukind::Metas, wrap(DoMetaStrUndo));
    RegisterUndoApplier(ukind::Sysex, wrap(DoSysexUndo));
}
