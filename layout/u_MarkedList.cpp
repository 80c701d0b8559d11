/*
 * Keeps the list of marked objects in step with the marked flags on the notes, texts and symbols
 * they refer to. The marking methods first look for an existing entry, so a second call finds or
 * toggles it and adds no duplicate; new entries go in by tick, free objects at the end. Removal
 * resets the flag, drops the anchor if it pointed to the entry, and only then frees it. The
 * queries, searches and copies further down walk the same list and pick entries by kind, which
 * also decides the class an entry is cast to.
 */
#include "layout/u_MarkedList.h"

#include <algorithm>
#include <set>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_FreeDraw.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "layout/u_BarNotes.h"

namespace {

// Ticks at or above this never count as the first marked note.
constexpr std::int32_t NoFirstNoteTick = 1658880000;
// Voices from this number on are not counted as voices of a track.
constexpr std::int32_t FirstUncountedVoice = 101;

// Macro symbols count as a string kind here and not as a symbol kind, so the two tests never both
// hold for one entry.
bool isStringKind(std::uint8_t k)
{
    return k == mk::Chord || k == mk::Lyric || k == mk::Karaoke || k == mk::TrackText || k == mk::MacroSymbol;
}
bool isSymbolKind(std::uint8_t k) { return k == mk::PartSymbol || k == mk::TrackSymbol || k == mk::GlobalSymbol; }

// Sets or clears the marked flag of a text event or graphic symbol.
void markTarget(TCounter* target, bool on)
{
    // The target is known only by its base class, so its real class selects the flag. A null
    // target or one of another class passes through unchanged.
    if (auto* text = dynamic_cast<TStrCounter*>(target))
        text->Marked = on;
    else if (auto* symbol = dynamic_cast<TGraficCharCounter*>(target))
        symbol->Selected = on ? 1 : 0;
}

// Clears the marked flag of what the entry refers to, as unmarking does.
void clearMark(TMarkedObjBase& e)
{
    // Kind alone decides the cast, so it must match the class the entry was created with. Free
    // objects and MIDI entries match neither branch and have no flag reset here.
    if (e.Kind == mk::Note)
        ClearNoteMark(static_cast<TMarkedNotenObj&>(e));
    else if (isStringKind(e.Kind) || isSymbolKind(e.Kind))
        markTarget(static_cast<TMarkedStringObj&>(e).Infos.Target, false);
}

// Gives null for a null entry as well as for other kinds, so loops can fetch and test in one
// condition.
TMarkedNotenObj* asNote(TMarkedObjBase* e) { return e && e->Kind == mk::Note ? static_cast<TMarkedNotenObj*>(e) : nullptr; }

} // namespace

// ---------------------------------------------------------------- life

void TMarkedList::DetachNotes()
{
    // The entries stay in the list, only their note pointer is cut. The highlight and copy methods
    // test for a null note and pass over such entries.
    for (int i = 0; i < Count(); ++i)
        if (TMarkedNotenObj* n = asNote(Items(i))) {
            n->Infos.Note = nullptr;
            if (Anchor.Entry == n)
                ClearAnchor();
        }
}

// The flag and the anchor are handled while the entry still exists; once it is freed, the anchor
// would hold a dangling pointer.
void TMarkedList::removeAt(int i)
{
    TMarkedObjBase* e = Items(i);
    clearMark(*e);
    if (Anchor.Entry == e)
        ClearAnchor();
    // Later entries move down by one, so callers either walk the list backwards or stop after the
    // first removal.
    DeleteAndFree(i);
}

// Finds the first entry with a greater tick, so equal ticks keep the order in which they were
// marked: with entries at 0, 480, 480 and 960, a new one at 480 gets index 3. Free objects are
// passed over because they are appended without regard to tick.
int TMarkedList::insertionIndex(std::int32_t tick) const
{
    for (int i = 0; i < Count(); ++i) {
        const TMarkedObjBase* e = Items(i);
        if (e->Kind != mk::FreeObject && e->Tick > tick)
            return i;
    }
    return Count();
}

