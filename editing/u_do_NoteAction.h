#pragma once
// Note actions: they change the notes of one part of one track at once and
// leave note items (kind 4) in the caller's undo record: inserting,
// deleting and changing a list of notes, deleting the note of a key at a
// tick, clearing the tie and slur links of a note, deleting the notes of a
// range, splitting the notes that sound at a tick, pasting a clip's notes,
// moving one selected note by semitones, and a copy of a note list without
// the marked notes.
//
// Notes are TNoteMsg with their start relative to the part and their length
// in Second. A part is named by its track number (1-64) and its index in
// the track's part list.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/u_MidiMsg.h"

class TTapeSong;
class TPart;
class TPartClip;
class TMidiCounterColl;
class TUndoBasisObject;
class TUndoNotenObject;
class TUndoSequencerNotenObject;

// Action numbers (captions from the language table).
namespace noteaction {
inline constexpr int List = 13310, Inserted = 13312, Deleted = 13313, Changed = 13314, Split = 13315,
                     ClipPasted = 13213, PartsJoined = 13283, NoteShift = 13316;
}

// Applies the operation (1 insert, 2 delete, 3 change) to the notes in a
// new record (action 13310) that remembers the song. The list is freed and
// the reference cleared in every case. Nullptr without a part or a list; an
// empty record when the part is not in the track.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildNoteListUndo(TTapeSong& song, int operation, int code,
                                                                  std::unique_ptr<TNoteMsgList>& notes, TPart* part,
                                                                  int track);
// The same into a given record (the list freed).
void AppendNoteListUndo(TTapeSong& song, TUndoBasisObject& record, int operation,
                        std::unique_ptr<TNoteMsgList>& notes, TPart* part, int track);
// Each note found at its start and key gives the stored note its velocity,
// flag word and attributes; one change item (action 13314) keeps the stored
// ones. Nothing is appended when no note was found.
void BuildNoteChangeUndo(TUndoBasisObject& record, const TNoteMsgList& notes, TTapeSong& song, TPart& part,
                         int partIndex, int track);
// Deletes the note of the key whose note-on lies at or after one tick
// before the (absolute) tick; the delete item (action 13313), or nullptr.
[[nodiscard]] std::unique_ptr<TUndoNotenObject> DoDeleteNoteAt(TTapeSong& song, int track, int key,
                                                               std::int32_t tick, int partIndex);
// Removes the tie or slur links of the note for one score part number:
// the note's Bow and its partner's Bow2, then the note's Bow2 and its
// earlier partner's Bow, as change items in the record.
void DoClearNoteLink(TUndoBasisObject& record, TTapeSong& song, std::int32_t scorePart, int key, std::int32_t start,
                     int partIndex, int track);
// The notes lying wholly in [start, start + length] (start absolute) in a
// container (action 13313); nullptr when none or the part is not in the
// track.
[[nodiscard]] std::unique_ptr<TUndoNotenObject> DeleteRangeNotes(TTapeSong& song, int track, TPart& part,
                                                                 std::int32_t length, std::int32_t start);
// Splits every note sounding at the tick (relative to the part); appends
// one container (action 13315; a record is made when there is none).
void BuildPartNotesUndo(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t tick,
                        TPart& part);
// Inserts the notes of the clip at the (absolute) target tick; appends one
// container (action 13213) when any note was pasted.
void PasteClipNotes(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t target,
                    const TPartClip& clip, TPart& part);

// A marked note: the tick and key of its note-on.
struct TMarkedNoteRef {
    std::int32_t Tick = 0;
    int Key = 0;
};
// A copy of the list without the marked notes (empty entries dropped); an
// empty list when the marked list is not shorter than the event list.
[[nodiscard]] std::unique_ptr<TMidiCounterColl> SubtractNoteList(const TMidiCounterColl& events,
                                                                 const std::vector<TMarkedNoteRef>& marked);

// The note shift item's fields: Values = amount, start, end (ticks of the
// note-on and note-off entries, relative to the part); Slots = track, part
// index, note-on entry and message index, note-off entry and message index.
namespace noteshift {
inline constexpr int Amount = 0, Start = 1, End = 2;
inline constexpr int Track = 0, PartIndex = 1, OnEntry = 2, OnIndex = 3, OffEntry = 4, OffIndex = 5;
// What DoNoteMoveUndo moved: bit 0 the note's key, bit 1 + i the end key of
// the i-th bow attribute of the note-on.
inline constexpr unsigned Key = 1u, All = ~0u;
}
// Moves the selected note by the amount: its key when the result lies in
// 1-127 (note-on and note-off taken out and put back in their ticks'
// order, the item's indexes following them), and each bow end key whose
// result lies in 1-127. Only what the mask names moves. Answers what moved
// (0 when the part, an index or the note is missing).
unsigned DoNoteMoveUndo(TTapeSong& song, TUndoSequencerNotenObject& item, int amount,
                        unsigned only = noteshift::All);
