// Time-range actions on the parts of one track or of all tracks: splits at
// a tick, parts taken out of a range, later parts moved, the events of a
// range deleted (and the time taken out), growths, time inserted into a
// part, empty bars inserted, single parts fitted to a new bar grid and the
// stretch of every track's first part.
#include "editing/u_do_PartTrackAction.h"

#include <algorithm>
#include <utility>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_SymbolAction.h"
#include "editing/u_do_TextAction.h"
#include "model/u_Part.h"
#include "model/u_PartList.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

bool rangeTrackHolds(const TTapeSong& song, int track, const TPart* part)
{
    return part && track >= 1 && track <= SongTrackCount && song.Track(track).Parts.IndexOf(part) >= 0;
}

void addRangeItem(TUndoBasisObject& record, std::unique_ptr<TUndoBasisObject> item)
{
    if (item)
        record.Saved.Add(std::move(item));
}

// Cuts the notes of the part that sound across the (absolute) tick.
void cutNotesAt(TUndoBasisObject& record, TTapeSong& song, int track, TPart& part, std::int32_t tick)
{
    std::unique_ptr<TUndoBasisObject> r;
    BuildPartNotesUndo(r, song, track, checkedSub(tick, part.StartTick), part);
    moveRecordItems(record, r);
}

// The part of the track whose range holds the tick; nullptr when none.
TPart* rangePartAt(const TTapeSong& song, int track, std::int32_t tick)
{
    for (const auto& p : song.Track(track).Parts)
        if (p->StartTick <= tick && tick <= p->EndTick)
            return p.get();
    return nullptr;
}

// The part ends at the last tick (its own unless given) and takes the bars
// that hold its first and last tick, with an entry in the item keeping the
// bars before and both ticks, which the replay exchanges; false when the
// part ends there already with bars that agree.
bool renumberPartInItem(TUndoPartObject& item, TTapeSong& song, int track, TPart& p, std::int32_t last = -1)
{
    if (last < 0)
        last = p.EndTick;
    const TTaktArtListe& meter = *song.TaktArtList;
    const std::int32_t first = checkedSub(meter.BarOfTick(p.StartTick), 1);
    const std::int32_t bars = std::max<std::int32_t>(1, checkedSub(meter.BarOfTick(last), first));
    if (first == p.StartTaktNr && bars == p.TaktNum && last == p.EndTick)
        return false;
    TPartInfos* e = item.AddPart(track, p.StartTaktNr, item.Name, nullptr, p.StartTick, 0, p.TaktNum);
    e->Difference = p.EndTick;
    e->PartIndex = p.StartTick;
    song.Modified = true;
    p.EndTick = last;
    p.StartTaktNr = first;
    p.TaktNum = bars;
    return true;
}

// The parts of the track take the bars that hold their ticks; one code-15
// item with those that changed.
void renumberTrackParts(TUndoBasisObject& record, TTapeSong& song, int track)
{
    auto item = PartTrackAction_NewItem(parttext::TimeInPart, partcode::BarRangeSet);
    for (const auto& p : song.Track(track).Parts)
        (void)renumberPartInItem(*item, song, track, *p);
    if (!item->Parts.Empty())
        record.Saved.Add(std::move(item));
}

// Moves the parts of the track whose first tick is after the tick into the
// item, by the ticks and bars. Later moves walk the parts from the last,
// earlier moves from the first, so that no part passes another's start on
// the way and the replay finds each by its start.
void moveLaterInItem(TUndoPartObject& item, TTapeSong& song, int track, std::int32_t ticks, std::int32_t bars,
               std::int32_t tick)
{
    TPartList& parts = song.Track(track).Parts;
    std::vector<TPart*> moving;
    for (const auto& p : parts)
        if (p->StartTick > tick)
            moving.push_back(p.get());
    if (ticks > 0)
        std::reverse(moving.begin(), moving.end());
    for (TPart* p : moving) {
        PartTrackAction_MovePartBy(song, track, bars, p, ticks);
        item.AddPart(track, ticks, p->Name, nullptr, p->StartTick, checkedSub(p->EndTick, p->StartTick), bars);
    }
}

} // namespace

// ---------------------------------------------------------------- splits and removals

