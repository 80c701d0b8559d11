#pragma once
// The fixed tables of meters, beat groupings, key names, key-signature room
// and transpositions that the notation, the bar and score dialogs, the song
// model and the MIDI editors share, and the keys and diatonic staff steps of
// the staff kinds. Constant data; nothing here is stored.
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

// The octave shift a staff kind notates its notes with: +12 for kinds 3, 5
// and 9, -12 for 4, +24 for 13, -24 for 14, 0 for the others.
[[nodiscard]] std::int32_t octaveShiftOfStaffKind(std::int32_t kind);

// A diatonic staff step: 7 per octave, step 0 the C of key 12 (middle C,
// key 60, is step 28); black keys are spelled as sharps.
struct TDiatonicStep {
    std::int32_t Step = 0;
    bool Sharp = false;
};
// The step of a key on a staff kind: kinds 3, 5 and 9 add an octave to the
// key, 4 take one away, 13 add two, 14 take two away, the others nothing.
// Keys 0-11 give the steps of keys 12-23. A shifted key outside 0-255 raises
// the project error.
[[nodiscard]] TDiatonicStep KeyToDiatonicStep(std::int32_t key, std::int32_t staffKind);
// The white key of a step; a negative step or a key above 255 raises the
// project error.
[[nodiscard]] std::int32_t DiatonicStepToKey(std::int32_t step);
// The step of the second space from the bottom of a staff kind's clef
// (33 treble, 21 bass, 27 kind 6, 25 kind 7); kinds outside 0-15 give 33.
[[nodiscard]] std::int32_t ReferenceStepOfStaffKind(std::int32_t staffKind);
