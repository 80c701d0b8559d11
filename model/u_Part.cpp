/*
 * Implements the queries, merged scanning, note pairing, copying and rescaling of a stretch of a
 * track, plus its clipboard form. Events sit in separate lists ordered by tick and counted from
 * StartTick, so methods taking absolute ticks convert them before comparing. Notes are not stored
 * as units: a note's length comes from searching for the note-off that belongs to its note-on. A
 * merged scan begins with StartEventScan, which fills the caller's state, and continues with
 * NextEventScan until that returns false. CopyRangeToClip empties a TPartClip before filling it,
 * and ChangeResolution can rescale the clip afterwards.
 */
#include "model/u_Part.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_TaktArt.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// The position in this table is the type code, used in both directions by PartTypeName and
// ParsePartType, so the order must match the ptype constants.
const char* const PartTypeNames[7] = {"NormalPart", "HidePart", "EmptyPart", "NoPart",
                                      "SMFPart",    "MainPart", "ChildPart"};

// Multiplies in double, rounds, then narrows with a check, so a tick that no longer fits 32 bits
// raises an error instead of wrapping.
std::int32_t scaledTick(std::int32_t v, double factor)
{
    return zor::checkedCast<std::int32_t>(zor::checkedRound(static_cast<double>(v) * factor));
}

// Index of the first event at or after the tick in a list that may hold
// several events of one tick (Count() when none).
template <class L>
int firstAtOrAfter(const L& list, std::int32_t tick)
{
    const auto& v = list.Raw();
    // The binary search relies on the list being sorted by Tick. With ticks 0, 96, 96, 192, a
    // search for 96 gives index 1, for 97 index 3, and for 200 index 4, which equals the count.
    auto it = std::lower_bound(v.begin(), v.end(), tick, [](const auto& e, std::int32_t t) { return e->Tick < t; });
    return static_cast<int>(it - v.begin());
}

template <class L>
std::int32_t lastTickOf(const L& list)
{
    // An empty list gives the same 0 as a list whose last event is at tick 0; callers for which
    // this matters test Empty() as well.
    return list.Empty() ? 0 : list.Last()->Tick;
}

// 144 (0x90) and 128 (0x80) are the MIDI note-on and note-off statuses without their channel bits.
bool isNoteOn(const TMidiMsg& m) { return GetMsgKind(m) == 144; }
bool isNoteOff(const TMidiMsg& m) { return GetMsgKind(m) == 128; }

// The note-off of the key after the note-on at entry index i (searching
// from the next entry on): its tick, or -1.
std::int32_t noteOffAfter(const TMidiCounterColl& notes, int i, int key)
{
    const auto& v = notes.Raw();
    // Starting at i + 1 leaves out a note-off in the note-on's own entry, which is taken to end an
    // earlier note of that key. The search is linear, so callers that run it for every note pay
    // for it on long lists.
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k < v.size(); ++k)
        for (const TMidiMsg& m : v[k]->Messages)
            if (m.Data1 == key && isNoteOff(m))
                return v[k]->Tick;
    return -1;
}

} // namespace

std::string PartTypeName(int type)
{
    // This check has to come before the table access, because type is a plain int that may lie
    // outside the seven names.
    if (type < 0 || type > 6)
        return "";
    std::string s = PartTypeNames[type];
    return type == 6 ? s : s + ",";
}

int ParsePartType(const std::string& text)
{
    // The highest code wins when several names occur: "MainPart,ChildPart" gives 6. Code 0 is not
    // searched for, so "NormalPart" and unknown text both end in the final return of 0.
    for (int code = 6; code >= 1; --code)
        if (text.find(PartTypeNames[code]) != std::string::npos)
            return code;
    return 0;
}

// ---------------------------------------------------------------- part

TPart::TPart(std::string name, std::int32_t start, std::int32_t end, std::uint8_t type, std::uint8_t beatStyle,
             std::int32_t bars, std::int32_t startBar)
    : Name(std::move(name)), StartTick(start), EndTick(end), TaktNum(bars), StartTaktNr(startBar),
      BeatStyle(beatStyle), Condition(type)
{
}

TPart::~TPart() = default;

