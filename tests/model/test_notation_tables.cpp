/*
 * Checks the lookup tables behind meters, beat groupings, key signatures, transpositions and the
 * conversion between MIDI keys and diatonic steps. Most tests compare a function with a table of
 * expected values, including inputs just past each end, because the functions differ there: some
 * throw, others fall back to a default. The meter index links the first tests, since the grouping
 * list is chosen by position in the meter table. The transposition texts depend on the global
 * language table, so the test that loads one must remove it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/u_global.h"
#include "model/u_NotationTables.h"

namespace {
namespace test_notation_tables {

TEST(NotationTables, MeterTable)
{
    // The position is the index: 0 to 2 are halves, 3 to 13 quarters, 14 to 24 eighths. Reordering
    // the table would change what an index means to the grouping list too.
    const int want[MeterTableCount][2] = {{2, 2}, {3, 2}, {4, 2}, {1, 4}, {2, 4}, {3, 4},  {4, 4},  {5, 4}, {6, 4},
                                          {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}, {2, 8}, {3, 8}, {4, 8}, {5, 8},
                                          {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 8}};
    for (int i = 0; i < MeterTableCount; ++i) {
        std::uint8_t n = 0, d = 0;
        GetMeterTableEntry(i, n, d);
        EXPECT_EQ(n, want[i][0]) << i;
        EXPECT_EQ(d, want[i][1]) << i;
        // Every meter of the table finds its own index again.
        EXPECT_EQ(MeterDefaultIndex(n, d), i) << i;
    }
    std::uint8_t n = 0, d = 0;
    EXPECT_THROW(GetMeterTableEntry(-1, n, d), zor::ZorError);
    EXPECT_THROW(GetMeterTableEntry(25, n, d), zor::ZorError);
}

TEST(NotationTables, MeterDefaultIndex)
{
    // The results fit a shift per denominator: numerator - 2 for halves, + 2 for quarters, + 12
    // for eighths. What leaves 0 to 24 becomes 5, which is 3/4: 13/8 gives 25 and so 5. A meter
    // missing from the table can land on another's index: 5/2 gives 3, which is 1/4.
    struct Case {
        int num, den, index;
    } cases[] = {{13, 8, 5}, {3, 16, 5}, {12, 8, 24}, {1, 2, 5}, {5, 2, 3}, {11, 4, 13}, {12, 4, 14},
                 {0, 4, 2},  {1, 8, 13}, {3, 1, 5},   {0, 2, 5}, {2, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MeterDefaultIndex(c.num, c.den), c.index) << c.num << "/" << c.den;
}

TEST(NotationTables, BeatGroupings)
{
    struct Case {
        int num, variant;
        const char* text;
    } cases[] = {
        {5, 0, "3-2"},     {5, 1, "2-3"},     {5, 7, "2-3"},       {5, -1, "2-3"},  {6, 0, "3-3"},
        {6, 1, "2-2-2"},   {7, 0, "3-3-1"},   {7, 5, "3-2-2"},     {7, 6, ""},      {9, 2, "4-3-2"},
        {9, 3, ""},        {10, 1, "3-3-3-1"}, {11, 0, "3-3-3-2"}, {11, 3, "4-4-3"}, {8, 0, ""},
        {4, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BeatGroupingText(c.num, c.variant), c.text) << c.num << " " << c.variant;

    // Old entries are removed first. Index 19 is 7/8, 7 is 5/4 and 23 is 11/8.
    std::vector<std::string> box{"old"};
    EXPECT_TRUE(FillBeatGroupings(box, 19));
    EXPECT_EQ(box, (std::vector<std::string>{"3-3-1", "3-1-3", "1-3-3", "2-2-2-1", "2-2-3", "3-2-2"}));
    EXPECT_TRUE(FillBeatGroupings(box, 7));
    EXPECT_EQ(box, (std::vector<std::string>{"3-2", "2-3"}));
    EXPECT_TRUE(FillBeatGroupings(box, 23));
    EXPECT_EQ(box, (std::vector<std::string>{"3-3-3-2", "4-4-3"}));
    // 8/4, 8/8, 12/8 and the plain meters offer no choice.
    for (int index : {10, 20, 24, 6, 0, -1, 25}) {
        // Refilled in every round, so an empty box shows that it is cleared even when there is no
        // choice. The indexes -1 and 25 are accepted here, although GetMeterTableEntry throws on
        // them.
        box = {"old"};
        EXPECT_FALSE(FillBeatGroupings(box, index)) << index;
        EXPECT_TRUE(box.empty()) << index;
    }
}

TEST(NotationTables, KeyNames)
{
    // Every name is two characters wide, single letters being padded with a space. Both "H " and
    // "B " occur, at 13 and 14, as separate codes.
    const char* names[] = {"C ", "C#", "Db", "D ", "Eb", "E ", "F ", "F#", "Gb", "G ",
                           "Ab", "A ", "Bb", "H ", "B ", "Cb", "D#", "G#", "A#"};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(KeyName(i), names[i]) << i;
    EXPECT_EQ(KeyName(13), "H ");
    EXPECT_EQ(KeyName(19), "");
    EXPECT_EQ(KeyName(-1), "");
}

TEST(NotationTables, UpgradeKeyCode)
{
    // The tested codes from 1 to 12 move up by one, which makes room for "C#" at 1: the old 1
    // becomes 2, "Db". Everything outside that range becomes 0.
    struct Case {
        int code, upgraded;
    } cases[] = {{0, 0}, {1, 2}, {6, 7}, {12, 13}, {13, 0}, {15, 0}, {-1, 0}, {255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeKeyCode(c.code), c.upgraded) << c.code;
}

TEST(NotationTables, KeySignatureWidth)
{
    // Up to four signs take 25 units each plus 5, so 3 ("D ") with two signs gives 55. Adding 16
    // to a code from 0 to 15 leaves the width alone: 22 is 6 + 16 and gives 30. Codes 32 to 34 go
    // beyond seven signs: 184 plus 50, 25 and 75.
    struct Case {
        int code, width;
    } cases[] = {{0, 0},    {6, 30},   {9, 30},   {3, 55},   {12, 55},  {4, 80},   {11, 80},  {5, 105},
                 {10, 105}, {2, 134},  {13, 134}, {14, 134}, {7, 159},  {8, 159},  {1, 184},  {15, 184},
                 {16, 0},   {17, 184}, {31, 184}, {22, 30},  {32, 234}, {33, 209}, {34, 259}, {35, 0},
                 {-1, 0},   {255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KeySignatureWidth(c.code), c.width) << c.code;
    // Five signs take 29 units more than four.
    EXPECT_EQ(KeySignatureWidth(2) - KeySignatureWidth(5), 29);
}

TEST(NotationTables, TransposeToStepOffset)
{
    // Indexed by the number of semitones. The sign turns round: up 4 gives -20, down 4 gives 20.
    // Zero has no direction and gives 10, and beyond 24 the result is 10 with the sign still
    // reversed.
    const int offsets[] = {10, 10, 10, 10, 20, 30, 30, 40, 40, 50, 50, 60, 70,
                           80, 80, 80, 90, 100, 100, 110, 110, 120, 120, 130, 130};
    EXPECT_EQ(TransposeToStepOffset(0), 10);
    for (int n = 1; n <= 24; ++n) {
        EXPECT_EQ(TransposeToStepOffset(n), -offsets[n]) << n;
        EXPECT_EQ(TransposeToStepOffset(-n), offsets[n]) << n;
    }
    EXPECT_EQ(TransposeToStepOffset(12), -70);
    EXPECT_EQ(TransposeToStepOffset(-12), 70);
    EXPECT_EQ(TransposeToStepOffset(25), -10);
    EXPECT_EQ(TransposeToStepOffset(-30), 10);
}

TEST(NotationTables, FortyNineTranspositions)
{
    // Without a language table the language items give their default.
    std::vector<std::string> box{"kept"};
    // Appends without clearing, so "kept" stays in front and item i stands for 25 - i semitones.
    FillTranspositions(box);
    const std::vector<std::string> want = {
        "kept",   "+24 C",  "+23 Db", "+22 D",  ".E.",    "+20 E",  ".E.",    "+18 Gb", ".E.",    "+16 Ab",
        ".E.",    ".E.",    ".E.",    ".E.",    "+11 Db", "+10 D",  ".E.",    "+8  E",  ".E.",    "+6  Gb",
        ".E.",    "+4  Ab", ".E.",    ".E.",    "+1  ",   ".E.",    "-1  Db", ".E.",    ".E.",    "-4  E",
        "-5  F",  "-6  Gb", "-7  G",  "-8  Ab", "-9  A",  "-10 Bb", ".E.",    ".E.",    "-13 Db", "-14 D",
        "-15 Eb", "-16 E",  "-17 F",  "-18 Gb", "-19 G",  "-20 Ab", "-21 A",  "-22 Bb", ".E.",    "-24 C",
    };
    ASSERT_EQ(box.size(), static_cast<std::size_t>(TranspositionCount + 1));
    EXPECT_EQ(box, want);
}

TEST(NotationTables, DiatonicStepToKey)
{
    // Seven steps make an octave of twelve keys, and step 0 is key 12. Step 141 is 20 octaves and
    // one step: 240 + 2 + 12 = 254.
    struct Case {
        int step, key;
    } cases[] = {{0, 12}, {1, 14}, {6, 23}, {7, 24}, {28, 60}, {35, 72}, {141, 254}};
    for (const Case& c : cases)
        EXPECT_EQ(DiatonicStepToKey(c.step), c.key) << c.step;
    EXPECT_THROW((void)DiatonicStepToKey(142), zor::ZorError); // key 256
    EXPECT_THROW((void)DiatonicStepToKey(-1), zor::ZorError);
    // The same arithmetic would give key 0, but negative steps are refused as such.
    EXPECT_THROW((void)DiatonicStepToKey(-7), zor::ZorError);
}

TEST(NotationTables, KeyToDiatonicStep)
{
    // The kind shifts the key by whole octaves before the step is taken: 3, 5 and 9 by +12, 4 by
    // -12, 13 by +24, 14 by -24, while 0 and 12 leave it. So 60 with kind 13 is 84, step 42. A
    // black key takes the step below it and sets Sharp.
    struct Case {
        int key, kind, step;
        bool sharp;
    } cases[] = {{60, 0, 28, false}, {61, 0, 28, true},  {60, 3, 35, false}, {5, 0, 3, false},
                 {17, 0, 3, false},  {0, 0, 0, false},   {11, 0, 6, false},  {70, 0, 33, true},
                 {60, 4, 21, false}, {60, 13, 42, false}, {60, 14, 14, false}, {60, 9, 35, false},
                 {60, 5, 35, false}, {60, 12, 28, false}, {255, 0, 141, true}};
    for (const Case& c : cases) {
        const TDiatonicStep s = KeyToDiatonicStep(c.key, c.kind);
        EXPECT_EQ(s.Step, c.step) << c.key << " kind " << c.kind;
        EXPECT_EQ(s.Sharp, c.sharp) << c.key << " kind " << c.kind;
    }
    // The shifted key has to stay within 0 to 255: 250 + 24 is 274, and 5 - 12 is -7.
    EXPECT_THROW((void)KeyToDiatonicStep(250, 13), zor::ZorError);
    EXPECT_THROW((void)KeyToDiatonicStep(5, 4), zor::ZorError);
}

TEST(NotationTables, EveryWhiteKeyComesBackFromItsStep)
{
    // Starts at 12 because the lower keys share steps with 12 to 23 and would come back an octave
    // higher. Black keys are covered too, through the added 1.
    for (int key = 12; key <= 255; ++key) {
        const TDiatonicStep s = KeyToDiatonicStep(key, 0);
        EXPECT_EQ(DiatonicStepToKey(s.Step) + (s.Sharp ? 1 : 0), key) << key;
    }
}

TEST(NotationTables, KeysZeroToElevenOnEveryShiftingKind)
{
    // Keys 0-11 have no octave below them: they share the steps of 12-23,
    // also after a kind's upward shift has moved them out of that range.
    for (int key = 0; key < 12; ++key) {
        EXPECT_EQ(KeyToDiatonicStep(key, 0).Step, KeyToDiatonicStep(key + 12, 0).Step) << key;
        EXPECT_EQ(KeyToDiatonicStep(key, 0).Sharp, KeyToDiatonicStep(key + 12, 0).Sharp) << key;
        EXPECT_EQ(KeyToDiatonicStep(key, 3).Step, KeyToDiatonicStep(key + 12, 0).Step) << key;
        EXPECT_EQ(KeyToDiatonicStep(key, 13).Step, KeyToDiatonicStep(key + 24, 0).Step) << key;
    }
    EXPECT_EQ(KeyToDiatonicStep(12, 4).Step, 0);     // 12 - 12 = key 0
    // 23 - 24 is -1: one key below the range, where the line above just reaches 0.
    EXPECT_THROW((void)KeyToDiatonicStep(23, 14), zor::ZorError);
}

TEST(NotationTables, TranspositionTextsOfTheGermanTable)
{
    // The folder must be set before the reload, which looks for the language table there.
    ProgramFolder = std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/";
    ReloadLanguage();
    ASSERT_TRUE(LanguageTable);
    std::vector<std::string> box;
    FillTranspositions(box);
    // The table is global. It goes before the first check on the box, since a failing ASSERT
    // leaves the test at once and would keep German texts for tests that expect the defaults.
    LanguageTable.reset();
    ASSERT_EQ(box.size(), static_cast<std::size_t>(TranspositionCount));
    // Every item names its own transposition, in order from +24 to -24.
    for (int i = 0; i < TranspositionCount; ++i) {
        // Item 0 is +24, item 24 is 0 and item 48 is -24. Zero carries no plus sign.
        const int semitones = 24 - i;
        const std::string number = semitones > 0 ? "+" + std::to_string(semitones) : std::to_string(semitones);
        EXPECT_EQ(box[static_cast<std::size_t>(i)].substr(0, number.size()), number) << i;
    }
    // German note names: "Es" is E flat, "B" is B flat and "H" is B natural.
    EXPECT_EQ(box[3], "+21 Es");
    EXPECT_EQ(box[10], "+14 B");
    EXPECT_EQ(box[11], "+13 H");
    EXPECT_EQ(box[24], "0   C");
    EXPECT_EQ(box[47], "-23 H");
}

} // namespace test_notation_tables
} // namespace