// ---------------------------------------------------------------- unmarking

void TMarkedList::UnmarkAll()
{
    // On an empty list the frame state and hot spot set are left as they are; only the anchor is
    // cleared in both cases.
    if (!Empty()) {
        for (int i = 0; i < Count(); ++i)
            clearMark(*Items(i));
        ClearAndFree();
        FrameShown = false;
        HotSpotSet = 1;
    }
    ClearAnchor();
}

void TMarkedList::UnmarkType(std::uint8_t kind)
{
    // Runs from the end because removeAt shifts the entries behind the removed one; going forwards
    // would skip the neighbour of each removed entry.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Kind == kind)
            removeAt(i);
}

void TMarkedList::UnmarkOtherTypes(std::uint8_t kind)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Kind != kind)
            removeAt(i);
}

void TMarkedList::UnmarkAt(int index)
{
    if (index >= 0 && index < Count())
        removeAt(index);
}

void TMarkedList::UnmarkOtherTrack(std::int32_t track, std::int32_t staff)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TMarkedObjBase* e = Items(i);
        if (e->Kind == mk::Note) {
            // A note must match both track and staff to stay marked.
            const auto& in = static_cast<TMarkedNotenObj*>(e)->Infos;
            if (in.Track != track || in.Staff != staff)
                removeAt(i);
        } else if (e->Kind >= mk::PartSymbol && e->Kind <= mk::MacroSymbol) {
            // Texts and symbols are compared by track only, whatever their staff. The range test
            // relies on the numeric order of the kinds, and entries outside it stay marked.
            if (static_cast<TMarkedStringObj*>(e)->Infos.Track != track)
                removeAt(i);
        }
    }
}

// Kind and target must both match, so the same target marked under another kind stays. At most one
// entry goes per call.
void TMarkedList::removeFirstOfTarget(std::uint8_t kind, const TCounter* target)
{
    for (int i = 0; i < Count(); ++i) {
        TMarkedObjBase* e = Items(i);
        if (e->Kind == kind && static_cast<TMarkedStringObj*>(e)->Infos.Target == target) {
            removeAt(i);
            return;
        }
    }
}

// Texts and symbols are both entries with a target, and a macro symbol may
// have been marked as either: each call takes any kind that has one.
void TMarkedList::UnmarkString(const TSymbolMsgInfos& infos, std::uint8_t kind)
{
    // This test protects the cast in removeFirstOfTarget, which needs an entry class that has a
    // target.
    if (isStringKind(kind) || isSymbolKind(kind))
        removeFirstOfTarget(kind, infos.Target);
}

void TMarkedList::UnmarkSymbol(const TSymbolMsgInfos& infos, std::uint8_t kind)
{
    if (isStringKind(kind) || isSymbolKind(kind))
        removeFirstOfTarget(kind, infos.Target);
}

void TMarkedList::UnmarkNote(const TSymbolMsgInfos& infos)
{
    // Returning right after the removal matters, since the entry n points to has been freed and
    // the indices have shifted.
    for (int i = 0; i < Count(); ++i)
        if (TMarkedNotenObj* n = asNote(Items(i)); n && IsSameNote(*n, infos)) {
            removeAt(i);
            return;
        }
}

// ---------------------------------------------------------------- marking

TMarkedNotenObj* TMarkedList::MarkNote(TSymbolMsgInfos& infos, bool toggle)
{
    // Null is returned both here and after a toggle removed the note, so it does not tell the two
    // cases apart.
    if (!infos.NoteList)
        return nullptr;
    if (TMarkedNotenObj* found = FindMarkedNote(infos)) {
        if (!toggle)
            return found;
        // Toggled off: the note and its tied notes are no longer drawn as
        // marked, as any other unmarking does.
        removeAt(IndexOf(found));
        return nullptr;
    }
    auto entry = std::make_unique<TMarkedNotenObj>(infos);
    entry->NoteValue1 = infos.NoteValue1;
    entry->Channel = infos.Channel;
    // The whole tie chain is flagged so that it is drawn as marked together; empty slots in the
    // chain are skipped.
    if (entry->TiedNotes)
        for (TNoteItem* n : *entry->TiedNotes)
            if (n)
                n->Marked = 1;
    // The position is read from the entry before ownership moves to the list. The returned pointer
    // is valid only as long as the entry stays in the list.
    const int at = insertionIndex(entry->Tick);
    return static_cast<TMarkedNotenObj*>(Insert(at, std::move(entry)));
}

