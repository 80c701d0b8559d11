#pragma once
// The tick-ordered lists of text, meta and SysEx events: TStrCounterColl
// (lyrics, chords, free texts), TMetaStrCounterColl (meta events and the
// song's marker texts) and TSysexCounterColl. Several events may share a
// tick; each insertion below says where a new one goes among them.
//
// The meta list carries three marker texts at tick 0 (meta type 1) only
// while a song is written or read: "$TR:" ticks per quarter, "$TS:" and
// "$VS:" the score layout's track and view settings.
//
// Sources: u_StrCounterColl.cpp (text list), u_StrCounterColl_meta.cpp (meta
// and SysEx lists).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_Counter.h"
#include "model/u_StrCounter.h"

class TReader;
class TWriter;

// Answer of a tick search: 1 an item at exactly the tick, 2 the first later
// item (also the insertion point), -1 every item is earlier.
template <class T>
struct TEventFind {
    int Result = -1;
    int Index = 2147483647;
    T* Entry = nullptr;
};

// The probing tick search shared by the event lists: on a list with several
// items at one tick it may answer any of them.
template <class T>
[[nodiscard]] TEventFind<T> ProbeTickSearch(const TZorList<T>& list, std::int32_t tick)
{
    TEventFind<T> f;
    const int n = list.Count();
    const auto& v = list.Raw();
    auto at = [&](int i) { return v[static_cast<std::size_t>(i)]->Tick; };
    auto answer = [&](int i) {
        f.Index = i;
        f.Entry = v[static_cast<std::size_t>(i)].get();
        f.Result = at(i) == tick ? 1 : 2;
        return f;
    };
    if (n <= 4) {
        for (int i = 0; i < n; ++i)
            if (at(i) >= tick)
                return answer(i);
        return f;
    }
    int h = (n + 1) / 2;
    int p = h - 1;
    while (h > 4) {
        if (at(p) == tick)
            return answer(p);
        const bool below = at(p) < tick;
        h /= 2;
        p = below ? std::min(p + h, n - 1) : std::max(p - h, 0);
    }
    if (at(p) == tick)
        return answer(p);
    if (at(p) > tick) {
        while (p > 0 && at(p - 1) >= tick)
            --p;
        return answer(p);
    }
    while (p < n && at(p) < tick)
        ++p;
    if (p >= n) {
        f.Index = 0;
        return f;
    }
    return answer(p);
}

// ---------------------------------------------------------------- text events

class TStrCounterColl : public TZorList<TStrCounter> {
public:
    TStrCounterColl() = default;
    [[nodiscard]] static std::unique_ptr<TStrCounterColl> CreateCopy(const TStrCounterColl& source);

    // A new event (Pos 0, xDelta 0) behind every event of an equal or
    // earlier tick.
    TStrCounter* AddText(std::int32_t tick, std::int32_t code, std::uint8_t pressChg, const std::string& text);
    TStrCounter* AddTextEx(std::int32_t tick, const std::string& text, const TMacroObject* macro, std::int32_t code,
                           std::int32_t yDelta, std::int32_t xDelta, std::int32_t pos);
    // Before the entry the tick search answers, or at the end.
    TStrCounter* InsertSorted(std::unique_ptr<TStrCounter> event);
    // 2 with the index of the last event at or before the tick; else 1 when
    // the list is not empty (the new event goes first), -1 when empty.
    [[nodiscard]] int InsertPositionAfter(std::int32_t tick, int& index) const;

    [[nodiscard]] TStrCounter* FindFirstFrom(std::int32_t tick, int& index) const;
    [[nodiscard]] TStrCounter* FindLastAtOrBefore(std::int32_t tick, std::int32_t code) const;
    [[nodiscard]] TStrCounter* FindFirstAtOrAfter(std::int32_t tick, std::int32_t code) const;
    // The last non-empty event at or before the tick; without the flag texts
    // beginning with a carriage return are passed over.
    [[nodiscard]] TStrCounter* FindLineStart(std::int32_t tick, bool withBreaks, int& index) const;
    // Moves the index to the next non-empty event; false at the end (index
    // then 2147483647).
    bool NextEvent(int& index, bool withBreaks) const;
    [[nodiscard]] int FindExact(std::int32_t tick, const std::string& text, std::int32_t code, std::int32_t xDelta,
                                int& index, TStrCounter*& event) const;
    [[nodiscard]] std::string GetTextAt(std::int32_t tick) const;
    [[nodiscard]] std::string TextAtTick(std::int32_t tick) const;
    [[nodiscard]] int CountInRange(std::int32_t from, std::int32_t to) const;
    [[nodiscard]] TStrCounter* FindByPos(std::int32_t position, int& index) const;
    [[nodiscard]] int CountByCode() const;

    void ShiftTicksFrom(std::int32_t tick, std::int32_t delta);
    void ShiftTicksBack(std::int32_t tick, std::int32_t delta);
    void ScaleTicks(double factor);
    void InsertRepeated(std::int32_t start, std::int32_t stride, const TStrCounterColl& source, std::int32_t count);

    void ApplyPartAttributes(std::int32_t fromPart, std::int32_t toPart);
    void DeletePartAttributes(std::int32_t part);
    void RenumberPartAttributes(std::int32_t from, std::int32_t to);
    void ShiftPartNumbers(std::int32_t delta);