void PartTrackAction_SplitTrackPartsAt(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t tick)
{
    if (track < 1 || track > SongTrackCount)
        return;
    TPart* part = nullptr;
    for (const auto& p : song.Track(track).Parts)
        if (p->StartTick < tick && tick < p->EndTick)
            part = p.get();
    if (!part)
        return;
    // Only a cut at a bar line inside the part splits it.
    std::int32_t bar = 0, at = tick;
    song.TaktArtList->SnapTick(tick, false, bar, at);
    if (at <= part->StartTick || at > part->EndTick)
        return;
    // The split goes by the part's bars: bars that no longer agree with its
    // ticks (a part moved by ticks over a meter change) are taken from the
    // ticks first, so that a bar line inside the part always splits it and
    // no piece reaching over the tick is left to meet a part moved there.
    auto renumbered = PartTrackAction_NewItem(parttext::TimeInPart, partcode::BarRangeSet);
    if (renumberPartInItem(*renumbered, song, track, *part))
        record.Saved.Add(std::move(renumbered));
    cutNotesAt(record, song, track, *part, at);
    const std::int32_t start = part->StartTick;
    if (!PartTrackAction_SplitPart(song, track, part, "New", tick))
        return;
    auto item = PartTrackAction_NewItem(parttext::Split, partcode::Split);
    item->AddPart(track, 0, "New", nullptr, start, 0, tick);
    record.Saved.Add(std::move(item));
}

void PartTrackAction_SplitPartsAt(TUndoBasisObject& record, TTapeSong& song, std::int32_t tick)
{
    for (int t = 1; t <= SongTrackCount; ++t)
        PartTrackAction_SplitTrackPartsAt(record, song, t, tick);
}

void PartTrackAction_RemoveTrackPartsInRange(TUndoBasisObject& record, TTapeSong& song, int track,
                                             std::int32_t endTick, std::int32_t startTick)
{
    if (track < 1 || track > SongTrackCount)
        return;
    TPartList& parts = song.Track(track).Parts;
    std::unique_ptr<TUndoPartObject> item;
    for (int i = parts.Count() - 1; i >= 0; --i) {
        TPart* p = parts[i];
        if (p->StartTick < startTick || p->EndTick >= endTick)
            continue;
        if (!item)
            item = PartTrackAction_NewItem(parttext::Removed, partcode::Removed);
        const std::int32_t start = p->StartTick;
        const std::string name = p->Name;
        item->AddPart(track, 0, name, PartTrackAction_UnlinkPart(song, track, p), start, 0, 0);
    }
    if (item)
        record.Saved.Add(std::move(item));
}

void PartTrackAction_RemovePartsInRange(TUndoBasisObject& record, TTapeSong& song, std::int32_t startTick,
                                        std::int32_t endTick)
{
    for (int t = 1; t <= SongTrackCount; ++t)
        PartTrackAction_RemoveTrackPartsInRange(record, song, t, endTick, startTick);
}

void PartTrackAction_MoveLaterTrackParts(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t ticks,
                                         std::int32_t bars, std::int32_t tick)
{
    if (track < 1 || track > SongTrackCount || ticks == 0)
        return;
    auto item = PartTrackAction_NewItem(parttext::Moved, partcode::MovedInTime);
    moveLaterInItem(*item, song, track, ticks, bars, tick);
    if (item->Parts.Empty())
        return;
    record.Saved.Add(std::move(item));
    // The meter map stays: where the bars the parts moved over differ in
    // length from those of the moved time, the ticks and the bars part
    // company, and the parts take the bars that now hold them.
    renumberTrackParts(record, song, track);
}

void PartTrackAction_MoveLaterParts(TUndoBasisObject& record, TTapeSong& song, std::int32_t tick, std::int32_t ticks,
                                    std::int32_t bars)
{
    if (ticks == 0)
        return;
    auto item = PartTrackAction_NewItem(parttext::Moved, partcode::MovedInTime);
    for (int t = 1; t <= SongTrackCount; ++t)
        moveLaterInItem(*item, song, t, ticks, bars, tick);
    if (!item->Parts.Empty())
        record.Saved.Add(std::move(item));
}

// ---------------------------------------------------------------- events of a range

