#pragma once
// The part primitives: every change of a track's part arrangement (insert,
// take out, join, split, grow, shrink, move, shift events, transpose,
// rename, stretch) goes through these calls, and the part undo item
// (TUndoPartObject, item kind 3) is replayed by PartTrackAction_ApplyPartUndo.
// Qt-free.
//
// Sources:
//   u_do_PartTrackAction.cpp        the primitives, note transposition with
//                                   the notes that stayed, the part item's
//                                   replay
//   u_do_PartTrackAction_range.cpp  time-range actions on the parts of one
//                                   track or of all tracks
//   u_do_PartTrackAction_paste.cpp  part creation, clip pastes, joins,
//                                   splits and renames
//   u_do_PartTrackAction_track.cpp  track actions and the track undo item
//                                   (kind 2)
//
// The actions change the song at once and append their items to the record
// the caller passes (a plain TUndoBasisObject whose Saved list holds the
// items); the caller pushes it. Every part item they append replays the
// same in any meter map: moves in time are recorded by ticks and bars
// (code 4), growths keep the exact last ticks, so a record whose meter
// items come before or after its part items gives the song back exactly.
//
// Every primitive marks the song changed. A part that is no longer in the
// named track's list is left alone (the call answers false or nullptr).
// Tick and bar arithmetic is checked and raises zor::ZorError.
//
// Entries of a part item (TPartInfos) are read as: A = Second, B = Third,
// C = PartIndex, start = StartTick, origin = start - A (Difference). An
// entry finds its part by track and start: the part of that track whose
// first tick equals the entry's start; an entry whose part is gone is
// skipped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/u_MidiCounterColl.h"
#include "song/u_Undo.h"

class TTapeSong;
class TPart;
class TPartClip;
class TInPartClip;
class TInstrDef;
class TTrackHeader;
struct TResolvedInstr;
class TSysexCounterColl;
class TCtrlCounterColl;
class TNoteCounterColl;
class TVentilMap;

// Operation codes of the part item.
namespace partcode {
inline constexpr std::uint8_t Group = 0, Inserted = 1, Removed = 2, Moved = 3, MovedInTime = 4, Copied = 5,
                              Renamed = 6, Grown = 8, Shrunk = 9, Transposed = 10, Joined = 11, Split = 12,
                              TimeInserted = 13, TimeRemoved = 14, BarRangeSet = 15, Stretched = 16;
}

// ---------------------------------------------------------------- notes that stayed

// A note message a transposition left where it was: its key would have
// left 1..127, or moving it would have made it equal to a message that
// stayed at its tick. Ticks are those of the event list. Rank is its place
// among the messages of its key at its tick before the transposition: the
// notes a replay moves back onto its key take their places around it again
// (a key's note-off and the note-on striking it again keep their order).
struct TStayedNote {
    std::int32_t Tick = 0;
    std::uint8_t Status = 0, Data1 = 0, Data2 = 0;
    int Rank = 0;
    bool operator==(const TStayedNote&) const = default;
};

// The notes that stayed in one part of a transposition (saved in the part
// item, or in a global item, beside the entries).
class TStayedNotes : public TUndoItem {
public:
    TStayedNotes(std::int32_t track, std::int32_t partStart) : TrackNr(track), PartStart(partStart) {}
    std::int32_t TrackNr = 0;
    std::int32_t PartStart = 0;
    std::vector<TStayedNote> Notes; // in list order
};

// Moves the key of every note message (status 0x80-0x9F) of the list by the
// semitones. The messages change their keys in place (they keep their
// addresses) and each tick is put back in its order rule (data 1
// descending, equal keys in their former order); a note never lands on a key
// that keeps a message at its tick, so a key's note-off stays before the
// note-on striking it again, and a tick never holds two equal messages. Without `keep` the call decides which notes stay (see
// TStayedNote) and answers them; with `keep` exactly those stay and every
// other note moves (the replay of a recorded transposition). Bow ends of a
// moved note move along (TransposeBowKeys).
std::vector<TStayedNote> TransposeNoteMessages(TMidiCounterColl& list, int semitones,
                                               const std::vector<TStayedNote>* keep = nullptr);

// ---------------------------------------------------------------- primitives

