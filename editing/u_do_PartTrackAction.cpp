#include "editing/u_do_PartTrackAction.h"

#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_GlobalUndo.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_PartList.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

int indexInTrack(const TTapeSong& song, int track, const TPart* part)
{
    if (!part || !IsSongTrack(track))
        return -1;
    return song.Track(track).Parts.IndexOf(part);
}

bool isNote(const TMidiMsg& m) { return (m.Status & 0xE0) == 0x80; }

// The first tick of the zero-based bar and the last tick of a run of bars.
std::int32_t barStart(const TTapeSong& song, std::int32_t zeroBasedBar)
{
    return song.TaktArtList->BarToTick(checkedAdd(zeroBasedBar, 1));
}

void placeByBars(const TTapeSong& song, TPart& part)
{
    part.StartTick = barStart(song, part.StartTaktNr);
    part.EndTick = checkedSub(barStart(song, checkedAdd(part.StartTaktNr, part.TaktNum)), 1);
}

// Where the list's notes keep their places: the stayed note of the tick
// that is the message, or nullptr.
const TStayedNote* keeps(const std::vector<TStayedNote>& keep, std::int32_t tick, const TMidiMsg& m)
{
    auto lo = std::lower_bound(keep.begin(), keep.end(), tick,
                               [](const TStayedNote& s, std::int32_t t) { return s.Tick < t; });
    for (; lo != keep.end() && lo->Tick == tick; ++lo)
        if (lo->Status == m.Status && lo->Data1 == m.Data1 && lo->Data2 == m.Data2)
            return &*lo;
    return nullptr;
}

void moveKey(TMidiMsg& m, int semitones)
{
    m.Data1 = zor::checkedCast<std::uint8_t>(checkedAdd(static_cast<std::int32_t>(m.Data1), semitones));
    if (!m.Attributes)
        return;
    // A bow's EndRelKey is the key of the note found at its other end, which
    // need not be EndAbsKey; that note moves with the transposition, so a
    // moved bow's EndRelKey moves by the same amount (and an undo takes it
    // back) instead of taking the new EndAbsKey.
    struct TBowKeys {
        TBogenAttribut* Bow;
        std::int32_t Abs, Rel;
    };
    std::vector<TBowKeys> bows;
    for (const auto& a : *m.Attributes)
        if (auto* b = dynamic_cast<TBogenAttribut*>(a.get()))
            bows.push_back({b, b->EndAbsKey, b->EndRelKey});
    TransposeBowKeys(*m.Attributes, semitones, true, true);
    for (const TBowKeys& k : bows)
        if (k.Bow->EndAbsKey != k.Abs)
            k.Bow->EndRelKey = checkedAdd(k.Rel, semitones);
}

} // namespace

// ---------------------------------------------------------------- notes that stayed

