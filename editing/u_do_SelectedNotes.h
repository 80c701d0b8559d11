#pragma once
// The notes of a selected time range (all tracks or one) and their
// transposition by semitones as note shift items (TUndoSequencerNotenObject,
// item kind 15), with the applier of that kind. Qt-free.
//
// A shift item finds its note again by content: part (track and index),
// the ticks of note-on and note-off and the key the note has now, which the
// item keeps up to date; the entry and message indexes are refreshed from
// what it finds, so an edit that moved the messages within their ticks
// does not mislead it. The item records what moved (DoNoteMoveUndo's
// answer): a note left at key 1 or 127 by the shift is not moved back by
// undo.

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/u_UndoReplay.h"
#include "song/u_Undo.h"

class TTapeSong;
class TMidiMsg;

// One note of a part, located so that it can be found again.
class TSelectedMIDINote {
public:
    TMidiMsg* NoteOn = nullptr;  // not owned; valid until the part changes
    TMidiMsg* NoteOff = nullptr; // not owned
    std::int32_t Start = 0, End = 0; // ticks of the note-on and note-off entries, relative to the part
    std::int32_t Track = 0, PartIndex = 0;
    std::int32_t OnEntry = -1, OnIndex = -1, OffEntry = -1, OffIndex = -1;
    std::int32_t Key = 0; // the key when collected; the shift finds the note by it
};

// The two slots of a shift item after the note's place (see noteshift in
// u_do_NoteAction.h): what the last application moved and the key the note
// bears now.
namespace selnote {
inline constexpr int Moved = 6, CurrentKey = 7;
}

// A shift item that also keeps where the note's messages stand within their
// ticks on the other side: moving a key takes the messages out and puts
// them back by the ticks' order rule, which need not be the places they
// had (a note-on before a note-off of its key at one tick); each
// application puts them at the kept places and keeps the ones it left.
class TNoteShiftItem : public TUndoSequencerNotenObject {
public:
    using TUndoSequencerNotenObject::TUndoSequencerNotenObject;
    int OtherOn = -1, OtherOff = -1;
};

// Appends the notes that overlap [from, to) (note-on before to, note-off
// after from; a note's note-off is the first of its key after the note-on's
// tick, so a note-off of the note before, sharing that tick, is not taken) of the track (-1: every track that is not of type 1, hidden,
// deleted or unused). Nothing when from >= to.
void PartTrackAction_CollectSelectedNotes(TTapeSong& song, int track, std::int32_t from,
                                          std::vector<std::unique_ptr<TSelectedMIDINote>>& list, std::int32_t to);
// One shift item (code 3, text 13316) per note still in place, appended to
// the record and applied. Each note is found by its ticks and key: shifting
// one note reorders the messages of the ticks it shares with others, so the
// indexes taken when collecting only serve as the first guess.
void PartTrackAction_ShiftSelectedNotes(TUndoBasisObject& record, TTapeSong& song, int semitones,
                                        const std::vector<std::unique_ptr<TSelectedMIDINote>>& list);
// The applier of kind 15: 312, or 1 for an item of another kind.
std::uint32_t PartTrackAction_ApplyShiftUndo(TTapeSong& song, TUndoBasisObject& item, bool undo);

void RegisterSelectedNoteAppliers();