// Inserts the part before the first part of the track that does not start
// earlier; answers the part now in the track.
TPart* PartTrackAction_AddPart(TTapeSong& song, int track, std::unique_ptr<TPart> part);
// Takes the part out of the track without freeing it; nullptr when the
// track does not hold it.
std::unique_ptr<TPart> PartTrackAction_UnlinkPart(TTapeSong& song, int track, const TPart* part);
// Joins the following part into the part (TTapeSong::ClipPartEvents: the
// part takes the following part's last tick, adds its bar count, receives
// its events shifted by the distance of the two starts; its notes are
// repaired over the new range), then removes and frees the following part.
// False, nothing changed, when the track does not hold both parts. Without
// repair the notes are joined as they are (the undo of a split).
bool PartTrackAction_JoinFollowingPart(TTapeSong& song, int track, TPart* part, TPart* following,
                                       bool repair = true);
// Cuts the part at the bar line nearest to the tick (TTapeSong::SplitPart);
// the new part, named name, goes into the track right after the part and is
// answered. nullptr, nothing changed, when the track does not hold the part
// or that bar line is not strictly inside it.
TPart* PartTrackAction_SplitPart(TTapeSong& song, int track, TPart* part, const std::string& name,
                                 std::int32_t tick);
// Adds (subtracts) bars to the bar count; the last tick becomes one before
// the start of the bar after the new last bar. Shrinking keeps at least one
// bar.
void PartTrackAction_GrowPart(TTapeSong& song, TPart& part, std::int32_t bars);
void PartTrackAction_ShrinkPart(TTapeSong& song, TPart& part, std::int32_t bars);
// Sets bar count and zero-based first bar; first and last tick follow from
// the meter map.
bool PartTrackAction_SetPartBars(TTapeSong& song, int track, TPart* part, std::int32_t bars,
                                 std::int32_t firstBar);
// Adds the bars to the first bar and the ticks to first and last tick.
bool PartTrackAction_MovePartBy(TTapeSong& song, int track, std::int32_t bars, TPart* part, std::int32_t ticks);
// Moves the part by whole bars (the first tick is the start of the new
// first bar; the last tick one before the first bar line at or after the
// new first tick + the old tick length; the bar count follows) and then to
// track + trackOffset, in start order.
bool PartTrackAction_MovePartTo(TTapeSong& song, int track, int trackOffset, TPart* part, std::int32_t bars);
// A copy of the part placed like MovePartTo but with first and last tick
// from the bar range (its bar count kept), inserted into track +
// trackOffset; the part itself stays. Answers the copy in its track.
TPart* PartTrackAction_MovePart(TTapeSong& song, int track, int trackOffset, const TPart& part, std::int32_t bars);
// Inserts (removes) time inside a part: every event of the six lists at or
// after (tick - first tick) moves later by the ticks / every event after it
// moves earlier by them, not below 0.
bool PartTrackAction_ShiftEventsFrom(TTapeSong& song, int track, TPart* part, std::int32_t ticks, std::int32_t tick);
bool PartTrackAction_ShiftEventsBack(TTapeSong& song, int track, TPart* part, std::int32_t ticks, std::int32_t tick);
// Transposes every note message of the part (TransposeNoteMessages) and
// answers the notes that stayed.
std::vector<TStayedNote> PartTrackAction_TransposePart(TTapeSong& song, TPart& part, int semitones,
                                                       const std::vector<TStayedNote>* keep = nullptr);
void PartTrackAction_SetPartName(TTapeSong& song, TPart& part, const std::string& name);
// Scales the part by a / b: the new length L = round((last - first + 1) *
// a / b) (halves to even); the bar holding first tick + L - 1 gives the last
// tick (that bar's last tick) and, counted from the part's own first bar,
// the bar count; note ticks become round(tick * a / b), the list rebuilt from copies
// in the same order. Other lists keep their ticks. a or b below 1 changes
// nothing.
void PartTrackAction_StretchPart(TTapeSong& song, TPart& part, std::int32_t a, std::int32_t b);

// The part of the track whose first tick is the start, and its index;
// nullptr (index -1) when none or the track number is outside 1-64.
TPart* PartTrackAction_FindPart(const TTapeSong& song, int track, std::int32_t start, int* index = nullptr);

// ---------------------------------------------------------------- recording

