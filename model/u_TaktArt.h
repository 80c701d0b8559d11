#pragma once
// The meter map: the song's time frame as a list of meter fields, each a run
// of whole bars in one time signature. Every conversion between ticks and
// bars, beats and positions goes through it.
//
// Ticks count from 0 at the start of bar 1 in the map's ticks per quarter;
// bars count from 1. A style word holds the numerator in its low byte and the
// denominator (the note value of a beat) in its high byte.
//
// Sources:
//   u_TaktArt.cpp         fields, construction, edits, renumbering
//   u_TaktArt_query.cpp   conversions and queries, the search index
//   u_TaktArt_stream.cpp  binary and tagged text forms
//
// Speed: the conversions search a compact index of the fields (binary
// search), rebuilt after every change the map makes. The fields' values
// count their own changes (TMeterValue), so a direct edit of a field is seen
// by the next conversion too; a stale answer cannot happen.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;

inline constexpr std::int32_t TickSentinel = 1658880000;

[[nodiscard]] constexpr std::uint16_t MakeMeterStyle(std::uint8_t numerator, std::uint8_t denominator)
{
    return static_cast<std::uint16_t>(numerator | (denominator << 8));
}
[[nodiscard]] constexpr std::uint8_t MeterNumerator(std::uint16_t style) { return style & 0xFF; }
[[nodiscard]] constexpr std::uint8_t MeterDenominator(std::uint16_t style) { return style >> 8; }

// A value of a meter field that counts every change made to any field, so
// the maps' search indexes notice edits made straight on the fields.
inline std::atomic<std::uint64_t> meterFieldEdits{0};

template <class T>
class TMeterValue {
public:
    constexpr TMeterValue(T v = T()) : m_v(v) {} // NOLINT: used as a plain number
    TMeterValue(const TMeterValue& other) : m_v(other.m_v) {}
    TMeterValue& operator=(const TMeterValue& other) { return set(other.m_v); }
    TMeterValue& operator=(T v) { return set(v); }
    operator T() const { return m_v; } // NOLINT: read as a plain number
    TMeterValue& operator+=(T d) { return set(static_cast<T>(m_v + d)); }
    TMeterValue& operator-=(T d) { return set(static_cast<T>(m_v - d)); }
    TMeterValue& operator++() { return set(static_cast<T>(m_v + 1)); }
    TMeterValue& operator--() { return set(static_cast<T>(m_v - 1)); }

private:
    TMeterValue& set(T v)
    {
        m_v = v;
        meterFieldEdits.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    T m_v;
};

class TTaktArtFeld {
public:
    // Rests 0; the bar length is computed only for a non-zero denominator.
    TTaktArtFeld(std::int32_t begin, std::int32_t end, std::uint16_t style, std::int32_t firstBar,
                 std::int32_t lastBar, std::int32_t grouping, std::int32_t ticksPerQuarter = 96);
    [[nodiscard]] static std::unique_ptr<TTaktArtFeld> CreateCopy(const TTaktArtFeld& source);

    TMeterValue<std::int32_t> beginC = 0;       // first tick of the first bar
    TMeterValue<std::int32_t> endC = 0;         // last tick (next begin - 1; the last field: TickSentinel)
    TMeterValue<std::uint16_t> FieldStyle = 0;  // numerator | denominator << 8
    std::int32_t Aufteilung = 0;                // beat grouping, 0 none; not in the binary form
    std::int32_t Pausen = 0;                    // rests; text form only
    TMeterValue<std::int32_t> FirstNum = 1;
    TMeterValue<std::int32_t> LastNum = 1;
    TMeterValue<std::int32_t> BarLength = 0;    // (4 * ticks per quarter div denominator) * numerator

    [[nodiscard]] std::uint8_t Numerator() const { return MeterNumerator(FieldStyle); }
    [[nodiscard]] std::uint8_t Denominator() const { return MeterDenominator(FieldStyle); }
    // Sets the style and recomputes the bar length.
    void SetStyle(std::uint16_t style, std::int32_t ticksPerQuarter);