void CopySymbolList(const TGraficCollection& source, TGraficCollection& target)
{
    // Source and target must be different lists, since the target is emptied before anything is
    // read from the source.
    target.ClearAndFree();
    target.Reserve(source.Count());
    for (const auto& e : source)
        target.InsertCopy(*e);
}

std::unique_ptr<TPart> TPart::CreateCopy(const TPart& s)
{
    // Condition and BeatStyle are both 8-bit values and stand side by side in the constructor, so
    // swapping them would compile without complaint.
    auto p = std::make_unique<TPart>(s.Name, s.StartTick, s.EndTick, s.Condition, s.BeatStyle, s.TaktNum,
                                     s.StartTaktNr);
    // An undo record restores the part from this copy, so everything stored
    // is copied, the loop settings included.
    p->LoopEnd = s.LoopEnd;
    p->DoLoop = s.DoLoop;
    p->Spare = s.Spare;
    p->GridValue = s.GridValue;
    p->MainTrackNr = s.MainTrackNr;
    p->nChilds = s.nChilds;
    p->MainPartNr = s.MainPartNr;
    p->PartColor = s.PartColor;
    p->NoteList.AssignCopy(s.NoteList);
    p->CtrlList.AssignCopy(s.CtrlList);
    CopySymbolList(s.GraficList, p->GraficList);
    // These three CreateCopy functions return a new collection by pointer; its contents are moved
    // into the member and the emptied temporary is destroyed at the end of the statement.
    p->SysexList = std::move(*TSysexCounterColl::CreateCopy(s.SysexList));
    p->MetaList = std::move(*TMetaStrCounterColl::CreateCopy(s.MetaList));
    p->LyricsList = std::move(*TStrCounterColl::CreateCopy(s.LyricsList));
    return p;
}

std::int32_t TPart::LastEventTick() const
{
    // Lyrics and meta texts do not count here, unlike in FitsLength. With StartTick 960, a last
    // note entry at 300 and a last controller at 480, the result is 1440; a part without events
    // gives StartTick itself.
    std::int32_t m = std::max({lastTickOf(NoteList), lastTickOf(CtrlList), lastTickOf(GraficList),
                               lastTickOf(SysexList)});
    return checkedAdd(StartTick, m);
}

bool TPart::FitsLength(std::int32_t offset, std::int32_t length, bool eventsToo, std::int32_t multiplier) const
{
    // The offset is absolute. With offset 384, length 384 and multiplier 2, the added stretch
    // covers ticks 384 to 1151, so EndTick must be at least 1151.
    const std::int32_t amount = zor::checkedMul(multiplier, length);
    if (EndTick < checkedSub(checkedAdd(offset, amount), 1))
        return false;
    if (eventsToo)
        return true;
    // The last event of the lists that move: lyrics and meta texts too.
    const std::int32_t last = checkedAdd(
        StartTick, std::max({lastTickOf(NoteList), lastTickOf(CtrlList), lastTickOf(GraficList),
                             lastTickOf(SysexList), lastTickOf(LyricsList), lastTickOf(MetaList)}));
    // Needed because lastTickOf returns 0 for empty lists: without it, a part holding no events
    // would be judged as if one stood at StartTick.
    const bool anyEvent = !NoteList.Empty() || !CtrlList.Empty() || !GraficList.Empty() || !SysexList.Empty() ||
                          !LyricsList.Empty() || !MetaList.Empty();
    // Testing the last event is enough, as it lands furthest when everything moves by the same
    // amount. If it lies before the offset, nothing moves.
    return !anyEvent || last < offset || checkedAdd(last, amount) <= EndTick;
}

// ---------------------------------------------------------------- merged scan

