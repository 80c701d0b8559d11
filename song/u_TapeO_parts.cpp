// Part placement and selection of the song: the walks over the selected
// parts, the room and fit questions the sequencer asks before it moves,
// copies, grows or shrinks parts, and the splitting and joining of parts.

#include "song/u_TapeO.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Zor_Lib/zor_checked.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

bool isTrackNumber(std::int64_t track) { return track >= 1 && track <= SongTrackCount; }

// Tracks whose condition is exactly NTC_None take no part in selections.
bool takesPartInSelection(const TTrackHeader& t) { return t.Condition != ntc::None; }

// Every selected part of the song in track and list order.
template <class F>
void forEachSelected(const TTapeSong& song, F f)
{
    for (int n = 1; n <= SongTrackCount; ++n) {
        const TTrackHeader& t = song.Track(n);
        if (!takesPartInSelection(t))
            continue;
        for (const auto& p : t.Parts)
            if (p->Selected)
                f(n, *p); // the song's parts, reached through their owner
    }
}

// The tick of every event of the list moved by the offset, checked first so
// that a move that would overflow raises before anything changed.
template <class L>
void checkShift(const L& list, std::int32_t offset)
{
    for (const auto& e : list)
        (void)checkedAdd(e->Tick, offset);
}

// Moves every event at or after the tick from the end of the source
// backwards to the front of the target, its tick lowered by the tick.
template <class L>
void moveTail(L& source, L& target, std::int32_t from)
{
    std::vector<decltype(source.Extract(0))> moved;
    for (int i = source.Count() - 1; i >= 0; --i)
        if (source[i]->Tick >= from)
            moved.push_back(source.Extract(i));
    int at = 0;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        (*it)->Tick = checkedSub((*it)->Tick, from);
        target.Insert(at++, std::move(*it));
    }
}

// Behind every event of an equal or earlier tick: appended in the usual
// case of events that follow the target's own.
template <class L, class P>
void insertInTickOrder(L& target, P item)
{
    int lo = 0, hi = target.Count();
    if (hi == 0 || target.Last()->Tick <= item->Tick) {
        target.Add(std::move(item));
        return;
    }
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (target[mid]->Tick <= item->Tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    target.Insert(lo, std::move(item));
}

// Moves every event of the source into the target at its tick + offset;
// the source is left empty.
template <class L>
void moveAllInOrder(L& source, L& target, std::int32_t offset)
{
    for (int i = 0; i < source.Count(); ++i) {
        auto item = source.PutItem(i, nullptr);
        item->Tick = checkedAdd(item->Tick, offset);
        insertInTickOrder(target, std::move(item));
    }
    source.ClearAndFree();
}

// Moves every entry of the source into the target at its tick + offset,
// merged by tick; the source is left empty.
void mergeAll(TMidiCounterColl& source, TMidiCounterColl& target, std::int32_t offset)
{
    for (int i = 0; i < source.Count(); ++i) {
        auto entry = source.PutItem(i, nullptr);
        entry->Tick = checkedAdd(entry->Tick, offset);
        target.AddCounter(std::move(entry));
    }
    source.ClearAndFree();
}

} // namespace

// ---------------------------------------------------------------- selection

int TTapeSong::CountSelectedParts(TPart*& last) const
{
    int count = 0;
    last = nullptr;
    forEachSelected(*this, [&](int, TPart& p) {
        ++count;
        last = &p;
    });
    return count;
}

int TTapeSong::CollectSelectedParts(TPart*& part, int& track)
{
    SelectedParts.ClearAndFree();
    track = -1;
    forEachSelected(*this, [&](int n, TPart& p) {
        SelectedParts.Add(std::make_unique<TSelListObject>(n, &p));
        if (&p == part)
            track = n;
    });
    if (track < 0) {
        if (SelectedParts.Empty()) {
            part = nullptr;
        } else {
            part = SelectedParts[0]->Object;
            track = SelectedParts[0]->Index;
        }
    }
    return SelectedParts.Count();
}

TPart* TTapeSong::GetSelectedPart(int n, int& track) const
{
    if (n < 1 || n > SelectedParts.Count())
        return nullptr;
    const TSelListObject& e = *SelectedParts[n - 1];
    track = e.Index;
    return e.Object;
}

bool TTapeSong::NextSelectedPart(int& track, int& index, TPart*& part) const
{
    if (track < 1) {
        track = 1;
        index = -1;
    }
    for (; track <= SongTrackCount; ++track, index = -1) {
        const TTrackHeader& t = Track(track);
        if (!takesPartInSelection(t))
            continue;
        for (++index; index < t.Parts.Count(); ++index)
            if (t.Parts[index]->Selected) {
                part = t.Parts[index];
                return true;
            }
    }
    part = nullptr;
    return false;
}