int TMarkedList::MarkString(TZor_Canvas& canvas, const TSymbolMsgInfos& infos, std::int32_t partKey, double zoom,
                            bool toggle, std::int32_t fontSize, plat::TFontStyles fontStyle, const std::string& fontName,
                            std::uint8_t kind)
{
    // The search takes in all string kinds and ignores the kind passed, so a target already marked
    // as another text kind counts as found. The result is -1 whether the entry was removed or
    // kept.
    if (TMarkedStringObj* found = FindMarkedString(infos)) {
        if (toggle)
            removeAt(IndexOf(found));
        return -1;
    }
    auto entry = std::make_unique<TMarkedStringObj>(kind, infos);
    // The plain pointer is kept because the list takes over ownership below, while the mark is
    // drawn only after that.
    TMarkedStringObj* e = entry.get();
    const int at = insertionIndex(entry->Tick);
    Insert(at, std::move(entry));
    markTarget(infos.Target, true);
    // A resolution of 0 or less becomes 1 and cannot cause a division by zero below.
    const int ppi = std::max(1, canvas.GetFontPixelsPerInch());
    // The zoomed size is cut to whole pixels first and then converted to the canvas resolution.
    // Size 10 at zoom 1.5 gives 15, which becomes 12 at 120 pixels per inch and stays 15 at 96.
    const double pixels = static_cast<double>(zor::checkedTrunc(fontSize * zoom));
    canvas.SetFontName(fontName);
    canvas.SetFontStyle(fontStyle);
    canvas.SetFontSize(zor::checkedRoundInt(pixels * 96.0 / ppi));
    e->DrawMark(canvas, partKey, true, zoom);
    return at;
}

int TMarkedList::MarkSymbol(const TSymbolMsgInfos& infos, TSubSelectMode mode, double zoom, bool toggle,
                            std::uint8_t kind)
{
    // The search derives its kind from mode, while the new entry stores the kind passed. Both must
    // name the same kind, or a second call will not find the entry.
    if (TMarkedObjBase* found = FindMarkedSymbol(infos, mode)) {
        if (toggle)
            removeAt(IndexOf(found));
        return -1;
    }
    auto entry = std::make_unique<TMarkedSymbolObj>(infos);
    // The constructor gets only the infos, so the kind is set afterwards. It has to be in place
    // before any search or unmarking looks at the entry.
    entry->Kind = kind;
    TMarkedSymbolObj* e = entry.get();
    const int at = insertionIndex(entry->Tick);
    Insert(at, std::move(entry));
    markTarget(infos.Target, true);
    // The bounds are computed for the current zoom before the frame is declared valid.
    e->UpdateBounds(zoom);
    e->FrameValid = true;
    return at;
}

void TMarkedList::ToggleFreeObject(std::int32_t group, bool toggle, TFreeDrawMainObject* object)
{
    // The object pointer is the identity here. An object already marked stays when toggle is off,
    // but the selection frame is still updated.
    if (TMarkedFreeGlobalObj* found = FindFreeObject(object)) {
        if (toggle)
            removeAt(IndexOf(found));
    } else {
        auto entry = std::make_unique<TMarkedFreeGlobalObj>(object);
        entry->Group = group;
        entry->FrameValid = true;
        // Appended without a tick position. Notes or texts marked later may still land behind it,
        // so free objects need not form the end of the list.
        Add(std::move(entry));
    }
    UpdateSelectionFrame();
}

