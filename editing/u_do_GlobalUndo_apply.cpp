// The replay of global items by sub-kind.
#include "editing/u_do_GlobalUndo.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editing/u_UndoReplay.h"
#include "model/u_Counter.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "song/u_TapeO.h"

namespace {

template <class T>
T* savedAs(TUndoItem* item)
{
    return dynamic_cast<T*>(item);
}

using TKeyCopy = TUndoCopy<TTonartObj>;
using TTextCopy = TUndoCopy<TStrCounter>;
using TMetaCopy = TUndoCopy<TMetaStrCounter>;

void setKeys(TTapeSong& song, TUndoBasisObject& item, bool set)
{
    for (const auto& s : item.Saved)
        if (auto* k = savedAs<TKeyCopy>(s.get()); k && k->Item) {
            if (set)
                GlobalAction_PutKeyBack(song, *k->Item);
            else
                GlobalAction_DeleteKey(song, *k->Item);
        }
}

// Deleted tempi go back after the tempi their tick holds by then (the ones
// of the item put back before them), so a tick that held several gets them
// back in their order.
void setTempi(TTapeSong& song, TUndoBasisObject& item, bool insert, bool putBack)
{
    for (const auto& s : item.Saved)
        if (auto* g = savedAs<TGlobalObj>(s.get())) {
            if (insert && putBack)
                GlobalAction_PutTempoBack(song, g->First, g->Third);
            else if (insert)
                GlobalAction_InsertTempo(song, g->First, g->Third);
            else
                GlobalAction_DeleteTempoAt(song, g->First);
        }
}

// The saved entries are walked in the order the action made them when the
// replay does what the action did, and in reverse when it takes it back:
// each rank then holds among the entries of its tick as they are at that
// moment. Deleting notes the rank each one had, so that inserting puts it
// back there.
void setTexts(TTapeSong& song, TUndoBasisObject& item, bool insert, bool lyrics)
{
    const int n = item.Saved.Count();
    const bool madeByInserting = item.Code == gsub::ChordsInserted || item.Code == gsub::LyricsInserted;
    const bool forward = insert == madeByInserting;
    for (int j = 0; j < n; ++j) {
        const int i = forward ? j : n - 1 - j;
        auto* t = savedAs<TTextCopy>(item.Saved[i]);
        if (!t || !t->Item)
            continue;
        auto* ranked = dynamic_cast<TSavedTextEntry*>(t);
        if (insert) {
            const int rank = ranked ? ranked->Rank : -1;
            if (lyrics)
                GlobalAction_AddLyric(song, *t->Item, rank);
            else
                GlobalAction_AddChord(song, *t->Item, rank);
        } else {
            const int hint = ranked ? ranked->Rank : -1;
            const int rank = lyrics ? GlobalAction_DeleteLyric(song, *t->Item, hint)
                                    : GlobalAction_DeleteChord(song, *t->Item, hint);
            if (ranked)
                ranked->Rank = rank;
        }
    }
}

void swapTexts(TTapeSong& song, TUndoBasisObject& item, bool lyrics)
{
    TStrCounterColl& list = lyrics ? song.KaraokeList : song.ChordList;
    for (const auto& s : item.Saved)
        if (auto* c = savedAs<TChangedStrCounter>(s.get()))
            GlobalAction_SwapSavedText(song, list, *c, lyrics);
}

// The whole chord list and the saved copies change places; a saved key
// copy swaps its code with the first key-map entry's.
bool exchangeChordList(TTapeSong& song, TUndoBasisObject& item)
{
    bool key = false;
    std::vector<std::unique_ptr<TUndoItem>> saved;
    for (auto& s : item.Saved.Raw())
        saved.push_back(std::move(s));
    item.Saved.ClearAndFree();
    TStrCounterColl& list = song.ChordList;
    for (int i = 0; i < list.Count(); ++i)
        item.Saved.Add(std::make_unique<TTextCopy>(list.PutItem(i, nullptr)));
    list.ClearAndFree();
    for (auto& s : saved) {
        if (auto* t = savedAs<TTextCopy>(s.get()); t && t->Item) {
            list.Add(std::move(t->Item));
        } else if (auto* k = savedAs<TKeyCopy>(s.get()); k && k->Item) {
            const std::uint8_t now = song.TuneList.GetFirstKey();
            song.TuneList.SetFirstKey(k->Item->Tonart);
            k->Item->Tonart = now;
            item.Saved.Add(std::move(s));
            key = true;
        }
    }
    song.Modified = true;
    return key;
}

void setMetas(TTapeSong& song, TUndoGlobalObject& item, bool insert)
{
    for (const auto& s : item.Saved)
        if (auto* m = savedAs<TMetaCopy>(s.get()); m && m->Item) {
            if (insert) {
                item.Value = GlobalAction_AddMetaText(song, *m->Item, item.Value);
            } else {
                int hint = item.Value;
                GlobalAction_FindMetaText(song, *m->Item, hint);
                item.Value = hint;
            }
        }
}

void changeMeta(TTapeSong& song, TUndoGlobalObject& item)
{
    std::vector<TMetaCopy*> two;
    for (const auto& s : item.Saved)
        if (auto* m = savedAs<TMetaCopy>(s.get()); m && m->Item)
            two.push_back(m);
    if (two.size() != 2)
        return;
    int at = -1;
    if (GlobalAction_ChangeMetaText(song, *two[1]->Item, *two[0]->Item, item.Value, &at))
        item.Value = at;
    std::swap(two[0]->Item, two[1]->Item);
}

// The index of the song's key entry at the tick that comes rank-th among
// the entries of that tick; -1 when there are fewer.
int keyEntryAt(const TTonartListe& keys, std::int32_t tick, int rank)
{
    for (int i = 0; i < keys.Count(); ++i)
        if (keys[i]->Tick == tick && rank-- == 0)
            return i;
    return -1;
}

// Key codes of the saved entries and of the song's entries at their ticks
// change places; the saved semitones are negated. The entries were saved
// in list order: of several at one tick, the n-th saved one pairs with the
// n-th entry there.
void exchangeTransposedKeys(TTapeSong& song, TUndoBasisObject& item)
{
    TGlobalObj* range = nullptr;
    bool codes = false;
    std::vector<std::int32_t> seen; // the ticks of the saved entries so far
    for (const auto& s : item.Saved) {
        if (auto* g = savedAs<TGlobalObj>(s.get()); g && !range)
            range = g;
        if (auto* k = savedAs<TKeyCopy>(s.get()); k && k->Item) {
            codes = true;
            const std::int32_t tick = k->Item->Tick;
            const int rank = static_cast<int>(std::count(seen.begin(), seen.end(), tick));
            seen.push_back(tick);
            const int i = keyEntryAt(song.TuneList, tick, rank);
            if (i >= 0)
                std::swap(song.TuneList[i]->Tonart, k->Item->Tonart);
        }
    }
    if (!range)
        return;
    if (!codes)
        song.TuneList.TransposeRange(-range->Third, range->First, range->Second);
    song.Modified = true;
    range->Third = -range->Third;
    range->Fourth = range->Third;
}

void negateSemitones(TUndoBasisObject& item)
{
    for (const auto& s : item.Saved)
        if (auto* g = savedAs<TGlobalObj>(s.get())) {
            g->Third = -g->Third;
            g->Fourth = g->Third;
            return;
        }
}

std::uint32_t applyGroup(TTapeSong& song, TUndoBasisObject& item, bool undo)
{
    const int n = item.Saved.Count();
    for (int j = 0; j < n; ++j) {
        const int i = undo ? n - 1 - j : j;
        if (auto* nested = savedAs<TUndoBasisObject>(item.Saved[i]))
            GlobalAction_ApplyUndoItem(song, *nested, false, undo);
    }
    return 0x78;
}

// The saved state of the kind the item holds, or nullptr.
template <class T>
T* savedState(TUndoBasisObject& item)
{
    for (const auto& s : item.Saved)
        if (auto* st = dynamic_cast<T*>(s.get()))
            return st;
    return nullptr;
}

// The signature in force at the bar; for a bar above 1 its denominator byte
// is 1, so that a field starting exactly at the bar always moves with time
// inserted there.
std::uint16_t movingSignatureAt(const TTapeSong& song, std::int32_t bar)
{
    std::uint16_t style = MakeMeterStyle(4, 4);
    std::int32_t tick = 0;
    song.TaktArtList->GetBarStart(bar, style, tick);
    return bar > 1 ? MakeMeterStyle(MeterNumerator(style), 1) : style;
}

// Sub-kinds 28-31: bars (with meter) or time (without) inserted or deleted.
std::uint32_t applyTime(TTapeSong& song, TUndoBasisObject& item, bool undo)
{
    if (auto* state = savedState<TTimeState>(item)) {
        state->Exchange(song);
        return 0x178;
    }
    const bool inserted = item.Code == gsub::BarsInserted || item.Code == gsub::TimeInserted;
    const bool meter = item.Code == gsub::BarsInserted || item.Code == gsub::BarsDeleted;
    std::int32_t at = 0, ticks = 0;
    if (auto* t = dynamic_cast<TUndoTaktObject*>(&item)) {
        at = t->BarNr;
        ticks = t->Bars;
    } else if (auto* g = savedState<TGlobalObj>(item)) {
        at = g->First;
        ticks = g->Third < 0 ? -g->Third : g->Third;
    } else {
        return redraw::Nothing;
    }
    if (inserted == undo)
        GlobalAction_DeleteTimeAt(song, at, ticks, meter);
    else
        GlobalAction_InsertTimeAt(song, at, ticks, meter, meter ? movingSignatureAt(song, at) : MakeMeterStyle(4, 4));
    return 0x178;
}

} // namespace

