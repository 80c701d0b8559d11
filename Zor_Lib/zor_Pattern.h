#pragma once
// Picking and strumming patterns of the guitar accompaniment: a pattern
// string ("D8U8D8U8", "+P2.IM4", "P4V80") parsed into steps, each one stroke
// or pick of a note value and a velocity. Qt-free.
//
// Lengths are counted in 48ths of a whole note; TPick::LengthTicks turns
// them into ticks with the tick length of one 48th (the 32nd-triplet length
// of the tick table).

#include <cstdint>
#include <string>

#include "Zor_Lib/Zor_tool.h"

// Finger and stroke bits of a step (bit 0 is never used).
inline constexpr std::uint16_t pkThumb = 0x0002;        // P
inline constexpr std::uint16_t pkIndex = 0x0004;        // I
inline constexpr std::uint16_t pkMiddle = 0x0008;       // M
inline constexpr std::uint16_t pkRing = 0x0010;         // A
inline constexpr std::uint16_t pkH = 0x0020;            // H without a pending stroke
inline constexpr std::uint16_t pkL = 0x0040;            // L, kept for other readers
inline constexpr std::uint16_t pkDown = 0x0080;         // D
inline constexpr std::uint16_t pkUp = 0x0100;           // U
inline constexpr std::uint16_t pkDownAfterDown = 0x0200;
inline constexpr std::uint16_t pkDownAfterUp = 0x0400;
inline constexpr std::uint16_t pkGAfterDown = 0x0800;
inline constexpr std::uint16_t pkGAfterUp = 0x1000;
inline constexpr std::uint16_t pkHAfterDown = 0x2000;
inline constexpr std::uint16_t pkHAfterUp = 0x4000;

// Length of a note-value code 0-10 in 48ths of a whole note; 0 for other
// codes.
[[nodiscard]] int PickValueLength48(int valueCode);

class TPick {
public:
    std::uint16_t Flags = 0;
    std::uint8_t ValueCode = 0;   // 0-10, see PickValueLength48
    std::uint8_t Velocity = 100;  // 1-127

    // The step's length: its 48ths times the factor (ticks per 48th).
    // Raises zor::ZorError on overflow.
    [[nodiscard]] std::int32_t LengthTicks(std::int32_t factor) const;
};

class TPatternObject {
public:
    explicit TPatternObject(std::string name = {}) : Name(std::move(name)) {}

    std::string Name;
    TZorList<TPick> Picks;
    std::int32_t TotalLength = 0;   // 48ths of a whole note
    bool StartsWithPlus = false;

    // Appends the steps of the pattern string and sets TotalLength; called
    // once on a fresh pattern. Never fails: unknown characters are skipped.
    void Parse(const std::string& pattern);
};