bool TPart::StartEventScan(std::int32_t tick, TPartScanState& st) const
{
    // On this early return the state is left as it was, so the caller must not read it after
    // false.
    if (EndTick < tick)
        return false;
    // A tick before the part starts the scan at its first event.
    const std::int32_t r = tick < StartTick ? 0 : checkedSub(tick, StartTick);
    // Slot k stands for notes, controllers, SysEx and meta texts in that order, and the switch in
    // NextEventScan depends on the same numbering. An exhausted list gets TickSentinel, which
    // keeps it from winning the minimum.
    auto take = [&](int k, int index, int count, std::int32_t relTick) {
        st.Index[static_cast<std::size_t>(k)] = index;
        st.Next[static_cast<std::size_t>(k)] = index < count ? checkedAdd(StartTick, relTick) : TickSentinel;
    };
    int i = firstAtOrAfter(NoteList, r);
    // The 0 passed for an exhausted list only avoids indexing past the end; take ignores it and
    // stores the sentinel.
    take(0, i, NoteList.Count(), i < NoteList.Count() ? NoteList[i]->Tick : 0);
    i = firstAtOrAfter(CtrlList, r);
    take(1, i, CtrlList.Count(), i < CtrlList.Count() ? CtrlList[i]->Tick : 0);
    i = firstAtOrAfter(SysexList, r);
    take(2, i, SysexList.Count(), i < SysexList.Count() ? SysexList[i]->Tick : 0);
    i = firstAtOrAfter(MetaList, r);
    take(3, i, MetaList.Count(), i < MetaList.Count() ? MetaList[i]->Tick : 0);
    st.Current = *std::min_element(st.Next.begin(), st.Next.end());
    return st.Current < TickSentinel;
}

bool TPart::NextEventScan(TPartScanState& st) const
{
    const std::int32_t span = checkedSub(EndTick, StartTick);
    // One call moves just one list on, the lowest slot whose next tick equals Current. With
    // StartTick 100, notes at 0 and 96 and a controller at 0, Current is 100; the first call
    // advances the notes and Current stays 100, the second retires the controllers and Current
    // becomes 196. Simultaneous events are thus met one after another, notes first.
    for (std::size_t k = 0; k < 4; ++k) {
        // The sentinel test keeps calls after the end from advancing the indexes of lists that are
        // already finished.
        if (st.Next[k] != st.Current || st.Current == TickSentinel)
            continue;
        const int i = ++st.Index[k];
        std::int32_t rel = -1;
        bool has = false;
        switch (k) {
        case 0: has = i < NoteList.Count(); if (has) rel = NoteList[i]->Tick; break;
        case 1: has = i < CtrlList.Count(); if (has) rel = CtrlList[i]->Tick; break;
        case 2: has = i < SysexList.Count(); if (has) rel = SysexList[i]->Tick; break;
        default: has = i < MetaList.Count(); if (has) rel = MetaList[i]->Tick; break;
        }
        // An entry beyond EndTick retires its list for good, which is sound because later entries
        // have ticks at least as high.
        st.Next[k] = has && rel <= span ? checkedAdd(StartTick, rel) : TickSentinel;
        // This leaves the loop over the lists, not the switch; without it, every list standing at
        // Current would be advanced and its event skipped.
        break;
    }
    st.Current = *std::min_element(st.Next.begin(), st.Next.end());
    return st.Current < TickSentinel;
}

// ---------------------------------------------------------------- collecting helpers

int TPart::GetNotesAt(std::int32_t tick, std::unique_ptr<TNoteMsgList>& result) const
{
    result.reset();
    const auto& v = NoteList.Raw();
    // Starting one tick early lets a note-off exactly at tick be considered; the comparison
    // further down rejects anything earlier.
    const std::int32_t from = checkedSub(tick, 1);
    for (int key = 0; key < 128; ++key) {
        TMsgFind off = NoteList.FindNextMsgOfKind(128, key, from);
        if (!off)
            continue;
        // The note-on of the key before that note-off.
        const TMidiMsg* on = nullptr;
        std::int32_t onTick = 0;
        // Goes backwards from the entry before the note-off, so the nearest preceding note-on of
        // the key is the one paired with it.
        for (int e = off.Entry - 1; e >= 0 && !on; --e)
            for (const TMidiMsg& m : v[static_cast<std::size_t>(e)]->Messages)
                if (m.Data1 == key && isNoteOn(m)) {
                    on = &m;
                    onTick = v[static_cast<std::size_t>(e)]->Tick;
                    break;
                }
        // A note counts when it began before tick and ends at or after it. A note from 0 to 96 is
        // found for tick 96 but not for tick 0.
        if (!on || onTick >= tick || off.Tick < tick)
            continue;
        if (!result)
            result = std::make_unique<TNoteMsgList>();
        result->Add(std::make_unique<TNoteMsg>(static_cast<std::uint8_t>(key), on->Data2, off.Msg->Data2, onTick,
                                               checkedSub(off.Tick, onTick), on->Flags, on->Attributes.get()));
    }
    return result ? result->Count() : 0;
}

