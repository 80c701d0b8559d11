// Part creation and pastes: new parts (setting up an unused track), parts
// from a one-part clip, clips pasted into parts and tracks, a part replaced
// by merged events, joins, splits of the selected parts and renames.
#include "editing/u_do_PartTrackAction.h"

#include <algorithm>
#include <utility>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_SymbolAction.h"
#include "editing/u_do_TextAction.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_PartList.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

// The clip's track settings on an unused track: name + track number.
void setHeaderFromClip(TUndoBasisObject& record, TTapeSong& song, int track, const std::string& name,
                       const TInstrDef* instrument, int channel, int volume, std::uint8_t condition,
                       std::uint8_t type)
{
    // The old header goes into the record before SetTrackHeader overwrites it; in the other order
    // undo would only find the clip's settings.
    PartTrackAction_RecordTrackHeader(&record, song, track);
    PartTrackAction_SetTrackHeader(song, track, name + std::to_string(track), true, instrument, channel, volume,
                                   condition, type);
}

// Two parts of a track never overlap: a part that starts after the first
// tick and at or before the last ends a new part there (last becomes the
// tick before it). The clip's later events go with the new part all the
// same, as they do into a covering part shorter than the clip. True when
// the last tick changed.
bool endBeforeNextPart(const TTapeSong& song, int track, std::int32_t first, std::int32_t& last)
{
    // The scan stops at the first part that matches, so it finds the nearest one only as long as
    // the track's parts are in start order.
    for (const auto& p : song.Track(track).Parts)
        if (p->StartTick > first && p->StartTick <= last) {
            // With first 0, last 1919 and a part at 960, last becomes 959. Since that part starts
            // after first, the range keeps at least one tick.
            last = checkedSub(p->StartTick, 1);
            return true;
        }
    return false;
}

// Sysex messages alone are enough for a clip to count as filled, even when EventCount is zero.
bool partClipHasContent(const TPartClip& clip)
{
    return clip.EventCount() > 0 || !clip.SysexList.Empty();
}

} // namespace

// The entry holds the name and start tick but no copy of the part, so track and start tick are
// what identify it. It has to be written with the start tick the part really has on the track.
void PartTrackAction_RecordInsertedPart(TUndoBasisObject& record, int track, const TPart& part)
{
    auto item = PartTrackAction_NewItem(parttext::Inserted, partcode::Inserted);
    item->AddPart(track, 0, part.Name, nullptr, part.StartTick, 0, 0);
    record.Saved.Add(std::move(item));
}

// firstBar counts from zero, while the callers count bars from one and pass bar - 1. lastTick is
// inclusive. Bad input returns null before anything is recorded or changed. Neighbouring parts are
// not looked at here, so a caller has to shorten the range first.
TPart* PartTrackAction_InsertPartIntoTrack(TUndoBasisObject& record, TTapeSong& song, std::int32_t firstTick,
                                           const std::string& name, std::int32_t bars, std::int32_t firstBar,
                                           int track, std::int32_t lastTick)
{
    if (!IsSongTrack(track) || lastTick < firstTick || bars < 1 || firstBar < 0)
        return nullptr;
    // Only an unused track gets a new header; a track in use keeps its name, instrument and
    // channel.
    if (song.Track(track).IsUnused()) {
        int channel = song.FindFreeChannel();
        // With a library, its FirstFreeChannel has the last word and the song's own free channel
        // is just an input to it; without one the song's channel stands.
        if (const TInstrLib* lib = song.PlayParams.Library)
            channel = lib->FirstFreeChannel(*TInstrDef::CreateDefault(), channel);
        PartTrackAction_RecordTrackHeader(&record, song, track);
        PartTrackAction_SetTrackHeader(song, track, "Track " + std::to_string(track), true, nullptr, channel, 100, 0,
                                       2);
    }
    auto part = std::make_unique<TPart>(name, firstTick, lastTick, ptype::Normal, song.BeatStyle, bars, firstBar);
    part->Selected = true;
    // Ownership moves to AddPart here, so everything after this line works with the pointer it
    // returns.
    TPart* placed = PartTrackAction_AddPart(song, track, std::move(part));
    PartTrackAction_RecordInsertedPart(record, track, *placed);
    return placed;
}

