#pragma once
// Event undo items: the single-event steps that insert, delete and exchange
// notes, controller messages, part texts, score symbols, meta texts and
// SysEx events, and the appliers of the item kinds 4, 5, 6, 7, 8, 9 and 12
// that the undo replay calls (RegisterEventUndoAppliers).
//
// Sources: u_do_EventUndo.cpp (steps), u_do_EventUndo_apply.cpp (appliers).
//
// An item is a TUndoNotenObject naming its part by track number (1-64, -1
// none) and index in the track's part list; its saved elements (Saved) are
// copies of events, found again by content, never by pointer. An applier
// exchanges the song's state with the saved one, so the same item serves the
// next replay in the other direction. An element whose event cannot be
// found again is skipped; the others are still applied. Undo walks an
// item's elements from the last to the first, redo from the first to the
// last, so each element meets the list as it was when it was recorded.
//
// Exactness: undoing an item gives back the song's stored form byte for
// byte. So the steps that put an event back restore what the list held:
// a note goes back as exactly its note-on and note-off, at the places they
// held within their ticks (a new note: a key's note-off before its note-on
// at one tick, the order the notes read), never cutting a neighbour as the
// note entry does; text, symbol, meta and SysEx events go back to the list
// position they were taken from when the tick order still allows it.

#include <cstdint>
#include <memory>

#include "song/u_Undo.h"

class TTapeSong;
class TPart;
class TNoteMsg;
class TCtrlMsg;
class TMidiMsg;
class TStrCounter;
class TGraficCharCounter;
class TGraficCollection;
class TMetaStrCounter;
class TSysexCounter;
class TSysexCounterColl;
class TUndoBogenAttribut;

// Item kinds of the event items.
namespace ukind {
inline constexpr std::uint8_t Notes = 4, Ctrls = 5, NoUndo = 6, Texts = 7, Symbols = 8, Metas = 9, Sysex = 12;
}

// Operations of the event items (the controller elements carry their own in
// TCtrlMsg::Mode).
namespace uop {
inline constexpr std::uint8_t Container = 0, Inserted = 1, Deleted = 2, Changed = 3, ScoreSymbol = 4, Bow = 19;
// Sub-operations of a symbol item inside a score record.
inline constexpr std::int32_t SymbolInserted = 6, SymbolDeleted = 7, SymbolChanged = 8;
}

// Redraw flags the appliers answer.
namespace eventredraw {
inline constexpr std::uint32_t Notes = 312, Events = 12600, Metas = 32;
}

// A saved event with the list position it held (-1 when unknown), so that
// putting it back restores the order of events sharing its tick.
template <class T>
class TUndoPlacedCopy : public TUndoCopy<T> {
public:
    TUndoPlacedCopy(std::unique_ptr<T> item, int index) : TUndoCopy<T>(std::move(item)), Index(index) {}
    int Index = -1;
};

// A text change that also keeps the list position of the changed event,
// which tells it from an equal event at the same tick.
class TPlacedStrChange : public TChangedStrCounter {
public:
    TPlacedStrChange(const TStrCounter& event, const TStrCounter& old, int index)
        : TChangedStrCounter(event, old), Index(index)
    {
    }
    int Index = -1;
};

// The part an item names; nullptr for a track outside 1-64 or a part index
// outside the track's list.
[[nodiscard]] TPart* UndoItemPart(const TTapeSong& song, std::int32_t track, std::int32_t partIndex);
// The index of the part in the track's list; -1 when it is not there.
[[nodiscard]] int PartIndexInTrack(const TTapeSong& song, int track, const TPart* part);

// ---------------------------------------------------------------- notes
// Notes carry their start relative to the part and their length in Second.

// The stored note whose note-on of the key lies at the start: key, both
// velocities, start, length, flag word and a copy of the attributes; false
// when there is none.
bool ReadStoredNote(const TPart& part, std::int32_t start, int key, TNoteMsg& note);

// A new event item of the kind for the part of the track (its index there).
[[nodiscard]] std::unique_ptr<TUndoNotenObject> NewEventItem(int action, std::uint8_t code, std::uint8_t kind,
                                                             int track, int partIndex);

