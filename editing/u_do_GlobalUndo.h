#pragma once
// Global undo items (TUndoGlobalObject, TUndoTaktartObject, TUndoTaktObject;
// item kind 1) and their replay, with the primitives that change the
// song-wide data in place: tempo list, key map, chord and lyric lists, meta
// texts, meter map, master volume, alla breve and the opening meter style.
// Actions and the applier share the primitives, so an action and its replay
// take the same road. Qt-free.
//
// Sources:
//   u_do_GlobalUndo.cpp          the primitives
//   u_do_GlobalUndo_apply.cpp    GlobalAction_ApplyUndoItem by sub-kind
//   u_do_GlobalUndo_time.cpp     time inserted and deleted in the song-wide
//                                data, the saved states of time and meter
//
// Every primitive marks the song changed. An entry that cannot be found
// again (deleted meanwhile, text changed) is skipped without a message.
// Tempo changes reach the player through the engine link (ordinal 80).

#include <cstdint>
#include <memory>
#include <vector>

#include "model/u_StrCounter.h"
#include "song/u_Undo.h"

class TTapeSong;
class TStrCounterColl;
class TMetaStrCounter;
class TTonartObj;
class TTonartListe;
class TTaktArtListe;

// Sub-kinds of the global item (its Code).
namespace gsub {
inline constexpr std::uint8_t KeysInserted = 0, KeysDeleted = 1, KeyChanged = 2, KeysTransposed = 4,
                              TempoInserted = 5, TempoDeleted = 6, TempoChanged = 7, TempoMoved = 8,
                              TempoRangeReplaced = 9, ChordListReplaced = 10, ChordsInserted = 11,
                              ChordsDeleted = 12, ChordChanged = 13, ChordsTransposed = 15, LyricsInserted = 17,
                              LyricsDeleted = 18, LyricChanged = 19, MetaInserted = 21, MetaDeleted = 22,
                              MetaChanged = 23, MeterInserted = 25, MeterDeleted = 26, MeterMoved = 27,
                              BarsInserted = 28, BarsDeleted = 29, TimeInserted = 30, TimeDeleted = 31,
                              MasterVolume = 32, AllaBreve = 33, OpeningMeterStyle = 34;
}

// A saved chord or lyric entry with its rank among the entries of its tick
// (0 the first; -1 unknown: behind them), so that putting it back restores
// the list's order exactly.
class TSavedTextEntry : public TUndoCopy<TStrCounter> {
public:
    TSavedTextEntry(std::unique_ptr<TStrCounter> entry, int rank);
    int Rank = -1;
};

// A saved change of a chord or lyric entry (Event the other version,
// OldText and OldValue what the song's entry bears) with the entry's rank
// among the entries of its tick, which finds it first among equal texts.
class TSavedTextChange : public TChangedStrCounter {
public:
    TSavedTextChange(const TStrCounter& other, const TStrCounter& now, int rank);
    int Rank = -1;
};

// ---------------------------------------------------------------- tempo

void GlobalAction_InsertTempo(TTapeSong& song, std::int32_t tick, std::int32_t tempo);
// Puts a deleted tempo event back after the tempo events standing at the
// tick (where the plain insertion would keep only the one standing there).
void GlobalAction_PutTempoBack(TTapeSong& song, std::int32_t tick, std::int32_t tempo);
void GlobalAction_DeleteTempoAt(TTapeSong& song, std::int32_t tick);
// Reads the tempo in force at the tick, sends the new value to the player
// (ordinal 80), stores it at the tick (the tempo event in force there, or
// the master tempo) and answers the previous value in `value`.
void GlobalAction_SwapTempoAt(TTapeSong& song, std::int32_t tick, std::int32_t& value);

// ---------------------------------------------------------------- keys

// Sets the key of the entry's bar (TTonartListe::SetKeyAtBar).
void GlobalAction_SetKey(TTapeSong& song, const TTonartObj& entry);
// Puts a recorded entry back as it was: the entry of its bar takes its tick
// and key, or it goes in in bar order. Unlike SetKey no neighbour that
// repeats its key is dropped: a record holds every entry the edit removed,
// so its replay gives the map back exactly.
void GlobalAction_PutKeyBack(TTapeSong& song, const TTonartObj& entry);
// Deletes the entry at the entry's tick, never the first one.
void GlobalAction_DeleteKey(TTapeSong& song, const TTonartObj& entry);
// Tick -1: exchanges the opening key with `key`; else exchanges the key of
// the entry in force at the bar when that entry begins exactly at the bar.
// False when nothing was exchanged.
bool GlobalAction_SwapKeyAt(TTapeSong& song, std::int32_t bar, std::int32_t tick, std::uint8_t& key);

