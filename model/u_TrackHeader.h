#pragma once
// Track header services: the tablature tuning of a track (`TabArray`: the
// string count, then one MIDI key per string from the highest string down)
// and the program-wide table of 21 tuning presets that the tuning dialog
// fills from its file. Print tracks and track headers find the preset of a
// tuning here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using TTabArray = std::array<std::uint8_t, 9>;

// Six strings, 64, 59, 55, 50, 45, 40 (then 35, 31).
inline constexpr TTabArray DefaultTabArray{6, 64, 59, 55, 50, 45, 40, 35, 31};
inline constexpr int TabPresetCount = 21;
// FindTabPreset's answer when no preset matches.
inline constexpr int NoTabPreset = 99;
// More strings than this cannot be stored; a larger count is cut to it.
inline constexpr std::uint8_t MaxTabStrings = 8;

// One preset: a name ("empty" for an unused entry, whose count is 0) and a tuning.
struct RTabArray {
    std::string Name = "empty";
    TTabArray Tab{};
};

// The program's preset table (all entries unused until the tuning file is read).
[[nodiscard]] std::array<RTabArray, TabPresetCount>& TabPresets();

// The index of the first preset whose string count and first count keys
// equal the tuning's; 99 when none does.
[[nodiscard]] int FindTabPreset(const TTabArray& tab);
// Equal counts and all eight keys.
[[nodiscard]] bool SameTabArray(const TTabArray& a, const TTabArray& b);
// Up to nine comma-separated integers after the key (count first); without
// the key the default tuning. Numbers not given keep the default's; a count
// above 8 is cut to 8; a number outside 0-255 or not a number raises
// EConvertError.
void ParseTabArray(std::string_view line, std::string_view key, TTabArray& tab);
// The nine numbers separated by commas.
[[nodiscard]] std::string TabArrayText(const TTabArray& tab);