int TPart::GetNotesInRange(std::int32_t from, std::int32_t to, std::unique_ptr<TNoteMsgList>& result) const
{
    result.reset();
    const auto& v = NoteList.Raw();
    for (int i = firstAtOrAfter(NoteList, from); i < NoteList.Count(); ++i) {
        const TMidiCounter& e = *v[static_cast<std::size_t>(i)];
        for (const TMidiMsg& m : e.Messages) {
            if (!isNoteOn(m))
                continue;
            // A note must start at or after from and end no later than to. For the range 0 to 384,
            // a note from 288 to 384 is kept, while one ending at 385 or having no note-off is
            // left out.
            const std::int32_t offTick = noteOffAfter(NoteList, i, m.Data1);
            if (offTick < 0 || offTick > to)
                continue;
            if (!result)
                result = std::make_unique<TNoteMsgList>();
            // The release velocity is passed as 0 here, whereas GetNotesAt takes it from the
            // note-off message.
            result->Add(std::make_unique<TNoteMsg>(m.Data1, m.Data2, 0, e.Tick, checkedSub(offTick, e.Tick), m.Flags,
                                                   m.Attributes.get()));
        }
    }
    return result ? result->Count() : 0;
}

int TPart::GetControllersInRange(std::int32_t from, std::int32_t to,
                                 std::unique_ptr<TZorList<TCtrlMsg>>& result) const
{
    result.reset();
    const auto& v = CtrlList.Raw();
    // The upper bound is included here, unlike in collectEvents, which stops before it.
    for (int i = firstAtOrAfter(CtrlList, from); i < CtrlList.Count() && v[static_cast<std::size_t>(i)]->Tick <= to;
         ++i) {
        const TMidiCounter& e = *v[static_cast<std::size_t>(i)];
        for (const TMidiMsg& m : e.Messages) {
            if (!result)
                result = std::make_unique<TZorList<TCtrlMsg>>();
            result->Add(std::make_unique<TCtrlMsg>(m.Status, m.Data1, m.Data2, 0, 0, e.Tick, 0));
        }
    }
    return result ? result->Count() : 0;
}

namespace {
// Shared by the SysEx, symbol and lyrics queries. The vector is created at the first match, so a
// caller gets nullptr rather than an empty vector, and the pointers in it stay usable only while
// the part keeps those events.
template <class L, class E, class Pred>
int collectEvents(const L& list, std::int32_t from, std::int32_t to, Pred keep, std::unique_ptr<std::vector<E*>>& result)
{
    result.reset();
    for (int i = firstAtOrAfter(list, from); i < list.Count(); ++i) {
        E* e = list[i];
        if (e->Tick >= to)
            break;
        if (!keep(*e))
            continue;
        if (!result)
            result = std::make_unique<std::vector<E*>>();
        result->push_back(e);
    }
    return result ? static_cast<int>(result->size()) : 0;
}
} // namespace

int TPart::GetSysexInRange(std::int32_t from, std::int32_t to,
                           std::unique_ptr<std::vector<TSysexCounter*>>& result) const
{
    return collectEvents(SysexList, from, to, [](const TSysexCounter&) { return true; }, result);
}

int TPart::GetSymbolsInRange(std::int32_t from, std::int32_t to,
                             std::unique_ptr<std::vector<TGraficCharCounter*>>& result) const
{
    return collectEvents(GraficList, from, to, [](const TGraficCharCounter&) { return true; }, result);
}

int TPart::GetLyricsInRange(std::int32_t from, std::int32_t to, int kind,
                            std::unique_ptr<std::vector<TStrCounter*>>& result) const
{
    return collectEvents(LyricsList, from, to, [kind](const TStrCounter& e) { return kind == 0 || e.Code == kind; },
                         result);
}

