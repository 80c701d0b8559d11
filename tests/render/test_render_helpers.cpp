#include <gtest/gtest.h>

#include "render/u_RenderHelpers.h"
#include "Zor_Lib/zor_checked.h"

TEST(RenderHelpers, TextContains)
{
    EXPECT_TRUE(TextContains("Hal-le", "-"));
    EXPECT_TRUE(TextContains("lu_", "_"));
    EXPECT_FALSE(TextContains("Halle", "-"));
    EXPECT_FALSE(TextContains("", "-"));
    EXPECT_FALSE(TextContains("abc", ""));
}

TEST(RenderHelpers, DiatonicStepToKey)
{
    struct Case {
        int step, key;
    } cases[] = {{0, 12}, {1, 14}, {6, 23}, {7, 24}, {28, 60}, {35, 72}, {141, 254}};
    for (const Case& c : cases)
        EXPECT_EQ(DiatonicStepToKey(c.step), c.key) << c.step;
    EXPECT_THROW((void)DiatonicStepToKey(142), zor::ZorError); // key 256
    EXPECT_THROW((void)DiatonicStepToKey(-1), zor::ZorError);
    EXPECT_THROW((void)DiatonicStepToKey(-7), zor::ZorError);
}

TEST(RenderHelpers, KeyToDiatonicStep)
{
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
    EXPECT_THROW((void)KeyToDiatonicStep(250, 13), zor::ZorError);
    EXPECT_THROW((void)KeyToDiatonicStep(5, 4), zor::ZorError);
}

TEST(RenderHelpers, EveryWhiteKeyComesBackFromItsStep)
{
    for (int key = 12; key <= 255; ++key) {
        const TDiatonicStep s = KeyToDiatonicStep(key, 0);
        EXPECT_EQ(DiatonicStepToKey(s.Step) + (s.Sharp ? 1 : 0), key) << key;
    }
}