// ---------------------------------------------------------------- finding

bool TMarkedList::HasType(std::uint8_t kind) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Kind == kind)
            return true;
    return false;
}

// The result 0 stands for an empty list as well as for mixed kinds.
std::uint8_t TMarkedList::GetCommonType() const
{
    if (Empty())
        return 0;
    const std::uint8_t k = First()->Kind;
    for (int i = 1; i < Count(); ++i)
        if (Items(i)->Kind != k)
            return 0;
    return k;
}

TMarkedObjBase* TMarkedList::FindAt(int x, int y) const
{
    // Where marked areas overlap, the entry that comes first in the list wins.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->HitTest(x, y))
            return Items(i);
    return nullptr;
}

TMarkedFreeGlobalObj* TMarkedList::FindFreeObject(const TFreeDrawMainObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Kind == mk::FreeObject) {
            auto* f = static_cast<TMarkedFreeGlobalObj*>(Items(i));
            if (f->FreeObject == object)
                return f;
        }
    return nullptr;
}

TMarkedFreeGlobalObj* TMarkedList::GetCommonFreeObject() const
{
    if (Empty() || First()->Kind != mk::FreeObject)
        return nullptr;
    // A value of -1 means that no kind has been seen yet, so the first object sets the kind the
    // following ones are compared with. A missing object counts as kind 0 and ends the search with
    // null.
    int kind = -1;
    for (int i = 0; i < Count() && Items(i)->Kind == mk::FreeObject; ++i) {
        const TFreeDrawMainObject* o = static_cast<TMarkedFreeGlobalObj*>(Items(i))->FreeObject;
        const int k = o ? o->Kind : 0;
        if (k == 0 || (kind >= 0 && k != kind))
            return nullptr;
        kind = k;
    }
    return static_cast<TMarkedFreeGlobalObj*>(First());
}

TMarkedStringObj* TMarkedList::FindMarkedString(const TSymbolMsgInfos& infos) const
{
    for (int i = 0; i < Count(); ++i)
        if (isStringKind(Items(i)->Kind)) {
            auto* s = static_cast<TMarkedStringObj*>(Items(i));
            if (s->Infos.Target == infos.Target)
                return s;
        }
    return nullptr;
}

TMarkedObjBase* TMarkedList::FindMarkedSymbol(const TSymbolMsgInfos& infos, TSubSelectMode mode) const
{
    const std::uint8_t kind = MarkedTypeOfSubSelect(mode);
    // Notes are compared with IsSameNote and not by target, so they take their own search.
    if (kind == mk::Note)
        return FindMarkedNote(infos);
    for (int i = 0; i < Count(); ++i) {
        TMarkedObjBase* e = Items(i);
        // The kind test comes before the cast, since only text and symbol entries carry a target.
        if (e->Kind == kind && (isStringKind(kind) || isSymbolKind(kind)) &&
            static_cast<TMarkedStringObj*>(e)->Infos.Target == infos.Target)
            return e;
    }
    return nullptr;
}

TMarkedNotenObj* TMarkedList::FindMarkedNote(const TSymbolMsgInfos& infos) const
{
    for (int i = 0; i < Count(); ++i)
        if (TMarkedNotenObj* n = asNote(Items(i)); n && IsSameNote(*n, infos))
            return n;
    return nullptr;
}

TMarkedNotenObj* TMarkedList::FindMarkedNoteOf(std::int32_t tick, std::int32_t key, const void* noteList) const
{
    // Searches backwards, so the last of several matching entries is returned. The note list is
    // compared by address only and never read.
    for (int i = Count() - 1; i >= 0; --i)
        if (TMarkedNotenObj* n = asNote(Items(i)); n && n->Tick == tick && n->Key == key && n->Infos.NoteList == noteList)
            return n;
    return nullptr;
}

TMarkedNotenObj* TMarkedList::GetLastMarkedNote() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TMarkedNotenObj* n = asNote(Items(i)))
            return n;
    return nullptr;
}