TPart* PartTrackAction_InsertClipIntoTrack(TUndoBasisObject& record, TTapeSong& song, int track,
                                           const TInPartClip& clip, std::int32_t bar)
{
    if (!IsSongTrack(track) || !clip.Part || bar < 1)
        return nullptr;
    TTrackHeader& header = song.Track(track);
    // A track in use but without parts also takes over the clip's settings, unlike in
    // PartTrackAction_PasteClipIntoTrack, where only an unused track does.
    if (header.IsUnused() || header.Parts.Empty())
        setHeaderFromClip(record, song, track, clip.TrackName, clip.Instrument.get(), clip.Channel, clip.Volume,
                          clip.Condition, clip.Type);
    auto part = TPart::CreateCopy(*clip.Part);
    // StartTaktNr counts from zero while bar counts from one: bar 5 is stored as 4.
    part->StartTaktNr = checkedSub(bar, 1);
    part->StartTick = song.TaktArtList->BarToTick(bar);
    // The end comes from the bar table at the target, not from the clip's tick length, so the part
    // fills whole bars in the meter found there. A clip of 4 bars put at bar 5 ends on the tick
    // before bar 9.
    part->EndTick = checkedSub(song.TaktArtList->BarToTick(checkedAdd(bar, clip.Part->TaktNum)), 1);
    part->Selected = true;
    TPart* placed = PartTrackAction_AddPart(song, track, std::move(part));
    PartTrackAction_RecordInsertedPart(record, track, *placed);
    return placed;
}

// Returns a part only if one was lengthened or newly made, and the record is set in just those
// cases. On every null return the record is empty, so callers can test either. limitBar is the
// first bar that must stay free of the part.
TPart* PartTrackAction_GetOrCreatePart(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track,
                                       std::int32_t limitBar, std::int32_t firstBar, std::int32_t bar)
{
    record.reset();
    if (!IsSongTrack(track) || bar < 1)
        return nullptr;
    TTrackHeader& header = song.Track(track);
    const std::int32_t tick = song.TaktArtList->BarToTick(bar);
    int index = -1;
    // A part already covers this bar, so there is nothing to grow or create, and the caller gets
    // null rather than that part.
    if (header.FindPartAt(tick, index))
        return nullptr;
    // The next part's first bar, counted from one, replaces the caller's limit whether it is lower
    // or higher.
    if (TPart* after = header.FindPartAfter(tick, index))
        limitBar = checkedAdd(after->StartTaktNr, 1);
    if (TPart* before = header.FindPartBefore(tick, index)) {
        // It grows so that it ends in the bar before the limit.
        const std::int32_t grow =
            checkedSub(checkedSub(limitBar, checkedSub(checkedAdd(checkedAdd(before->StartTaktNr, 1), before->TaktNum), 1)),
                       1);
        if (grow <= 0)
            return nullptr;
        record = std::make_unique<TUndoBasisObject>(parttext::Length, 0, ukind::Compound);
        PartTrackAction_ChangePartLength(*record, song, track, grow, *before);
        return before;
    }
    // firstBar matters only when no part lies before the bar; otherwise that earlier part has been
    // lengthened above.
    if (limitBar <= firstBar || firstBar < 1)
        return nullptr;
    record = std::make_unique<TUndoBasisObject>(parttext::Inserted, 0, ukind::Compound);
    // With firstBar 5 and limitBar 9 the new part gets 4 bars, the zero-based start 4, and ends on
    // the tick before bar 9.
    TPart* made = PartTrackAction_InsertPartIntoTrack(*record, song, song.TaktArtList->BarToTick(firstBar), "New",
                                                      checkedSub(limitBar, firstBar), checkedSub(firstBar, 1), track,
                                                      checkedSub(song.TaktArtList->BarToTick(limitBar), 1));
    if (!made)
        record.reset();
    return made;
}

