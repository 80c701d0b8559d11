#pragma once
// Score symbol events: one character of the music symbol font at a tick with
// its position and a few numbers whose meaning depends on the symbol. Code
// 138 is the bar-info symbol: its bar-info attribute (type 14) holds the
// settings of the bar where it stands; the event caches that attribute.
//
// Sources: u_GraficCharCounter.cpp (event, bar info, glyph tables),
// u_GraficCharCounter_stream.cpp (binary records and text form).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/u_Counter.h"
#include "model/u_NotenAttribute.h"

class TReader;
class TWriter;

inline constexpr std::uint8_t SymbolBarInfo = 138;

class TGraficCharCounter : public TCounter {
public:
    // No attributes, no cached bar info, not selected, LayoutValue 10.
    TGraficCharCounter(std::int32_t tick, std::int32_t yPos, std::int32_t data, std::uint8_t ch,
                       std::int32_t lengthT, std::int32_t xDelta, std::int32_t val2);
    // CreateCopy: the stored fields and LayoutValue, the attribute list deep;
    // no cached bar info, not selected.
    TGraficCharCounter(const TGraficCharCounter& other);
    TGraficCharCounter& operator=(const TGraficCharCounter&) = delete;
    [[nodiscard]] static std::unique_ptr<TGraficCharCounter> CreateCopy(const TGraficCharCounter& source);

    [[nodiscard]] int GetKind() const override { return Char; }

    void CacheBarInfo();
    [[nodiscard]] bool HasBarInfo() const;
    [[nodiscard]] std::int32_t GetYPos() const { return yPos; }
    [[nodiscard]] std::int32_t GetXDelta() const { return xDelta; }
    // From the cached bar info: 1 false, 2 true, 0 or none the default.
    [[nodiscard]] bool ShowKeyChange(bool def) const;
    [[nodiscard]] bool ShowBarChange(bool def) const;
    [[nodiscard]] bool ShowTuneChange(bool def) const;
    [[nodiscard]] bool HasBarChangeSetting() const;
    [[nodiscard]] bool HasTuneChangeSetting() const;
    [[nodiscard]] bool BarChangeOn() const;
    [[nodiscard]] bool TuneChangeOn() const;
    [[nodiscard]] bool ShowBarNrOn() const;
    [[nodiscard]] bool BarChangeEndOn() const;
    [[nodiscard]] bool BarEndOpenOn() const;
    [[nodiscard]] bool TakesNewStartBarNr() const;
    [[nodiscard]] std::int32_t GetNewStartBarNr() const;
    [[nodiscard]] bool TakesDeltaToNextBar() const;
    [[nodiscard]] std::int32_t GetDeltaToNextBar() const;
    // Packs the cached bar info into LengthT (which settings are given),
    // Data (which are on) and Val2 (new start bar + 10000, distance).
    void PackBarInfo();

    // Binary record, tag 257. The lists of parts and print tracks write a
    // bar-info symbol as code 101 one tick later without its settings.
    void WriteToWriter(TWriter& w) const;
    // The global symbols of a score layout: a bar-info symbol packed, without
    // attribute list.
    void WriteToWriterPacked(TWriter& w);
    // Old symbol codes are translated by the symbols' object version
    // (entry 16) of the stream.
    [[nodiscard]] static std::unique_ptr<TGraficCharCounter> CreateFromReader(TReader& r);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
    // Key lines after index up to the end marker (index left on it). With
    // check set, false for a bar-info symbol without attributes and numbers.
    bool ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker, bool check);

    std::int32_t yPos = 0;
    std::int32_t Data = 0;
    std::uint8_t Char = 32;
    std::int32_t LengthT = 0;
    std::int32_t xDelta = 0;
    std::int32_t Val2 = 0;
    std::unique_ptr<TAttributeList> Attributes;
    TBarInfoAttribut* BarInfo = nullptr; // cached, not owned
    std::uint8_t Selected = 0;
    // The drawn length in page units of a symbol of variable size, written
    // by the drawing of a song it otherwise only reads; never stored.
    mutable std::int32_t LayoutValue = 10;
};

// The current code of a symbol code of an old stream (object version 1 or 2);
// other versions keep the code.
[[nodiscard]] std::uint8_t TranslateOldSymbolCode(std::uint8_t code, int version);

struct TSymbolRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TSymbolRect&) const = default;
};
// Moves a position by the glyph offset of the symbol's code (multiples of
// the scale, rounded).
void AdjustSymbolCharOffset(const TGraficCharCounter& symbol, int& x, int& y, double scale);
// The glyph box of the symbol around its anchor, in units of the scale: the
// box of the sign the "Orv6 Symbole" mapping draws for the code; the stored
// boxes of 38-41 (and 0, 0, 10, 10) for the codes with a stored glyph offset
// (32, 38-41, 68, 74, 77, 78, 80, 81, 100) and for codes the face does not
// draw as a sign.
[[nodiscard]] TSymbolRect GetSymbolCharRect(const TGraficCharCounter& symbol, double scale);
