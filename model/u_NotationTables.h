#pragma once
// The fixed tables of meters, beat groupings, key names, key-signature room
// and transpositions that the notation, the bar and score dialogs, the song
// model and the MIDI editors share. Constant data; nothing here is stored.
//
// The dialogs' list boxes are filled through plain lists of texts, so the
// unit stays free of any control. Index arguments of GetMeterTableEntry are
// checked: an index outside the table raises zor::ZorError.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int MeterTableCount = 25;

// Numerator and denominator of the meter table's entry 0 to 24.
void GetMeterTableEntry(int index, std::uint8_t& numerator, std::uint8_t& denominator);
// Table index of a meter (numerator - 2 for halves, + 2 for quarters, + 12
// for eighths, + 2 for anything else); an index outside the table gives 5
// (3/4).
[[nodiscard]] int MeterDefaultIndex(int numerator, int denominator);

// Grouping text of a numerator's grouping variant (0 the default); empty for
// a numerator without groupings or a variant beyond its list (numerators 5,
// 6, 10 and 11 answer any variant other than 0 with their second text).
[[nodiscard]] std::string BeatGroupingText(int numerator, int variant);
// Clears the list and adds the groupings of the meter at the table index;
// false, with the list left empty, for a meter without a choice.
bool FillBeatGroupings(std::vector<std::string>& list, int meterIndex);

// Name of key-name entry 0 to 18 ("C ", "C#", ... "H ", "B ", ...); empty
// for any other index.
[[nodiscard]] std::string KeyName(int index);
// The current key code for a key code of old streams: 1 to 12 give 2 to 13
// (the old table had no C sharp), every other code gives 0.
[[nodiscard]] std::uint8_t UpgradeKeyCode(std::int32_t code);
// Room in layout units that the key signature of a key code takes (codes
// 16 to 31 count as the code minus 16; 32 to 34 are the wide signs of the
// key changes); 0 for any other code.
[[nodiscard]] std::int32_t KeySignatureWidth(int keyCode);
// Vertical offset (10 layout units per staff step) of a transposition by
// semitones; negative when the transposition is upwards.
[[nodiscard]] std::int32_t TransposeToStepOffset(int semitones);

inline constexpr int TranspositionCount = 49;
// Adds the 49 transposition items, item i for 24 - i semitones (the list is
// not cleared first). Some items are language texts.
void FillTranspositions(std::vector<std::string>& list);