// ---------------------------------------------------------------- queries

bool TPart::CanInsertBars(std::int32_t offset, std::int32_t bars, bool skipEvents, std::int32_t barLength) const
{
    // Here offset is relative to the part, while FitsLength takes an absolute one. With StartTick
    // 0, EndTick 1535, offset 768 and 2 bars of 384 ticks, the last added tick is 1535 and the
    // bars just fit.
    const std::int32_t added = zor::checkedMul(bars, barLength);
    if (checkedSub(checkedAdd(checkedAdd(StartTick, offset), added), 1) > EndTick)
        return false;
    if (skipEvents)
        return true;
    const std::int32_t lasts[6] = {lastTickOf(NoteList),  lastTickOf(CtrlList), lastTickOf(GraficList),
                                   lastTickOf(SysexList), lastTickOf(MetaList), lastTickOf(LyricsList)};
    const bool empties[6] = {NoteList.Empty(),  CtrlList.Empty(), GraficList.Empty(),
                             SysexList.Empty(), MetaList.Empty(), LyricsList.Empty()};
    // Each list is judged by its last event, and only if that lies after the offset. Adding
    // StartTick turns the relative tick into one comparable with EndTick.
    for (int k = 0; k < 6; ++k)
        if (!empties[k] && lasts[k] > offset && checkedAdd(checkedAdd(StartTick, lasts[k]), added) > EndTick)
            return false;
    return true;
}

bool TPart::PitchRange(int& lowest, int& highest) const
{
    bool any = false;
    // The bounds start reversed so that the first message sets both. When false is returned they
    // are still 127 and 0 and describe no range. Note-offs count as well as note-ons.
    lowest = 127;
    highest = 0;
    for (const auto& e : NoteList)
        for (const TMidiMsg& m : e->Messages) {
            any = true;
            lowest = std::min<int>(lowest, m.Data1);
            highest = std::max<int>(highest, m.Data1);
        }
    return any;
}

bool TPart::IsRangeEmpty(std::int32_t from, std::int32_t to, bool withControllers) const
{
    auto anyIn = [&](const TMidiCounterColl& list) {
        const std::int32_t rf = checkedSub(from, StartTick);
        const std::int32_t rt = checkedSub(to, StartTick);
        // An entry can exist without messages, so finding one in the range is not enough to call
        // the range occupied.
        for (int i = firstAtOrAfter(list, rf); i < list.Count() && list[i]->Tick < rt; ++i)
            if (!list[i]->Messages.Empty())
                return true;
        return false;
    };
    return !anyIn(NoteList) && !(withControllers && anyIn(CtrlList));
}

bool TPart::NoteOffBetween(std::int32_t from, std::int32_t to) const
{
    bool off = false, other = false;
    for (int i = firstAtOrAfter(NoteList, from); i < NoteList.Count() && NoteList[i]->Tick < to; ++i)
        for (const TMidiMsg& m : NoteList[i]->Messages)
            (isNoteOff(m) ? off : other) = true;
    // False only when the range holds both a note-off and some other message; a range without
    // messages gives true. The bounds are compared directly with the stored ticks, so they are
    // relative to StartTick.
    return !(off && other);
}

TPart::TClipFilter::TClipFilter()
{
    // The {} initialisers in the declaration make both arrays all false, which would filter out
    // every message; the constructor turns them all on.
    NoteStatus.fill(true);
    CtrlStatus.fill(true);
}

TPart::TClipFilter TPart::TClipFilter::FromSettings()
{
    TClipFilter f;
    // Without a settings object everything is copied.
    if (!MainSettings)
        return f;
    f.Notes = MainSettings->GetBoolean(7130, true);
    f.Sysex = MainSettings->GetBoolean(7131, true);
    f.Lyrics = MainSettings->GetBoolean(7132, true);
    f.CtrlStatus = MainSettings->GetBoolArray(7133, f.CtrlStatus);
    f.NoteStatus = MainSettings->GetBoolArray(7134, f.NoteStatus);
    return f;
}