// A new part item of the code with the action's caption.
[[nodiscard]] std::unique_ptr<TUndoPartObject> PartTrackAction_NewItem(int textNumber, std::uint8_t code);
// Sets the part's bar range (PartTrackAction_SetPartBars) and records it in
// a code-15 item: A = first bar before, B = bar count before, start = first
// tick before, Difference = last tick before, C = the first tick now (the
// entry finds the part by it). nullptr, nothing changed, when the track does
// not hold the part or the range is empty.
TPartInfos* PartTrackAction_SetPartBarsWithUndo(TTapeSong& song, TUndoPartObject& item, int track, TPart* part,
                                                std::int32_t bars, std::int32_t firstBar);
// The note lists of two parts before a join: the join repairs the joined
// notes, which the split of its undo cannot take back, so the undo puts
// these back.
class TJoinedNotes : public TUndoItem {
public:
    TJoinedNotes(std::int32_t track, std::int32_t start, const TPart& part, const TPart& following);
    std::int32_t TrackNr = 0;
    std::int32_t PartStart = 0;
    TNoteCounterColl First, Second;
};

// The parts on the other side of a join: before it, the two parts; after
// it, the joined one. A split cannot cut exactly where the parts met when
// that is no bar line of the meter map, so the replay of a code-11 item
// holding this exchanges the parts instead.
class TJoinedParts : public TUndoItem {
public:
    TJoinedParts(std::int32_t track, std::int32_t start);
    ~TJoinedParts() override;
    std::int32_t TrackNr = 0;
    std::int32_t PartStart = 0;
    std::vector<std::unique_ptr<TPart>> Parts;
};

// Records, in a code-11 item, the join of following into part (call before
// PartTrackAction_JoinFollowingPart): entry start = the part's first tick,
// B = the first tick of the following part, the item's name = its name,
// and the notes of both parts as they are.
TPartInfos* PartTrackAction_RecordJoin(TUndoPartObject& item, int track, const TPart& part, const TPart& following);

// The range and the events of a part as they were before a stretch or a
// time removal: neither can be taken back by computing (ticks rounded, events
// piled up at the cut), so the replay exchanges the part's range and event
// lists with these, undo and redo alike.
class TPartEvents : public TUndoItem {
public:
    TPartEvents(std::int32_t track, const TPart& part);
    std::int32_t TrackNr = 0;
    std::int32_t PartStart = 0;
    std::unique_ptr<TPart> State;
};

// Stretches the part by a / b (PartTrackAction_StretchPart) and records it
// in a code-16 item with the part's range and notes before. nullptr,
// nothing changed, when the track does not hold the part, a or b is below 1,
// or the stretched part would reach the next part of its track.
TPartInfos* PartTrackAction_StretchPartWithUndo(TTapeSong& song, TUndoPartObject& item, int track, TPart* part,
                                                std::int32_t a, std::int32_t b);
// Removes the ticks of time at the tick (PartTrackAction_ShiftEventsBack) and
// records it in a code-14 item with the part's events before. nullptr,
// nothing changed, when the track does not hold the part or ticks is below 1.
TPartInfos* PartTrackAction_RemoveTimeWithUndo(TTapeSong& song, TUndoPartObject& item, int track, TPart* part,
                                               std::int32_t ticks, std::int32_t tick);

// ---------------------------------------------------------------- taking a recording
// (u_do_PartTrackAction_record.cpp)

// Records that the part is about to change as a whole: a code-2 item keeps a
// deep copy of it, a code-1 item names it, so undo takes the changed part
// out and puts the copy back. False, nothing recorded, when the track does
// not hold the part.
bool PartTrackAction_RecordReplacement(TUndoBasisObject& record, TTapeSong& song, int track, const TPart& part);

// ---------------------------------------------------------------- replay

// The kind-3 applier (playing is not read; undo true for undo). Flags:
// 0x2000; 0x2178 when the item holds entries; 0x138 ORed in when it holds
// sub-items.
std::uint32_t PartTrackAction_ApplyPartUndo(TTapeSong& song, TUndoPartObject& item, bool playing, bool undo);
// Applies one item's entries by its code (from the last entry to the first).
void PartTrackAction_ApplyPartItem(TTapeSong& song, TUndoPartObject& item, bool undo);

