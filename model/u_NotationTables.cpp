/*
 * Answers the notation's fixed questions from constant tables and short arithmetic, keeping no
 * state, so the functions can be called in any order. The meter functions hang together by
 * position: MeterDefaultIndex turns a meter into a table index, FillBeatGroupings turns that index
 * back into a numerator, and the grouping list found for it is the same one BeatGroupingText reads
 * by variant. KeyToDiatonicStep and DiatonicStepToKey convert between keys and staff steps through
 * a pair of matching tables.
 */
#include "model/u_NotationTables.h"

#include <array>
#include <cstdlib>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"

namespace {

struct MeterEntry {
    std::uint8_t Numerator, Denominator;
};

// The positions are relied on elsewhere: halves sit at 0 to 2, quarters at 3 to 13, eighths at 14
// to 24. MeterDefaultIndex computes them and groupingNumeratorOfIndex lists them, so a new or
// moved row means changing both.
constexpr std::array<MeterEntry, MeterTableCount> MeterTable = {{
    {2, 2}, {3, 2}, {4, 2}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4},
    {11, 4}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 8},
}};

// The groupings offered per numerator, the default first.
std::vector<const char*> groupingsOf(int numerator)
{
    // The place in a list is the variant number, and the numbers of each text add up to the
    // numerator (3-3-1 for 7). The length counts too: BeatGroupingText treats lists of two
    // differently from longer ones.
    switch (numerator) {
    case 5: return {"3-2", "2-3"};
    case 6: return {"3-3", "2-2-2"};
    case 7: return {"3-3-1", "3-1-3", "1-3-3", "2-2-2-1", "2-2-3", "3-2-2"};
    case 9: return {"3-3-3", "4-4-1", "4-3-2"};
    case 10: return {"4-4-2", "3-3-3-1"};
    case 11: return {"3-3-3-2", "4-4-3"};
    default: return {};
    }
}

// Numerator whose groupings a meter-table index offers; 0 for none.
int groupingNumeratorOfIndex(int index)
{
    // Each case pairs the quarter and the eighth row of one numerator: 7 is 5/4 and 17 is 5/8.
    switch (index) {
    case 7: case 17: return 5;
    case 8: case 18: return 6;
    case 9: case 19: return 7;
    case 11: case 21: return 9;
    case 12: case 22: return 10;
    case 13: case 23: return 11;
    default: return 0;
    }
}

constexpr std::array<const char*, 19> KeyNames = {"C ", "C#", "Db", "D ", "Eb", "E ", "F ", "F#", "Gb", "G ",
                                                  "Ab", "A ", "Bb", "H ", "B ", "Cb", "D#", "G#", "A#"};