std::uint32_t GlobalAction_ApplyUndoItem(TTapeSong& song, TUndoBasisObject& item, bool playing, bool undo)
{
    (void)playing;
    auto* global = dynamic_cast<TUndoGlobalObject*>(&item);
    switch (item.Code) {
    case gsub::KeysInserted:
    case gsub::KeysDeleted:
        if (auto* keys = savedState<TKeyMapState>(item))
            keys->Exchange(song);
        else
            setKeys(song, item, (item.Code == gsub::KeysInserted) != undo);
        return 0x4078;
    case gsub::KeyChanged:
        for (const auto& s : item.Saved)
            if (auto* k = savedAs<TKeyCopy>(s.get()); k && k->Item)
                GlobalAction_SwapKeyAt(song, k->Item->BarNr, k->Item->Tick, k->Item->Tonart);
        return 0x4030;
    case gsub::KeysTransposed:
        exchangeTransposedKeys(song, item);
        return 0x4010;
    case gsub::TempoInserted:
        setTempi(song, item, !undo, false);
        return 0x78;
    case gsub::TempoDeleted:
        setTempi(song, item, undo, true);
        return 0x78;
    case gsub::TempoChanged: {
        // Undo walks the exchanges back last first: two of them on one tempo
        // event then give back the value it had before both.
        const int n = item.Saved.Count();
        for (int j = 0; j < n; ++j)
            if (auto* g = savedAs<TGlobalObj>(item.Saved[undo ? n - 1 - j : j]))
                GlobalAction_SwapTempoAt(song, g->First, g->Third);
        return 0x78;
    }
    case gsub::TempoMoved:
    case gsub::TempoRangeReplaced:
        return applyGroup(song, item, undo);
    case gsub::ChordListReplaced:
        return exchangeChordList(song, item) ? 0x4070 : 0x70;
    case gsub::ChordsInserted:
        setTexts(song, item, !undo, false);
        return 0x70;
    case gsub::ChordsDeleted:
        setTexts(song, item, undo, false);
        return 0x70;
    case gsub::ChordChanged:
        swapTexts(song, item, false);
        return 0x70;
    case gsub::ChordsTransposed:
        swapTexts(song, item, false);
        negateSemitones(item);
        return 0x70;
    case gsub::LyricsInserted:
        setTexts(song, item, !undo, true);
        return 0x70;
    case gsub::LyricsDeleted:
        setTexts(song, item, undo, true);
        return 0x70;
    case gsub::LyricChanged:
        swapTexts(song, item, true);
        return 0x70;
    case gsub::MetaInserted:
        if (global)
            setMetas(song, *global, !undo);
        return 0x78;
    case gsub::MetaDeleted:
        if (global)
            setMetas(song, *global, undo);
        return 0x78;
    case gsub::MetaChanged:
        if (global)
            changeMeta(song, *global);
        return 0x78;
    case gsub::MeterInserted:
    case gsub::MeterDeleted:
    case gsub::MeterMoved: {
        auto* m = dynamic_cast<TUndoTaktartObject*>(&item);
        if (!m)
            return redraw::Nothing;
        if (auto* map = savedState<TMeterState>(item)) {
            map->Exchange(song);
            return 0x2118;
        }
        if (item.Code == gsub::MeterMoved) {
            if (undo)
                GlobalAction_MoveMeterField(song, m->Tick2, m->Tick);
            else
                GlobalAction_MoveMeterField(song, m->Tick, m->Tick2);
        } else if ((item.Code == gsub::MeterInserted) == undo) {
            GlobalAction_DeleteMeterField(song, m->Tick);
        } else {
            GlobalAction_InsertMeterField(song, m->Tick, MakeMeterStyle(m->Numerator, m->Denominator));
        }
        return 0x2118;
    }
    case gsub::MasterVolume:
        for (const auto& s : item.Saved)
            if (auto* g = savedAs<TGlobalObj>(s.get()))
                GlobalAction_SwapMasterVolume(song, g->Third);
        return 0x138;
    case gsub::AllaBreve:
        for (const auto& s : item.Saved)
            if (auto* g = savedAs<TGlobalObj>(s.get()))
                GlobalAction_SwapAllaBreve(song, g->First, g->Second, g->Third);
        return 0x178;
    case gsub::OpeningMeterStyle:
        for (const auto& s : item.Saved)
            if (auto* g = savedAs<TGlobalObj>(s.get()))
                GlobalAction_SwapOpeningMeterStyle(song, g->First, g->Second);
        return 0x100138;
    case gsub::BarsInserted:
    case gsub::BarsDeleted:
    case gsub::TimeInserted:
    case gsub::TimeDeleted:
        return applyTime(song, item, undo);
    default:
        return redraw::Nothing;
    }
}

void RegisterGlobalUndoAppliers()
{
    RegisterUndoApplier(ukind::Global, [](TUndoApplyArgs& a) -> std::uint32_t {
        return GlobalAction_ApplyUndoItem(a.Song, a.Item, a.Playing, a.Undo);
    });
}