// Moves the items of a record an event action made (which may be nullptr)
// into the record, and frees the emptied one.
void moveRecordItems(TUndoBasisObject& record, std::unique_ptr<TUndoBasisObject>& from);

// Registers the appliers of kinds 2 and 3 with the undo replay.
void RegisterPartUndoAppliers();

// ---------------------------------------------------------------- time ranges on parts

// Language texts of the part and track actions.
namespace parttext {
inline constexpr int TrackDeleted = 13270, TrackSettings = 13271, TrackCopied = 13272, TrackImported = 13276,
                     Inserted = 13280, Removed = 13281, Moved = 13282, Joined = 13283, Split = 13286,
                     Length = 13287, Renamed = 13291, TimeInPart = 13292, TrackInstrument = 13295,
                     Stretched = 13296, TrackTransposed = 13275, PartsTransposed = 13290;
}

// Every part of the track with first tick < tick < last tick: its notes are
// cut at the tick, then it is split there (new part "New"); one code-12
// item per split part (start = its first tick, B = tick). A part whose bars
// no longer agree with its ticks takes the bars that hold them first (a
// code-15 item), so the split is never refused.
void PartTrackAction_SplitTrackPartsAt(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t tick);
// The same for tracks 1 to 64.
void PartTrackAction_SplitPartsAt(TUndoBasisObject& record, TTapeSong& song, std::int32_t tick);
// Takes out every part lying wholly in the range (first tick >= start, last
// tick < end) into one code-2 item (the last part first); none when no part
// qualifies.
void PartTrackAction_RemoveTrackPartsInRange(TUndoBasisObject& record, TTapeSong& song, int track,
                                             std::int32_t endTick, std::int32_t startTick);
void PartTrackAction_RemovePartsInRange(TUndoBasisObject& record, TTapeSong& song, std::int32_t startTick,
                                        std::int32_t endTick);
// Every part whose first tick is after the tick moves by the bars and ticks
// (PartTrackAction_MovePartBy); one code-4 item (A = ticks, B = bars, C =
// last - first tick, start = the new first tick); none when nothing moved.
// The meter map stays, so the track's parts then take the bars that hold
// their ticks (a code-15 item when any changed: the ticks moved over bars
// of another length than the bars counted).
void PartTrackAction_MoveLaterTrackParts(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t ticks,
                                         std::int32_t bars, std::int32_t tick);
// The same for tracks 1 to 64, in one code-4 item.
void PartTrackAction_MoveLaterParts(TUndoBasisObject& record, TTapeSong& song, std::int32_t tick, std::int32_t ticks,
                                    std::int32_t bars);
// Deletes the part's notes (lying wholly inside), controllers and SysEx of
// [start, start + length) (absolute); unless notesOnly also its symbols and
// lyrics; with shift every later event moves earlier by the length (a
// code-14 item keeping the part's events).
void PartTrackAction_DeletePartRange(TUndoBasisObject& record, TTapeSong& song, int track, bool shift,
                                     bool notesOnly, std::int32_t length, std::int32_t start, TPart& part);
// Cuts the notes at the range's ends that lie inside the part, then
// PartTrackAction_DeletePartRange with the same flags; the part keeps its
// bar count.
void PartTrackAction_SplitAndShiftPart(TUndoBasisObject& record, TTapeSong& song, int track, bool shift,
                                       bool notesOnly, std::int32_t length, std::int32_t start, TPart& part);
// Removes [start, start + length) from the track: one part covering both
// ends loses the range's events (with shift, and shorten, it loses the bars
// too, and ends exactly the length earlier than before); otherwise the parts
// are split at both ends and the pieces inside taken out. With shift the
// later parts move earlier by the length and bars where the range left the
// track (not behind a covering part that keeps its end).
void PartTrackAction_CutPartRange(TUndoBasisObject& record, TTapeSong& song, int track, bool shorten, bool shift,
                                  std::int32_t length, std::int32_t start, std::int32_t bars);
// The part ends at the last tick (absolute, not before its first) and takes
// the bars that hold its ticks: one code-15 item keeping the bars and last
// tick before. Nothing when it ends there already or the track does not hold
// it; the caller keeps the next part clear of the new end.
void PartTrackAction_EndPartAt(TUndoBasisObject& record, TTapeSong& song, int track, TPart& part,
                               std::int32_t last);
