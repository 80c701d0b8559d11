#pragma once
// The actions on the song-wide event lists: tempo list, key map, chord and
// lyric lists, meta texts, the whole-song transposition, the master volume
// and two layout-wide meter settings. Each changes the song at once and
// returns (or appends to a record handed in) the global undo items that
// GlobalAction_ApplyUndoItem replays; the caller pushes the record
// (TSongControl::AddUndoRecord). Qt-free.
//
// Operation codes: 1 insert, 2 delete, 3 change, 4 move or replace; another
// code returns no record (tempo, key, lyric, meta text) or an empty record
// (chord).
//
// Every record undoes exactly: tempo inserted where a tempo event stands,
// and key entries that the key map drops as repeats of a neighbour, are
// recorded as what really happened (a tempo change, deleted entries).

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/u_do_PartTrackAction.h"
#include "song/u_Undo.h"

class TTapeSong;
class TPart;
class TStrCounter;
class TStrCounterColl;
class TMetaStrCounter;
class TTonartObj;

// Language texts of the actions' records and items.
namespace globaltext {
inline constexpr int TempoInserted = 13200, TempoDeleted = 13201, TempoMoved = 13202, TempoChanged = 13203,
                     Transposed = 13204, KeyInserted = 13205, KeyDeleted = 13206, KeyChanged = 13207,
                     KeyMoved = 13208, Chord = 13220, ChordsDeleted = 13221, ChordChanged = 13222,
                     LyricsInserted = 13223, LyricsDeleted = 13224, LyricsChanged = 13225, LyricsMoved = 13226,
                     MetaInserted = 13230, MetaDeleted = 13231, MetaMoved = 13232, MetaChanged = 13233,
                     AllaBreve = 13266, OpeningMeterStyle = 13267, MasterVolume = 13277;
}

using TUndoRecordPtr = std::unique_ptr<TUndoBasisObject>;

// ---------------------------------------------------------------- tempo

// The tempo in force at the tick becomes the new tempo (sent to the player
// first); one item 7 keeps the old one.
[[nodiscard]] TUndoRecordPtr GlobalAction_ChangeTempoAt(TTapeSong& song, std::int32_t tick, std::int32_t newTempo);
// 1: inserts the tempo at the tick; 2: deletes the tempo event at the
// tick; 3: the tempo in force at newTick becomes newTempo; 4: moves the
// tempo event at the tick to newTick with newTempo (delete, then insert).
[[nodiscard]] TUndoRecordPtr GlobalAction_EditTempo(TTapeSong& song, int code, std::int32_t tick,
                                                    std::int32_t newTempo, std::int32_t newTick, std::int32_t tempo);
// Deletes every tempo event from..to (both included); one item 6 holding
// them, nullptr when there was none.
[[nodiscard]] std::unique_ptr<TUndoGlobalObject> GlobalAction_DeleteTempoRange(TTapeSong& song, std::int32_t from,
                                                                               std::int32_t to);

// ---------------------------------------------------------------- keys

// Tick -1: the opening key becomes the key; else the key of the entry that
// begins exactly at the bar (nullptr when none).
[[nodiscard]] TUndoRecordPtr GlobalAction_ChangeKeyAt(TTapeSong& song, std::int32_t bar, std::int32_t tick,
                                                      std::uint8_t key);
// Only when a key entry begins exactly at the bar; else nullptr.
[[nodiscard]] TUndoRecordPtr GlobalAction_ChangeExistingKey(TTapeSong& song, std::int32_t bar, std::int32_t tick,
                                                            std::uint8_t key);
// 1: sets the entry; 2: deletes it; 4: deletes it and sets a copy with the
// new key, tick and bar.
[[nodiscard]] TUndoRecordPtr GlobalAction_EditKey(TTapeSong& song, int code, const TTonartObj& entry,
                                                  std::uint8_t key, std::int32_t tick, std::int32_t bar);

// ---------------------------------------------------------------- transposition

