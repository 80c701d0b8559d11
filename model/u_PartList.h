#pragma once
// TPartList: the parts of one track in order of start tick, and the
// track-wide questions that walk across parts (next or previous note,
// controller or SysEx event, the part at a tick, the last bar used, the
// program change in force). TSelectedPartList: the song's selected parts of
// the sequencer views (not owning the parts).
//
// Absolute ticks are song ticks; a part's events are relative to its start.

#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_Part.h"

class TReader;
class TWriter;

// The display the lyric lines go to; the GUI installs one over its memo.
class TLyricsMemo {
public:
    virtual ~TLyricsMemo() = default;
    virtual void Clear() = 0;
    virtual void AddLine(const std::string& line) = 0;
    // Caret to the start, first line in view.
    virtual void ShowStart() = 0;
};

class TPartList : public TZorList<TPart> {
public:
    TPartList() = default;
    TPartList(TPartList&&) noexcept = default;
    TPartList& operator=(TPartList&&) noexcept = default;
    // A deep copy of every part.
    explicit TPartList(const TPartList& source);

    void ScaleTicks(double factor);
    // Tick in and out (absolute); message and part of the note-on found.
    bool FindNextNoteOn(std::int32_t& tick, const TMidiMsg*& msg, TPart*& part) const;
    bool FindPrevNoteOn(std::int32_t& tick, const TMidiMsg*& msg, TPart*& part) const;
    // The first non-empty entry at or after the tick: true with the tick made
    // absolute; else false, tick and part index TickSentinel.
    bool NextNoteTick(std::int32_t& tick, int& entryIndex, int& partIndex) const;
    bool NextCtrlTick(std::int32_t& tick, int& entryIndex, int& partIndex) const;
    bool NextSysexTick(std::int32_t& tick, int& entryIndex, int& partIndex) const;
    // Every part boundary inside from..from + length (a start after from,
    // the tick after an end before from + length) a whole number of grid
    // steps from from; a grid of 0 accepts no boundary inside.
    [[nodiscard]] bool IsRangeOnGrid(std::int32_t from, std::int32_t length, std::int32_t grid) const;
    [[nodiscard]] bool IsRangeEmpty(std::int32_t from, std::int32_t to, bool withControllers) const;
    void DeletePartAttributes(std::int32_t part);
    void RenumberPartAttributes(std::int32_t from, std::int32_t to);
    void ShiftPartNumbers(std::int32_t delta);
    void CopyAttributesToPart(std::int32_t fromPart, std::int32_t toPart);
    void UpdateBow2Ends();
    // 1 when a program change was found (bank selects with it), else -1.
    int FindPatchBefore(std::int32_t tick, TPatchMsgs& found, std::int32_t& limit) const;
    // False when the part is not in the list; next none for the last part.
    bool FollowingPart(const TPart* part, TPart*& next) const;
    void FillLyricsMemo(int kind, TLyricsMemo& memo) const;
    [[nodiscard]] bool HasLyrics(int kind) const;

    // List header, then the parts (each in the form the part version picks).
    [[nodiscard]] static std::unique_ptr<TPartList> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    // Every "<PartData>" block after index up to the line holding the end
    // tag (index left there) or the end of the lines.
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endTag);
    void WriteToText(TTextLines& lines, const std::string& prefix) const;
};

// The last part with start <= tick <= end.
bool FindPartAtTick(const TPartList& list, std::int32_t tick, TPart*& part);
// Start bar + bars of the last part; 0 when empty.
[[nodiscard]] std::int32_t LastPartEndBar(const TPartList& list);

class TSelListObject {
public:
    TSelListObject(std::int32_t index, TPart* object) : Index(index), Object(object) {}
    std::int32_t Index = 0; // the part's track number in the sequencer views
    TPart* Object = nullptr;
};

class TSelectedPartList : public TZorList<TSelListObject> {
public:
    bool PartBarRange(const TPart* part, std::int32_t& firstBar, std::int32_t& endBar) const;
};
