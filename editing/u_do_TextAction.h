#pragma once
// Text, lyric, meta-text and SysEx actions: they change the text-like
// events of a part (lyrics and texts, meta texts, SysEx events) and the
// song's karaoke list at once and leave items of kinds 7, 9 and 12 (or
// global items of kind 1 for the karaoke list) in the caller's record.
//
// Ticks of part events are relative to the part; target ticks of the pastes
// are absolute.

#include <cstdint>
#include <memory>
#include <vector>

class TTapeSong;
class TPart;
class TPartClip;
class TStrCounter;
class TStrCounterColl;
class TMetaStrCounter;
class TSysexCounter;
class TTapeClip;
class TUndoBasisObject;
class TUndoNotenObject;

namespace textaction {
inline constexpr int Inserted = 13223, Deleted = 13224, Changed = 13225, Replaced = 13226;
inline constexpr int MetaInserted = 13230, MetaDeleted = 13231, MetaReplaced = 13232, MetaChanged = 13233;
inline constexpr int SysexInserted = 13350, SysexDeleted = 13351, SysexExchanged = 13352, SysexReplaced = 13353;
// Operations of the builders.
inline constexpr int Insert = 1, Delete = 2, Change = 3, Replace = 4;
}

// Inserts (1), deletes (2) or changes (3: the stored event equal to the
// event takes the change's text and Pos) one text event of the part and
// answers the item itself (kind 7) for the caller's record; nullptr for an
// invalid part index, another operation or an event that is not there.
[[nodiscard]] std::unique_ptr<TUndoNotenObject> BuildPartTextUndo(TTapeSong& song, int operation, int track,
                                                                  const TStrCounter* change, const TStrCounter& event,
                                                                  int partIndex);
// Deletes the old event and inserts the new one: a record (13226) with the
// delete item first; nullptr for an invalid part index.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildReplaceTextUndo(TTapeSong& song, int track, int partIndex,
                                                                     const TStrCounter& newEvent,
                                                                     const TStrCounter& oldEvent);
// The part's text events of [start, start + length) (start absolute) with
// the line code (every one for a code below 1); a delete item or nullptr.
[[nodiscard]] std::unique_ptr<TUndoNotenObject> DeleteRangeTexts(TTapeSong& song, int track, TPart& part, int code,
                                                                 std::int32_t length, std::int32_t start);
// Copies of the texts at target + their tick - the part's start, with the
// verse number (1 for -1), or each keeping its own with keepVerses; one
// insert item (13223) when the list is not empty.
void PasteClipTexts(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, int verse,
                    std::int32_t target, const TStrCounterColl& texts, TPart& part, bool keepVerses = false);
void PasteClipTexts(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, int verse,
                    std::int32_t target, const TPartClip& clip, TPart& part);

// Copies of the clip's song-wide lyrics at target + their tick, their line
// code removed, into the song's karaoke list; one global item (lyrics
// inserted, action 13223) when any.
void PasteKaraokeTexts(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, std::int32_t target,
                       const TTapeClip& clip);
// Sets (on 1) or clears (any other value) the PressChg mark of each karaoke
// entry: a record (13225) with one global item (lyric changed) per entry;
// nullptr for an empty list.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildLyricFlagUndo(TTapeSong& song,
                                                                   const std::vector<const TStrCounter*>& entries,
                                                                   int on);

// Meta texts of a part: 1 insert, 2 delete, 3 change (the stored event equal
// to the event takes the new event's data and type), 4 replace (a delete
// item, then an insert item). Nullptr when nothing was recorded.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildMetaTextUndo(TTapeSong& song, int operation, int track,
                                                                  const TMetaStrCounter* newEvent,
                                                                  const TMetaStrCounter& event, TPart& part);

// SysEx events of a part, or with no part (track -1) of the song's global
// list: 1 insert, 2 delete, 3 exchange the event at the index, 4 replace the
// event at the index. The item owns the given event from then on. Nullptr
// for another operation.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildSysexUndo(TTapeSong& song, int operation, int paneCode,
                                                               int index, std::unique_ptr<TSysexCounter> event,
                                                               TPart* part, int track);
// The part's SysEx events of [start, start + length) (start absolute).
[[nodiscard]] std::unique_ptr<TUndoNotenObject> DeleteRangeSysex(TTapeSong& song, int track, TPart& part,
                                                                 std::int32_t length, std::int32_t start);
void PasteClipSysex(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t target,
                    const TPartClip& clip, TPart& part);
