// Time, bar and meter actions: empty bars inserted, bars deleted, time
// inserted or deleted without meter, a signature over a range or over the
// whole song, and the global part of a range clip pasted n times.
#include "editing/u_do_GlobalAction.h"

#include <utility>
#include <vector>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/Zor_Config.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

TUndoRecordPtr newTimeRecord(int text) { return std::make_unique<TUndoBasisObject>(text, 0, ukind::Compound); }

// A meter item (sub-kind 25, 26 or 27) holding the map as it is before the
// change that change() makes.
template <class F>
void meterStep(TUndoBasisObject& record, TTapeSong& song, int text, std::uint8_t code, std::int32_t tick,
               std::uint16_t style, std::int32_t tick2, F change)
{
    auto item = std::make_unique<TUndoTaktartObject>(text, code, ukind::Global);
    item->Tick = tick;
    item->Numerator = MeterNumerator(style);
    item->Denominator = MeterDenominator(style);
    item->Tick2 = tick2;
    item->Saved.Add(std::make_unique<TMeterState>(*song.TaktArtList));
    change();
    record.Saved.Add(std::move(item));
}

void addMeterField(TUndoBasisObject& record, TTapeSong& song, int text, std::int32_t tick, std::uint16_t style)
{
    meterStep(record, song, text, gsub::MeterInserted, tick, style, 0,
              [&] { GlobalAction_InsertMeterField(song, tick, style); });
}

// Deletes the field at the index; the opening field too (a field at tick 0
// follows it in the same action).
void deleteMeterFieldAt(TUndoBasisObject& record, TTapeSong& song, int text, int index)
{
    TTaktArtListe& map = *song.TaktArtList;
    const std::int32_t tick = map[index]->beginC;
    meterStep(record, song, text, gsub::MeterDeleted, tick, map[index]->FieldStyle, 0, [&] {
        if (index == 0) {
            song.Modified = true;
            map.DeleteAndFree(0);
        } else {
            GlobalAction_DeleteMeterField(song, tick);
        }
    });
}

void moveMeterField(TUndoBasisObject& record, TTapeSong& song, int text, int index, std::int32_t to)
{
    TTaktArtListe& map = *song.TaktArtList;
    const std::int32_t from = map[index]->beginC;
    meterStep(record, song, text, gsub::MeterMoved, from, map[index]->FieldStyle, to,
              [&] { GlobalAction_MoveMeterField(song, from, to); });
}

std::uint16_t signatureAtBar(const TTapeSong& song, std::int32_t bar, std::int32_t* start = nullptr)
{
    std::uint16_t style = MakeMeterStyle(4, 4);
    std::int32_t tick = 0;
    song.TaktArtList->GetBarStart(bar, style, tick);
    if (start)
        *start = tick;
    return style;
}

std::uint16_t signatureAtTick(const TTapeSong& song, std::int32_t tick)
{
    const int i = meterFieldIndexAt(*song.TaktArtList, tick);
    return i < 0 ? MakeMeterStyle(4, 4) : static_cast<std::uint16_t>((*song.TaktArtList)[i]->FieldStyle);
}

// Item 28 (bars inserted with their meter) with the state before, then the
// insertion.
void insertBarsItem(TUndoBasisObject& record, TTapeSong& song, int text, std::int32_t bar, std::int32_t ticks,
                    std::uint16_t signature)
{
    auto item = std::make_unique<TUndoTaktObject>(text, gsub::BarsInserted, ukind::Global);
    item->BarNr = bar;
    item->Bars = ticks;
    item->Saved.Add(std::make_unique<TTimeState>(song));
    GlobalAction_InsertTimeAt(song, bar, ticks, true, signature);
    record.Saved.Add(std::move(item));
}

// Time inserted must keep every tick of the song in range: checked before
// anything changes, so an overflow leaves the song as it was.
void checkInsertable(std::int32_t ticks) { (void)checkedAdd(TickSentinel, ticks); }

