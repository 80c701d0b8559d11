#pragma once
// Moves and copies of the marked part symbols, time moves of the marked
// part lyrics, deletion and pasting of the part symbols of a tick range,
// and the relinking of the marked objects after any change of the song.
// Qt-free.
//
// The actions read the marked entries by content: a part symbol entry
// (TMarkedSymbolObj) by its track (TrackNo), part index, absolute tick,
// symbol code as a one-character text (Infos.Text) and yPos (Infos.Info);
// a lyric entry (TMarkedStringObj) by track, part index, absolute tick,
// text and xDelta (Infos.OffsetX). Entries whose object is not found are
// skipped; the entries of moved objects take the new tick, part and yPos.
//
// Marked symbols are clamped each on its own: one that cannot move in time
// (no part holds its new tick, or the tick falls before the track's first
// part) keeps its tick and still takes the vertical offset; the others
// move by the full offset.

#include <cstdint>
#include <memory>
#include <vector>

#include "song/u_Undo.h"

class TTapeSong;
class TScoreData;
class TPart;
class TPartClip;
class TMarkedList;
class TMarkedSymbolObj;
class TMarkedStringObj;
class TZor_Canvas;
class TPageLineObject;

// round-half-to-even((yPos + offset) / 10) x 10 - yPos.
[[nodiscard]] std::int32_t SymbolAction_RoundedOffset(std::int32_t yPos, std::int32_t offset);

// Moves (or copies) the marked part symbols by the tick and vertical
// offsets; one score container (kind 11) of symbol items (kind 8) appended
// to the record when it holds items (created when null).
void DoMoveMarkedSymbols(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, const TScoreData& layout,
                         const std::vector<TMarkedSymbolObj*>& symbols, bool roundToTens, bool copy,
                         std::int32_t tickOffset, std::int32_t verticalOffset);
// Moves the marked part lyrics in time: each is deleted from its part and
// put into the part of its track that holds the new tick; when no part does,
// it is only deleted (undo brings it back).
void DoMoveMarkedLyrics(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, const TScoreData& layout,
                        std::int32_t tickOffset, const std::vector<TMarkedStringObj*>& lyrics);
// Deletes the part's symbols of [start, start + length) (absolute ticks);
// only when the part has none there, the symbols of the track's print
// tracks in every layout in that range.
void DeleteRangeSymbols(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t length,
                        std::int32_t start, TPart& part);
// Copies of the clip's symbols at target + clip tick - part start.
void PasteClipPartSymbols(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track,
                          std::int32_t target, const TPartClip& clip, TPart& part);

// Finds every marked object again, from the last entry to the first, and
// removes the entries whose object is gone: free drawings while a page of
// the layout holds them, notes by tick and key in their part, part lyrics,
// chord and karaoke texts and print-track texts by tick, text and xDelta,
// symbols by tick, code and yPos. Found objects are flagged as marked and
// become the entry's target again.
//
// A found note refers to its laid-out note again (in the given system, or
// without one in the system of its tick), which is flagged as marked; the
// entry takes the note's length and forgets its slur points. A found text
// is placed in the given system or, without one, in the system of the
// first text entry's tick, kept for the texts that follow: ScreenX and
// ScreenY the screen point of its tick on its line (Length the tick's x in
// the bar), OffsetX and OffsetY its own offsets; its frame is measured in
// its font on the canvas (a measuring canvas will do); a tick whose bar or
// staff that system lacks leaves the frame invalid. Part and print-track
// symbols recompute their frames, and the selection frame round a single
// print-track symbol follows it. The flag is not read.
void RelinkMarkedObjects(TTapeSong& song, TZor_Canvas& canvas, TScoreData& layout, double zoom,
                         TPageLineObject* system, bool flag, TMarkedList& marked);