// ---------------------------------------------------------------- chords and lyrics

// Inserts a full copy of the entry (text, line code, positions, PressChg,
// attributes) at its tick, at the rank among the entries of that tick
// (-1: behind them). Answers the entry now in the list.
TStrCounter* GlobalAction_AddChord(TTapeSong& song, const TStrCounter& copy, int rank = -1);
TStrCounter* GlobalAction_AddLyric(TTapeSong& song, const TStrCounter& copy, int rank = -1);
// Removes the entry that is that very object, else the entry of its tick at
// the rank when that one equals it, else the first entry equal in text,
// line code, PressChg and positions, else the first equal in text and line
// code; answers its former rank among the entries of its tick, -1 when none
// was found.
int GlobalAction_DeleteChord(TTapeSong& song, const TStrCounter& entry, int rank = -1);
int GlobalAction_DeleteLyric(TTapeSong& song, const TStrCounter& entry, int rank = -1);
// Finds the song's entry matching `copy` (tick, text and line code; the
// entry at the rank among those of the tick first) and exchanges its text,
// line code, Pos and attribute list (lyrics: and the PressChg byte) with
// those of `change`; `copy` then bears the entry's new text and line code,
// so it finds the entry again; foundRank, when given, receives the entry's
// rank. False when none matched.
bool GlobalAction_SwapChordText(TTapeSong& song, TStrCounter& copy, TStrCounter& change, int rank = -1,
                                int* foundRank = nullptr);
bool GlobalAction_SwapLyricText(TTapeSong& song, TStrCounter& copy, TStrCounter& change, int rank = -1,
                                int* foundRank = nullptr);
// The entry's rank among the entries of its tick in the list; -1 when the
// list does not hold it.
[[nodiscard]] int GlobalAction_TextRank(const TStrCounterColl& list, const TStrCounter* entry);
// The same exchange for a saved change (its Event is the other version,
// OldText and OldValue the text and line code the song's entry bears; a
// TSavedTextChange also the rank).
bool GlobalAction_SwapSavedText(TTapeSong& song, TStrCounterColl& list, TChangedStrCounter& change, bool lyrics);

// Transposes the chords of [from, to) by the semitones (the shift that
// TTapeSong::TransposeChords reads) and keeps every text it changes in the
// item (TChangedStrCounter), so that exchanging them puts exactly those
// texts back. Answers the count of changed chords.
int GlobalAction_TransposeChordTexts(TTapeSong& song, TUndoBasisObject& item, std::int32_t semitones,
                                     std::int32_t from, std::int32_t to);

// ---------------------------------------------------------------- meta texts

// Inserts a copy at the index (the index behind the last entry included;
// -1 or past the end: in tick order); answers the index used.
int GlobalAction_AddMetaText(TTapeSong& song, const TMetaStrCounter& copy, int index);
// Deletes the entry at the hinted index when it equals the meta (tick, type
// and data), else the first equal entry found; the hint becomes the index
// deleted, -1 when none.
bool GlobalAction_FindMetaText(TTapeSong& song, const TMetaStrCounter& meta, int& index);
// Finds the entry equal to `old` (at the hinted index first) and gives it
// the data and type of `now`; found, when given, receives its index.
bool GlobalAction_ChangeMetaText(TTapeSong& song, const TMetaStrCounter& old, const TMetaStrCounter& now, int index,
                                 int* found = nullptr);

// ---------------------------------------------------------------- meter

// A field from the tick with the signature (numerator low byte), in tick
// order; the map is renumbered.
void GlobalAction_InsertMeterField(TTapeSong& song, std::int32_t tick, std::uint16_t signature);
// Deletes the field in force at tick + 1 (never the first); renumbered.
void GlobalAction_DeleteMeterField(TTapeSong& song, std::int32_t tick);
// The field in force at from + 1 starts at `to` when it begins at from and
// is not the opening field; renumbered.
void GlobalAction_MoveMeterField(TTapeSong& song, std::int32_t from, std::int32_t to);
void GlobalAction_RenumberMeter(TTapeSong& song);
// The index of the field in force at the tick (the last one starting at or
// before it); -1 on an empty map.
[[nodiscard]] int meterFieldIndexAt(const TTaktArtListe& map, std::int32_t tick);