    // Binary record: tag 255, begin, end, style, first and last bar in the
    // stream's integer width. A zero numerator or denominator is refused.
    [[nodiscard]] static std::unique_ptr<TTaktArtFeld> CreateFromReader(TReader& r, std::int32_t ticksPerQuarter);
    void WriteToWriter(TWriter& w) const;
    void WriteToText(std::vector<std::string>& lines, const std::string& prefix) const;
    // Reads key lines after the index up to "</TaktArtField>" (index left on
    // it). Raises EConvertError on a value that is not a decimal integer or a
    // style the map cannot hold.
    void ReadFromText(const std::vector<std::string>& lines, int& index);
};

class TTaktArtListe : public TZorList<TTaktArtFeld> {
public:
    // The last bar of the open-ended last field once a map has been read or
    // fixed up; a new or renumbered map has 1999 there.
    static constexpr std::int32_t FixedUpLastBar = 9999;

    // One field: begin 0, end TickSentinel, the style, bars 1 to 1999.
    explicit TTaktArtListe(std::uint16_t style = MakeMeterStyle(4, 4), std::int32_t ticksPerQuarter = 96);
    [[nodiscard]] static std::unique_ptr<TTaktArtListe> CreateCopy(const TTaktArtListe& source);

    // The ticks per quarter the bar lengths follow (96 unless the song says
    // otherwise); ApplyResolution changes it.
    [[nodiscard]] std::int32_t TicksPerQuarter() const { return m_tpq; }

    // ---- bulk changes (u_TaktArt.cpp)
    void Init(std::int32_t tick, std::uint8_t numerator, std::uint8_t denominator);
    void InsertField(std::unique_ptr<TTaktArtFeld> field);
    void InsertMeter(std::int32_t tick, std::int32_t bar, std::int32_t barCount, std::uint16_t style,
                     std::int32_t grouping);
    void SetMeter(std::int32_t tick, std::uint16_t style);
    void Renumber();
    void FixupAfterLoad();
    void ApplyResolution(std::int32_t ticksPerQuarter);
    void ShiftFieldsFrom(std::int32_t bar, std::int32_t delta, std::uint16_t style);
    void ShiftFieldsBack(std::int32_t bar, std::int32_t delta);
    // Tells the map that fields were changed from outside.
    void Changed() { ++m_stamp; }

    // The list's own changes, each telling the search index, so fields put
    // in another order or replaced through the list are seen even where the
    // count and the first field stay. A reference kept from Raw() and used
    // after a conversion needs Changed() after the change.
    TTaktArtFeld* Add(std::unique_ptr<TTaktArtFeld> field) { return changed(TZorList::Add(std::move(field))); }
    TTaktArtFeld* Insert(int index, std::unique_ptr<TTaktArtFeld> field)
    {
        return changed(TZorList::Insert(index, std::move(field)));
    }
    std::unique_ptr<TTaktArtFeld> PutItem(int index, std::unique_ptr<TTaktArtFeld> field)
    {
        return changed(TZorList::PutItem(index, std::move(field)));
    }
    [[nodiscard]] std::unique_ptr<TTaktArtFeld> Extract(int index) { return changed(TZorList::Extract(index)); }
    std::unique_ptr<TTaktArtFeld> Remove(const TTaktArtFeld* field) { return changed(TZorList::Remove(field)); }
    void DeleteAndFree(int index) { (void)Extract(index); }
    void ClearAndFree()
    {
        TZorList::ClearAndFree();
        Changed();
    }
    void Exchange(int a, int b)
    {
        TZorList::Exchange(a, b);
        Changed();
    }
    void Move(int from, int to)
    {
        TZorList::Move(from, to);
        Changed();
    }
    template <class Less>
    void Sort(Less less)
    {
        TZorList::Sort(less);
        Changed();
    }
    [[nodiscard]] std::vector<std::unique_ptr<TTaktArtFeld>>& Raw() { return changed(TZorList::Raw()); }
    [[nodiscard]] const std::vector<std::unique_ptr<TTaktArtFeld>>& Raw() const { return TZorList::Raw(); }