// Pastes n copies end to end, spaced by the clip's own Length. The part is not lengthened here, so
// callers make room beforehand where they want it.
void PartTrackAction_PasteClipRepeated(TUndoBasisObject& record, TTapeSong& song, int track, int lyricMode, int n,
                                       std::int32_t start, const TPartClip& clip, TPart& part)
{
    for (int i = 0; i < n; ++i) {
        // With start 960 and a clip Length of 480, three rounds paste at 960, 1440 and 1920.
        const std::int32_t at = checkedAdd(start, checkedMul(i, clip.Length));
        // Each round starts with an empty record that the paste calls share; its items are then
        // moved into the caller's record, which gathers all rounds as one undo step.
        std::unique_ptr<TUndoBasisObject> r;
        PasteClipNotes(r, song, track, at, clip, part);
        PasteClipCtrls(r, song, track, at, clip, part);
        PasteClipPartSymbols(r, song, track, at, clip, part);
        PasteClipSysex(r, song, track, at, clip, part);
        // Lyrics are pasted only in mode -1; any other value leaves them out while the other
        // events still go in.
        if (lyricMode == -1)
            PasteClipTexts(r, song, track, -1, at, clip.LyricsList, part, true);
        moveRecordItems(record, r);
    }
}

// Mode 0 with extend makes room first, mode 2 clears the target range first, and other
// combinations add the clip to what is there. False means that nothing was pasted.
bool PartTrackAction_PasteClipIntoPart(TUndoBasisObject& record, TTapeSong& song, int track, int mode, bool extend,
                                       const TPartClip& clip, int n, std::int32_t bar, TPart& part)
{
    if (n < 1 || bar < 1)
        return false;
    const std::int32_t total = checkedMul(n, clip.Length);
    std::uint16_t signature = MakeMeterStyle(4, 4);
    std::int32_t start = 0;
    song.TaktArtList->GetBarStart(bar, signature, start);
    std::int32_t endBar = bar, snapped = start;
    // SnapTick rounds the end of all copies to a bar line; only endBar is used further, to tell
    // ExtendPart how many bars are needed.
    song.TaktArtList->SnapTick(checkedAdd(start, total), false, endBar, snapped);
    const std::int32_t bars = checkedSub(endBar, bar);
    if (mode == 0 && extend && !PartTrackAction_ExtendPart(record, song, track, signature, total, start, bars, bar, part))
        return false;
    // The range is cleared before the paste; afterwards it would take the new events out as well.
    if (mode == 2)
        PartTrackAction_DeletePartRange(record, song, track, false, true, total, start, part);
    PartTrackAction_PasteClipRepeated(record, song, track, -1, n, start, clip, part);
    return true;
}