namespace {

// Whether a bow of the message would leave keys 1..127: the bow keeps its
// key then, and its note stays with it, so that undo, which moves back
// only what moved, meets the bow as it was.
bool bowKeyLeavesRange(const TMidiMsg& m, int semitones)
{
    if (!m.Attributes)
        return false;
    for (const auto& a : *m.Attributes) {
        const auto* b = dynamic_cast<const TBogenAttribut*>(a.get());
        if (!b || dynamic_cast<const TRuntimeBogen*>(b) ||
            (b->Type != attr::BowStart && b->Type != attr::BowEnd))
            continue;
        const std::int32_t k = checkedAdd(b->EndAbsKey, semitones);
        if (k < 1 || k > 127)
            return true;
    }
    return false;
}

// Which note messages of the list a transposition leaves, in list order: 1
// stays, 0 moves, 2 is no note. Without `keep`: a note whose key would
// leave 1..127 (or whose bow's key would) stays, and so does a note that
// would meet a message of its new key that stays at its tick (a key's
// note-off and the note-on striking it again there keep their order); a
// note stays whole (note-on and its note-off together), so a transposition
// never tears a note apart.
std::vector<char> planStays(const TMidiCounterColl& list, int semitones, const std::vector<TStayedNote>* keep)
{
    std::vector<char> plan;
    plan.reserve(static_cast<std::size_t>(list.Count()));
    bool anyStays = false;
    for (const auto& e : list) {
        for (const TMidiMsg& m : e->Messages) {
            char c = 2;
            if (isNote(m)) {
                if (keep) {
                    c = keeps(*keep, e->Tick, m) ? 1 : 0;
                } else {
                    const std::int32_t k = checkedAdd(static_cast<std::int32_t>(m.Data1), semitones);
                    c = (k < 1 || k > 127 || bowKeyLeavesRange(m, semitones)) ? 1 : 0;
                }
            }
            anyStays = anyStays || c == 1;
            plan.push_back(c);
        }
    }
    if (keep || !anyStays)
        return plan;
    std::vector<const TMidiMsg*> msgs;
    std::vector<int> firstOfEntry; // the flat index where each entry's messages begin
    msgs.reserve(plan.size());
    for (const auto& e : list) {
        firstOfEntry.push_back(static_cast<int>(msgs.size()));
        for (const TMidiMsg& m : e->Messages)
            msgs.push_back(&m);
    }
    firstOfEntry.push_back(static_cast<int>(msgs.size()));
    // Note-on and note-off of one note: the next note-off of the key at a
    // later tick. Within a tick a key's note-offs count as before its
    // note-ons (a note-off at a note-on's own tick ends an earlier note),
    // whichever order the messages stand in.
    std::vector<int> partner(plan.size(), -1);
    int open[128];
    std::fill(std::begin(open), std::end(open), -1);
    for (std::size_t e = 0; e + 1 < firstOfEntry.size(); ++e)
        for (const bool ons : {false, true})
            for (int i = firstOfEntry[e]; i < firstOfEntry[e + 1]; ++i) {
                const std::size_t u = static_cast<std::size_t>(i);
                if (plan[u] == 2)
                    continue;
                const TMidiMsg& m = *msgs[u];
                const int key = m.Data1 & 0x7F;
                if ((GetMsgKind(m) == 144) != ons)
                    continue;
                if (ons) {
                    open[key] = i;
                } else if (open[key] >= 0) {
                    partner[u] = open[key];
                    partner[static_cast<std::size_t>(open[key])] = i;
                    open[key] = -1;
                }
            }
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < plan.size(); ++i)
            if (plan[i] == 1 && partner[i] >= 0 && plan[static_cast<std::size_t>(partner[i])] == 0) {
                plan[static_cast<std::size_t>(partner[i])] = 1;
                again = true;
            }
        for (std::size_t e = 0; e + 1 < firstOfEntry.size(); ++e) {
            const int lo = firstOfEntry[e], hi = firstOfEntry[e + 1];
            if (hi - lo < 2)
                continue;
            for (int i = lo; i < hi; ++i) {
                if (plan[static_cast<std::size_t>(i)] != 0)
                    continue;
                const TMidiMsg& m = *msgs[static_cast<std::size_t>(i)];
                const std::int32_t k = checkedAdd(static_cast<std::int32_t>(m.Data1), semitones);
                for (int j = lo; j < hi; ++j) {
                    const TMidiMsg& s = *msgs[static_cast<std::size_t>(j)];
                    if (plan[static_cast<std::size_t>(j)] == 1 && isNote(s) && s.Data1 == k) {
                        plan[static_cast<std::size_t>(i)] = 1;
                        again = true;
                        break;
                    }
                }
            }
        }
    }
    return plan;
}

} // namespace

namespace {

// A replay moved notes back onto keys that kept notes at the tick: in each
// such key's run of messages the kept notes take their recorded places
// again, the others fill the rest in their order.
void placeKeptNotes(TMidiList& msgs, const std::vector<TStayedNote>& keep, std::int32_t tick,
                    const std::bitset<128>& arrived)
{
    std::vector<const TMidiMsg*> target, rest;
    for (int lo = 0, hi = 0; lo < msgs.Count(); lo = hi) {
        const std::uint8_t key = msgs[lo]->Data1;
        for (hi = lo + 1; hi < msgs.Count() && msgs[hi]->Data1 == key;)
            ++hi;
        if (key > 127 || !arrived[key] || hi - lo < 2)
            continue;
        const int g = hi - lo;
        target.assign(static_cast<std::size_t>(g), nullptr);
        rest.clear();
        bool any = false;
        for (int k = lo; k < hi; ++k) {
            const TMidiMsg* m = msgs[k];
            const TStayedNote* s = isNote(*m) ? keeps(keep, tick, *m) : nullptr;
            if (s && s->Rank >= 0 && s->Rank < g && !target[static_cast<std::size_t>(s->Rank)]) {
                target[static_cast<std::size_t>(s->Rank)] = m;
                any = true;
            } else {
                rest.push_back(m);
            }
        }
        if (!any)
            continue;
        std::size_t r = 0;
        for (const TMidiMsg*& t : target)
            if (!t)
                t = rest[r++];
        for (int pos = 0; pos < g; ++pos) {
            const int from = msgs.IndexOf(target[static_cast<std::size_t>(pos)]);
            if (from != lo + pos)
                msgs.MovePlace(from, lo + pos);
        }
    }
}

} // namespace