// Where a note's messages stand within their ticks: the note-on's index +
// 65536 x the note-off's index (-1 unknown).
[[nodiscard]] int NotePlace(int onIndex, int offIndex);
// Puts the note's note-on and note-off back (the attributes copied), at
// their place when it is given and the ticks' order allows it; answers the
// place they took.
int DoInsertNote(TTapeSong& song, TPart& part, const TNoteMsg& note, int place = -1);
// Deletes the note of the key that sounds at start + length div 2; the place
// its messages held goes to place.
bool DoDeleteNote(TTapeSong& song, TPart& part, const TNoteMsg& note, int* place = nullptr);
// Exchanges velocity, flag word and attributes of the note-on at the start.
bool DoExchangeNoteData(TTapeSong& song, TPart& part, TNoteMsg& note);
// Exchanges the matching bow of the note at the element's start and key.
bool DoSwapNoteBow(TTapeSong& song, TPart& part, TUndoBogenAttribut& bow);

// ---------------------------------------------------------------- controllers
// Key: the controller number for a control change, -1 (any data 1)
// otherwise, as the items use them.
[[nodiscard]] int CtrlSearchKey(const TCtrlMsg& msg);
// Nothing (nullptr) when the part holds a message of the status at the tick
// whose data 1 equals the key (any for -1); else adds the message (at the
// position index within its tick when the order allows) and answers it.
TMidiMsg* DoInsertCtrlMsg(TTapeSong& song, TPart& part, const TCtrlMsg& msg, int key, int index = -1);
// Deletes the message at the tick equal to the element in status and both
// data bytes; the position it held within its tick goes to index.
bool DoDeleteCtrlMsg(TTapeSong& song, TPart& part, const TCtrlMsg& msg, int* index = nullptr);
// A single message of the part's note list that pairs with no other (an
// unpaired note-on or note-off) deleted at its (relative) tick: a
// controller-kind item keeping a full copy of it (flag word and attributes
// too) and its place within the tick; nullptr when it is not there or the
// part is not in the track.
[[nodiscard]] std::unique_ptr<TUndoNotenObject> DoDeleteNoteListMsg(TTapeSong& song, TPart& part, int track,
                                                                    std::int32_t tick, const TMidiMsg& msg);
// The change of a stored control change (see the applier); with sendOnly
// the value is sent on the track (and, with the song's controller-update
// switch, written into the last change of the controller before the tick)
// and no element changes.
bool DoChangeCtrlChange(TTapeSong& song, int track, TPart* part, TCtrlMsg& msg, int value, bool sendOnly);
// Changes a stored channel message of the track: with the old bytes in
// message (Spare1, Spare2 set) the message equal to them at the message's
// tick in the part of the index (or the part covering the tick) takes data
// 1 and data 2; without, the last message of the status at or before the
// tick exchanges its bytes with data 1 and data 2. The change is always
// made; the message is sent when the track's device is in the library.
// Ticks are absolute.
bool DoChangeChannelMsg(TTapeSong& song, int track, int partIndex, std::uint8_t& data2, std::uint8_t& data1,
                        int status, std::int32_t tick, const TCtrlMsg* message);
// The track's volume at the message's tick (TTrackHeader::SetVolume with the
// song's controller-update switch).
void DoSetTrackVolume(TTapeSong& song, int track, const TCtrlMsg& msg, std::uint8_t volume);

// ---------------------------------------------------------------- texts
TStrCounter* DoInsertStrCounter(TTapeSong& song, TPart& part, const TStrCounter& text, int index = -1);
// The delete and change steps find their event by content. The event at
// the position index names (when it is given, not -1 and matches) is taken
// before the first match, so of two equal events the one recorded goes;
// the position of the event taken goes back to index.

// The position of the text event by tick, line code, text and xDelta (the
// hinted position first); -1 when none.
[[nodiscard]] int FindPartText(const TPart& part, const TStrCounter& key, int hint = -1);
// Found by tick, line code, text and xDelta.
bool DoDeleteStrCounter(TTapeSong& song, TPart& part, const TStrCounter& text, int* index = nullptr);
// The event equal to the key takes the value's text and Pos.
bool DoChangeStrCounter(TTapeSong& song, TPart& part, const TStrCounter& key, const TStrCounter& value,
                        int* index = nullptr);