TMarkedNotenObj* TMarkedList::GetSingleMarkedNote() const { return Count() == 1 ? asNote(First()) : nullptr; }

std::vector<TMarkedObjBase*> TMarkedList::CollectGroup(std::uint8_t kind) const
{
    std::vector<TMarkedObjBase*> out;
    const TMarkedObjBase* first = nullptr;
    // The first entry of this kind decides which group is collected; entries of the same kind in
    // other groups are left out.
    for (int i = 0; i < Count() && !first; ++i)
        if (Items(i)->Kind == kind)
            first = Items(i);
    if (!first)
        return out;
    // The result is in reverse list order, with the entry at the highest index first.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Kind == kind && Items(i)->Group == first->Group)
            out.push_back(Items(i));
    return out;
}

// A negative group number is reported as 0, the same as for an empty list.
std::int32_t TMarkedList::GetFirstGroup() const { return Empty() ? 0 : std::max(0, First()->Group); }

TMarkedNotenObj* FirstMarkedNote(const TMarkedList& list)
{
    // The strict comparison keeps the earlier entry on equal ticks: of two notes at tick 480, the
    // one with the lower list index is returned.
    TMarkedNotenObj* best = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (TMarkedNotenObj* n = asNote(list[i]); n && n->Tick < NoFirstNoteTick && (!best || n->Tick < best->Tick))
            best = n;
    return best;
}

TMarkedNotenObj* LastMarkedNote(const TMarkedList& list)
{
    // Here equal ticks replace the choice, so of two notes at tick 480 the one with the higher
    // list index is returned. Notes with a negative tick are not considered.
    TMarkedNotenObj* best = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (TMarkedNotenObj* n = asNote(list[i]); n && n->Tick >= 0 && (!best || n->Tick >= best->Tick))
            best = n;
    return best;
}

TMarkedMidiObj* FindMarkedMidiEvent(const TMarkedList& list, std::int32_t tick, const TMidiMsg* message,
                                    const TMidiMsg* offMessage)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Kind == mk::MidiNote) {
            auto* m = static_cast<TMarkedMidiObj*>(list[i]);
            // An entry without an off message matches whatever off message is passed; otherwise
            // both pointers must be the same.
            if (m->Tick == tick && m->Message == message && (m->OffMessage == offMessage || !m->OffMessage))
                return m;
        }
    return nullptr;
}

bool IsMidiEventMarkedAt(const TMarkedList& list, std::int32_t tick, std::int32_t key, std::int32_t after,
                         std::int32_t before)
{
    // Computed in 64 bits so that ticks near the limits cannot overflow. Both ends belong to the
    // window: tick 480 with before 10 and after 20 covers 470 to 500.
    const std::int64_t lo = static_cast<std::int64_t>(tick) - before, hi = static_cast<std::int64_t>(tick) + after;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Kind == mk::MidiNote) {
            const auto* m = static_cast<const TMarkedMidiObj*>(list[i]);
            // Compares the absolute tick, not the entry's Tick, and skips entries whose message is
            // null before reading the key.
            if (m->AbsTick >= lo && m->AbsTick <= hi && m->Message && m->Message->Data1 == key)
                return true;
        }
    return false;
}

void RelinkMarkedEvents(TMarkedList& list, std::int32_t tick, TMidiMsg* message)
{
    if (!message)
        return;
    for (int i = 0; i < list.Count(); ++i) {
        TMarkedObjBase* e = list[i];
        // The range test depends on the numeric order of the kinds from Controller to Tempo, all
        // of which must be MIDI entries for the cast below.
        if (e->Kind < mk::Controller || e->Kind > mk::Tempo || e->Tick != tick)
            continue;
        auto* m = static_cast<TMarkedMidiObj*>(e);
        // The match uses the status and data bytes stored in the entry, so its previous message
        // pointer is never read. The loop goes on after a match, and equal entries at this tick
        // all get the same message.
        if (m->Status == message->Status && m->Data1 == message->Data1 && m->Data2 == message->Data2)
            m->Message = message;
    }
}

