/*
 * Checks how accordion buttons, MIDI keys and staff positions translate into each other on a
 * three-row layout, and the edits built on that: moving by steps, changing row or direction, and
 * naming bass and chord buttons. Row, direction and head are passed by reference and can come back
 * changed, so the tests check them after the call too. The search functions count rows from 1, the
 * notation and edit functions from 0, while the layout's key arrays start at 1. A result of 255
 * stands for nothing found.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "accordion/zor_Harmonica.h"
#include "layout/u_NoteFont.h"
#include "model/u_NotationTables.h"
#include "tests/accordion/harmonica_test_util.h"

namespace {
namespace test_harmonica_mapping {

// Staff pitches of the layout used below (three rows, see the helper):
//   row 1: buttons 2-12 at 52 55 59 62 65 69 72 76 79 83 86
//   row 2: buttons 2-11 at 53 57 60 64 67 71 74 77 81 84
//   row 3: buttons 3-11 at 59 62 65 69 72 76 79 83 86
// Push keys: row 1 50 55 59 62 67 71 74 79 83 86 91, row 2 55 60 64 67 72 76
// 79 84 88 91, row 3 60 65 69 72 77 81 84 89 93; pull keys: row 1 54 57 60
// 64 66 69 72 76 78 81 84, row 2 59 62 65 69 71 74 77 81 83 86, row 3 64 67
// 70 74 76 79 82 86 88.

TEST(HarmonicaSearch, KeyAtPitchFollowsTheHintsGroup)
{
    auto l = harmtest::threeRowLayout();
    l->Druck[2][1] = 47;
    l->Druck[5][4] = 66; // row 5, button 4 sits at 65
    // The hint is a row and picks the group searched: rows 1 and 2, rows 3 and 4, or row 5 alone.
    // The result tells two failures apart: 0 when a button sits at that position but holds no key,
    // 255 when the group has no such position.
    struct Case {
        int hint, pitch, key, hintAfter;
    } cases[] = {
        {1, 50, 47, 2},   // button 1 of row 2, the hint follows the row
        {0, 50, 47, 2},   //
        {1, 51, 255, 1},  // not a white staff position
        {2, 48, 0, 1},    // button 1 of row 1 has no push key
        {1, 65, 67, 1},   // row 1 button 6
        {3, 65, 69, 3},   // rows 3 and 4: row 3 button 5
        {4, 60, 0, 4},    // row 4 button 3, empty
        {5, 65, 66, 5},   // row 5 alone, hint unchanged
        {5, 66, 255, 5},  //
        {6, 65, 255, 6},  // no group
        {1, 200, 255, 1}, //
    };
    for (const Case& c : cases) {
        std::uint8_t hint = static_cast<std::uint8_t>(c.hint);
        EXPECT_EQ(AccordionPushKeyAtPitch(*l, hint, static_cast<std::uint8_t>(c.pitch)), c.key)
            << c.hint << "/" << c.pitch;
        EXPECT_EQ(hint, c.hintAfter) << c.hint << "/" << c.pitch;
    }
    std::uint8_t hint = 1;
    EXPECT_EQ(AccordionPullKeyAtPitch(*l, hint, 65), 66);
}

TEST(HarmonicaSearch, PitchOfKeySearches)
{
    // All keys of a new layout are 0, so a search for key 0 matches the very first button, row 1
    // button 1 at staff 48. A 0 must not be passed as if it were a note.
    THarmonicaLayout empty("x");
    std::uint8_t row = 3;
    EXPECT_EQ(AccordionPushPitchOfKey(empty, 0, row), 48); // key 0 finds button 1 of row 1
    EXPECT_EQ(row, 1);
    EXPECT_EQ(AccordionPullPitchInRow(empty, 0, 0), 48);

    auto l = harmtest::threeRowLayout();
    EXPECT_EQ(AccordionPushPitchInRow(*l, 0, 67), 65); // row 0 is row 1
    EXPECT_EQ(AccordionPushPitchInRow(*l, 2, 67), 64);
    EXPECT_EQ(AccordionPushPitchInRow(*l, 3, 67), 255);
    EXPECT_EQ(AccordionPushPitchInRow(*l, 6, 67), 255);
    row = 9;
    EXPECT_EQ(AccordionPullPitchOfKey(*l, 70, row), 65);
    EXPECT_EQ(row, 3);
    row = 9;
    EXPECT_EQ(AccordionPullPitchOfKey(*l, 71, row), 67); // row 2 button 6 (row 1 holds no 71 on pull)
    EXPECT_EQ(row, 2);
    row = 9;
    EXPECT_EQ(AccordionPushPitchOfKey(*l, 70, row), 255);
    EXPECT_EQ(row, 9);

    // The push-first search tries the row given, then the other rows on push, then pull. 67 from
    // row 3 moves to row 1, while 70 exists only on pull and so switches the direction.
    bool push = false;
    row = 3;
    EXPECT_EQ(AccordionPitchPushFirst(*l, 67, row, push), 65); // not in row 3: first row holding it
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(push);
    row = 1;
    EXPECT_EQ(AccordionPitchPushFirst(*l, 70, row, push), 65); // pull only
    EXPECT_EQ(row, 3);
    EXPECT_FALSE(push);
    row = 1;
    EXPECT_EQ(AccordionPitchPullFirst(*l, 50, row, push), 52);
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(push);
    row = 2;
    EXPECT_EQ(AccordionPitchPullFirst(*l, 49, row, push), 255);
    EXPECT_EQ(row, 2);
    // push was true from the call before, so a failed search has written the direction asked, here
    // pull, while the row stayed as it was.
    EXPECT_FALSE(push);
}

TEST(HarmonicaNotation, KeyToNotationCases)
{
    auto l = harmtest::threeRowLayout();
    // Rows here count from 0, so row 2 is the layout's third. The head follows the row where the
    // key was found: rows 0 and 1 give 0, row 2 gives 2. With no button the pitch is 255, and the
    // head is 4 when push was asked and 0 when pull was.
    struct Case {
        const char* what;
        int key, row;
        bool push;
        int pitch, rowAfter;
        bool pushAfter;
        int head;
    } cases[] = {
        {"push row 1", 67, 0, true, 65, 0, true, 0},
        {"pull row 2", 74, 1, false, 71, 1, false, 0},
        {"row 3 gives head 2", 69, 2, true, 65, 2, true, 2},
        {"found in another row", 69, 0, true, 65, 2, true, 2},
        {"pull only, asked push", 70, 0, true, 65, 2, false, 2},
        {"push only, asked pull", 50, 2, false, 52, 0, true, 0},
        {"no button, asked push", 49, 1, true, 255, 1, true, 4},
        {"no button, asked pull", 49, 1, false, 255, 1, false, 0},
        {"key above 127", 130, 1, true, 255, 1, true, 4},
    };
    for (const Case& c : cases) {
        std::uint8_t row = static_cast<std::uint8_t>(c.row), head = 77;
        bool push = c.push;
        EXPECT_EQ(AccordionKeyToNotation(l.get(), static_cast<std::uint8_t>(c.key), row, push, head), c.pitch)
            << c.what;
        EXPECT_EQ(row, c.rowAfter) << c.what;
        EXPECT_EQ(push, c.pushAfter) << c.what;
        EXPECT_EQ(head, c.head) << c.what;
    }

    // Rows 4 and 5 give heads 1 and 4.
    l->nDiskantRow = 5;
    l->Druck[4][2] = 100;
    l->Druck[5][2] = 101;
    std::uint8_t row = 3, head = 0;
    bool push = true;
    EXPECT_EQ(AccordionKeyToNotation(l.get(), 100, row, push, head), 57);
    EXPECT_EQ(head, 1);
    row = 4;
    EXPECT_EQ(AccordionKeyToNotation(l.get(), 101, row, push, head), 59);
    EXPECT_EQ(head, 4);

    // Without a layout the key is its own pitch.
    row = 2;
    head = 9;
    push = false;
    EXPECT_EQ(AccordionKeyToNotation(nullptr, 61, row, push, head), 61);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(head, 9);
    EXPECT_FALSE(push);
}

TEST(HarmonicaNotation, SpecialHeadsForTheFirstTwoButtons)
{
    auto l = harmtest::threeRowLayout();
    l->ShowSpezHeader = true;
    // Row 1 starts at button 2 here. Its first button gives head 13 and its second head 6, on push
    // (50, 55) as on pull (54, 57); the third is back to 0.
    struct Case {
        int key;
        bool push;
        int head;
    } cases[] = {{50, true, 13}, {55, true, 6}, {59, true, 0}, {54, false, 13}, {57, false, 6}, {60, false, 0}};
    for (const Case& c : cases) {
        std::uint8_t row = 0, head = 77;
        bool push = c.push;
        (void)AccordionKeyToNotation(l.get(), static_cast<std::uint8_t>(c.key), row, push, head);
        EXPECT_EQ(head, c.head) << c.key;
    }
    // Only in row 1, only with the option.
    std::uint8_t row = 1, head = 77;
    bool push = true;
    (void)AccordionKeyToNotation(l.get(), 55, row, push, head); // row 2 holds 55 at button 2
    // 55 also lies on button 3 of row 1, where it would give head 6. The row passed in decides,
    // and row 2 gets the plain head.
    EXPECT_EQ(row, 1);
    EXPECT_EQ(head, 0);
    l->ShowSpezHeader = false;
    row = 0;
    (void)AccordionKeyToNotation(l.get(), 50, row, push, head);
    EXPECT_EQ(head, 0);
}

TEST(HarmonicaNotation, NotationToKeyCases)
{
    auto l = harmtest::unusualLayout(); // velocity base 90
    // The velocity code holds row and direction as the base minus 2 * row, minus 1 more for push.
    // With base 90, push in row 0 gives 89, push in row 2 gives 85 and pull in row 0 gives 90.
    std::uint8_t row = 0, code = 0;
    EXPECT_EQ(AccordionNotationToKey(l.get(), 65, row, code, true, false), 67);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(code, 89);
    // The last argument lets push go on to the partner row. Without it the search stays in layout
    // row 2 and fails at staff 65; with it row 3 answers with 69. Pull goes back to row 1 even
    // without it.
    row = 1;
    EXPECT_EQ(AccordionNotationToKey(l.get(), 65, row, code, true, false), 255); // row 2 has no 65
    EXPECT_EQ(row, 1);
    EXPECT_EQ(AccordionNotationToKey(l.get(), 65, row, code, true, true), 69); // rows 2 to 3
    EXPECT_EQ(row, 2);
    EXPECT_EQ(code, 85);
    // Pull falls back to row 1.
    row = 1;
    EXPECT_EQ(AccordionNotationToKey(l.get(), 65, row, code, false, false), 66);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(code, 90);
    row = 2;
    EXPECT_EQ(AccordionNotationToKey(l.get(), 60, row, code, false, false), 255); // row 3 and row 1 lack 60
    EXPECT_EQ(row, 2);
    // A button without a key decides: row 1 button 1 sits at 48.
    row = 0;
    EXPECT_EQ(AccordionNotationToKey(l.get(), 48, row, code, true, true), 255);
    // A position above 127 gives 0 rather than 255, so two results can mean no key.
    EXPECT_EQ(AccordionNotationToKey(l.get(), 128, row, code, true, true), 0);
    EXPECT_EQ(AccordionNotationToKey(nullptr, 77, row, code, true, true), 77);
}

TEST(HarmonicaNotation, EveryButtonMapsToNotationAndBack)
{
    auto l = harmtest::threeRowLayout();
    int buttons = 0;
    for (int r = 1; r <= 3; ++r)
        for (int j = 1; j <= 16; ++j)
            for (bool dir : {true, false}) {
                const int key = dir ? l->Druck[r][j] : l->Zug[r][j];
                if (key == 0)
                    continue;
                ++buttons;
                // The search starts in the button's own row, because keys repeat: push 67 lies in
                // row 1 at staff 65 and in row 2 at staff 64, and only the right row leads back to
                // the same button.
                std::uint8_t row = static_cast<std::uint8_t>(r - 1), head = 0;
                bool push = dir;
                const std::uint8_t pitch =
                    AccordionKeyToNotation(l.get(), static_cast<std::uint8_t>(key), row, push, head);
                ASSERT_EQ(pitch, AccordionStaffPitches[r][j]) << r << "/" << j;
                ASSERT_EQ(row, r - 1);
                ASSERT_EQ(push, dir);
                std::uint8_t back = row, code = 0;
                EXPECT_EQ(AccordionNotationToKey(l.get(), pitch, back, code, push, false), key) << r << "/" << j;
                EXPECT_EQ(back, r - 1);
                EXPECT_EQ(code, l->VelocityCodes[static_cast<std::size_t>(2 * (r - 1) + (dir ? 1 : 0))]);
            }
    // 11, 10 and 9 buttons with a push and a pull key each make 60; the count keeps the loop from
    // passing on an empty layout.
    EXPECT_EQ(buttons, 60);
}

TEST(HarmonicaEdit, StepDistance)
{
    auto l = harmtest::threeRowLayout();
    std::uint8_t row2 = 0;
    EXPECT_EQ(AccordionStepDistance(*l, 67, 67, row2, 0, true), 0);
    // Button 3 of row 1 to button 5 of row 2.
    row2 = 1;
    // One button further along the row counts 2 steps and the change from row 1 to row 2 counts 1,
    // so button 3 to button 5 is 2 * 2 + 1 = 5. Downwards, button 8 to button 4 with the change
    // back is 2 * -4 - 1 = -9.
    EXPECT_EQ(AccordionStepDistance(*l, 55, 67, row2, 0, true), 5);
    EXPECT_EQ(row2, 1);
    // Key 2 not in the row given: found in the partner row at the same position.
    row2 = 0;
    EXPECT_EQ(AccordionStepDistance(*l, 67, 72, row2, 0, true), 1);
    EXPECT_EQ(row2, 1);
    // Down the rows: from row 2 button 8 to row 1 button 4.
    row2 = 0;
    EXPECT_EQ(AccordionStepDistance(*l, 79, 59, row2, 1, true), -9);
    // Key 1 missing, or key 2 nowhere at or below key 1's position: 0, row 2 kept.
    row2 = 2;
    // 0 is the result for the same button as well as for a key not found, so it does not prove a
    // match.
    EXPECT_EQ(AccordionStepDistance(*l, 49, 67, row2, 0, true), 0);
    EXPECT_EQ(AccordionStepDistance(*l, 50, 91, row2, 0, true), 0);
    EXPECT_EQ(row2, 2);
}

TEST(HarmonicaEdit, MoveBySteps)
{
    auto l = harmtest::threeRowLayout();
    // An even number of steps stays in the row and moves half as many buttons; an odd one ends in
    // the partner row. A target without a key or outside the buttons refuses the whole move, and
    // key and row both stay as they were.
    struct Case {
        const char* what;
        int key, row;
        bool push;
        int steps;
        int keyAfter, rowAfter;
    } cases[] = {
        {"two steps: next button", 67, 0, true, 2, 71, 0},
        {"one step: the partner row", 67, 0, true, 1, 72, 1},
        {"down", 67, 0, true, -2, 62, 0},
        {"pull", 66, 0, false, 2, 69, 0},
        {"rows 3 and 4", 69, 2, true, 2, 72, 2},
        {"target without a key", 50, 0, true, -2, 50, 0},
        {"target below the buttons", 50, 0, true, -3, 50, 0},
        {"far down", 67, 0, true, -1000, 67, 0},
        {"far up", 67, 0, true, 1000, 67, 0},
        {"beyond key 127", 67, 0, true, 60, 67, 0},
        {"int range", 67, 0, true, 2147483647, 67, 0},
        {"no button for the key", 49, 1, true, 2, 49, 1},
    };
    for (const Case& c : cases) {
        std::uint8_t key = static_cast<std::uint8_t>(c.key), row = static_cast<std::uint8_t>(c.row);
        bool push = c.push;
        AccordionMoveBySteps(*l, c.steps, key, push, row);
        EXPECT_EQ(key, c.keyAfter) << c.what;
        EXPECT_EQ(row, c.rowAfter) << c.what;
    }
    // All keys 0: every move is refused.
    THarmonicaLayout empty("x");
    std::uint8_t key = 0, row = 0;
    bool push = true;
    AccordionMoveBySteps(empty, 4, key, push, row);
    EXPECT_EQ(key, 0);
    key = 255;
    AccordionMoveBySteps(empty, 4, key, push, row);
    EXPECT_EQ(key, 255);
}

TEST(HarmonicaEdit, WalkingByOneStepCoversTheRowPairAndReturns)
{
    // Up one step at a time from the lowest button of row 1 until the move
    // is refused, then down again: each step climbs one staff position,
    // alternating between rows 1 and 2, and the way down retraces it.
    auto l = harmtest::threeRowLayout();
    for (const bool dir : {true, false}) {
        std::uint8_t key = static_cast<std::uint8_t>(dir ? l->Druck[1][2] : l->Zug[1][2]), row = 0;
        bool push = dir;
        std::vector<std::pair<int, int>> up = {{key, row}};
        for (;;) {
            AccordionMoveBySteps(*l, 1, key, push, row);
            // A refused move changes neither key nor row, so an unchanged pair is the sign of the
            // end. From row 1 button 12 the next step would be row 2 button 12, which is empty.
            if (std::pair<int, int>(key, row) == up.back())
                break;
            up.emplace_back(key, row);
        }
        ASSERT_EQ(up.size(), 21u) << dir; // row 1 buttons 2-12, row 2 buttons 2-11
        for (std::size_t i = 1; i < up.size(); ++i) {
            std::uint8_t r = static_cast<std::uint8_t>(up[i - 1].second), h = 0;
            bool p = dir;
            const int before = AccordionKeyToNotation(l.get(), static_cast<std::uint8_t>(up[i - 1].first), r, p, h);
            // The row is set again before the second lookup, because a key can lie in both rows
            // and the search has to start in the right one.
            r = static_cast<std::uint8_t>(up[i].second);
            const int after = AccordionKeyToNotation(l.get(), static_cast<std::uint8_t>(up[i].first), r, p, h);
            EXPECT_EQ(KeyToDiatonicStep(after, 0).Step - KeyToDiatonicStep(before, 0).Step, 1) << dir << " " << i;
            EXPECT_NE(up[i].second, up[i - 1].second);
            EXPECT_EQ(p, dir);
        }
        for (std::size_t i = up.size() - 1; i-- > 0;) {
            AccordionMoveBySteps(*l, -1, key, push, row);
            EXPECT_EQ((std::pair<int, int>(key, row)), up[i]) << dir << " " << i;
        }
        // One step below row 1 button 2 is row 2 button 1, which holds no key, so the move is
        // refused.
        AccordionMoveBySteps(*l, -1, key, push, row);
        EXPECT_EQ((std::pair<int, int>(key, row)), up.front());
    }
}

TEST(HarmonicaEdit, ChangeRowDirectionAndFindRows)
{
    auto l = harmtest::threeRowLayout();
    std::uint8_t key = 67;
    AccordionChangeRow(*l, key, 0, true, 2); // staff 65 in rows 3 and 4
    EXPECT_EQ(key, 69);
    key = 67;
    AccordionChangeRow(*l, key, 0, true, 1); // same group: same button
    EXPECT_EQ(key, 67);
    key = 62;
    AccordionChangeRow(*l, key, 0, true, 3); // staff 62: row 3 button 4 holds 65
    EXPECT_EQ(key, 65);
    key = 91;
    AccordionChangeRow(*l, key, 1, true, 2); // staff 88 of row 2: no button in rows 3-4 with a key
    EXPECT_EQ(key, 91);
    key = 49;
    AccordionChangeRow(*l, key, 0, true, 2);
    EXPECT_EQ(key, 49);

    key = 67;
    bool push = true;
    // The button stays and only the direction turns: button 6 of row 1 holds 67 on push and 66 on
    // pull.
    AccordionChangeDirection(*l, key, 0, false, push);
    EXPECT_EQ(key, 66);
    EXPECT_FALSE(push);
    key = 91;
    push = true;
    AccordionChangeDirection(*l, key, 0, false, push); // row 1 button 12, pull holds 84
    EXPECT_EQ(key, 84);
    l->Zug[1][12] = 0;
    key = 91;
    push = true;
    AccordionChangeDirection(*l, key, 0, false, push); // no pull key: key kept, direction taken
    EXPECT_EQ(key, 91);
    EXPECT_FALSE(push);

    std::uint8_t row = 0;
    push = false;
    EXPECT_TRUE(AccordionFindRowOfKey(*l, 69, row, true, push));
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(push);
    EXPECT_TRUE(AccordionFindRowOfKey(*l, 69, row, false, push));
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(push);
    row = 1;
    EXPECT_FALSE(AccordionFindRowOfKey(*l, 70, row, true, push));
    EXPECT_EQ(row, 1);

    // The search begins with the current row and runs upwards without wrapping round: push 67 lies
    // in rows 0 and 1, but from row 2 the row stays 2. Pull 70 from row 0 leads to row 2.
    row = 0;
    AccordionNextRowWithKey(*l, 67, row, true);
    EXPECT_EQ(row, 0);
    row = 1;
    AccordionNextRowWithKey(*l, 67, row, true);
    EXPECT_EQ(row, 1);
    row = 2;
    AccordionNextRowWithKey(*l, 67, row, true);
    EXPECT_EQ(row, 2);
    row = 0;
    AccordionNextRowWithKey(*l, 70, row, false);
    EXPECT_EQ(row, 2);
}

TEST(HarmonicaLabels, ChordAndBassLabels)
{
    auto l = harmtest::threeRowLayout(); // base 100; row 1: 8 bass buttons, row 2: 7 chord buttons
    // The position is tried first, read against the row that the velocity stands for: 96 and 95
    // are pull and push of bass row 1, where position 13 is button 1; 94 is pull of row 2, where
    // 14 is button 1. If it names no button of the wanted kind, the key decides.
    struct Case {
        const char* what;
        bool chord;
        int key, velocity, pos;
        const char* label;
    } cases[] = {
        {"chord by position", true, 0, 94, 14, "W"},
        {"chord by position, last", true, 0, 94, 20, "D"},
        {"position before the row", true, 60, 94, 13, "W"},
        {"position names a bass button", true, 60, 96, 20, "W"},
        {"chord by push key: first button holding it", true, 64, 95, 0, "E"},
        {"no chord", true, 99, 96, 0, "x"},
        {"bass by position", false, 0, 96, 13, "g"},
        {"bass by position, push", false, 0, 95, 20, "B"},
        {"bass by pull key", false, 33, 96, 2, "c"},
        {"bass by push key", false, 45, 95, 2, "f"},
        {"position names a chord button", false, 31, 94, 20, "g"},
        {"row 3 beyond nBassRow", false, 35, 92, 20, "f"},
        {"no bass", false, 99, 96, 0, "X"},
    };
    for (const Case& c : cases) {
        std::string label = "?";
        if (c.chord)
            ChordButtonLabel(*l, static_cast<std::uint8_t>(c.key), static_cast<std::uint8_t>(c.velocity),
                             static_cast<std::uint8_t>(c.pos), label);
        else
            BassButtonLabel(*l, static_cast<std::uint8_t>(c.key), static_cast<std::uint8_t>(c.velocity),
                            static_cast<std::uint8_t>(c.pos), label);
        EXPECT_EQ(label, c.label) << c.what;
    }
    // The last bass button with the key wins.
    l->BassZug[1][1][7] = 33;
    std::string label;
    BassButtonLabel(*l, 33, 96, 0, label);
    EXPECT_EQ(label, "b");

    // Both keys must lie on one button, in either order; the same key given twice does not count
    // as a pair.
    ChordButtonLabelOfPair(*l, 62, 95, 56, label); // push keys 56 59 62 of button 1
    EXPECT_EQ(label, "W");
    ChordButtonLabelOfPair(*l, 60, 96, 66, label); // pull keys 60 63 66
    EXPECT_EQ(label, "W");
    ChordButtonLabelOfPair(*l, 56, 95, 56, label);
    EXPECT_EQ(label, "x");
    ChordButtonLabelOfPair(*l, 56, 96, 62, label); // pull does not hold them
    EXPECT_EQ(label, "x");
}

TEST(HarmonicaLabels, KeysOfButtonLabel)
{
    auto l = harmtest::threeRowLayout();
    // The text "!" is found through "+", with the spaces round it ignored: button 3 of row 1, push
    // key 40 + 3 = 43.
    l->BassText[1][3] = "!";
    bool chord = true;
    // -1 is no key, so an output left alone differs from one set to 0, as k4 is for a chord of
    // three keys.
    std::int32_t k1 = -1, k2 = -1, k3 = -1, k4 = -1;
    EXPECT_TRUE(l->KeysOfButtonLabel(" + ", true, chord, k1, k2, k3, k4));
    EXPECT_FALSE(chord);
    EXPECT_EQ(k1, 43);
    EXPECT_EQ(k2, -1); // a bass button writes only key 1
    EXPECT_TRUE(l->KeysOfButtonLabel("d ", false, chord, k1, k2, k3, k4));
    EXPECT_TRUE(chord);
    EXPECT_EQ(k1, 65);
    EXPECT_EQ(k2, 68);
    EXPECT_EQ(k3, 71);
    EXPECT_EQ(k4, 0);
    EXPECT_FALSE(l->KeysOfButtonLabel("s", true, chord, k1, k2, k3, k4)); // row 1 button 9, beyond nBass
    EXPECT_FALSE(l->KeysOfButtonLabel("q", true, chord, k1, k2, k3, k4));
}

TEST(HarmonicaText, GermanNoteNames)
{
    // Key 48 is a small letter without marks and 36 a capital without marks; octaves further up or
    // down add one mark each, as in 72 and 27. Key 0 gives an empty name and 120 has no marks. B
    // is h, and B flat is b, or ais with sharps.
    struct Case {
        int key;
        bool sharps;
        const char* name;
    } cases[] = {{0, true, ""},        {60, true, "c'"},    {61, true, "cis'"},   {61, false, "des'"},
                 {36, true, "C"},      {23, true, "H''"},   {1, false, "Des'''"}, {48, true, "c"},
                 {59, true, "h"},      {70, false, "b'"},   {70, true, "ais'"},   {72, true, "c''"},
                 {118, true, "ais'''''"}, {120, true, "c"}, {27, false, "Es'"},  {44, false, "As"}};
    for (const Case& c : cases) {
        std::string text = "junk";
        GermanNoteName(static_cast<std::uint8_t>(c.key), c.sharps, text);
        EXPECT_EQ(text, c.name) << c.key;
    }
}

TEST(HarmonicaText, TriadRootsShiftGlyphsAndSpelling)
{
    struct Triad {
        int a, b, c, root;
        bool major;
    } triads[] = {{60, 64, 67, 60, true}, {60, 63, 67, 60, false}, {64, 67, 72, 72, true},
                  {63, 67, 72, 72, false}, {67, 72, 76, 72, true}, {67, 72, 75, 72, false},
                  {60, 62, 67, 0, true}};
    for (const Triad& t : triads) {
        // Starts as the opposite of the expected value, so it must be written each time, even for
        // 60, 62, 67, which is no triad and gives root 0 with major true.
        bool major = !t.major;
        EXPECT_EQ(TriadRoot(static_cast<std::uint8_t>(t.a), static_cast<std::uint8_t>(t.b),
                            static_cast<std::uint8_t>(t.c), major),
                  t.root)
            << t.a << " " << t.b << " " << t.c;
        EXPECT_EQ(major, t.major) << t.a << " " << t.b << " " << t.c;
    }
    // The shifted signs of 1 to 9 on a German keyboard, apart from "*" in place of the paragraph
    // sign on 3.
    const std::string shifted = "!\"*$%&/()";
    for (int d = 0; d < 9; ++d)
        EXPECT_EQ(AccordionShiftGlyph('1' + d), shifted[static_cast<std::size_t>(d)]);
    EXPECT_EQ(AccordionShiftGlyph('3'), '*');
    // 188, 189 and 190 are the Windows key codes of comma, minus and period; 0 and A come back
    // unchanged.
    EXPECT_EQ(AccordionShiftGlyph(188), ';');
    EXPECT_EQ(AccordionShiftGlyph(189), '_');
    EXPECT_EQ(AccordionShiftGlyph(190), ':');
    EXPECT_EQ(AccordionShiftGlyph('0'), '0');
    EXPECT_EQ(AccordionShiftGlyph('A'), 'A');
    for (int key : {48, 53, 58, 60})
        EXPECT_FALSE(AccordionSharpSpelling(static_cast<std::uint8_t>(key))) << key;
    for (int key : {55, 62, 57, 64})
        EXPECT_TRUE(AccordionSharpSpelling(static_cast<std::uint8_t>(key))) << key;
}

} // namespace test_harmonica_mapping
} // namespace