void PartTrackAction_DeletePartRange(TUndoBasisObject& record, TTapeSong& song, int track, bool shift,
                                     bool notesOnly, std::int32_t length, std::int32_t start, TPart& part)
{
    if (!rangeTrackHolds(song, track, &part) || length < 1)
        return;
    addRangeItem(record, DeleteRangeNotes(song, track, part, length, start));
    // The controllers' range includes both ends: the span ends one before.
    addRangeItem(record, DeleteRangeCtrls(song, track, part, checkedSub(length, 1), start));
    addRangeItem(record, DeleteRangeSysex(song, track, part, length, start));
    if (!notesOnly) {
        std::unique_ptr<TUndoBasisObject> r;
        DeleteRangeSymbols(r, song, track, length, start, part);
        moveRecordItems(record, r);
        addRangeItem(record, DeleteRangeTexts(song, track, part, 0, length, start));
    }
    if (shift) {
        auto item = PartTrackAction_NewItem(parttext::TimeInPart, partcode::TimeRemoved);
        if (PartTrackAction_RemoveTimeWithUndo(song, *item, track, &part, length, start))
            record.Saved.Add(std::move(item));
    }
}

void PartTrackAction_SplitAndShiftPart(TUndoBasisObject& record, TTapeSong& song, int track, bool shift,
                                       bool notesOnly, std::int32_t length, std::int32_t start, TPart& part)
{
    if (!rangeTrackHolds(song, track, &part))
        return;
    const std::int32_t end = checkedAdd(start, length);
    if (start > part.StartTick)
        cutNotesAt(record, song, track, part, start);
    if (end < part.EndTick)
        cutNotesAt(record, song, track, part, end);
    PartTrackAction_DeletePartRange(record, song, track, shift, notesOnly, length, start, part);
}

void PartTrackAction_CutPartRange(TUndoBasisObject& record, TTapeSong& song, int track, bool shorten, bool shift,
                                  std::int32_t length, std::int32_t start, std::int32_t bars)
{
    if (track < 1 || track > SongTrackCount || song.Track(track).Parts.Empty() || length < 1)
        return;
    const std::int32_t end = checkedAdd(start, length);
    TPart* covering = rangePartAt(song, track, start);
    // The later parts close the gap only where the range left the track: a
    // part that covers the range and keeps its length leaves them no room,
    // and two parts of a track never overlap.
    bool closeUp = true;
    if (covering && covering == rangePartAt(song, track, end)) {
        const std::int32_t lastBefore = covering->EndTick;
        cutNotesAt(record, song, track, *covering, start);
        cutNotesAt(record, song, track, *covering, end);
        if (shift) {
            PartTrackAction_DeletePartRange(record, song, track, shorten, false, length, start, *covering);
            if (shorten) {
                PartTrackAction_ChangePartLength(record, song, track, -bars, *covering);
                // Its events moved back by the length: the part gives up
                // exactly that many ticks, which the bars do not where they
                // differ in length from the bars cut (a meter change after
                // the range) or where the part ends inside a bar; the later
                // parts then close up behind it without meeting it.
                PartTrackAction_EndPartAt(record, song, track, *covering, checkedSub(lastBefore, length));
            }
        } else {
            PartTrackAction_DeletePartRange(record, song, track, shorten, true, length, start, *covering);
        }
        closeUp = covering->EndTick != lastBefore;
    } else {
        PartTrackAction_SplitTrackPartsAt(record, song, track, start);
        PartTrackAction_SplitTrackPartsAt(record, song, track, end);
        PartTrackAction_RemoveTrackPartsInRange(record, song, track, end, start);
    }
    if (shift && closeUp)
        PartTrackAction_MoveLaterTrackParts(record, song, track, -length, -bars, start);
}

// ---------------------------------------------------------------- lengths and inserted time