// ---------------------------------------------------------------- room and fit

bool TTapeSong::IsTrackRangeFree(std::int32_t from, std::int32_t to, int track) const
{
    return isTrackNumber(track) && Track(track).IsRangeFree(from, to);
}

bool TTapeSong::IsTrackRangeFreeEx(std::int32_t from, std::int32_t to, int track, bool includeSelected) const
{
    return isTrackNumber(track) && Track(track).IsRangeFreeEx(from, to, includeSelected);
}

bool TTapeSong::TrackHoldsPart(int track, const TPart* part) const
{
    return isTrackNumber(track) && Track(track).Parts.IndexOf(part) >= 0;
}

std::int32_t TTapeSong::SnapPartEnd(const TPart& part, std::int32_t amount) const
{
    // Whatever its events allow, a part keeps at least its first bar: an
    // empty part, or one whose events all lie at its start, is shortened to
    // one bar, never to none or fewer.
    const std::int32_t floor = std::min<std::int32_t>(0, checkedSub(1, part.TaktNum));
    const std::int32_t last = part.LastEventTick();
    if (last == 0)
        return std::max(amount, floor);
    std::int32_t bar = 0, snapped = last;
    TaktArtList->SnapTick(last, false, bar, snapped);
    if (snapped < last)
        bar = checkedAdd(bar, 1);
    const std::int32_t end = checkedAdd(part.StartTaktNr, part.TaktNum);
    const std::int32_t keep = checkedSub(bar, 1); // the bar of the last event
    if (checkedAdd(end, amount) >= keep)
        return std::max(amount, floor);
    return std::max(checkedSub(keep, end), floor);
}

std::int32_t TTapeSong::GetRoomAfterPart(int track, const TPart& part, std::int32_t amount) const
{
    if (!isTrackNumber(track))
        return 0;
    TPart* next = nullptr;
    if (!Track(track).Parts.FollowingPart(&part, next))
        return 0;
    if (!next)
        return amount;
    const std::int32_t end = checkedAdd(part.StartTaktNr, part.TaktNum);
    const std::int32_t grownEnd = checkedSub(TaktArtList->BarToTick(checkedAdd(checkedAdd(end, amount), 1)), 1);
    if (next->StartTick >= grownEnd)
        return amount;
    return checkedSub(next->StartTaktNr, end);
}

bool TTapeSong::GrowSelectionBlocked(std::int32_t amount, int& count) const
{
    bool blocked = false;
    count = 0;
    forEachSelected(*this, [&](int n, const TPart& p) {
        ++count;
        if (GetRoomAfterPart(n, p, amount) < amount)
            blocked = true;
    });
    return blocked;
}

bool TTapeSong::ShrinkSelectionBlocked(std::int32_t amount, int& count) const
{
    bool blocked = false;
    count = 0;
    forEachSelected(*this, [&](int, const TPart& p) {
        ++count;
        // A shrink that takes all bars of a part (amount <= -N) is caught
        // by the event test: the part's last event tick is never before its
        // start, BarTick(S + 1).
        const std::int32_t end = checkedAdd(p.StartTaktNr, p.TaktNum);
        const std::int32_t newEnd = TaktArtList->BarToTick(checkedAdd(checkedAdd(end, amount), 1));
        if (p.TaktNum <= amount || p.LastEventTick() >= newEnd)
            blocked = true;
    });
    return blocked;
}

bool TTapeSong::PartFitsOnTrack(const TPart& part, int track, std::int32_t barOffset, bool includeSelected) const
{
    if (!isTrackNumber(track))
        return false;
    const std::int32_t first = checkedAdd(part.StartTaktNr, barOffset);
    const std::int32_t from = TaktArtList->BarToTick(checkedAdd(first, 1));
    const std::int32_t to = checkedSub(TaktArtList->BarToTick(checkedAdd(checkedAdd(first, part.TaktNum), 1)), 1);
    return IsTrackRangeFreeEx(from, to, track, includeSelected);
}

bool TTapeSong::CopySelectionBlocked(std::int32_t barOffset, int trackOffset, bool includeSelected, int& count) const
{
    bool blocked = false;
    count = 0;
    forEachSelected(*this, [&](int n, const TPart& p) {
        ++count;
        const std::int64_t target = static_cast<std::int64_t>(n) + trackOffset;
        if (!isTrackNumber(target) || !PartFitsOnTrack(p, static_cast<int>(target), barOffset, includeSelected))
            blocked = true;
    });
    return blocked;
}