// ---------------------------------------------------------------- notes

int TMarkedList::CountMarkedTracks() const
{
    // The set counts each track once: notes on tracks 3, 3 and 5 give 2. Tracks outside 1 to 64
    // are ignored.
    std::set<std::int32_t> tracks;
    for (int i = 0; i < Count(); ++i)
        if (const TMarkedNotenObj* n = asNote(Items(i)); n && n->Infos.Track >= 1 && n->Infos.Track <= 64)
            tracks.insert(n->Infos.Track);
    return static_cast<int>(tracks.size());
}

std::int32_t TMarkedList::NextMarkedTrack(std::int32_t after) const
{
    // Picks the smallest marked track above after, so passing each result back in visits the
    // tracks in ascending order. With notes on 5, 2 and 5, starting from 0 gives 2, then 5, then
    // -1.
    std::int32_t best = -1;
    for (int i = 0; i < Count(); ++i)
        if (const TMarkedNotenObj* n = asNote(Items(i)); n && n->Infos.Track > after && (best < 0 || n->Infos.Track < best))
            best = n->Infos.Track;
    return best;
}

int TMarkedList::CountMarkedVoices(std::int32_t track) const
{
    // Counts distinct voices from 0 to 100 of this track, however many notes each has.
    std::set<std::int32_t> voices;
    for (int i = 0; i < Count(); ++i)
        if (const TMarkedNotenObj* n = asNote(Items(i));
            n && n->Infos.Track == track && n->Infos.Voice >= 0 && n->Infos.Voice < FirstUncountedVoice)
            voices.insert(n->Infos.Voice);
    return static_cast<int>(voices.size());
}

std::int32_t TMarkedList::NextMarkedVoice(std::int32_t track, std::int32_t after) const
{
    // Works like NextMarkedTrack within one track. Start with after at -1, since 0 would already
    // pass over voice 0.
    std::int32_t best = -1;
    for (int i = 0; i < Count(); ++i)
        if (const TMarkedNotenObj* n = asNote(Items(i)); n && n->Infos.Track == track && n->Infos.Voice > after &&
                                                         n->Infos.Voice < FirstUncountedVoice &&
                                                         (best < 0 || n->Infos.Voice < best))
            best = n->Infos.Voice;
    return best;
}

bool TMarkedList::IsLyricPair(std::int32_t verse) const
{
    // A third entry of any kind makes the answer false, even if two lyrics of the verse are
    // marked.
    if (Count() != 2)
        return false;
    for (int i = 0; i < 2; ++i)
        if (Items(i)->Kind != mk::Lyric || static_cast<TMarkedStringObj*>(Items(i))->Infos.Verse != verse)
            return false;
    return true;
}

void TMarkedList::SetNoteHighlights()
{
    // Detached entries have a null note and are skipped. ClearNoteHighlights resets the same field
    // by the same walk, so it reaches only notes that are still marked and attached.
    for (int i = 0; i < Count(); ++i)
        if (TMarkedNotenObj* n = asNote(Items(i)); n && n->Infos.Note)
            n->Infos.Note->Spare2 = 1;
}

void TMarkedList::ClearNoteHighlights()
{
    for (int i = 0; i < Count(); ++i)
        if (TMarkedNotenObj* n = asNote(Items(i)); n && n->Infos.Note)
            n->Infos.Note->Spare2 = 0;
}

