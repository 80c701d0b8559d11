#pragma once
// Moves of marked notes: the score editor moves, copies, transposes and
// re-voices the notes the user marked on a score page, and changes the row
// and bellows direction of marked accordion notes. DoMoveMarkedNotes changes
// the song at once, appends note items (kind 4) to the caller's record,
// keeps the tie and slur links between moved and unmoved notes consistent,
// and updates the marked entries so that they describe the notes at their
// new places (RelinkMarkedObjects then finds them again on the page).
// Qt-free.
//
// The entries are read by content: track (TrackNo), part index, absolute
// tick and key name the stored note; the staff index (Infos.Staff) names the
// print track of the layout. MarkTick and KeyBefore keep where the note was
// when marked and its key before the move, by which the tie partners of
// the moved notes are found.
//
// Each note is clamped on its own, against the part that holds it at its
// target: a note that would end after that part keeps its tick (its pitch
// may still change); a clamped note never shifts the others. A note with
// no part at its target gets one (PartTrackAction_GetOrCreatePart within
// the layout's printed bars); a moved note that still does not fit there
// stays where it was, put back by an insert item, so the record holds both
// steps and undo gives the song back exactly.

#include <cstdint>
#include <vector>

class TTapeSong;
class TUndoBasisObject;
class TMarkedNotenObj;
class TScoreData;

// Modes: 1 move (pitch and tick offsets), 2 voice change (voice step), 3
// accordion row by two, 4 bellows direction, 5 the row holding the key in
// the direction, 6 the next row holding the key (steps +1 or -1).
namespace markmove {
inline constexpr int Move = 1, Voice = 2, RowByTwo = 3, Direction = 4, RowOfKey = 5, NextRow = 6;
// Action numbers of the items.
inline constexpr int BowLinks = 13303;
}

// move off = copy: the stored notes stay and copies without ties or slurs
// of the score part number are inserted. Notes not found are skipped.
void DoMoveMarkedNotes(TTapeSong& song, TUndoBasisObject& record, std::int32_t scorePart, int mode, int voiceStep,
                       int staffOffset, int pitchStep, std::int32_t tickOffset,
                       const std::vector<TMarkedNotenObj*>& marked, bool move, const TScoreData& layout);