// The bar whose start is nearest to the tick (of two equally near the
// earlier one), where a key entry in the middle of a bar goes: a key change
// late in a bar that grew is not pulled back over the music before it.
std::int32_t nearestBarStart(const TTaktArtListe& meter, std::int32_t tick)
{
    const std::int32_t bar = meter.BarOfTick(tick);
    const std::int32_t start = meter.BarToTick(bar);
    if (tick == start)
        return bar;
    const std::int32_t next = meter.BarToTick(checkedAdd(bar, 1));
    return checkedSub(tick, start) > checkedSub(next, tick) ? checkedAdd(bar, 1) : bar;
}

// After the meter map changed: the parts' bars are taken again from their
// ticks (the ticks stay), and every key entry goes to the bar start nearest
// to it, one entry a bar (of two in one bar the later key is the one in
// force after it), as the key map is kept by bars. Each change is
// recorded, so that undo gives the old state back; later actions that
// find a part or a key by its bar then meet it where it is.
void followMeter(TUndoBasisObject& record, TTapeSong& song)
{
    PartTrackAction_RenumberPartBars(record, song);
    TTonartListe& keys = song.TuneList;
    const TTaktArtListe& meter = *song.TaktArtList;
    std::vector<std::int32_t> bars;
    bool stale = false;
    for (int i = 0; i < keys.Count(); ++i) {
        const std::int32_t bar = nearestBarStart(meter, keys[i]->Tick);
        stale = stale || keys[i]->BarNr != bar || keys[i]->Tick != meter.BarToTick(bar) ||
                (i > 0 && bars.back() == bar);
        bars.push_back(bar);
    }
    if (!stale)
        return;
    auto item = std::make_unique<TUndoGlobalObject>(timetext::MeterSet, gsub::KeysInserted, ukind::Global);
    item->Saved.Add(std::make_unique<TKeyMapState>(keys));
    song.Modified = true;
    for (int i = 0; i < keys.Count(); ++i) {
        keys[i]->BarNr = bars[static_cast<std::size_t>(i)];
        keys[i]->Tick = meter.BarToTick(keys[i]->BarNr);
    }
    for (int i = keys.Count() - 1; i >= 1; --i)
        if (keys[i]->BarNr == keys[i - 1]->BarNr) {
            keys[i - 1]->Tonart = keys[i]->Tonart;
            keys.DeleteAndFree(i);
        }
    record.Saved.Add(std::move(item));
}

bool partClipFilled(const TPartClip& clip) { return clip.EventCount() > 0 || !clip.SysexList.Empty(); }

} // namespace

std::unique_ptr<TUndoGlobalObject> GlobalAction_InsertOrDeleteTime(TTapeSong& song, std::int32_t tick,
                                                                  std::int32_t amount)
{
    if (amount == 0 || tick < 0)
        return nullptr;
    const bool insert = amount > 0;
    if (insert)
        checkInsertable(amount);
    auto item = std::make_unique<TUndoGlobalObject>(insert ? timetext::TimeInserted : timetext::TimeDeleted,
                                                    insert ? gsub::TimeInserted : gsub::TimeDeleted, ukind::Global);
    item->AddTimeShift(tick, amount);
    item->Saved.Add(std::make_unique<TTimeState>(song));
    if (insert)
        GlobalAction_InsertTimeAt(song, tick, amount, false, MakeMeterStyle(4, 4));
    else
        GlobalAction_DeleteTimeAt(song, tick, checkedSub(0, amount), false);
    return item;
}

std::unique_ptr<TUndoPartObject> GlobalAction_ShiftPartsForInsert(TTapeSong& song, std::int32_t tick,
                                                                 std::int32_t ticks, std::int32_t bars)
{
    auto container = PartTrackAction_NewItem(timetext::TimeInserted, partcode::Group);
    // The parts that start later move; the moves are one item.
    PartTrackAction_MoveLaterParts(*container, song, tick, ticks, bars);
    for (int t = 1; t <= SongTrackCount; ++t) {
        TPartList& parts = song.Track(t).Parts;
        for (int i = parts.Count() - 1; i >= 0; --i) {
            TPart* p = parts[i];
            if (p->StartTick > tick || p->EndTick <= tick)
                continue;
            const std::int32_t lastBefore = p->EndTick;
            PartTrackAction_ChangePartLength(*container, song, t, bars, *p);
            // Its events move later by the ticks: a part whose growth by bars
            // was refused (its bar count no longer matches its ticks) ends
            // that much later all the same, so that none of them passes its
            // end.
            if (p->EndTick == lastBefore)
                PartTrackAction_EndPartAt(*container, song, t, *p, checkedAdd(lastBefore, ticks));
            if (auto shift = PartTrackAction_ShiftPartFrom(song, t, *p, ticks, tick))
                container->Saved.Add(std::move(shift));
        }
    }
    if (container->Saved.Empty())
        return nullptr;
    return container;
}