void TPart::MoveKeyNotes(TNoteCounterColl& target, int key)
{
    const auto& v = NoteList.Raw();
    // Works in two passes: the notes are first copied while their note-offs can still be found,
    // then removed. A note without a note-off is copied without one.
    for (int i = 0; i < NoteList.Count(); ++i) {
        const TMidiCounter& e = *v[static_cast<std::size_t>(i)];
        for (const TMidiMsg& m : e.Messages) {
            if (m.Data1 != key || !isNoteOn(m))
                continue;
            const std::int32_t off = noteOffAfter(NoteList, i, key);
            target.AddMsg(e.Tick, m.Status, m.Data1, m.Data2, m.Flags, m.Attributes.get());
            if (off >= 0)
                target.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
        }
    }
    // The ticks are gathered before anything is deleted, because deleting would disturb a loop
    // over the same list. Note-offs of the key that belong to no note-on are listed too, and the
    // break enters a tick once per entry.
    std::vector<std::int32_t> ticks;
    for (const auto& e : NoteList)
        for (const TMidiMsg& m : e->Messages)
            if (m.Data1 == key && (isNoteOn(m) || isNoteOff(m))) {
                ticks.push_back(e->Tick);
                break;
            }
    for (std::int32_t t : ticks)
        NoteList.DeleteMsgsAtTick(t, -1, key, -1);
}

void TPart::SplitSecondVoice(TNoteCounterColl& target, int voice, int voices)
{
    struct TTaken {
        std::int32_t Tick;
        int Key;
    };
    std::vector<TTaken> remove;
    const auto& v = NoteList.Raw();
    for (int i = 0; i < NoteList.Count(); ++i) {
        const TMidiCounter& e = *v[static_cast<std::size_t>(i)];
        std::vector<const TMidiMsg*> ons;
        for (const TMidiMsg& m : e.Messages)
            if (isNoteOn(m))
                ons.push_back(&m);
        if (ons.empty())
            continue;
        std::sort(ons.begin(), ons.end(), [](const TMidiMsg* a, const TMidiMsg* b) { return a->Data1 > b->Data1; });
        // After sorting from high to low, index 1 is the second-highest note; a single note is
        // used itself.
        const TMidiMsg& m = *ons[ons.size() > 1 ? 1 : 0];
        const std::int32_t off = noteOffAfter(NoteList, i, m.Data1);
        target.AddMsg(e.Tick, m.Status, m.Data1, m.Data2, m.Flags, m.Attributes.get());
        if (off >= 0)
            target.AddMsg(off, 128, m.Data1, 0);
        const int n = static_cast<int>(ons.size());
        // Decides whether the note also leaves the part. With voices 3 and voice 2, three notes
        // give 1 < 2 and it is taken out, while two give 1 < 1 and it stays. Once voice reaches
        // voices, two notes are enough.
        const bool take = voice < voices ? (voices - voice < n - 1) : n > 1;
        if (take && n > 1)
            remove.push_back({e.Tick, m.Data1});
    }
    // Removal waits until the scan is over, since the scan holds indexes and message pointers into
    // NoteList.
    for (const TTaken& t : remove) {
        // The note-off has to be looked up while its note-on is still there, because the pair is
        // found by the note's start tick.
        const TNoteFind f = NoteList.FindNoteAt(t.Tick, t.Key);
        const std::int32_t off = f ? f.Off.Tick : -1;
        NoteList.DeleteMsgsAtTick(t.Tick, -1, t.Key, -1);
        if (off >= 0)
            NoteList.DeleteMsgsAtTick(off, 128, t.Key, -1);
    }
}

void TPart::CopyFilteredEvents(TPartClip& target, const std::array<bool, 256>& ctrlStatus) const
{
    // EndTick is the last tick inside the part, so the length needs the added 1: a part from 0 to
    // 383 spans 384 ticks.
    const std::int32_t span = checkedAdd(checkedSub(EndTick, StartTick), 1);
    CopyMsgsInRange(CtrlList, 0, span, ctrlStatus, target.CtrlList);
    CopySysexInRange(SysexList, 0, span, target.SysexList);
}