namespace {

// Grows (positive) or shrinks the part and records it with both last ticks:
// code 8 for growth, code 9 for shrinking, A = the bars that changed.
std::unique_ptr<TUndoPartObject> changePartBars(TTapeSong& song, int track, std::int32_t bars, TPart& part)
{
    const std::int32_t before = part.TaktNum, endBefore = part.EndTick;
    if (bars > 0)
        PartTrackAction_GrowPart(song, part, bars);
    else
        PartTrackAction_ShrinkPart(song, part, -bars);
    const std::int32_t changed = checkedSub(part.TaktNum, before);
    // Two parts of a track never overlap: a change that would reach the
    // next part is not made. Nor is one that moves the part's end the other
    // way than asked: a part whose bar count no longer matches its ticks (a
    // meter changed under it) would grow by a shortening, or lose its last
    // events by a growth.
    TPart* next = nullptr;
    const bool meetsNext =
        song.Track(track).Parts.FollowingPart(&part, next) && next && next->StartTick <= part.EndTick;
    const bool wrongWay = changed > 0 ? part.EndTick <= endBefore : part.EndTick >= endBefore;
    if (changed == 0 || meetsNext || wrongWay) {
        part.TaktNum = before;
        part.EndTick = endBefore;
        return nullptr;
    }
    auto item = PartTrackAction_NewItem(parttext::Length, changed > 0 ? partcode::Grown : partcode::Shrunk);
    // Both last ticks: a meter changed since the part was placed can make a
    // growth by bars end elsewhere than the bars say.
    TPartInfos* e = item->AddPart(track, changed > 0 ? changed : -changed, part.Name, nullptr, part.StartTick,
                                  part.EndTick, 0);
    e->Difference = endBefore;
    e->Move = true;
    return item;
}

} // namespace

void PartTrackAction_EndPartAt(TUndoBasisObject& record, TTapeSong& song, int track, TPart& part,
                               std::int32_t last)
{
    if (last < part.StartTick || last == part.EndTick || !rangeTrackHolds(song, track, &part))
        return;
    auto item = PartTrackAction_NewItem(parttext::TimeInPart, partcode::BarRangeSet);
    if (renumberPartInItem(*item, song, track, part, last))
        record.Saved.Add(std::move(item));
}

void PartTrackAction_ChangePartLength(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t bars,
                                      TPart& part)
{
    if (bars == 0 || !rangeTrackHolds(song, track, &part))
        return;
    addRangeItem(record, changePartBars(song, track, bars, part));
}

std::unique_ptr<TUndoPartObject> PartTrackAction_ShiftPartFrom(TTapeSong& song, int track, TPart& part,
                                                               std::int32_t ticks, std::int32_t tick)
{
    if (!rangeTrackHolds(song, track, &part))
        return nullptr;
    PartTrackAction_ShiftEventsFrom(song, track, &part, ticks, tick);
    auto item = PartTrackAction_NewItem(parttext::TimeInPart, partcode::TimeInserted);
    item->AddPart(track, tick, part.Name, nullptr, part.StartTick, 0, ticks);
    return item;
}

std::unique_ptr<TUndoPartObject> PartTrackAction_SetPartRange(TTapeSong& song, int track, TPart& part,
                                                              std::int32_t bars, std::int32_t firstBar)
{
    auto item = PartTrackAction_NewItem(parttext::TimeInPart, partcode::BarRangeSet);
    if (!PartTrackAction_SetPartBarsWithUndo(song, *item, track, &part, bars, firstBar))
        return nullptr;
    return item;
}

bool PartTrackAction_ExtendPart(TUndoBasisObject& record, TTapeSong& song, int track, std::uint16_t signature,
                                std::int32_t length, std::int32_t start, std::int32_t bars, std::int32_t bar,
                                TPart& part)
{
    (void)signature;
    if (!rangeTrackHolds(song, track, &part))
        return false;
    auto container = PartTrackAction_NewItem(parttext::TimeInPart, partcode::TimeInserted);
    if (!part.FitsLength(start, length, false, 1)) {
        const std::int32_t first = checkedAdd(part.StartTaktNr, 1);
        const std::int32_t end = checkedAdd(first, part.TaktNum); // one past the last bar
        std::int32_t needed = 0;
        const std::int32_t last = part.LastEventTick();
        if (start > last) {
            needed = checkedSub(bars, checkedSub(end, bar));
        } else {
            const std::int32_t lastBar = song.TaktArtList->BarOfTick(last);
            needed = checkedSub(bars, checkedSub(checkedSub(end, lastBar), 1));
        }
        if (needed > 0) {
            if (song.GetRoomAfterPart(track, part, needed) < needed)
                return false; // nothing was changed or appended
            if (auto grown = changePartBars(song, track, needed, part))
                container->Saved.Add(std::move(grown));
        }
    }
    container->Saved.Add(PartTrackAction_ShiftPartFrom(song, track, part, length, start));
    record.Saved.Add(std::move(container));
    return true;
}