// Transposes the key map, the notes of every part of the tracks that take
// part (not drum tracks, not unused, hidden or 0x10 tracks) and, with
// chords, the chord list. The record holds the key item (sub-kind 4) first
// and the part item (code 10, with the notes that stayed and the changed
// chord texts) second.
[[nodiscard]] TUndoRecordPtr GlobalAction_TransposeSong(TTapeSong& song, std::int32_t semitones, bool withChords);
// Moves the key of every note message of the part; a note whose key would
// leave 1..127 (or that would meet one that stays) keeps it. Answers the
// notes that stayed.
std::vector<TStayedNote> GlobalAction_TransposePartNotes(TTapeSong& song, TPart& part, std::int32_t semitones);
// Transposes the chords of [from, to) and appends one item 15 that keeps
// the range, the semitones and the texts it changed.
void GlobalAction_AddTransposeUndo(TTapeSong& song, TUndoBasisObject& record, std::int32_t semitones,
                                   std::int32_t from, std::int32_t to);

// ---------------------------------------------------------------- chords and lyrics

// 1: inserts a copy of the entry; 2: deletes it; 3: the song's entry takes
// the other's text, Pos and attribute list (the other receives the
// previous ones); 4: deletes the entry and inserts the other.
[[nodiscard]] TUndoRecordPtr GlobalAction_EditChord(TTapeSong& song, int code, const TStrCounter& entry,
                                                    TStrCounter& other);
// As for chords, on the lyric list, the change carrying the PressChg byte;
// insertion takes copies of every entry of the list when one is given.
[[nodiscard]] TUndoRecordPtr GlobalAction_EditLyrics(TTapeSong& song, int code, const TStrCounter& entry,
                                                     const TStrCounterColl* list, TStrCounter& other);
[[nodiscard]] std::unique_ptr<TUndoGlobalObject> GlobalAction_InsertChord(TTapeSong& song, const TStrCounter& entry);
void GlobalAction_ReplaceChord(TTapeSong& song, TUndoBasisObject& record, const TStrCounter& entry,
                               const TStrCounter& other);
[[nodiscard]] std::unique_ptr<TUndoGlobalObject> GlobalAction_InsertLyric(TTapeSong& song, const TStrCounter& entry);
void GlobalAction_ReplaceLyric(TTapeSong& song, TUndoBasisObject& record, const TStrCounter& entry,
                               const TStrCounter& other);
// Deletes every lyric from..to (both included), last first; one item 18
// holding them, nullptr when there was none.
[[nodiscard]] std::unique_ptr<TUndoGlobalObject> GlobalAction_DeleteLyricsRange(TTapeSong& song, std::int32_t from,
                                                                                std::int32_t to);

// ---------------------------------------------------------------- meta texts

// 1: inserts the meta at the index; 2: deletes it; 3: the song's entry equal
// to the meta takes the other's data and type; 4: deletes the meta and
// inserts the other at the index.
[[nodiscard]] TUndoRecordPtr GlobalAction_EditMetaText(TTapeSong& song, int code, const TMetaStrCounter& meta,
                                                       int index, const TMetaStrCounter& other);
// The codes 1-3 of GlobalAction_EditMetaText (1 inserts existing, 2
// deletes it, 3 changes existing into now), appended to the record.
void GlobalAction_AddMetaTextUndo(TTapeSong& song, TUndoBasisObject& record, int code, int index,
                                  const TMetaStrCounter& now, const TMetaStrCounter& existing);

// ---------------------------------------------------------------- song settings

void GlobalAction_SetMasterVolume(TTapeSong& song, TUndoBasisObject& record, std::int32_t percent);
// Nothing when the layout does not exist.
void GlobalAction_SetScoreOption(TUndoBasisObject& record, TTapeSong& song, std::int32_t layout, std::int32_t value,
                                 bool on);
// Nothing on an empty meter map.
void GlobalAction_SetFirstMeterStyle(TUndoBasisObject& record, TTapeSong& song, std::int32_t grouping,
                                     std::int32_t rests);