void TPart::MarkControllerStatuses(std::array<bool, 256>& table, std::int32_t from, std::int32_t to) const
{
    table.fill(false);
    for (const auto& e : CtrlList) {
        const std::int32_t t = checkedAdd(StartTick, e->Tick);
        if (t < from || t >= to)
            continue;
        // The table is indexed by the whole status value rather than the message kind, hence its
        // 256 entries.
        for (const TMidiMsg& m : e->Messages)
            table[m.Status] = true;
    }
}

// Note the parameter order: to comes before from. Both are absolute ticks, and to is excluded.
int TPart::NotesAt(int mode, std::array<bool, 128>& table, std::int32_t to, std::int32_t from) const
{
    table.fill(false);
    int result = 0;
    for (const auto& e : NoteList) {
        const std::int32_t t = checkedAdd(StartTick, e->Tick);
        if (t < from || t >= to)
            continue;
        int ons = 0;
        for (const TMidiMsg& m : e->Messages) {
            // Each key counts once, whether through a note-on or a note-off: messages for keys 60,
            // 64 and 60 give 2. In mode 2 the table stays all false.
            if (mode == 1 && m.Data1 < 128 && !table[m.Data1]) {
                table[m.Data1] = true;
                ++result;
            }
            if (isNoteOn(m))
                ++ons;
        }
        if (mode == 2)
            result = std::max(result, ons);
    }
    return mode == 1 || mode == 2 ? result : 0;
}

void TPart::InsertRepeated(std::int32_t at, std::int32_t stride, const TPart& source)
{
    NoteList.InsertRepeated(at, stride, source.NoteList, 1);
    CtrlList.InsertRepeated(at, stride, source.CtrlList, 1);
    GraficList.InsertRepeated(at, stride, source.GraficList, 1);
    SysexList.InsertRepeated(at, stride, source.SysexList, 1);
    MetaList.InsertRepeated(at, stride, source.MetaList, 1);
    LyricsList.InsertRepeated(at, stride, source.LyricsList, 1);
    // No note may reach past the end less the shortest note value: notes
    // sounding there end at the limit, later ones go.
    const std::int32_t limit =
        checkedSub(checkedSub(EndTick, StartTick), static_cast<std::int32_t>(TickerRes.HundredTwentyEighth));
    // Within one tick a note-off ends the key's earlier note before a
    // note-on strikes it again, whatever their order in the entry.
    std::array<bool, 128> open{};
    // Replays the notes up to the limit to learn which keys are still sounding there. Only
    // NoteList is trimmed afterwards; the other lists keep what was inserted.
    for (const auto& e : NoteList) {
        if (e->Tick > limit)
            break;
        for (const TMidiMsg& m : e->Messages)
            if (m.Data1 < 128 && isNoteOff(m))
                open[m.Data1] = false;
        for (const TMidiMsg& m : e->Messages)
            if (m.Data1 < 128 && isNoteOn(m))
                open[m.Data1] = true;
    }
    // Taking entries off the end is enough in a list sorted by tick. It also removes the late
    // note-offs of notes still open, which the next loop replaces.
    while (!NoteList.Empty() && NoteList.Last()->Tick > limit)
        NoteList.DeleteAndFree(NoteList.Count() - 1);
    // Closes each open key at the limit. If the part spans 767 ticks from start to end and a 1/128
    // note is 3, the limit is 764, and a note from 700 to 770 now ends at 764.
    for (int k = 0; k < 128; ++k)
        if (open[static_cast<std::size_t>(k)])
            NoteList.AddMsg(limit, 128, static_cast<std::uint8_t>(k), 0);
}