TUndoRecordPtr GlobalAction_InsertBars(TTapeSong& song, std::int32_t bar, std::int32_t bars, std::uint16_t signature,
                                       std::int32_t ticks)
{
    if (bar < 1 || ticks <= 0)
        return nullptr;
    checkInsertable(ticks);
    TUndoRecordPtr record = newTimeRecord(timetext::BarsInserted);
    std::int32_t start = 0;
    const std::uint16_t old = signatureAtBar(song, bar, &start);
    const int field = meterFieldIndexAt(*song.TaktArtList, start);
    // The bars after the insertion keep their meter.
    if (old != signature && field >= 0 && (*song.TaktArtList)[field]->beginC < start)
        addMeterField(*record, song, timetext::BarsInserted, start, old);
    insertBarsItem(*record, song, timetext::BarsInserted, bar, ticks, signature);
    if (signatureAtBar(song, bar) != signature)
        addMeterField(*record, song, timetext::BarsInserted, bar == 1 ? 0 : start, signature);
    if (auto parts = GlobalAction_ShiftPartsForInsert(song, start, ticks, bars))
        record->Saved.Insert(0, std::move(parts));
    followMeter(*record, song);
    return record;
}

TUndoRecordPtr GlobalAction_DeleteBars(TTapeSong& song, std::int32_t bar, std::int32_t bars, bool withMeter,
                                       std::int32_t ticks)
{
    if (bar < 1 || ticks <= 0)
        return nullptr;
    TUndoRecordPtr record = newTimeRecord(timetext::BarsDeleted);
    const std::int32_t s = song.TaktArtList->BarToTick(bar);
    const std::int32_t e = checkedAdd(s, ticks);
    PartTrackAction_SplitPartsAt(*record, song, s);
    PartTrackAction_SplitPartsAt(*record, song, e);
    PartTrackAction_RemovePartsInRange(*record, song, s, e);
    GlobalAction_DeleteGlobalRange(*record, song, s, checkedSub(e, 1));
    if (withMeter)
        PartTrackAction_MoveLaterParts(*record, song, s, checkedSub(0, ticks), checkedSub(0, bars));
    ScoreAction_DeleteTrackRange(*record, song, s, ticks);
    if (!withMeter)
        return record;
    // The fields of the span, the last first (never the opening one).
    for (int i = song.TaktArtList->Count() - 1; i >= 1; --i) {
        const TTaktArtFeld& f = *(*song.TaktArtList)[i];
        if (f.beginC < s || f.beginC >= e)
            continue;
        if (f.endC < e)
            deleteMeterFieldAt(*record, song, timetext::BarsDeleted, i);
        else
            moveMeterField(*record, song, timetext::BarsDeleted, i, e);
    }
    auto item = std::make_unique<TUndoTaktObject>(timetext::BarsDeleted, gsub::BarsDeleted, ukind::Global);
    item->BarNr = bar;
    item->Bars = ticks;
    item->Saved.Add(std::make_unique<TTimeState>(song));
    GlobalAction_DeleteTimeAt(song, bar, ticks, true);
    record->Saved.Add(std::move(item));
    // Bars that took all of the opening field leave it empty at tick 0, with
    // the field after the span now beginning there too: the empty one goes.
    TTaktArtListe& map = *song.TaktArtList;
    if (map.Count() > 1 && map[1]->beginC == 0)
        meterStep(*record, song, timetext::BarsDeleted, gsub::MeterDeleted, 0, map[0]->FieldStyle, 0, [&] {
            song.Modified = true;
            map.DeleteAndFree(0);
            map.Renumber();
        });
    followMeter(*record, song);
    return record;
}