// Grows the part by the bars (negative bars shrink it); a code-8 item (A =
// bars, start = its first tick) that keeps both last ticks. Nothing for 0
// bars or a part not in the track.
void PartTrackAction_ChangePartLength(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t bars,
                                      TPart& part);
// Inserts length ticks of time at start (absolute) into the part, growing it
// by whole bars when its events would pass its end: one code-13 item whose
// sub-items are the growth (code 8) and the shift (code 13). False, the
// part and the record as they were, when the track has no room after the
// part for the growth.
bool PartTrackAction_ExtendPart(TUndoBasisObject& record, TTapeSong& song, int track, std::uint16_t signature,
                                std::int32_t length, std::int32_t start, std::int32_t bars, std::int32_t bar,
                                TPart& part);
// Inserts empty bars into one track: later parts move, the part at the start
// is cut there, grows and shifts its events; without one the last part
// ending before the start grows.
void PartTrackAction_InsertBarsInTrack(TUndoBasisObject& record, TTapeSong& song, int track, std::uint16_t signature,
                                       std::int32_t length, std::int32_t start, std::int32_t bars, std::int32_t bar);
// After the meter map changed: every part's first bar and bar count are
// taken again from its ticks (the bars that hold its first and last tick),
// so that splits, growth and moves by bars meet the part where it is; one
// code-15 item holds the parts that changed.
void PartTrackAction_RenumberPartBars(TUndoBasisObject& record, TTapeSong& song);
// After the meter map was replaced: the only part of every track with one
// part goes back onto bar lines (its events keep their song ticks); the
// items go to the front of the record.
void PartTrackAction_FitSinglePartsToBars(TUndoBasisObject& record, TTapeSong& song);
// Stretches the first part of every track with parts by b / a when a < b; a
// new record (13296) with one code-16 item per part, nullptr when nothing
// was stretched.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> PartTrackAction_SetAllTrackRanges(TTapeSong& song, std::int32_t a,
                                                                                  std::int32_t b);
// Shifts the part's events from the tick (absolute) later by the ticks and
// answers the code-13 item (start = the part's first tick, A = tick, B =
// ticks); nullptr when the track does not hold the part.
[[nodiscard]] std::unique_ptr<TUndoPartObject> PartTrackAction_ShiftPartFrom(TTapeSong& song, int track, TPart& part,
                                                                             std::int32_t ticks, std::int32_t tick);
// Sets the part's bar range and answers the code-15 item that keeps the
// range before; nullptr when nothing changed.
[[nodiscard]] std::unique_ptr<TUndoPartObject> PartTrackAction_SetPartRange(TTapeSong& song, int track, TPart& part,
                                                                            std::int32_t bars, std::int32_t firstBar);

// ---------------------------------------------------------------- part creation and pastes

// A code-1 item (13280) for a part now in the track, so undo takes it out.
void PartTrackAction_RecordInsertedPart(TUndoBasisObject& record, int track, const TPart& part);
// Puts a new part [firstTick, lastTick] (zero-based first bar, bar count)
// into the track, selected; on an unused track (condition exactly NTC_None)
// the header is set up first ("Track " and the number, the lowest free
// channel the default instrument allows, volume 100) with a code-4 track
// item. A code-1 item records the part. Answers the part.
TPart* PartTrackAction_InsertPartIntoTrack(TUndoBasisObject& record, TTapeSong& song, std::int32_t firstTick,
                                           const std::string& name, std::int32_t bars, std::int32_t firstBar,
                                           int track, std::int32_t lastTick);
// A copy of the clip's part placed at the bar (one-based), added selected
// and recorded (code 1); an unused track (or one without parts) takes the
// clip's track settings first (code-4 track item).
TPart* PartTrackAction_InsertClipIntoTrack(TUndoBasisObject& record, TTapeSong& song, int track,
                                           const TInPartClip& clip, std::int32_t bar);
// When no part covers the start of the bar: the part that ends before it
// grows up to the bar before the limit (record 13287), or a new part "New"
// from the first bar to the limit - 1 is made (record 13280). Answers that
// part and its record; nullptr (and no record) when a part covers the bar
// or nothing could be made.
TPart* PartTrackAction_GetOrCreatePart(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track,
                                       std::int32_t limitBar, std::int32_t firstBar, std::int32_t bar);