// ---------------------------------------------------------------- symbols
TGraficCharCounter* DoInsertGraficChar(TTapeSong& song, TGraficCollection& list, const TGraficCharCounter& symbol,
                                       int index = -1);
// The index of the symbol with the given one's Tick, Char and yPos, the
// hinted index first; -1 when none.
[[nodiscard]] int FindGraficChar(const TGraficCollection& list, const TGraficCharCounter& symbol, int hint = -1);
// Found by Tick, Char and yPos (FindGraficChar).
bool DoDeleteGraficChar(TTapeSong& song, TGraficCollection& list, const TGraficCharCounter& symbol,
                        int* index = nullptr);
// Exchanges LengthT and Val2 with the saved symbol; bar info of the saved
// symbol merged into the stored one's. The stored symbol is the one at the
// hinted index when that one matches in tick, code text and height (of two
// such symbols the right one changes), else the first that matches.
bool DoChangeGraficChar(TTapeSong& song, TGraficCollection& list, TGraficCharCounter& symbol, int hint = -1);

// ---------------------------------------------------------------- meta texts
void DoInsertMetaStr(TTapeSong& song, TPart& part, const TMetaStrCounter& meta, int index = -1);
// The event equal in tick, type and data bytes.
bool DoDeleteMetaStr(TTapeSong& song, TPart& part, const TMetaStrCounter& meta, int* index = nullptr);
bool DoChangeMetaStr(TTapeSong& song, TPart& part, const TMetaStrCounter& key, const TMetaStrCounter& value,
                     int* index = nullptr);

// ---------------------------------------------------------------- SysEx
// part nullptr: the song's global SysEx list. The list takes a copy of the
// event's message at the tick (at the index when the order allows).
// The SysEx list of a part, or the song's own when part is null.
TSysexCounterColl& SysexListOf(TTapeSong& song, TPart* part);
void DoInsertSysex(TTapeSong& song, TPart* part, const TSysexCounter& event, int index = -1);
bool DoDeleteSysex(TTapeSong& song, TPart* part, const TSysexCounter& event, int* index = nullptr);
// Exchanges the event at the index of the part's list (when the index is
// valid there; else of the global list; else nothing) with the saved one.
bool DoSwapSysex(TTapeSong& song, TPart* part, TUndoSysexMsg& element, int index);

// ---------------------------------------------------------------- texts of score layouts
// The text list of one print track of the score layout of a register
// (TTapeSong::GetScoreData; -1 the temporary layout); an invalid register or
// print track index does nothing (false). Used by the score layout items.

// Inserts with tick, text, inline macro, yDelta, xDelta and Pos (and the
// line code).
bool DoInsertLineText(TTapeSong& song, int layout, int printTrack, const TStrCounter& text);
// The event found by tick, text and xDelta.
bool DoDeleteLineText(TTapeSong& song, int layout, int printTrack, const TStrCounter& text);
// Moves the found event by the tick delta (not below 0): taken out and put
// back in tick order.
bool DoChangeLineText(TTapeSong& song, int layout, int printTrack, const TStrCounter& text, std::int32_t delta);
// Exchanges the text of the first event at the text's tick with the saved
// text.
bool DoSwapLineText(TTapeSong& song, int layout, int printTrack, TStrCounter& text);

// ---------------------------------------------------------------- appliers
// Each (song, item, undo) -> redraw flags; undo true, redo false.
std::uint32_t DoNotenUndo(TTapeSong& song, TUndoNotenObject& item, bool undo);
std::uint32_t DoCtrlMsgUndo(TTapeSong& song, TUndoNotenObject& item, bool undo);
std::uint32_t DoNoUndo(TTapeSong& song, TUndoNotenObject& item, bool undo);
std::uint32_t DoStrCounterUndo(TTapeSong& song, TUndoNotenObject& item, bool undo);
std::uint32_t DoGraficCharUndo(TTapeSong& song, TUndoNotenObject& item, bool undo);
std::uint32_t DoMetaStrUndo(TTapeSong& song, TUndoNotenObject& item, bool undo);
std::uint32_t DoSysexUndo(TTapeSong& song, TUndoNotenObject& item, bool undo);

// Registers the appliers of kinds 4, 5, 6, 7, 8, 9 and 12.
void RegisterEventUndoAppliers();
