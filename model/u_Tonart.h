#pragma once
// The key map: the song's key signatures as entries (bar, tick, key code),
// the first entry giving the key at the start. Key codes 0-15 name major
// keys by their signature: 0 C, 1 C sharp, 2 D flat, 3 D, 4 E flat, 5 E,
// 6 F, 7 F sharp, 8 G flat, 9 G, 10 A flat, 11 A, 12 B flat, 13 and 14 B,
// 15 C flat.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;

// Signed number of accidentals of a key code (sharps positive); 0 for codes
// outside 0-15.
[[nodiscard]] std::int8_t KeySignatureAccidentals(std::int32_t code);
// The code of -7 to +7 accidentals (+5 gives 13, never 14); 0 otherwise.
[[nodiscard]] std::uint8_t KeyCodeOfAccidentals(std::int32_t accidentals);
// False for the flat keys 2, 4, 6, 8, 10, 12 and 15.
[[nodiscard]] bool IsSharpKey(std::int32_t code);
// Transposes a key code by semitones (any shift, reduced modulo 12). The
// second spelling picks C sharp, G flat and the second B (14). A code above
// 255 raises zor::ZorError.
[[nodiscard]] std::uint8_t TransposeKey(std::int32_t code, std::int32_t semitones, bool secondSpelling);

class TTonartObj {
public:
    TTonartObj(std::int32_t bar, std::int32_t tick, std::uint8_t code);
    [[nodiscard]] static std::unique_ptr<TTonartObj> CreateCopy(const TTonartObj& source);

    std::int32_t BarNr = 1;
    std::int32_t Tick = 0;
    std::uint8_t Tonart = 0;

    // Tag 263, bar (stream integer width), code, tick. A key version of 0
    // marks the old key codes.
    [[nodiscard]] static std::unique_ptr<TTonartObj> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    void WriteToText(std::vector<std::string>& lines, const std::string& prefix) const;
    // Key lines after the index up to "</TonartObj>" (index left on it); a
    // key missing keeps the value. Raises EConvertError on a bad value.
    void ReadFromText(const std::vector<std::string>& lines, int& index);
};

class TTonartListe : public TZorList<TTonartObj> {
public:
    // One entry: bar 1, tick 0, code 0.
    TTonartListe();
    [[nodiscard]] static std::unique_ptr<TTonartListe> CreateCopy(const TTonartListe& source);

    void ScaleTicks(double factor);
    [[nodiscard]] std::uint8_t GetFirstKey() const;
    void SetFirstKey(std::uint8_t code);
    [[nodiscard]] bool HasEntryAtTick(std::int32_t tick) const;
    [[nodiscard]] TTonartObj* FindAtBar(std::int32_t bar) const;
    void SetKeyAtBar(std::int32_t bar, std::int32_t tick, std::uint8_t code);
    void ShiftFrom(std::int32_t tick, std::int32_t tickDelta, std::int32_t barDelta);
    void ShiftBack(std::int32_t tick, std::int32_t tickDelta, std::int32_t barDelta);
    [[nodiscard]] int IndexOfTick(const TTonartObj& entry) const;
    void CopyRange(std::int32_t from, std::int32_t to, TTonartListe& target) const;
    void TransposeRange(std::int32_t semitones, std::int32_t from, std::int32_t to);

    // The list header, the entries. Raises EReadError on a damaged stream.
    [[nodiscard]] static std::unique_ptr<TTonartListe> CreateFromReader(TReader& r);
    // In stream version 2 codes from 2 on are written one lower.
    void WriteToWriter(TWriter& w) const;
    void WriteToText(std::vector<std::string>& lines, const std::string& prefix) const;
    // Applies every "<TonartObj>" block up to the end tag (left in index) with
    // SetKeyAtBar; the map is not cleared first. A missing end tag raises
    // EReadError, map and index unchanged.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
};

// The code of the last entry whose bar is at or before the bar; the first
// entry's code when none; 0 for an empty list.
[[nodiscard]] std::uint8_t KeyAtBar(const TTonartListe& list, std::int32_t bar);