std::vector<TStayedNote> TransposeNoteMessages(TMidiCounterColl& list, int semitones,
                                               const std::vector<TStayedNote>* keep)
{
    std::vector<TStayedNote> stayed;
    if (semitones == 0)
        return stayed;
    const std::vector<char> plan = planStays(list, semitones, keep);
    std::vector<std::uint8_t> keysBefore;
    std::size_t at = 0; // the plan of the entry's first message
    for (const auto& e : list) {
        TMidiList& msgs = e->Messages;
        const int n = msgs.Count();
        const char* stay = plan.data() + at;
        at += static_cast<std::size_t>(n);
        const std::int32_t tick = e->Tick;
        keysBefore.clear();
        for (const TMidiMsg& m : msgs)
            keysBefore.push_back(m.Data1);
        // The message's place among the messages of its key, before any moved.
        auto rankOf = [&](int i) {
            int rank = 0;
            for (int j = 0; j < i; ++j)
                rank += keysBefore[static_cast<std::size_t>(j)] == keysBefore[static_cast<std::size_t>(i)] ? 1 : 0;
            return rank;
        };
        bool anyMoves = false;
        for (int i = 0; i < n; ++i) {
            if (stay[i] == 1) {
                const TMidiMsg& m = *msgs[i];
                stayed.push_back({tick, m.Status, m.Data1, m.Data2, rankOf(i)});
            }
            anyMoves = anyMoves || stay[i] == 0;
        }
        if (!anyMoves)
            continue;
        // The messages change their keys where they are and keep their
        // addresses; the tick then goes back to the order rule. A moved
        // message never meets a message of its new key that stays, so each
        // key's messages keep their order; a replay that moves notes back
        // onto a key that kept a note puts the kept note back in its place
        // among them, and an undo or redo gives back the tick exactly.
        std::bitset<128> arrived;
        for (int i = 0; i < n; ++i) {
            if (stay[i] != 0)
                continue;
            TMidiMsg& m = *msgs[i];
            const int k = checkedAdd(static_cast<std::int32_t>(m.Data1), semitones);
            // A replay on a song that was changed meanwhile may meet an
            // equal message: the note keeps its key rather than being lost.
            bool equal = false;
            for (int j = 0; j < n && !equal; ++j) {
                const TMidiMsg& o = *msgs[j];
                const std::int32_t ok =
                    j > i && stay[j] == 0 ? checkedAdd(static_cast<std::int32_t>(o.Data1), semitones) : o.Data1;
                equal = j != i && o.Status == m.Status && o.Data2 == m.Data2 && ok == k;
            }
            if (equal) {
                stayed.push_back({tick, m.Status, m.Data1, m.Data2, rankOf(i)});
                continue;
            }
            moveKey(m, semitones);
            arrived.set(static_cast<std::size_t>(m.Data1 & 0x7F));
        }
        msgs.RestoreOrder();
        if (keep)
            placeKeptNotes(msgs, *keep, tick, arrived);
    }
    return stayed;
}

// ---------------------------------------------------------------- primitives

TPart* PartTrackAction_AddPart(TTapeSong& song, int track, std::unique_ptr<TPart> part)
{
    if (!part || !IsSongTrack(track))
        return nullptr;
    song.Modified = true;
    TPartList& parts = song.Track(track).Parts;
    int at = 0;
    while (at < parts.Count() && parts[at]->StartTick < part->StartTick)
        ++at;
    return parts.Insert(at, std::move(part));
}

std::unique_ptr<TPart> PartTrackAction_UnlinkPart(TTapeSong& song, int track, const TPart* part)
{
    const int i = indexInTrack(song, track, part);
    if (i < 0)
        return nullptr;
    song.Modified = true;
    return song.Track(track).Parts.Extract(i);
}

bool PartTrackAction_JoinFollowingPart(TTapeSong& song, int track, TPart* part, TPart* following, bool repair)
{
    if (part == following || indexInTrack(song, track, part) < 0 || indexInTrack(song, track, following) < 0)
        return false;
    song.Modified = true;
    song.ClipPartEvents(*part, *following, repair);
    (void)song.Track(track).Parts.Remove(following);
    return true;
}

TPart* PartTrackAction_SplitPart(TTapeSong& song, int track, TPart* part, const std::string& name, std::int32_t tick)
{
    const int i = indexInTrack(song, track, part);
    if (i < 0)
        return nullptr;
    std::int32_t bar = 0, at = tick;
    song.TaktArtList->SnapTick(tick, false, bar, at);
    const std::int32_t startBar = checkedSub(bar, 1);
    if (at <= part->StartTick || at > part->EndTick || startBar <= part->StartTaktNr ||
        startBar >= checkedAdd(part->StartTaktNr, part->TaktNum))
        return nullptr;
    song.Modified = true;
    std::unique_ptr<TPart> tail = song.SplitPart(*part, at, name);
    return song.Track(track).Parts.Insert(i + 1, std::move(tail));
}