// ---------------------------------------------------------------- time

// Inserts ticks of empty time. With meter the position is a bar: its start
// tick is the insertion tick, the meter fields after it move (a field
// starting there only when its signature differs from the signature
// given); without meter the position is the tick and the map stays. Tempo,
// chord, lyric and meta entries at or after the tick move; with meter and a
// whole number of bars of the signature in force at the bar, the key
// entries (not the first) and every score layout follow.
void GlobalAction_InsertTimeAt(TTapeSong& song, std::int32_t barOrTick, std::int32_t ticks, bool withMeter,
                               std::uint16_t signature);
// Before time is removed: entries of the list inside the span (after its
// first tick, before its end) go to the span's end, so that the shift back
// lands them at the span's start in their order; moved by the whole span
// they would pass entries that stay before it and the list would lose its
// tick order. True when any moved.
template <class TList>
bool GatherSpanEntries(TList& list, std::int32_t tick, std::int32_t spanEnd)
{
    bool moved = false;
    for (const auto& e : list)
        if (e->Tick > tick && e->Tick < spanEnd) {
            e->Tick = spanEnd;
            moved = true;
        }
    return moved;
}

// The mirror: entries after the tick move earlier; entries of the removed
// span gather at the tick, in their order (callers that remove bars delete
// them first).
void GlobalAction_DeleteTimeAt(TTapeSong& song, std::int32_t barOrTick, std::int32_t ticks, bool withMeter);

// Everything a time insertion or deletion moves, as it stood on the other
// side of a time item (meter map, tempo list, chords, lyrics, key map, meta
// texts and every score layout's symbols, printed-bar fields and
// print-track symbols and texts). A deletion cannot be undone by inserting
// (entries of the span pile up at the tick, an entry at the tick itself
// stays), so the replay exchanges this with the song's: undo and redo give
// the song back exactly.
class TTimeState : public TUndoItem {
public:
    explicit TTimeState(TTapeSong& song);
    ~TTimeState() override;
    void Exchange(TTapeSong& song);

private:
    struct TLayoutLists;
    std::unique_ptr<TTaktArtListe> m_meter;
    std::unique_ptr<TUndoItem> m_lists; // the song-wide lists
    std::vector<std::unique_ptr<TLayoutLists>> m_layouts;
};

// The meter map as it stood on the other side of a meter item (25-27):
// the opening field can only be replaced whole, which the field primitives
// refuse, so an item holding this exchanges the map instead.
class TMeterState : public TUndoItem {
public:
    explicit TMeterState(const TTaktArtListe& map);
    ~TMeterState() override;
    void Exchange(TTapeSong& song);

private:
    std::unique_ptr<TTaktArtListe> m_map;
};

// The key map on the other side of a key deletion that set the opening key
// again at tick 0 (the first entry began after tick 0): the replay
// exchanges it, so the opening key goes back too.
class TKeyMapState : public TUndoItem {
public:
    explicit TKeyMapState(const TTonartListe& keys);
    ~TKeyMapState() override;
    void Exchange(TTapeSong& song);

private:
    std::unique_ptr<TTonartListe> m_keys;
};

// ---------------------------------------------------------------- song settings

// Exchanges the master volume percentage with `value`; the new one is sent
// with every track's volume (TTapeSong::SendVolumesWithOffset).
void GlobalAction_SwapMasterVolume(TTapeSong& song, std::int32_t& value);
// Exchanges the alla-breve switch and kind of the layout's print section;
// false (nothing changed) when the layout does not exist.
bool GlobalAction_SwapAllaBreve(TTapeSong& song, std::int32_t layout, std::int32_t& on, std::int32_t& value);
// Exchanges beat grouping and rests of the meter field in force at tick 0;
// false on an empty map.
bool GlobalAction_SwapOpeningMeterStyle(TTapeSong& song, std::int32_t& grouping, std::int32_t& rests);

// ---------------------------------------------------------------- replay

// The kind-1 applier: applies one global item by its sub-kind and answers
// its redraw flags (1 for an unknown sub-kind, which changes nothing).
// Items that hold a saved state (TTimeState, TMeterState, TKeyMapState)
// exchange it instead of computing the change again.
std::uint32_t GlobalAction_ApplyUndoItem(TTapeSong& song, TUndoBasisObject& item, bool playing, bool undo);

// Registers the applier of kind 1 with the undo replay.
void RegisterGlobalUndoAppliers();
