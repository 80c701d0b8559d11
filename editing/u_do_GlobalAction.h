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

#include "accordion/u_SongAnalyser.h"
#include "editing/u_do_PartTrackAction.h"
#include "song/u_Undo.h"

class TTapeSong;
class TPart;
class TStrCounter;
class TStrCounterColl;
class TMetaStrCounter;
class TTonartObj;
class TTonartListe;
class TMetaStrCounterColl;
class TMidiCounterColl;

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

// Tick -1: the opening key becomes the key (a song without any key
// signature gets one at bar 1, tick 0); else the key of the entry that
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
// The pieces of the song the song analyser reads and writes.
[[nodiscard]] TAnalyserSong GlobalAction_AnalyserView(TTapeSong& song);
// The whole chord list as it is and the key of the first key-map entry, in
// one record that puts both back (before the chord list is replaced).
[[nodiscard]] TUndoRecordPtr GlobalAction_SaveChordListAndKey(const TTapeSong& song, int textNumber);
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
// ---------------------------------------------------------------- time, bars and meter
// (u_do_GlobalAction_time.cpp)
//
// Every record of these actions gives the song back exactly: the time items
// (sub-kinds 28-31) and the meter items (25-27) keep the state on their
// other side (TTimeState, TMeterState) and exchange it on replay; the part
// items they hold replay the same in any meter map.

namespace timetext {
inline constexpr int MeterSet = 13210, BarsDeleted = 13211, RangeDeleted = 13212, ClipPasted = 13213,
                     BarsInserted = 13260, TimeDeleted = 13261, TimeInserted = 13262;
}

class TScoreData;
class TTapeClip;
class TUndoPartObject;

// One item: sub-kind 30 (time inserted, 13262) for a positive amount, 31
// (13261) for a negative one, without meter; nullptr for 0.
[[nodiscard]] std::unique_ptr<TUndoGlobalObject> GlobalAction_InsertOrDeleteTime(TTapeSong& song,
                                                                                 std::int32_t tick,
                                                                                 std::int32_t amount);
// Inserts ticks of empty time at the bar in the signature (13260).
[[nodiscard]] TUndoRecordPtr GlobalAction_InsertBars(TTapeSong& song, std::int32_t bar, std::int32_t bars,
                                                     std::uint16_t signature, std::int32_t ticks);
// Deletes ticks of time from the start of the bar (13211): the parts of the
// span, the song-wide entries, the print-track symbols and texts; with
// withMeter also the meter fields of the span and the time itself (later
// parts move earlier). Bars that hold all of the opening meter field take
// it with them: the field after them then opens the map at tick 0.
[[nodiscard]] TUndoRecordPtr GlobalAction_DeleteBars(TTapeSong& song, std::int32_t bar, std::int32_t bars,
                                                     bool withMeter, std::int32_t ticks);
// The signature over [start, start + length) (13210); the first argument is
// not read.
[[nodiscard]] TUndoRecordPtr GlobalAction_InsertTimeSignature(TTapeSong& song, int unused, std::uint16_t signature,
                                                              std::int32_t length, std::int32_t start);
// One signature for the whole song (13210); the single parts of the tracks
// are fitted to the new bar grid.
[[nodiscard]] TUndoRecordPtr GlobalAction_ResetTimeSignatures(TTapeSong& song, std::uint16_t signature);
// Pastes the global part of a range clip n times at the bar (13213) in the
// paste mode (0 insert, 1 mix, 2 replace; -1: settings id 7120). A layout
// (or a layout index naming one) takes the clip's print-track and
// score-wide symbols. nullptr when nothing changed.
[[nodiscard]] TUndoRecordPtr GlobalAction_PasteClipGlobals(TTapeSong& song, TScoreData* layout, int layoutIndex,
                                                           const TTapeClip& clip, int n, std::int32_t bar,
                                                           int mode = -1);
// Deletes the song-wide entries of the range (chords and meta texts from <=
// tick < to, lyrics and tempo from..to, keys other than at tick 0, score-wide
// symbols of every layout) into the record (13212).
void GlobalAction_DeleteGlobalRange(TUndoBasisObject& record, TTapeSong& song, std::int32_t from, std::int32_t to);
// Copies of the list's entries n times, copy k at start + k x step + their
// tick; one inserted item each (meta 21, texts 17 lyrics or 11 chords by
// kind, tempo 5, keys 0) when the list is not empty.
void GlobalAction_PasteMetaTexts(TUndoBasisObject& record, TTapeSong& song, const TMetaStrCounterColl& list, int n,
                                 std::int32_t step, std::int32_t start);
// kind: the item's sub-kind, 17 lyrics (karaoke list) or 11 chords; another
// kind pastes nothing.
void GlobalAction_PasteTexts(TUndoBasisObject& record, TTapeSong& song, const TStrCounterColl& list, int kind, int n,
                             std::int32_t step, std::int32_t start);
void GlobalAction_PasteTempos(TUndoBasisObject& record, TTapeSong& song, const TMidiCounterColl& list, int n,
                              std::int32_t step, std::int32_t start);
void GlobalAction_PasteKeys(TUndoBasisObject& record, TTapeSong& song, const TTonartListe& list, int n,
                            std::int32_t step, std::int32_t start);
// The part items of an insertion of ticks (bars whole bars) at the tick in
// one container (13262): later parts move (code 4), a part holding the tick
// grows (code 8) and shifts its events (code 13). nullptr when no part was
// touched.
[[nodiscard]] std::unique_ptr<TUndoPartObject> GlobalAction_ShiftPartsForInsert(TTapeSong& song, std::int32_t tick,
                                                                                std::int32_t ticks,
                                                                                std::int32_t bars);

// Nothing on an empty meter map.
void GlobalAction_SetFirstMeterStyle(TUndoBasisObject& record, TTapeSong& song, std::int32_t grouping,
                                     std::int32_t rests);