TPart* TTapeSong::PartAtTarget(const TPart& part, int track, std::int32_t barOffset) const
{
    if (!isTrackNumber(track))
        return nullptr;
    const std::int32_t first = checkedAdd(part.StartTaktNr, barOffset);
    const std::int32_t from = TaktArtList->BarToTick(checkedAdd(first, 1));
    const std::int32_t last = checkedSub(TaktArtList->BarToTick(checkedAdd(checkedAdd(first, part.TaktNum), 1)), 1);
    for (const auto& q : Track(track).Parts)
        if (q->StartTick <= from && from <= q->EndTick && q->EndTick >= last)
            return q.get();
    return nullptr;
}

bool TTapeSong::CanMoveSelection(std::int32_t barOffset, int trackOffset, int& count) const
{
    bool all = true;
    count = 0;
    forEachSelected(*this, [&](int n, const TPart& p) {
        ++count;
        const std::int64_t target = static_cast<std::int64_t>(n) + trackOffset;
        if (!isTrackNumber(target) || !PartAtTarget(p, static_cast<int>(target), barOffset))
            all = false;
    });
    return count > 0 && all;
}

bool TTapeSong::SnapPartRanges(std::int32_t from, std::int32_t length, std::uint16_t meterStyle) const
{
    const std::int32_t numerator = meterStyle & 0xFF;
    const std::int32_t denominator = meterStyle >> 8;
    // A denominator of 0 gives no grid: every boundary inside is refused.
    const std::int32_t grid =
        denominator == 0 ? 0 : checkedMul(checkedMul<std::int32_t>(4, ppQTickerRes) / denominator, numerator);
    for (int n = 1; n <= SongTrackCount; ++n) {
        const TPartList& parts = Track(n).Parts;
        const bool check = parts.Count() > 1 || (parts.Count() == 1 && length != TickSentinel);
        if (check && !parts.IsRangeOnGrid(from, length, grid))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- splitting and joining

std::unique_ptr<TPart> TTapeSong::SplitPart(TPart& part, std::int32_t tick, const std::string& name)
{
    std::int32_t bar = 0, barStart = TickSentinel;
    TaktArtList->SnapTick(tick, false, bar, barStart);
    const std::int32_t startBar = checkedSub(bar, 1);
    const std::int32_t endBar = checkedAdd(part.StartTaktNr, part.TaktNum);
    if (barStart != tick || tick <= part.StartTick || tick > part.EndTick || startBar <= part.StartTaktNr ||
        startBar >= endBar)
        throw zor::ZorError("a part is split only at a bar start inside it");
    const std::int32_t offset = checkedSub(tick, part.StartTick);
    auto split = std::make_unique<TPart>(name, tick, part.EndTick, ptype::Normal, BeatStyle,
                                         checkedSub(endBar, startBar), startBar);
    part.TaktNum = checkedSub(startBar, part.StartTaktNr);
    part.EndTick = checkedSub(barStart, 1);
    moveTail(part.NoteList, split->NoteList, offset);
    moveTail(part.CtrlList, split->CtrlList, offset);
    moveTail(part.SysexList, split->SysexList, offset);
    moveTail(part.GraficList, split->GraficList, offset);
    moveTail(part.LyricsList, split->LyricsList, offset);
    moveTail(part.MetaList, split->MetaList, offset);
    return split;
}

void TTapeSong::ClipPartEvents(TPart& part, TPart& side, bool repair)
{
    const std::int32_t offset = checkedSub(side.StartTick, part.StartTick);
    const std::int32_t bars = checkedAdd(part.TaktNum, side.TaktNum);
    checkShift(side.NoteList, offset);
    checkShift(side.CtrlList, offset);
    checkShift(side.SysexList, offset);
    checkShift(side.GraficList, offset);
    checkShift(side.LyricsList, offset);
    checkShift(side.MetaList, offset);
    const std::int32_t length = checkedSub(side.EndTick, part.StartTick);

    part.EndTick = side.EndTick;
    part.TaktNum = bars;
    mergeAll(side.NoteList, part.NoteList, offset);
    mergeAll(side.CtrlList, part.CtrlList, offset);
    moveAllInOrder(side.SysexList, part.SysexList, offset);
    moveAllInOrder(side.GraficList, part.GraficList, offset);
    moveAllInOrder(side.LyricsList, part.LyricsList, offset);
    moveAllInOrder(side.MetaList, part.MetaList, offset);
    // The part's notes are relative to its start: repaired over 0..length.
    if (repair)
        part.NoteList.CleanupChannelNotes(0, 0, length);
}