// Pastes the clip n times from the start tick (absolute), copy i at start +
// i x clip length: notes, controllers, symbols, SysEx and, for lyric mode
// -1, lyrics with their own verses.
void PartTrackAction_PasteClipRepeated(TUndoBasisObject& record, TTapeSong& song, int track, int lyricMode, int n,
                                       std::int32_t start, const TPartClip& clip, TPart& part);
// Pastes the clip n times at the bar into the part: mode 0 with extend
// makes room first (PartTrackAction_ExtendPart; nothing is pasted when it
// fails), mode 2 deletes the span's notes, controllers and SysEx, mode 1
// mixes. False when nothing was pasted for lack of room.
bool PartTrackAction_PasteClipIntoPart(TUndoBasisObject& record, TTapeSong& song, int track, int mode, bool extend,
                                       const TPartClip& clip, int n, std::int32_t bar, TPart& part);
// Pastes the clip n times at the bar into the part holding it (by its bars,
// else the part whose ticks hold the bar's start), or into a new part "Clip"
// over the pasted bars; an unused track takes the clip's track
// settings. Answers the part (nullptr without clip content).
TPart* PartTrackAction_PasteClipIntoTrack(TUndoBasisObject& record, TTapeSong& song, int track, int lyricMode,
                                          const TPartClip& clip, int n, std::int32_t clipLength, std::int32_t bar);
// Pastes the clip at the tick; without a part there a part "Clip" over
// [tick, tick + length - 1] is made first.
void PartTrackAction_PasteClipAtTick(TUndoBasisObject& record, TTapeSong& song, int track, const TPartClip& clip,
                                     int n, std::int32_t length, std::int32_t tick, std::int32_t bars,
                                     std::int32_t bar);
// The part is recorded whole (code 2 with a copy, code 1 for the part), then
// receives the controllers, notes and SysEx events at offset 0 (any list may
// be nullptr); its notes are cleaned up to its end less a 128th note.
void PartTrackAction_ReplacePart(TUndoBasisObject& record, TTapeSong& song, int track,
                                 const TSysexCounterColl* sysex, const TMidiCounterColl* ctrls,
                                 const TMidiCounterColl* notes, TPart& part);
// Joins the part at index second into the part at index first, growing the
// first part by the room up to the second (code 8) and recording the join
// (code 11). False, nothing recorded, for an index beyond the part count or
// parts that do not follow each other.
bool PartTrackAction_JoinParts(TUndoBasisObject& record, TTapeSong& song, int track, int second, int first);
// Splits the selected parts (tracks not unused) that span the tick; a new
// record (13286) with one code-12 item; an empty record when nothing is
// selected.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> PartTrackAction_SplitSelectedParts(TTapeSong& song, std::int32_t tick);
// Renames the parts (each with its track); a new record (13291) with a
// code-0 group of code-6 sub-items; nullptr for an empty list.
struct TTrackPart {
    int Track = 0;
    TPart* Part = nullptr;
};
// Transposes the notes of the listed parts by the semitones (keys kept in
// 1..127) as one record of the text (kind 3, code 10): one part item with
// the semitones, every part (track, first tick) and the notes that stayed
// (item text 13290).
// None for 0 semitones or no part of the song.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> PartTrackAction_TransposeParts(TTapeSong& song,
                                                                              const std::vector<TTrackPart>& parts,
                                                                              int semitones, int textNumber);
// Adds one part to a transposition's part item and transposes it.
void PartTrackAction_AddTransposedPart(TUndoPartObject& item, TTapeSong& song, int track, TPart& part, int index,
                                       int semitones);
[[nodiscard]] std::unique_ptr<TUndoBasisObject> PartTrackAction_RenameParts(TTapeSong& song,
                                                                           const std::vector<TTrackPart>& parts,
                                                                           const std::string& name);

// ---------------------------------------------------------------- tracks

// Codes of the track item.
namespace trackcode {
inline constexpr std::uint8_t Deleted = 1, Changed = 4, Imported = 6;
}