void PartTrackAction_GrowPart(TTapeSong& song, TPart& part, std::int32_t bars)
{
    song.Modified = true;
    part.TaktNum = checkedAdd(part.TaktNum, bars);
    part.EndTick = checkedSub(barStart(song, checkedAdd(part.StartTaktNr, part.TaktNum)), 1);
}

void PartTrackAction_ShrinkPart(TTapeSong& song, TPart& part, std::int32_t bars)
{
    song.Modified = true;
    part.TaktNum = std::max<std::int32_t>(1, checkedSub(part.TaktNum, bars));
    part.EndTick = checkedSub(barStart(song, checkedAdd(part.StartTaktNr, part.TaktNum)), 1);
}

bool PartTrackAction_SetPartBars(TTapeSong& song, int track, TPart* part, std::int32_t bars, std::int32_t firstBar)
{
    if (indexInTrack(song, track, part) < 0 || bars < 1 || firstBar < 0)
        return false;
    song.Modified = true;
    part->TaktNum = bars;
    part->StartTaktNr = firstBar;
    placeByBars(song, *part);
    return true;
}

bool PartTrackAction_MovePartBy(TTapeSong& song, int track, std::int32_t bars, TPart* part, std::int32_t ticks)
{
    if (indexInTrack(song, track, part) < 0)
        return false;
    song.Modified = true;
    part->StartTaktNr = checkedAdd(part->StartTaktNr, bars);
    part->StartTick = checkedAdd(part->StartTick, ticks);
    part->EndTick = checkedAdd(part->EndTick, ticks);
    return true;
}

namespace {

// The place of a part moved by whole bars: first tick at the new first bar,
// last tick one before the first bar line at or after first + old length.
void placeMovedByBars(const TTapeSong& song, TPart& part, std::int32_t bars)
{
    const std::int32_t length = checkedSub(part.EndTick, part.StartTick);
    part.StartTaktNr = checkedAdd(part.StartTaktNr, bars);
    part.StartTick = barStart(song, part.StartTaktNr);
    const std::int32_t reach = checkedAdd(part.StartTick, length);
    std::int32_t bar = 0, start = 0;
    song.TaktArtList->TickToBar(reach, bar, start);
    const std::int32_t line = start == reach ? reach : song.TaktArtList->BarToTick(checkedAdd(bar, 1));
    part.EndTick = std::max(part.StartTick, checkedSub(line, 1));
    part.TaktNum =
        std::max<std::int32_t>(1, checkedSub(song.TaktArtList->BarOfTick(part.EndTick), part.StartTaktNr));
}

} // namespace

bool PartTrackAction_MovePartTo(TTapeSong& song, int track, int trackOffset, TPart* part, std::int32_t bars)
{
    const int target = track + trackOffset;
    if (indexInTrack(song, track, part) < 0 || !IsSongTrack(target))
        return false;
    std::unique_ptr<TPart> owned = PartTrackAction_UnlinkPart(song, track, part);
    placeMovedByBars(song, *owned, bars);
    PartTrackAction_AddPart(song, target, std::move(owned));
    return true;
}

TPart* PartTrackAction_MovePart(TTapeSong& song, int track, int trackOffset, const TPart& part, std::int32_t bars)
{
    const int target = track + trackOffset;
    if (!IsSongTrack(target))
        return nullptr;
    std::unique_ptr<TPart> copy = TPart::CreateCopy(part);
    copy->StartTaktNr = checkedAdd(copy->StartTaktNr, bars);
    placeByBars(song, *copy);
    return PartTrackAction_AddPart(song, target, std::move(copy));
}

bool PartTrackAction_ShiftEventsFrom(TTapeSong& song, int track, TPart* part, std::int32_t ticks, std::int32_t tick)
{
    if (indexInTrack(song, track, part) < 0)
        return false;
    song.Modified = true;
    const std::int32_t at = checkedSub(tick, part->StartTick);
    part->NoteList.ShiftTicksFrom(at, ticks);
    part->CtrlList.ShiftTicksFrom(at, ticks);
    part->GraficList.ShiftTicksFrom(at, ticks);
    part->SysexList.ShiftTicksFrom(at, ticks);
    part->LyricsList.ShiftTicksFrom(at, ticks);
    part->MetaList.ShiftTicksFrom(at, ticks);
    return true;
}

