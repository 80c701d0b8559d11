#pragma once
// The part primitives: every change of a track's part arrangement (insert,
// take out, join, split, grow, shrink, move, shift events, transpose,
// rename, stretch) goes through these calls, and the part undo item
// (TUndoPartObject, item kind 3) is replayed by PartTrackAction_ApplyPartUndo.
// Qt-free.
//
// Sources:
//   u_do_PartTrackAction.cpp    the primitives, note transposition with the
//                               notes that stayed, the part item's replay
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
class TSysexCounterColl;

// Operation codes of the part item.
namespace partcode {
inline constexpr std::uint8_t Group = 0, Inserted = 1, Removed = 2, Moved = 3, MovedInTime = 4, Copied = 5,
                              Renamed = 6, Grown = 8, Shrunk = 9, Transposed = 10, Joined = 11, Split = 12,
                              TimeInserted = 13, TimeRemoved = 14, BarRangeSet = 15, Stretched = 16;
}

// ---------------------------------------------------------------- notes that stayed

// A note message a transposition left where it was: its key would have
// left 1..127, or moving it would have made it equal to a message that
// stayed at its tick. Ticks are those of the event list.
struct TStayedNote {
    std::int32_t Tick = 0;
    std::uint8_t Status = 0, Data1 = 0, Data2 = 0;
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

// Appends to the record (when one is given) a settings item (kind 2, code
// 4) with a snapshot of the track's header; callers change the header
// afterwards.
void PartTrackAction_RecordTrackHeader(TUndoBasisObject* record, TTapeSong& song, int track);
// A new part over the bars (zero-based first bar, count) from firstTick to
// lastTick in the track, selected, recorded in a code-1 item. An unused
// track is first set up as "Track n" (shown in the main score, the default
// piano, the lowest free channel its device allows, volume 100), its header
// recorded before. nullptr for a track outside 1-64 or an empty range.
TPart* PartTrackAction_InsertPartIntoTrack(TUndoBasisObject& record, TTapeSong& song, std::int32_t firstTick,
                                           const std::string& name, std::int32_t bars, std::int32_t firstBar,
                                           int track, std::int32_t lastTick);
// Records that the part is about to change as a whole: a code-2 item keeps a
// deep copy of it, a code-1 item names it, so undo takes the changed part
// out and puts the copy back. False, nothing recorded, when the track does
// not hold the part.
bool PartTrackAction_RecordReplacement(TUndoBasisObject& record, TTapeSong& song, int track, const TPart& part);
// Replaces the part of the track by itself with the given events merged in
// (ticks relative to the part; controllers, then notes, whose pairs are then
// repaired up to the part's length less a 128th note, then SysEx): a code-2
// item keeps a deep copy of the part as it was and a code-1 item names the
// merged part, so undo takes the merged part out and puts the copy back.
// Any list may be nullptr.
void PartTrackAction_ReplacePart(TUndoBasisObject& record, TTapeSong& song, int track,
                                 const TSysexCounterColl* sysex, const TMidiCounterColl* ctrls,
                                 const TMidiCounterColl* notes, TPart& part);

// ---------------------------------------------------------------- replay

// The kind-3 applier (playing is not read; undo true for undo). Flags:
// 0x2000; 0x2178 when the item holds entries; 0x138 ORed in when it holds
// sub-items.
std::uint32_t PartTrackAction_ApplyPartUndo(TTapeSong& song, TUndoPartObject& item, bool playing, bool undo);
// Applies one item's entries by its code (from the last entry to the first).
void PartTrackAction_ApplyPartItem(TTapeSong& song, TUndoPartObject& item, bool undo);

// Registers the applier of kind 3 with the undo replay.
void RegisterPartUndoAppliers();