// The whole header of a track (every setting, no parts) as it stood on the
// other side of a track item: the snapshot fields of TTrackInfos do not
// hold all a header stores, so the replay exchanges this with the track's
// header and gives the song back byte for byte.
class TTrackHeaderState : public TUndoItem {
public:
    TTrackHeaderState(int track, std::unique_ptr<TTrackHeader> header);
    ~TTrackHeaderState() override;
    int TrackNr = 0;
    std::unique_ptr<TTrackHeader> Header; // without parts
};

// Appends a code-4 track item (caption 13271 unless another is given) with
// the track's snapshot; nothing without a record. Callers change the header
// afterwards.
void PartTrackAction_RecordTrackHeader(TUndoBasisObject* record, TTapeSong& song, int track,
                                       int textNumber = parttext::TrackSettings);
// Sets the header (TTrackHeader::Setup, key type 0; no instrument: the
// default device's piano).
void PartTrackAction_SetTrackHeader(TTapeSong& song, int track, const std::string& name, bool shown,
                                    const TInstrDef* instrument, int channel, int volume, std::uint8_t condition,
                                    std::uint8_t type);
// The header of an unused track: no name, type 2, not shown, default
// instrument, volume 0, condition NTC_None, channel 0; selection mark off.
void PartTrackAction_ResetTrackHeader(TTapeSong& song, int track);
// All parts leave the track (one code-2 part item), a code-1 track item
// keeps the header, then the header is reset.
void PartTrackAction_DeleteTrack(TUndoBasisObject& record, TTapeSong& song, int track);
// A new record (13272): the target's header is recorded (code 4) and takes
// every setting of the source header, and deep copies of the source's parts
// are appended to the target (a code-5 item each).
[[nodiscard]] std::unique_ptr<TUndoBasisObject> PartTrackAction_CopyTrackHeader(TTapeSong& song, int target,
                                                                               const TTrackHeader& source);
// Records the track's header (code 6, 13276) before an import replaces the
// track's parts and settings: undo takes the imported parts and header out
// and puts back the track as it was; redo puts the import back.
void PartTrackAction_RecordTrackImport(TUndoBasisObject& record, TTapeSong& song, int track);
// Rewrites the bank select and program change at the start of the track's
// first part for the resolved instrument (device, family, entry of the
// library): one controller item (kind 5, 13342). A drum family gives its
// first entry's program and bank, an instrument its own (bank 0: none).
// The bank selects before it go; with a bank and a device that has a "Bank
// Select" controller the new bank is written, one message with bits 7-13
// for a single controller, bits 0-6 on the low and 7-13 on the high one of
// a pair. Nothing without a program change in the first whole note.
void PartTrackAction_SetTrackInstrument(TUndoBasisObject& record, TTapeSong& song, int track,
                                        const TResolvedInstr& instrument);
// Note names of the program's map whose name holds "Lindfor" for the source
// track's notes of bars first..last: up to six keys of each note tick (the
// lowest, in ascending order) as one text of verse 1 at that tick in the
// target track's part holding the bar (one insert item per part). The
// target's print settings in the layout switch to the map and the layout's
// map font to "Arial Black" without an undo item. Nothing without the map,
// the layout or the tracks.
void PartTrackAction_ApplyNoteMap(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t lastBar,
                                  std::int32_t firstBar, int sourceTrack, int targetTrack);
// Deletes the lyrics of the track's parts of the bars whose verse is at
// least the verse.
void PartTrackAction_DeletePartLyrics(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t lastBar,
                                      std::int32_t firstBar, int verse);
// Valve fingering texts of the track's notes over bars first..last, as the
// layout's systems notate them: the fingering of table tableIndex (of the
// valve tables passed, the program's list) for each struck note head, its
// key moved by the staff's transposition and the table's shift for its
// staff kind. With a line offset the text is a part text of verse (place
// in the chord + offset) in the part that holds the note's bar, heads past
// the sixth verse left out; with offset 0 a lyric of the song. Nothing
// without the table, the layout or the track's print settings in it. The
// print settings show the texts without an undo item.
void PartTrackAction_WriteValveTexts(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t lastBar,
                                     std::int32_t firstBar, int tableIndex, int lineOffset, int layoutIndex,
                                     const TZorList<TVentilMap>* tables);
// The kind-2 applier: flags 0x31A0 for codes 1, 4 and 6, else 0x30A0.
std::uint32_t PartTrackAction_ApplyTrackUndo(TTapeSong& song, TUndoTrackObject& item, bool playing, bool undo);