void TPart::CopyRangeToClip(std::int32_t from, std::int32_t length, bool filterNotes, TPartClip& clip,
                            const TClipFilter& filter) const
{
    // Clearing also resets the track name, instrument, channel and volume, so a caller has to set
    // those after this call, not before.
    clip.Clear();
    const std::int32_t to = checkedAdd(from, length);
    // NoteStatus is consulted only when filterNotes is set; otherwise the notes are copied by
    // CopyNotesInRange without it.
    if (filter.Notes) {
        if (filterNotes)
            CopyMsgsInRange(NoteList, from, to, filter.NoteStatus, clip.NoteList);
        else
            NoteList.CopyNotesInRange(from, to, clip.NoteList);
    }
    CopyMsgsInRange(CtrlList, from, to, filter.CtrlStatus, clip.CtrlList);
    if (filter.Sysex)
        CopySysexInRange(SysexList, from, to, clip.SysexList);
    if (filter.Lyrics)
        CopyTextEventsInRange(LyricsList, from, to, 0, clip.LyricsList);
    for (const auto& e : GraficList)
        if (from <= e->Tick && e->Tick < to) {
            // The tick is shifted on a temporary copy so that the part's own symbol keeps its
            // position.
            auto c = TGraficCharCounter::CreateCopy(*e);
            c->Tick = checkedSub(e->Tick, from);
            clip.GraficList.InsertCopy(*c);
        }
    CopyMetaInRange(MetaList, from, to, clip.MetaList);
    // EventCount serves as an emptiness test. As it leaves out SysEx, a clip holding nothing else
    // gets Length 0.
    clip.Length = clip.EventCount() != 0 ? length : 0;
}

void TPart::ScaleTicks(double factor)
{
    // The three bounds are computed before anything is stored, so an overflow in one of them
    // raises the error while the part is still unchanged.
    const std::int32_t start = scaledTick(StartTick, factor);
    // Scales the first tick after the part and steps back by one, which keeps adjoining parts
    // adjoining. For 0 to 383 and factor 2 this gives 767, and a neighbour starting at 384 moves
    // to 768; scaling 383 directly would give 766.
    const std::int32_t end = checkedSub(scaledTick(checkedAdd(EndTick, 1), factor), 1);
    const std::int32_t loopEnd = scaledTick(LoopEnd, factor);
    NoteList.ScaleTicks(factor);
    CtrlList.ScaleTicks(factor);
    GraficList.ScaleTicks(factor);
    SysexList.ScaleTicks(factor);
    MetaList.ScaleTicks(factor);
    LyricsList.ScaleTicks(factor);
    StartTick = start;
    EndTick = end;
    LoopEnd = loopEnd;
}

// ---------------------------------------------------------------- clip

TPartClip::TPartClip() : TicksPerQuarter(TickerRes.Ppq) {}

// Filled and TicksPerQuarter keep their values; everything else returns to its default.
void TPartClip::Clear()
{
    NoteList.ClearAndFree();
    CtrlList.ClearAndFree();
    SysexList.ClearAndFree();
    GraficList.ClearAndFree();
    LyricsList.ClearAndFree();
    MetaList.ClearAndFree();
    Length = 0;
    TrackName.clear();
    Instrument.reset();
    Channel = 0;
    Volume = 100;
    Condition = 0;
    Type = 2;
}

void TPartClip::ChangeResolution(std::int32_t ticksPerQuarter)
{
    // Both resolutions are checked before any list is touched, so a rejected call leaves the clip
    // as it was.
    if (TicksPerQuarter <= 0 || ticksPerQuarter <= 0)
        throw zor::ZorError("bad ticks per quarter");
    // The cast forces a floating-point division: going from 480 to 96 gives 0.2, where integers
    // would give 0 and collapse all ticks.
    const double f = static_cast<double>(ticksPerQuarter) / TicksPerQuarter;
    NoteList.ScaleTicks(f);
    CtrlList.ScaleTicks(f);
    SysexList.ScaleTicks(f);
    GraficList.ScaleTicks(f);
    LyricsList.ScaleTicks(f);
    MetaList.ScaleTicks(f);
    Length = scaledTick(Length, f);
    // The stored resolution must change together with the ticks, as the next call derives its
    // factor from it.
    TicksPerQuarter = ticksPerQuarter;
}

int TPartClip::EventCount() const
{
    // Returns the first count that is not zero, not a sum: no notes, 5 controllers and 9 lyrics
    // give 5.
    for (int n : {NoteList.Count(), CtrlList.Count(), GraficList.Count(), LyricsList.Count(), MetaList.Count()})
        if (n != 0)
            return n;
    return 0;
}