void TMarkedList::SetNoteSlurPoints(const TNoteItem* note, std::int32_t tick, bool second, bool byNote,
                                    const plat::TPoint (&points)[4], std::int32_t value, std::int32_t pitch,
                                    std::int32_t value2)
{
    // The search values are kept apart from the parameters: byNote replaces them with the note's
    // own source tick and key, while the tick and pitch passed in are still what gets stored
    // below.
    std::int32_t wantTick = tick, wantKey = pitch;
    if (byNote) {
        if (!note)
            return;
        wantTick = note->SourceTick;
        // The message holds the key when there is one; the note's own key is only the fallback.
        wantKey = note->Msg ? note->Msg->Data1 : note->Key;
    }
    for (int i = 0; i < Count(); ++i) {
        TMarkedNotenObj* n = asNote(Items(i));
        if (!n || n->Tick != wantTick || n->Key != wantKey)
            continue;
        // An entry keeps two sets of four curve points, and second selects the one to overwrite.
        // The tick, pitch and values exist once and are replaced in either case.
        plat::TPoint* target = second ? n->Infos.Bow2Points : n->Infos.BowPoints;
        std::copy(std::begin(points), std::end(points), target);
        n->Infos.BowTick = tick;
        n->Infos.BowValue = value2;
        n->Infos.BowPitch = pitch;
        n->Infos.BowValue2 = value;
        return;
    }
}

// ---------------------------------------------------------------- copies

std::unique_ptr<TNoteMsgList> TMarkedList::CopyMarkedNotes(std::int32_t track, std::int32_t voice, const TPart& part)
{
    auto out = std::make_unique<TNoteMsgList>();
    for (int i = 0; i < Count(); ++i) {
        TMarkedNotenObj* n = asNote(Items(i));
        // Detached notes and notes without a message are left out, as there would be no data to
        // copy.
        if (!n || n->Infos.Track != track || n->Infos.Voice != voice || !n->Infos.Note || !n->Infos.Note->Msg)
            continue;
        const TMidiMsg& msg = *n->Infos.Note->Msg;
        // The channel byte travels in the note's second velocity byte.
        const auto channel = static_cast<std::uint8_t>(std::clamp(n->Channel, 0, 255));
        // Ticks in the copy count from the start of the part: a note at 1920 in a part starting at
        // 960 is stored at 960. The subtraction is checked for overflow.
        out->Add(std::make_unique<TNoteMsg>(msg.Data1, msg.Data2, channel, zor::checkedSub(n->Tick, part.StartTick),
                                            n->Infos.Length, msg.GetFlags(), msg.Attributes.get(),
                                            n->Infos.NoteKey2));
        // The marked entry is refreshed as well, so later searches by key compare with the note's
        // present pitch. This is why the method is not const.
        n->Message = &msg;
        n->Key = msg.Data1;
    }
    // Callers get null when nothing matched, never an empty list.
    if (out->Empty())
        return nullptr;
    return out;
}

std::unique_ptr<TZorList<TStrCounter>> TMarkedList::CopyMarkedChords(bool karaoke) const
{
    const std::uint8_t kind = karaoke ? mk::Karaoke : mk::Chord;
    auto out = std::make_unique<TZorList<TStrCounter>>();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Kind == kind)
            if (const auto* t = dynamic_cast<const TStrCounter*>(static_cast<TMarkedStringObj*>(Items(i))->Infos.Target))
                out->Add(TStrCounter::CreateCopy(*t));
    if (out->Empty())
        return nullptr;
    return out;
}

std::unique_ptr<TZorList<TMarkedStringObj>> TMarkedList::CopyMarkedLyrics(std::int32_t verse) const
{
    // Verse -1 gives no copy at all, even if lyrics are marked.
    if (verse == -1)
        return nullptr;
    auto out = std::make_unique<TZorList<TMarkedStringObj>>();
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Kind != mk::Lyric)
            continue;
        const auto* e = static_cast<const TMarkedStringObj*>(Items(i));
        const auto* t = dynamic_cast<const TStrCounter*>(e->Infos.Target);
        // The verse is read from the text's suffix code and not from the Verse stored in the
        // entry, which IsLyricPair compares. What is copied is the marked entry, whereas
        // CopyMarkedChords copies the text itself.
        if (t && t->GetSuffixCode() == verse)
            out->Add(TMarkedStringObj::CreateCopy(*e));
    }
    if (out->Empty())
        return nullptr;
    return out;
}