// The target is the part holding the bar, else the part covering its first tick, else a new part.
// An existing part keeps its length. clipLength only sizes a new part, as the copies themselves
// are spaced by clip.Length.
TPart* PartTrackAction_PasteClipIntoTrack(TUndoBasisObject& record, TTapeSong& song, int track, int lyricMode,
                                          const TPartClip& clip, int n, std::int32_t clipLength, std::int32_t bar)
{
    if (!IsSongTrack(track) || !partClipHasContent(clip) || n < 1 || bar < 1)
        return nullptr;
    TTrackHeader& header = song.Track(track);
    if (header.IsUnused())
        setHeaderFromClip(record, song, track, clip.TrackName, clip.Instrument.get(), clip.Channel, clip.Volume,
                          clip.Condition, clip.Type);
    const std::int32_t start = song.TaktArtList->BarToTick(bar);
    std::int32_t endBar = bar, end = start;
    song.TaktArtList->SnapTick(checkedAdd(start, checkedMul(n, clipLength)), false, endBar, end);
    if (endBar <= bar) {
        // Less than half a bar still takes one bar.
        endBar = checkedAdd(bar, 1);
        end = song.TaktArtList->BarToTick(endBar);
    }
    TPart* part = header.FindPartByBar(bar);
    // A part whose bars no longer hold its ticks (a meter changed under it)
    // may still reach over the bar's start: the clip goes into it, as a
    // new part there would overlap it.
    int index = -1;
    if (!part)
        part = header.FindPartAt(start, index);
    if (!part) {
        std::int32_t last = checkedSub(end, 1);
        // After the cut the bar count must follow the shorter range. endBar is exclusive: if bar
        // is 5 and last now lies in bar 6, endBar becomes 7 and the part gets 2 bars.
        if (endBeforeNextPart(song, track, start, last))
            endBar = checkedAdd(song.TaktArtList->BarOfTick(last), 1);
        auto made = std::make_unique<TPart>("Clip", start, last, ptype::Normal, 1, checkedSub(endBar, bar),
                                            checkedSub(bar, 1));
        part = PartTrackAction_AddPart(song, track, std::move(made));
        PartTrackAction_RecordInsertedPart(record, track, *part);
    }
    PartTrackAction_PasteClipRepeated(record, song, track, lyricMode, n, start, clip, *part);
    return part;
}

// tick decides which part is used or where a new one starts, but PartTrackAction_PasteClipIntoPart
// works out the paste position from bar alone, so both have to name the same place.
void PartTrackAction_PasteClipAtTick(TUndoBasisObject& record, TTapeSong& song, int track, const TPartClip& clip,
                                     int n, std::int32_t length, std::int32_t tick, std::int32_t bars,
                                     std::int32_t bar)
{
    if (!IsSongTrack(track) || length < 1)
        return;
    int index = -1;
    TPart* part = song.Track(track).FindPartAt(tick, index);
    if (!part) {
        std::int32_t last = checkedSub(checkedAdd(tick, length), 1);
        // Bars are counted inclusively from the first to the last tick: from bar 3 to bar 4 makes
        // 2. The minimum of 1 keeps PartTrackAction_InsertPartIntoTrack from refusing the part.
        if (endBeforeNextPart(song, track, tick, last))
            bars = std::max<std::int32_t>(
                1, checkedAdd(checkedSub(song.TaktArtList->BarOfTick(last), song.TaktArtList->BarOfTick(tick)), 1));
        part = PartTrackAction_InsertPartIntoTrack(record, song, tick, "Clip", bars, checkedSub(bar, 1), track, last);
    }
    // Mode 0 without extend adds the clip to the part's events and leaves its length alone. If no
    // part could be made, nothing is pasted.
    if (part)
        PartTrackAction_PasteClipIntoPart(record, song, track, 0, false, clip, n, bar, *part);
}

// The part object stays where it is; undo sees a removal, with a full copy, followed by an
// insertion. The copy has to be taken before the merges below, or it would already hold the new
// events.
void PartTrackAction_ReplacePart(TUndoBasisObject& record, TTapeSong& song, int track,
                                 const TSysexCounterColl* sysex, const TMidiCounterColl* ctrls,
                                 const TMidiCounterColl* notes, TPart& part)
{
    if (!IsSongTrack(track))
        return;
    auto removed = PartTrackAction_NewItem(parttext::Removed, partcode::Removed);
    removed->AddPart(track, 0, part.Name, TPart::CreateCopy(part), part.StartTick, 0, 0);
    record.Saved.Add(std::move(removed));
    if (song.Track(track).Parts.IndexOf(&part) >= 0)
        PartTrackAction_RecordInsertedPart(record, track, part);
    song.Modified = true;
    if (ctrls)
        part.CtrlList.InsertRepeated(0, 0, *ctrls, 1);
    if (notes) {
        part.NoteList.InsertRepeated(0, 0, *notes, 1);
        const std::int32_t length = checkedSub(part.EndTick, part.StartTick);
        // Ticks here count from the part's start. For a part from 0 to 3839 at 960 ticks per
        // quarter, the limit passed is 3839 - 30 = 3809.
        part.NoteList.CleanupChannelNotes(0, 0, checkedSub(length, song.ppQTickerRes / 32), song.ppQTickerRes);
    }
    if (sysex)
        part.SysexList.InsertRepeated(0, 0, *sysex, 1);
}