void PartTrackAction_InsertBarsInTrack(TUndoBasisObject& record, TTapeSong& song, int track, std::uint16_t signature,
                                       std::int32_t length, std::int32_t start, std::int32_t bars, std::int32_t bar)
{
    (void)signature;
    (void)bar;
    if (track < 1 || track > SongTrackCount || song.Track(track).Parts.Empty())
        return;
    TPart* covering = rangePartAt(song, track, start);
    PartTrackAction_MoveLaterTrackParts(record, song, track, length, bars, start);
    if (covering) {
        cutNotesAt(record, song, track, *covering, start);
        const std::int32_t lastBefore = covering->EndTick;
        PartTrackAction_ChangePartLength(record, song, track, bars, *covering);
        // Its events move later by the length: a part whose growth by bars
        // was refused (its bar count no longer matches its ticks) ends that
        // much later all the same, so that none of them passes its end.
        if (covering->EndTick == lastBefore)
            PartTrackAction_EndPartAt(record, song, track, *covering, checkedAdd(lastBefore, length));
        addRangeItem(record, PartTrackAction_ShiftPartFrom(song, track, *covering, length, start));
        return;
    }
    TPart* before = nullptr;
    for (const auto& p : song.Track(track).Parts)
        if (p->EndTick < start)
            before = p.get();
    if (before)
        PartTrackAction_ChangePartLength(record, song, track, bars, *before);
}

void PartTrackAction_FitSinglePartsToBars(TUndoBasisObject& record, TTapeSong& song)
{
    std::vector<std::unique_ptr<TUndoBasisObject>> front;
    const TTaktArtListe& meter = *song.TaktArtList;
    for (int t = 1; t <= SongTrackCount; ++t) {
        TPartList& parts = song.Track(t).Parts;
        if (parts.Count() != 1)
            continue;
        TPart& p = *parts[0];
        std::int32_t bar = 0, barStart = 0;
        meter.TickToBar(p.StartTick, bar, barStart);
        if (p.StartTick != 0 && barStart < p.StartTick)
            front.push_back(PartTrackAction_ShiftPartFrom(song, t, p, checkedSub(p.StartTick, barStart), p.StartTick));
        const std::int32_t lastBar = meter.BarOfTick(p.EndTick);
        auto range = PartTrackAction_SetPartRange(song, t, p, checkedAdd(checkedSub(lastBar, bar), 1),
                                                  checkedSub(bar, 1));
        if (range)
            front.push_back(std::move(range));
    }
    // In front of the record, in the order they were done.
    for (auto it = front.rbegin(); it != front.rend(); ++it)
        if (*it)
            record.Saved.Insert(0, std::move(*it));
}

void PartTrackAction_RenumberPartBars(TUndoBasisObject& record, TTapeSong& song)
{
    auto item = PartTrackAction_NewItem(parttext::TimeInPart, partcode::BarRangeSet);
    for (int t = 1; t <= SongTrackCount; ++t)
        for (const auto& p : song.Track(t).Parts)
            (void)renumberPartInItem(*item, song, t, *p);
    if (!item->Parts.Empty())
        record.Saved.Add(std::move(item));
}

std::unique_ptr<TUndoBasisObject> PartTrackAction_SetAllTrackRanges(TTapeSong& song, std::int32_t a, std::int32_t b)
{
    if (a < 1 || a >= b)
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(parttext::Stretched, 0, ukind::Compound);
    for (int t = 1; t <= SongTrackCount; ++t) {
        TPartList& parts = song.Track(t).Parts;
        if (parts.Empty())
            continue;
        auto item = PartTrackAction_NewItem(parttext::Stretched, partcode::Stretched);
        // Scaled by b / a; the entry keeps A = a, B = b.
        if (PartTrackAction_StretchPartWithUndo(song, *item, t, parts[0], b, a))
            record->Saved.Add(std::move(item));
    }
    if (record->Saved.Empty())
        return nullptr;
    return record;
}