    // ---- conversions (u_TaktArt_query.cpp). Lookups on an empty map leave
    // their outputs as they are (or give 0); arithmetic is checked and raises
    // zor::ZorError outside the 32-bit range or on a field without bar length.
    bool GetBarStart(std::int32_t bar, std::uint16_t& style, std::int32_t& tick) const;
    bool GetBarStartEx(std::int32_t bar, std::uint16_t& style, std::int32_t& tick, std::int32_t& grouping) const;
    // Steps the bar cursor that GetBarStart set.
    void NextBar(std::int32_t& bar, std::uint16_t& style, std::int32_t& tick) const;
    [[nodiscard]] std::int32_t BarToTick(std::int32_t bar) const;
    void TickToBar(std::int32_t tick, std::int32_t& bar, std::int32_t& barStartTick) const;
    [[nodiscard]] std::int32_t BarOfTick(std::int32_t tick) const;
    void SnapTick(std::int32_t tick, bool byBeat, std::int32_t& bar, std::int32_t& snappedTick) const;
    void TickToBarBeatTick(std::int32_t tick, std::int32_t& bar, std::int32_t& beat, std::int32_t& tickInBeat) const;
    [[nodiscard]] std::int32_t BeatTick(std::int32_t bar, std::int32_t beat, std::int32_t offset) const;
    [[nodiscard]] std::int32_t BeatLength(std::int32_t bar) const;
    [[nodiscard]] std::string FormatTick(std::int32_t tick) const;
    // Beat unit of a denominator: 2 a half note, 8 an eighth, else a quarter.
    [[nodiscard]] std::int32_t BeatUnit(std::uint8_t denominator) const;

    // ---- queries
    bool NextField(std::int32_t tick, TTaktArtFeld*& field) const;
    [[nodiscard]] int CountFieldsInRange(std::int32_t fromTick, std::int32_t toTick) const;
    [[nodiscard]] bool SameMeter(std::int32_t fromBar, std::int32_t toBar) const;

    // ---- persistence (u_TaktArt_stream.cpp)
    // The list header, the fields, then FixupAfterLoad. Raises EReadError on a
    // damaged record or a map whose fields do not follow one another.
    [[nodiscard]] static std::unique_ptr<TTaktArtListe> CreateFromReader(TReader& r, std::int32_t ticksPerQuarter = 96);
    // The list header and the fields. The last field is open-ended: it goes
    // out with the tick sentinel as its end and with the last bar every
    // binary reader gives it (the text keeps its last bar), since the end a
    // read map computes for it from its bar count is no stored value; a map
    // written, read and written again thus gives the same bytes.
    void WriteToWriter(TWriter& w) const;
    void WriteToText(std::vector<std::string>& lines, const std::string& prefix) const;
    // From the line after the index up to the end tag (index left on it).
    // Raises EConvertError on a bad value (the caller reads into a fresh
    // map) and EReadError on a missing end tag (map and index unchanged).
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);

private:
    // A copy of the last field with the open end the files store.
    [[nodiscard]] TTaktArtFeld openLastField() const;

    struct Cursor {
        std::int32_t bar = 0;
        std::int32_t tick = 0;
        std::int32_t barLength = 0;
        std::uint16_t style = 0;
        int nextIndex = -1; // -1: no next field
    };
    // Flat copies of the fields for the searches, with the facts that let the
    // binary searches stand in for the designed linear ones.
    struct Index {
        std::uint64_t stamp = ~0ull;
        std::uint64_t fieldEdits = ~0ull; // meterFieldEdits when built
        int count = -1;
        const TTaktArtFeld* first = nullptr;
        std::vector<std::int32_t> begin, end, firstBar, lastBar, barLength;
        bool beginSorted = false;  // begin ticks never decrease
        bool ticksJoined = false;  // every end is the next begin - 1
        bool barsSorted = false;   // first bars never decrease
        bool barsJoined = false;   // every last bar is the next first bar - 1
    };

    template <class R>
    R changed(R&& r)
    {
        Changed();
        return std::forward<R>(r);
    }
    const Index& index() const;
    int fieldOfTick(std::int32_t tick) const;        // last begin <= tick, clamped to 0
    int fieldHoldingTick(std::int32_t tick) const;   // range holds it, else the last
    int fieldHoldingBar(std::int32_t bar) const;     // bar range holds it, else the last
    int fieldOfBarFromEnd(std::int32_t bar) const;   // last first bar <= bar, else 0
    int fieldForBarStart(std::int32_t bar, int& nextIndex) const;

    std::int32_t m_tpq = 96;
    std::uint64_t m_stamp = 0;
    mutable Cursor m_cursor;
    mutable Index m_index;
};

// The last field whose begin tick is at or before the tick, or nullptr.
[[nodiscard]] TTaktArtFeld* FindLastAtOrBefore(const TTaktArtListe& list, std::int32_t tick);