// second must be the index right after first. Every refusal comes before the first change to a
// part, so false leaves both parts and the record as they were.
bool PartTrackAction_JoinParts(TUndoBasisObject& record, TTapeSong& song, int track, int second, int first)
{
    if (!IsSongTrack(track))
        return false;
    TPartList& parts = song.Track(track).Parts;
    if (first < 0 || second < 0 || first >= parts.Count() || second >= parts.Count() || second != first + 1)
        return false;
    TPart* a = parts[first];
    TPart* b = parts[second];
    // The bars between the two parts; the first part grows over them, so
    // that the second one follows right after it.
    const std::int32_t gap = checkedSub(b->StartTaktNr, checkedAdd(a->StartTaktNr, a->TaktNum));
    if (gap < 0)
        return false;
    const std::int32_t grownEnd =
        checkedSub(song.TaktArtList->BarToTick(checkedAdd(checkedAdd(checkedAdd(a->StartTaktNr, a->TaktNum), gap), 1)),
                   1);
    // Bar numbers alone don't prove that the parts meet, so the ticks are compared too: the first
    // part, grown if needed, must end on the tick right before b starts.
    if (checkedAdd(gap > 0 ? grownEnd : a->EndTick, 1) != b->StartTick)
        return false;
    if (gap > 0) {
        const std::int32_t room = song.GetRoomAfterPart(track, *a, gap);
        if (room < gap)
            return false;
        // The growth is recorded as a step of its own before the join, so the copies taken below
        // show the first part at its grown length.
        PartTrackAction_ChangePartLength(record, song, track, gap, *a);
    }
    auto item = PartTrackAction_NewItem(parttext::Joined, partcode::Joined);
    PartTrackAction_RecordJoin(*item, track, *a, *b);
    auto both = std::make_unique<TJoinedParts>(track, a->StartTick);
    // Both copies and the join entry read the parts as they are now, so they must come before
    // PartTrackAction_JoinFollowingPart merges them.
    both->Parts.push_back(TPart::CreateCopy(*a));
    both->Parts.push_back(TPart::CreateCopy(*b));
    item->Saved.Add(std::move(both));
    PartTrackAction_JoinFollowingPart(song, track, a, b);
    record.Saved.Add(std::move(item));
    return true;
}

// The result is never null: with no selected part the record comes back empty.
std::unique_ptr<TUndoBasisObject> PartTrackAction_SplitSelectedParts(TTapeSong& song, std::int32_t tick)
{
    auto record = std::make_unique<TUndoBasisObject>(parttext::Split, 0, ukind::Compound);
    TPart* first = nullptr;
    int firstTrack = -1;
    if (song.CollectSelectedParts(first, firstTrack) == 0)
        return record;
    struct TSel {
        int Track;
        TPart* Part;
    };
    // The loops run over a list of their own, so they don't depend on song.SelectedParts while
    // parts are being split.
    std::vector<TSel> selected;
    for (const auto& e : song.SelectedParts)
        selected.push_back({e->Index, e->Object});
    // The first pass records the notes of all affected parts before any part is cut. A part from 0
    // to 1919 is split by ticks 1 to 1919; tick 0 would leave nothing in front of the cut.
    for (const TSel& s : selected)
        if (s.Part->StartTick < tick && tick <= s.Part->EndTick) {
            std::unique_ptr<TUndoBasisObject> r;
            BuildPartNotesUndo(r, song, s.Track, checkedSub(tick, s.Part->StartTick), *s.Part);
            moveRecordItems(*record, r);
        }
    auto item = PartTrackAction_NewItem(parttext::Split, partcode::Split);
    item->Name = "New";
    for (const TSel& s : selected) {
        if (!(s.Part->StartTick < tick && tick <= s.Part->EndTick))
            continue;
        // The start is read before the split, so the entry holds the original part's start tick
        // together with the tick of the cut.
        const std::int32_t start = s.Part->StartTick;
        if (PartTrackAction_SplitPart(song, s.Track, s.Part, "New", tick)) {
            item->AddPart(s.Track, 0, "New", nullptr, start, 0, tick);
        }
    }
    record->Saved.Add(std::move(item));
    return record;
}