bool PartTrackAction_ShiftEventsBack(TTapeSong& song, int track, TPart* part, std::int32_t ticks, std::int32_t tick)
{
    if (indexInTrack(song, track, part) < 0)
        return false;
    song.Modified = true;
    const std::int32_t at = checkedSub(tick, part->StartTick);
    const std::int32_t spanEnd = checkedAdd(at, ticks);
    GatherSpanEntries(part->NoteList, at, spanEnd);
    GatherSpanEntries(part->CtrlList, at, spanEnd);
    GatherSpanEntries(part->GraficList, at, spanEnd);
    GatherSpanEntries(part->SysexList, at, spanEnd);
    GatherSpanEntries(part->LyricsList, at, spanEnd);
    GatherSpanEntries(part->MetaList, at, spanEnd);
    part->NoteList.ShiftTicksBack(at, ticks);
    part->CtrlList.ShiftTicksBack(at, ticks);
    part->GraficList.ShiftTicksBack(at, ticks);
    part->SysexList.ShiftTicksBack(at, ticks);
    part->LyricsList.ShiftTicksBack(at, ticks);
    part->MetaList.ShiftTicksBack(at, ticks);
    // Notes and controllers that came back to the tick (from the span or
    // from its end) are one entry with those there. The notes join in the
    // order rule (keys from the highest, a key's earlier messages first), as
    // every other edit and a transposition's replay leave a tick.
    part->NoteList.MergeEqualTicks();
    if (TMidiList* merged = part->NoteList.GetTickMsgList(at))
        merged->RestoreOrder();
    part->CtrlList.MergeEqualTicks();
    return true;
}

std::vector<TStayedNote> PartTrackAction_TransposePart(TTapeSong& song, TPart& part, int semitones,
                                                       const std::vector<TStayedNote>* keep)
{
    song.Modified = true;
    return TransposeNoteMessages(part.NoteList, semitones, keep);
}

void PartTrackAction_SetPartName(TTapeSong& song, TPart& part, const std::string& name)
{
    song.Modified = true;
    part.Name = name;
}

void PartTrackAction_StretchPart(TTapeSong& song, TPart& part, std::int32_t a, std::int32_t b)
{
    if (a < 1 || b < 1)
        return;
    song.Modified = true;
    // The length counts the last tick too, so that a part stretched and
    // stretched back ends where it did (a length one short rounds up into
    // the next bar).
    const std::int64_t length =
        zor::checkedMulDivRound(checkedAdd(checkedSub(part.EndTick, part.StartTick), 1), a, b);
    const std::int32_t reach =
        checkedAdd(part.StartTick, std::max<std::int32_t>(0, zor::checkedCast<std::int32_t>(length) - 1));
    std::int32_t bar = 0, start = 0;
    song.TaktArtList->TickToBar(reach, bar, start);
    // The bar holding the new end, counted from the part's own first bar.
    part.EndTick = checkedSub(song.TaktArtList->BarToTick(checkedAdd(bar, 1)), 1);
    part.TaktNum = std::max<std::int32_t>(1, checkedSub(bar, part.StartTaktNr));
    TNoteCounterColl rebuilt;
    for (const auto& e : part.NoteList) {
        auto copy = std::make_unique<TMidiCounter>(*e);
        copy->Tick = zor::checkedCast<std::int32_t>(zor::checkedMulDivRound(e->Tick, a, b));
        rebuilt.AddCounter(std::move(copy));
    }
    part.NoteList = std::move(rebuilt);
}

TPart* PartTrackAction_FindPart(const TTapeSong& song, int track, std::int32_t start, int* index)
{
    if (index)
        *index = -1;
    if (!IsSongTrack(track))
        return nullptr;
    const TPartList& parts = song.Track(track).Parts;
    for (int i = 0; i < parts.Count(); ++i)
        if (parts[i]->StartTick == start) {
            if (index)
                *index = i;
            return parts[i];
        }
    return nullptr;
}

// ---------------------------------------------------------------- recording

std::unique_ptr<TUndoPartObject> PartTrackAction_NewItem(int textNumber, std::uint8_t code)
{
    return std::make_unique<TUndoPartObject>(textNumber, code, ukind::Part);
}

TPartInfos* PartTrackAction_SetPartBarsWithUndo(TTapeSong& song, TUndoPartObject& item, int track, TPart* part,
                                                std::int32_t bars, std::int32_t firstBar)
{
    if (indexInTrack(song, track, part) < 0)
        return nullptr;
    TPartInfos* e = item.AddPart(track, part->StartTaktNr, item.Name, nullptr, part->StartTick, 0, part->TaktNum);
    e->Difference = part->EndTick;
    if (!PartTrackAction_SetPartBars(song, track, part, bars, firstBar)) {
        item.Parts.DeleteAndFree(item.Parts.Count() - 1);
        return nullptr;
    }
    e->PartIndex = part->StartTick;
    return e;
}

TJoinedNotes::TJoinedNotes(std::int32_t track, std::int32_t start, const TPart& part, const TPart& following)
    : TrackNr(track), PartStart(start), First(part.NoteList), Second(following.NoteList)
{
}