    // lineCodes: whether the items' texts carry line codes (lyrics do,
    // chord names do not).
    [[nodiscard]] static std::unique_ptr<TStrCounterColl> CreateFromReader(TReader& r, bool withItems,
                                                                           bool lineCodes = true);
    void WriteToWriter(TWriter& w, bool withItems) const;
    // From the line after index up to the owner's end marker (index left on
    // it): every "<StrMsg=" line and "<StrMsg>" block becomes an event,
    // appended. A missing end marker raises EReadError, list and index
    // unchanged.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker, bool replace);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent, bool split) const;
};

[[nodiscard]] TEventFind<TStrCounter> FindTextEventAtTick(const TStrCounterColl& list, std::int32_t tick);
// The first event of the tick, text and xDelta: 1 with index and event, else -1.
[[nodiscard]] int FindTextEvent(const TStrCounterColl& list, std::int32_t tick, const std::string& text,
                                std::int32_t xDelta, int& index, TStrCounter*& event);
// Copies of the events with from <= tick < to, ticks made relative; selector
// 0 every line, 2-7 only the line code 0-5.
void CopyTextEventsInRange(const TStrCounterColl& list, std::int32_t from, std::int32_t to, int selector,
                           TStrCounterColl& target);

// ---------------------------------------------------------------- meta events

class TMetaStrCounterColl : public TZorList<TMetaStrCounter> {
public:
    TMetaStrCounterColl() = default;
    [[nodiscard]] static std::unique_ptr<TMetaStrCounterColl> CreateCopy(const TMetaStrCounterColl& source);

    [[nodiscard]] TEventFind<TMetaStrCounter> FindTick(std::int32_t tick) const;
    // At the index; at the end when the index is the count and the last
    // event's tick is not later; -1, beyond the end or an end that would
    // break the tick order: in tick order, and index is set to the event's
    // position.
    TMetaStrCounter* InsertAt(std::unique_ptr<TMetaStrCounter> event, int& index);
    // The first event whose data text contains the text (upper case).
    [[nodiscard]] int FindText(const std::string& text, TMetaStrCounter*& event, int& index) const;
    [[nodiscard]] std::string GetMarkerText(std::int32_t from, std::int32_t to) const;
    [[nodiscard]] std::int32_t FindMarkerBefore(std::int32_t tick) const;
    [[nodiscard]] bool HasTrackName(std::int32_t tick, const std::string& text) const;
    void InsertRepeated(std::int32_t start, std::int32_t stride, const TMetaStrCounterColl& source,
                        std::int32_t count);
    void ScaleTicks(double factor);
    // As the other lists: the delta added at or after the tick / taken off
    // after it, not below 0.
    void ShiftTicksFrom(std::int32_t tick, std::int32_t delta);
    void ShiftTicksBack(std::int32_t tick, std::int32_t delta);

    // Ticks per quarter from the last "$TR:" marker at tick 0; 96 without
    // one or for a value outside 96-1920.
    [[nodiscard]] std::int32_t GetResolution() const;
    void SetResolutionMarker(std::int32_t ticksPerQuarter);
    void DeleteLayoutMarkers();

    [[nodiscard]] static std::unique_ptr<TMetaStrCounterColl> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
};

// The first event equal in data, tick and type (at the index unless -1).
[[nodiscard]] int FindMetaEvent(const TMetaStrCounterColl& list, const TMetaStrCounter& event, int& index);
// The marker event (type 6) nearest to the tick, the first one on a tie.
[[nodiscard]] bool FindNearestMarker(const TMetaStrCounterColl& list, std::int32_t tick, TMetaStrCounter*& marker);
void CopyMetaInRange(const TMetaStrCounterColl& list, std::int32_t from, std::int32_t to, TMetaStrCounterColl& target);

// ---------------------------------------------------------------- SysEx events

class TSysexCounterColl : public TZorList<TSysexCounter> {
public:
    TSysexCounterColl() = default;
    [[nodiscard]] static std::unique_ptr<TSysexCounterColl> CreateCopy(const TSysexCounterColl& source);

    [[nodiscard]] TEventFind<TSysexCounter> FindTick(std::int32_t tick) const;
    TSysexCounter* AddSysex(std::int32_t tick, std::unique_ptr<TSysexMsg> message, bool before);
    bool DeleteSysex(std::int32_t tick, const TSysexMsg& message);
    [[nodiscard]] TSysexCounter* FindSysex(std::int32_t tick, const TSysexMsg* message) const;
    [[nodiscard]] int NextFrom(std::int32_t tick, int& index, std::int32_t& foundTick) const;
    [[nodiscard]] std::int32_t FirstTick() const;
    [[nodiscard]] std::int32_t LastTick() const;
    void ShiftTicksFrom(std::int32_t tick, std::int32_t delta);
    void ShiftTicksBack(std::int32_t tick, std::int32_t delta);
    void ScaleTicks(double factor);
    void ShiftAllBack(std::int32_t delta);
    void AdvanceByTime(std::int32_t milliseconds, std::int32_t tempo, std::int32_t ticksPerQuarter);
    void InsertRepeated(std::int32_t start, std::int32_t stride, const TSysexCounterColl& source, std::int32_t count);

    [[nodiscard]] static std::unique_ptr<TSysexCounterColl> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
};

void CopySysexInRange(const TSysexCounterColl& list, std::int32_t from, std::int32_t to, TSysexCounterColl& target);