void PartTrackAction_AddTransposedPart(TUndoPartObject& item, TTapeSong& song, int track, TPart& part, int index,
                                       int semitones)
{
    item.AddPart(track, 0, part.Name, nullptr, part.StartTick, index, 0);
    std::vector<TStayedNote> stayed = PartTrackAction_TransposePart(song, part, semitones);
    // Transposing back by the same interval would also shift notes that had stayed put, so those
    // are kept with the item, tagged with the part's track and start tick.
    if (!stayed.empty()) {
        auto s = std::make_unique<TStayedNotes>(track, part.StartTick);
        s->Notes = std::move(stayed);
        item.Saved.Add(std::move(s));
    }
}

// All parts share one item and one interval. Null means that nothing was transposed: the interval
// was zero, or no listed part was found on its track.
std::unique_ptr<TUndoBasisObject> PartTrackAction_TransposeParts(TTapeSong& song, const std::vector<TTrackPart>& parts,
                                                                int semitones, int textNumber)
{
    if (semitones == 0)
        return nullptr;
    auto item = PartTrackAction_NewItem(parttext::PartsTransposed, partcode::Transposed);
    item->Value = semitones;
    for (const TTrackPart& tp : parts) {
        if (!tp.Part || !IsSongTrack(tp.Track))
            continue;
        // The index goes into the undo entry, so a part no longer in its track's list is skipped.
        const int index = song.Track(tp.Track).Parts.IndexOf(tp.Part);
        if (index >= 0)
            PartTrackAction_AddTransposedPart(*item, song, tp.Track, *tp.Part, index, semitones);
    }
    if (item->Parts.Empty())
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(textNumber, partcode::Transposed, ukind::Part);
    record->Saved.Add(std::move(item));
    return record;
}

std::unique_ptr<TUndoBasisObject> PartTrackAction_RenameParts(TTapeSong& song, const std::vector<TTrackPart>& parts,
                                                             const std::string& name)
{
    if (parts.empty())
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(parttext::Renamed, 0, ukind::Compound);
    auto group = PartTrackAction_NewItem(parttext::Renamed, partcode::Group);
    for (const TTrackPart& tp : parts) {
        if (!tp.Part || !IsSongTrack(tp.Track) || song.Track(tp.Track).Parts.IndexOf(tp.Part) < 0)
            continue;
        auto sub = PartTrackAction_NewItem(parttext::Renamed, partcode::Renamed);
        // The old name is saved before PartTrackAction_SetPartName replaces it. Each part gets its
        // own entry, as the old names can differ though the new one is shared.
        sub->AddPart(tp.Track, 0, tp.Part->Name, nullptr, tp.Part->StartTick, 0, 0);
        PartTrackAction_SetPartName(song, *tp.Part, name);
        group->Saved.Add(std::move(sub));
    }
    // Every listed part was skipped, so no name has changed and the caller gets no undo step.
    if (group->Saved.Empty())
        return nullptr;
    record->Saved.Add(std::move(group));
    return record;
}