TPartInfos* PartTrackAction_RecordJoin(TUndoPartObject& item, int track, const TPart& part, const TPart& following)
{
    item.Saved.Add(std::make_unique<TJoinedNotes>(track, part.StartTick, part, following));
    return item.AddPart(track, 0, following.Name, nullptr, part.StartTick, 0, following.StartTick);
}

TJoinedParts::TJoinedParts(std::int32_t track, std::int32_t start) : TrackNr(track), PartStart(start) {}

TJoinedParts::~TJoinedParts() = default;

TPartEvents::TPartEvents(std::int32_t track, const TPart& part)
    : TrackNr(track), PartStart(part.StartTick), State(TPart::CreateCopy(part))
{
}

TPartInfos* PartTrackAction_StretchPartWithUndo(TTapeSong& song, TUndoPartObject& item, int track, TPart* part,
                                                std::int32_t a, std::int32_t b)
{
    if (indexInTrack(song, track, part) < 0 || a < 1 || b < 1)
        return nullptr;
    auto saved = std::make_unique<TPartEvents>(track, *part);
    PartTrackAction_StretchPart(song, *part, a, b);
    TPart* next = nullptr;
    if (song.Track(track).Parts.FollowingPart(part, next) && next && part->EndTick >= next->StartTick) {
        // The part would overlap the next one: nothing changes.
        part->EndTick = saved->State->EndTick;
        part->TaktNum = saved->State->TaktNum;
        std::swap(part->NoteList, saved->State->NoteList);
        return nullptr;
    }
    item.Saved.Add(std::move(saved));
    return item.AddPart(track, b, part->Name, nullptr, part->StartTick, 0, a);
}

TPartInfos* PartTrackAction_RemoveTimeWithUndo(TTapeSong& song, TUndoPartObject& item, int track, TPart* part,
                                               std::int32_t ticks, std::int32_t tick)
{
    if (indexInTrack(song, track, part) < 0 || ticks < 1)
        return nullptr;
    item.Saved.Add(std::make_unique<TPartEvents>(track, *part));
    PartTrackAction_ShiftEventsBack(song, track, part, ticks, tick);
    return item.AddPart(track, tick, part->Name, nullptr, part->StartTick, 0, ticks);
}

// ---------------------------------------------------------------- replay