TUndoRecordPtr GlobalAction_InsertTimeSignature(TTapeSong& song, int unused, std::uint16_t signature,
                                                std::int32_t length, std::int32_t start)
{
    (void)unused;
    if (length <= 0 || start < 0 || MeterNumerator(signature) == 0 || MeterDenominator(signature) == 0)
        return nullptr;
    TUndoRecordPtr record = newTimeRecord(timetext::MeterSet);
    TTaktArtListe& map = *song.TaktArtList;
    const std::int32_t end = checkedAdd(start, length);
    std::int32_t barEnd = 1, snapped = end;
    map.SnapTick(end, true, barEnd, snapped);
    std::int32_t barStart = 0;
    const std::uint16_t atEnd = signatureAtBar(song, barEnd, &barStart);
    if (atEnd != signature) {
        const int f = meterFieldIndexAt(map, barStart);
        if (f >= 0) {
            // The opening field stays at tick 0 (the new field replaces it
            // there): its meter goes on at the range end as a new field.
            if (map[f]->beginC < start || f == 0)
                addMeterField(*record, song, timetext::MeterSet, end, map[f]->FieldStyle);
            else if (map[f]->beginC != end)
                moveMeterField(*record, song, timetext::MeterSet, f, end);
        }
    } else {
        // Only a field that starts exactly at the range end goes: the meter
        // of the bars after it stays as it was.
        for (int i = 1; i < map.Count(); ++i)
            if (map[i]->beginC == end) {
                deleteMeterFieldAt(*record, song, timetext::MeterSet, i);
                break;
            }
    }
    for (int i = map.Count() - 1; i >= 0; --i)
        if (map[i]->beginC >= start && map[i]->beginC < end)
            deleteMeterFieldAt(*record, song, timetext::MeterSet, i);
    addMeterField(*record, song, timetext::MeterSet, start, signature);
    // The parts keep their ticks; their bars follow the new map.
    followMeter(*record, song);
    return record;
}

TUndoRecordPtr GlobalAction_ResetTimeSignatures(TTapeSong& song, std::uint16_t signature)
{
    if (MeterNumerator(signature) == 0 || MeterDenominator(signature) == 0)
        return nullptr;
    TUndoRecordPtr record = newTimeRecord(timetext::MeterSet);
    for (int i = song.TaktArtList->Count() - 1; i >= 0; --i)
        deleteMeterFieldAt(*record, song, timetext::MeterSet, i);
    addMeterField(*record, song, timetext::MeterSet, 0, signature);
    PartTrackAction_FitSinglePartsToBars(*record, song);
    followMeter(*record, song);
    return record;
}