// Pitch class to step within the octave and sharp flag.
constexpr std::int32_t StepOfClass[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool SharpOfClass[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
// Inverse of StepOfClass for the white keys: class 9 has step 5, and entry 5 here is 9.
constexpr std::int32_t KeyOfStep[7] = {0, 2, 4, 5, 7, 9, 11};
// The second space from the bottom in the clef of each staff kind.
constexpr std::int32_t ReferenceStep[16] = {33, 33, 21, 33, 33, 21, 27, 25, 33, 33, 21, 33, 33, 33, 33, 33};

} // namespace

void GetMeterTableEntry(int index, std::uint8_t& numerator, std::uint8_t& denominator)
{
    // The checked access comes before both assignments, so a bad index leaves the outputs
    // untouched.
    const MeterEntry& e = zor::checkedAt(MeterTable, index);
    numerator = e.Numerator;
    denominator = e.Denominator;
}

int MeterDefaultIndex(int numerator, int denominator)
{
    int index = 0;
    // For example 6/8 gives 6 + 12 = 18 and 4/4 gives 4 + 2 = 6, the rows of those meters.
    switch (denominator) {
    case 2: index = numerator - 2; break;
    case 8: index = numerator + 12; break;
    default: index = numerator + 2; break; // 4 and any other denominator
    }
    return index >= 0 && index < MeterTableCount ? index : 5;
}

std::string BeatGroupingText(int numerator, int variant)
{
    const std::vector<const char*> list = groupingsOf(numerator);
    if (list.empty())
        return {};
    if (list.size() == 2)
        return list[variant == 0 ? 0 : 1];
    if (variant < 0 || static_cast<std::size_t>(variant) >= list.size())
        return {};
    return list[static_cast<std::size_t>(variant)];
}

bool FillBeatGroupings(std::vector<std::string>& list, int meterIndex)
{
    list.clear();
    // A meter without groupings maps to numerator 0, whose list is empty, so the loop adds
    // nothing. Index 18 (6/8) adds "3-3" and "2-2-2".
    for (const char* text : groupingsOf(groupingNumeratorOfIndex(meterIndex)))
        list.emplace_back(text);
    return !list.empty();
}

std::string KeyName(int index)
{
    if (index < 0 || index >= static_cast<int>(KeyNames.size()))
        return {};
    return KeyNames[static_cast<std::size_t>(index)];
}

std::uint8_t UpgradeKeyCode(std::int32_t code)
{
    return code >= 1 && code <= 12 ? static_cast<std::uint8_t>(code + 1) : 0;
}

std::int32_t KeySignatureWidth(int keyCode)
{
    // Folded before the switch, so code 18 is measured as 2 and gives 134, while 32 to 34 pass
    // through to their own cases.
    if (keyCode >= 16 && keyCode <= 31)
        keyCode -= 16;
    switch (keyCode) {
    case 6: case 9: return 30;
    case 3: case 12: return 55;
    case 4: case 11: return 80;
    case 5: case 10: return 105;
    case 2: case 13: case 14: return 134; // five signs take 29 more than four
    case 7: case 8: return 159;
    case 1: case 15: return 184;
    case 32: return 234;
    case 33: return 209;
    case 34: return 259;
    default: return 0;
    }
}

std::int32_t TransposeToStepOffset(int semitones)
{
    // The steps are the same in both directions, so the size is looked up first and the sign set
    // at the end: 7 semitones up give -40, 7 down give 40. Sizes 1 to 3 match no branch and keep
    // the starting 10.
    const int n = semitones < 0 ? -semitones : semitones;
    std::int32_t offset = 10;
    if (n == 4) offset = 20;
    else if (n == 5 || n == 6) offset = 30;
    else if (n == 7 || n == 8) offset = 40;
    else if (n == 9 || n == 10) offset = 50;
    else if (n == 11) offset = 60;
    else if (n == 12) offset = 70;
    else if (n >= 13 && n <= 15) offset = 80;
    else if (n == 16) offset = 90;
    else if (n == 17 || n == 18) offset = 100;
    else if (n == 19 || n == 20) offset = 110;
    else if (n == 21 || n == 22) offset = 120;
    else if (n == 23 || n == 24) offset = 130;
    return semitones > 0 ? -offset : offset;
}

void FillTranspositions(std::vector<std::string>& list)
{
    // Per item (24 - i semitones): a fixed text, or the number of a language
    // text for the items whose key names differ between languages.
    struct Item {
        const char* Text;
        int LangNumber;
    };
    // The place in the table carries the meaning: item 24 stands for no shift, item 25 for -1. A
    // dropped row would still compile, moving the later items and leaving a last one with no text
    // and language number 0.
    static constexpr std::array<Item, TranspositionCount> Items = {{
        {"+24 C", 0},  {"+23 Db", 0}, {"+22 D", 0},  {nullptr, 9068}, {"+20 E", 0},  {nullptr, 9067},
        {"+18 Gb", 0}, {nullptr, 9066}, {"+16 Ab", 0}, {nullptr, 9065}, {nullptr, 9064}, {nullptr, 9063},
        {nullptr, 9062}, {"+11 Db", 0}, {"+10 D", 0}, {nullptr, 9061}, {"+8  E", 0}, {nullptr, 9060},
        {"+6  Gb", 0}, {nullptr, 9059}, {"+4  Ab", 0}, {nullptr, 9058}, {nullptr, 9057}, {"+1  ", 0},
        {nullptr, 9056}, {"-1  Db", 0}, {nullptr, 9055}, {nullptr, 9054}, {"-4  E", 0},  {"-5  F", 0},
        {"-6  Gb", 0}, {"-7  G", 0},  {"-8  Ab", 0}, {"-9  A", 0},  {"-10 Bb", 0}, {nullptr, 9051},
        {nullptr, 9053}, {"-13 Db", 0}, {"-14 D", 0}, {"-15 Eb", 0}, {"-16 E", 0}, {"-17 F", 0},
        {"-18 Gb", 0}, {"-19 G", 0}, {"-20 Ab", 0}, {"-21 A", 0}, {"-22 Bb", 0}, {nullptr, 9050},
        {"-24 C", 0},
    }};
    list.reserve(list.size() + Items.size());
    for (const Item& item : Items)
        list.push_back(item.Text ? std::string(item.Text) : GetLangTextE(item.LangNumber));
}

std::int32_t octaveShiftOfStaffKind(std::int32_t kind)
{
    switch (kind) {
    case 3:
    case 5:
    case 9: return 12;
    case 4: return -12;
    case 13: return 24;
    case 14: return -24;
    default: return 0;
    }
}

TDiatonicStep KeyToDiatonicStep(std::int32_t key, std::int32_t staffKind)
{
    const std::int32_t k = zor::checkedAdd(key, octaveShiftOfStaffKind(staffKind));
    // Must come before the table access: a negative k would give a negative remainder and read in
    // front of the tables.
    if (k < 0 || k > 255)
        zor::throwOverflow("key of a staff step");
    // Key 60 unshifted gives octave 4 and step 28; on staff kind 3 it becomes 72 and gives step
    // 35. Keys 0 to 11 would give octave -1, which is raised to 0.
    const std::int32_t octave = k / 12 - 1 < 0 ? 0 : k / 12 - 1;
    return {StepOfClass[k % 12] + octave * 7, SharpOfClass[k % 12]};
}

std::int32_t DiatonicStepToKey(std::int32_t step)
{
    if (step < 0)
        zor::throwOverflow("negative staff step");
    // Step 33 gives 4 * 12 + 12 + 9 = 69. Neither a sharp nor a staff kind's octave shift is
    // restored: key 61 gives step 28, which comes back as 60.
    const std::int32_t key = (step / 7) * 12 + 12 + KeyOfStep[step % 7];
    if (key > 255)
        zor::throwOverflow("key of a staff step");
    return key;
}

std::int32_t ReferenceStepOfStaffKind(std::int32_t staffKind)
{
    return staffKind >= 0 && staffKind < 16 ? ReferenceStep[staffKind] : 33;
}