namespace {

// The saved range and events of the part of the track at the start.
TPartEvents* savedEventsFor(const TUndoPartObject& item, std::int32_t track, std::int32_t start)
{
    for (const auto& s : item.Saved)
        if (auto* pe = dynamic_cast<TPartEvents*>(s.get()); pe && pe->TrackNr == track && pe->PartStart == start)
            return pe;
    return nullptr;
}

// Exchanges the part's range and event lists with the saved ones.
void swapPartEvents(TTapeSong& song, TPart& part, TPart& saved)
{
    song.Modified = true;
    std::swap(part.EndTick, saved.EndTick);
    std::swap(part.TaktNum, saved.TaktNum);
    std::swap(part.NoteList, saved.NoteList);
    std::swap(part.CtrlList, saved.CtrlList);
    std::swap(part.GraficList, saved.GraficList);
    std::swap(part.SysexList, saved.SysexList);
    std::swap(part.LyricsList, saved.LyricsList);
    std::swap(part.MetaList, saved.MetaList);
}

// The notes that stayed in the part of the track at the start, among the
// item's saved lists of them.
const std::vector<TStayedNote>* stayedFor(const std::vector<const TStayedNotes*>& lists, std::int32_t track,
                                          std::int32_t start)
{
    for (const TStayedNotes* st : lists)
        if (st->TrackNr == track && st->PartStart == start)
            return &st->Notes;
    return nullptr;
}

void applyEntry(TTapeSong& song, TUndoPartObject& item, TPartInfos& e, bool undo,
                const std::vector<const TStayedNotes*>& stays)
{
    const int track = e.TrackNr;
    auto find = [&](std::int32_t start) { return PartTrackAction_FindPart(song, track, start); };
    switch (item.Code) {
    case partcode::Inserted:
    case partcode::Copied:
        if (undo) {
            if (TPart* p = find(e.StartTick); p && !e.Part)
                e.Part = PartTrackAction_UnlinkPart(song, track, p);
        } else if (e.Part) {
            PartTrackAction_AddPart(song, track, std::move(e.Part));
        }
        break;
    case partcode::Removed:
        if (!undo) {
            if (TPart* p = find(e.StartTick); p && !e.Part)
                e.Part = PartTrackAction_UnlinkPart(song, track, p);
        } else if (e.Part) {
            PartTrackAction_AddPart(song, track, std::move(e.Part));
        }
        break;
    case partcode::Moved: {
        TPart* p = find(e.StartTick);
        if (!p || !IsSongTrack(track - e.Second))
            break;
        p->EndTick = checkedAdd(p->StartTick, e.PartIndex);
        PartTrackAction_MovePartTo(song, track, -e.Second, p, -e.Third);
        e.StartTick = p->StartTick;
        e.Second = -e.Second;
        e.Third = -e.Third;
        e.TrackNr = track + e.Second;
        e.Difference = checkedSub(e.StartTick, e.Second);
        break;
    }
    case partcode::MovedInTime:
        if (undo) {
            if (TPart* p = find(e.StartTick))
                PartTrackAction_MovePartBy(song, track, -e.Third, p, -e.Second);
        } else if (TPart* p = find(checkedSub(e.StartTick, e.Second))) {
            PartTrackAction_MovePartBy(song, track, e.Third, p, e.Second);
        }
        break;
    case partcode::Renamed:
        if (TPart* p = find(e.StartTick)) {
            std::string name = p->Name;
            PartTrackAction_SetPartName(song, *p, item.Name);
            item.Name = std::move(name);
        }
        break;
    case partcode::Grown:
    case partcode::Shrunk:
        if (TPart* p = find(e.StartTick)) {
            const bool shrink = (item.Code == partcode::Grown) == undo;
            if (shrink)
                PartTrackAction_ShrinkPart(song, *p, e.Second);
            else
                PartTrackAction_GrowPart(song, *p, e.Second);
            // An entry that keeps both last ticks (Move set: Difference the
            // last tick before the change, C the one after it) gives them
            // back exactly, whatever the meter map is at the replay.
            if (e.Move)
                p->EndTick = undo ? e.Difference : e.PartIndex;
        }
        break;
    case partcode::Transposed:
        if (TPart* p = find(e.StartTick)) {
            static const std::vector<TStayedNote> none;
            const std::vector<TStayedNote>* keep = stayedFor(stays, track, e.StartTick);
            PartTrackAction_TransposePart(song, *p, -item.Value, keep ? keep : &none);
        }
        break;
    case partcode::Joined:
    case partcode::Split: {
        TPart* p = find(e.StartTick);
        if (!p)
            break;
        if (item.Code == partcode::Joined) {
            TJoinedParts* other = nullptr;
            for (const auto& s : item.Saved)
                if (auto* j = dynamic_cast<TJoinedParts*>(s.get()); j && j->TrackNr == track &&
                                                                     j->PartStart == e.StartTick)
                    other = j;
            if (other) {
                // Undo: the joined part goes, the two come back; redo the
                // other way round.
                std::vector<TPart*> now{p};
                TPart* next = nullptr;
                if (!undo && song.Track(track).Parts.FollowingPart(p, next) && next)
                    now.push_back(next);
                std::vector<std::unique_ptr<TPart>> taken;
                for (TPart* q : now)
                    taken.push_back(PartTrackAction_UnlinkPart(song, track, q));
                for (auto& q : other->Parts)
                    PartTrackAction_AddPart(song, track, std::move(q));
                other->Parts = std::move(taken);
                break;
            }
        }
        if ((item.Code == partcode::Joined) == undo) {
            TPart* tail = PartTrackAction_SplitPart(song, track, p, item.Name, e.Third);
            if (tail && item.Code == partcode::Joined)
                for (const auto& s : item.Saved)
                    if (auto* j = dynamic_cast<TJoinedNotes*>(s.get()); j && j->TrackNr == track &&
                                                                         j->PartStart == e.StartTick) {
                        // The notes as they were before the join repaired them.
                        std::swap(p->NoteList, j->First);
                        std::swap(tail->NoteList, j->Second);
                        break;
                    }
        } else {
            TPart* next = nullptr;
            if (song.Track(track).Parts.FollowingPart(p, next) && next &&
                next->StartTick == checkedAdd(p->EndTick, 1)) {
                // A split undone puts the notes back as they were; a join
                // redone repairs them as the join did.
                const bool split = item.Code == partcode::Split;
                if (split)
                    item.Name = next->Name;
                else
                    for (const auto& s : item.Saved)
                        if (auto* j = dynamic_cast<TJoinedNotes*>(s.get()); j && j->TrackNr == track &&
                                                                             j->PartStart == e.StartTick) {
                            j->First.AssignCopy(p->NoteList);
                            j->Second.AssignCopy(next->NoteList);
                            break;
                        }
                PartTrackAction_JoinFollowingPart(song, track, p, next, !split);
            }
        }
        break;
    }
    case partcode::TimeInserted:
    case partcode::TimeRemoved:
        if (TPart* p = find(e.StartTick)) {
            if (TPartEvents* saved = savedEventsFor(item, track, e.StartTick);
                saved && item.Code == partcode::TimeRemoved) {
                swapPartEvents(song, *p, *saved->State);
                break;
            }
            if ((item.Code == partcode::TimeInserted) == undo)
                PartTrackAction_ShiftEventsBack(song, track, p, e.Third, e.Second);
            else
                PartTrackAction_ShiftEventsFrom(song, track, p, e.Third, e.Second);
        }
        break;
    case partcode::BarRangeSet: {
        // The entry keeps the other range (first bar A, bar count B, first
        // tick start, last tick in Difference) and the part's present first
        // tick (PartIndex), and exchanges them, so undo and redo both find the part
        // and give back its ticks exactly, also where it began inside a bar.
        TPart* p = find(e.PartIndex);
        if (!p)
            p = find(e.StartTick);
        if (!p)
            break;
        const std::int32_t bar = p->StartTaktNr, bars = p->TaktNum, first = p->StartTick, last = p->EndTick;
        if (!PartTrackAction_SetPartBars(song, track, p, e.Third, e.Second))
            break;
        if (e.Difference >= e.StartTick) {
            p->StartTick = e.StartTick;
            p->EndTick = e.Difference;
        }
        e.Second = bar;
        e.Third = bars;
        e.StartTick = first;
        e.Difference = last;
        e.PartIndex = p->StartTick;
        break;
    }
    case partcode::Stretched:
        if (TPart* p = find(e.StartTick)) {
            if (TPartEvents* saved = savedEventsFor(item, track, e.StartTick)) {
                swapPartEvents(song, *p, *saved->State);
                break;
            }
            if (undo)
                PartTrackAction_StretchPart(song, *p, e.Second, e.Third);
            else
                PartTrackAction_StretchPart(song, *p, e.Third, e.Second);
        }
        break;
    default:
        break;
    }
}

} // namespace

