#pragma once
// The tick-ordered list of a part's score symbol events; events of one tick
// keep their insertion order. Ticks are relative to the owner's start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_GraficCharCounter.h"

class TReader;
class TWriter;

class TGraficCollection : public TZorList<TGraficCharCounter> {
public:
    TGraficCollection() = default;
    // Whole copies of the events (attribute lists and extra value included).
    [[nodiscard]] static std::unique_ptr<TGraficCollection> CreateCopy(const TGraficCollection& source);

    // Behind the events of an equal or smaller tick; a copy of the attribute
    // list when given; a bar-info symbol caches its bar info.
    TGraficCharCounter* InsertSymbol(std::int32_t tick, std::int32_t yPos, std::int32_t data, std::uint8_t ch,
                                     std::int32_t lengthT, std::int32_t extra, std::int32_t xDelta, std::int32_t val2,
                                     const TAttributeList* attributes);
    // A full copy (attribute list included) by the same rule.
    TGraficCharCounter* InsertCopy(const TGraficCharCounter& event);

    void ScaleTicks(double factor);
    void ShiftTicksFrom(std::int32_t tick, std::int32_t delta);
    void ShiftTicksBack(std::int32_t tick, std::int32_t delta);
    void DeleteCode160();
    void DropRepeatedBarInfo();

    [[nodiscard]] TGraficCharCounter* FindRepeat(std::int32_t tick, int& index) const;
    [[nodiscard]] bool HasCode132To134At(std::int32_t tick) const;
    [[nodiscard]] bool HasCode242At(std::int32_t tick) const;
    // 1 and the index of the first event at the tick whose code, as a
    // one-character text, equals the text and whose yPos equals the value.
    [[nodiscard]] int FindSymbol(std::int32_t tick, const std::string& symbol, std::int32_t yPos, int& index) const;
    [[nodiscard]] TGraficCharCounter* FindBarInfoAt(std::int32_t tick) const;
    // The first bar-info event in [tick, tick + window); number ends as the
    // last new start bar number set at or before it.
    [[nodiscard]] TGraficCharCounter* FindStartBarNrBefore(std::int32_t tick, std::int32_t window,
                                                           std::int32_t& number) const;
    // False when a bar-info event lies at the event's tick.
    [[nodiscard]] bool IsNewStartBarNr(const TGraficCharCounter& event) const;
    [[nodiscard]] bool HasSymbolAt(std::int32_t tick, std::uint8_t code) const;
    void InsertRepeated(std::int32_t at, std::int32_t stride, const TGraficCollection& source, std::int32_t times);

    [[nodiscard]] static std::unique_ptr<TGraficCollection> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    // Packed records for the score layouts' global symbols.
    void WriteToWriterPlain(TWriter& w) const;
    // "<GraficMsg>" blocks up to the end tag (left in index), every symbol
    // inserted in tick order; mode 0 keeps bar-info symbols without
    // settings, any other mode drops them. A missing end tag raises
    // EReadError with the list and index unchanged.
    void ReadFromText(const std::vector<std::string>& lines, int& index, int mode, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& prefix) const;

private:
    int insertIndex(std::int32_t tick) const;
};

// The character of a symbol code as the text of a one-character symbol.
[[nodiscard]] std::string SymbolCodeText(std::uint8_t code);

void CopySymbolsInRange(const TGraficCollection& source, std::int32_t from, std::int32_t to,
                        TGraficCollection& target);