TUndoRecordPtr GlobalAction_PasteClipGlobals(TTapeSong& song, TScoreData* layout, int layoutIndex,
                                             const TTapeClip& clip, int n, std::int32_t bar, int mode)
{
    if (n < 1 || bar < 1 || clip.Length <= 0)
        return nullptr;
    if (mode < 0 || mode > 2)
        mode = MainSettings ? MainSettings->GetIntegerInRange(7120, 0, 0, 2) : 0;
    // The layout given by pointer or by index.
    if (layout && layoutIndex < 0)
        for (int l = 0; l < song.ArrangeList.Count(); ++l)
            if (ScoreAction_Layout(song, l) == layout)
                layoutIndex = l;
    if (layoutIndex >= 0 && !ScoreAction_Layout(song, layoutIndex))
        layoutIndex = -1;
    TUndoRecordPtr record = newTimeRecord(timetext::ClipPasted);
    const std::int32_t s = song.TaktArtList->BarToTick(bar);
    const std::int32_t total = checkedMul(clip.Length, n);
    const std::int32_t end = checkedAdd(s, total);
    if (mode == 0)
        checkInsertable(total);
    const std::uint16_t before = signatureAtBar(song, bar);
    const TTaktArtListe& clipMeter = *clip.Meter;
    if (mode == 2) {
        // The parts are cut at bar lines: the span's end is taken to the
        // bar line nearest to it, where the pasted parts end too (a cut at
        // another tick would land on that bar line all the same and leave a
        // piece reaching into the span).
        std::int32_t endBar = bar, barEnd = end;
        song.TaktArtList->SnapTick(end, false, endBar, barEnd);
        if (endBar <= bar)
            barEnd = song.TaktArtList->BarToTick(checkedAdd(bar, 1));
        PartTrackAction_SplitPartsAt(*record, song, s);
        PartTrackAction_SplitPartsAt(*record, song, barEnd);
        PartTrackAction_RemovePartsInRange(*record, song, s, barEnd);
        GlobalAction_DeleteGlobalRange(*record, song, s, checkedSub(end, 1));
        ScoreAction_DeleteTrackRange(*record, song, s, total);
    } else if (mode == 0) {
        const std::uint16_t first =
            clipMeter.Empty() ? MakeMeterStyle(4, 4) : static_cast<std::uint16_t>(clipMeter[0]->FieldStyle);
        insertBarsItem(*record, song, timetext::ClipPasted, bar, total, first);
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < clipMeter.Count(); ++i) {
                const std::int32_t at = checkedAdd(checkedAdd(s, checkedMul(k, clip.Length)), static_cast<std::int32_t>(clipMeter[i]->beginC));
                const std::uint16_t style = clipMeter[i]->FieldStyle;
                // A copy's first field only where the meter before it differs;
                // at tick 0 (pasted at bar 1) where the map has no field of
                // that signature starting there: the insertion moved the
                // opening field when its signature differed, and the map must
                // start at tick 0.
                if (i == 0) {
                    const TTaktArtListe& map = *song.TaktArtList;
                    const bool same = at > 0 ? signatureAtTick(song, at - 1) == style
                                             : !map.Empty() && map[0]->beginC == 0 && map[0]->FieldStyle == style;
                    if (same)
                        continue;
                }
                addMeterField(*record, song, timetext::ClipPasted, at, style);
            }
        const std::uint16_t last =
            clipMeter.Empty() ? MakeMeterStyle(4, 4) : static_cast<std::uint16_t>(clipMeter.Last()->FieldStyle);
        if (before != last)
            addMeterField(*record, song, timetext::ClipPasted, end, before);
        const std::int32_t bars = checkedSub(song.TaktArtList->BarOfTick(end), bar);
        if (auto parts = GlobalAction_ShiftPartsForInsert(song, s, total, bars))
            record->Saved.Add(std::move(parts));
        followMeter(*record, song);
    }
    // The tracks, n times.
    std::int32_t endBar = bar, snapped = end;
    song.TaktArtList->SnapTick(end, false, endBar, snapped);
    if (endBar <= bar)
        endBar = checkedAdd(bar, 1);
    const std::int32_t span = checkedSub(song.TaktArtList->BarToTick(endBar), s);
    for (int t = 1; t <= SongTrackCount && t <= clip.PartClips.Count(); ++t) {
        const TPartClip& pc = *clip.PartClips[t - 1];
        if (!partClipFilled(pc))
            continue;
        if (song.Track(t).IsUnused()) {
            PartTrackAction_RecordTrackHeader(record.get(), song, t);
            PartTrackAction_SetTrackHeader(song, t, pc.TrackName, true, pc.Instrument.get(), pc.Channel, pc.Volume, 0,
                                           pc.Type);
        }
        PartTrackAction_PasteClipAtTick(*record, song, t, pc, n, span, s, checkedSub(endBar, bar), bar);
    }
    if (layoutIndex >= 0) {
        TScoreData* l = ScoreAction_Layout(song, layoutIndex);
        for (int i = 0; l && i < clip.PrintTrackClips.Count() && i < l->PrintTracks().Count(); ++i)
            ScoreAction_PasteClipRepeated(*record, song, layoutIndex, n, clip.Length, s, i, clip);
    }
    GlobalAction_PasteTempos(*record, song, clip.GlobalCtrls, n, clip.Length, s);
    GlobalAction_PasteKeys(*record, song, clip.Keys, n, clip.Length, s);
    GlobalAction_PasteMetaTexts(*record, song, clip.MetaTexts, n, clip.Length, s);
    GlobalAction_PasteTexts(*record, song, clip.Texts1, gsub::LyricsInserted, n, clip.Length, s);
    GlobalAction_PasteTexts(*record, song, clip.Texts2, gsub::ChordsInserted, n, clip.Length, s);
    if (layoutIndex >= 0)
        ScoreAction_PasteClipSymbols(*record, song, layoutIndex, n, clip.Length, s, clip);
    if (record->Saved.Empty())
        return nullptr;
    return record;
}