void PartTrackAction_ApplyPartItem(TTapeSong& song, TUndoPartObject& item, bool undo)
{
    std::vector<const TStayedNotes*> stays;
    if (item.Code == partcode::Transposed) {
        // The chord texts the transposition changed go back exactly.
        for (const auto& s : item.Saved) {
            if (auto* c = dynamic_cast<TChangedStrCounter*>(s.get()))
                GlobalAction_SwapSavedText(song, song.ChordList, *c, false);
            else if (const auto* st = dynamic_cast<const TStayedNotes*>(s.get()))
                stays.push_back(st);
        }
    }
    // Moves in time are recorded in the order they were made, each part
    // moved clear of the parts still to move; undo takes them back from the
    // last, redo makes them again from the first, so no part meets another's
    // start on the way and each is found by its own.
    const int n = item.Parts.Count();
    const bool forward = item.Code == partcode::MovedInTime && !undo;
    for (int k = 0; k < n; ++k)
        applyEntry(song, item, *item.Parts[forward ? k : n - 1 - k], undo, stays);
    if (item.Code == partcode::Transposed)
        item.Value = -item.Value;
}

std::uint32_t PartTrackAction_ApplyPartUndo(TTapeSong& song, TUndoPartObject& item, bool playing, bool undo)
{
    (void)playing;
    std::uint32_t flags = redraw::SongRange;
    if (!item.Parts.Empty()) {
        PartTrackAction_ApplyPartItem(song, item, undo);
        flags = 0x2178;
    } else if (item.Code == partcode::Transposed) {
        PartTrackAction_ApplyPartItem(song, item, undo);
    }
    bool sub = false;
    for (int i = item.Saved.Count() - 1; i >= 0; --i)
        if (auto* s = dynamic_cast<TUndoPartObject*>(item.Saved[i])) {
            PartTrackAction_ApplyPartItem(song, *s, undo);
            sub = true;
        }
    if (sub)
        flags |= 0x138;
    return flags;
}

void moveRecordItems(TUndoBasisObject& record, std::unique_ptr<TUndoBasisObject>& from)
{
    if (!from)
        return;
    for (auto& item : from->Saved.Raw())
        if (item)
            record.Saved.Add(std::move(item));
    from.reset();
}

void RegisterPartUndoAppliers()
{
    RegisterUndoApplier(ukind::Track, [](TUndoApplyArgs& a) -> std::uint32_t {
        auto* item = dynamic_cast<TUndoTrackObject*>(&a.Item);
        return item ? PartTrackAction_ApplyTrackUndo(a.Song, *item, a.Playing, a.Undo) : redraw::Nothing;
    });
    RegisterUndoApplier(ukind::Part, [](TUndoApplyArgs& a) -> std::uint32_t {
        auto* item = dynamic_cast<TUndoPartObject*>(&a.Item);
        return item ? PartTrackAction_ApplyPartUndo(a.Song, *item, a.Playing, a.Undo) : redraw::Nothing;
    });
}
