// Picking pattern strings parsed into steps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/zor_Pattern.h"
#include "Zor_Lib/zor_checked.h"

namespace {
namespace test_zor_Pattern {

namespace {

struct Step {
    std::uint16_t flags;
    int code;
    int velocity;
};

std::vector<Step> stepsOf(const TPatternObject& p)
{
    std::vector<Step> out;
    for (int i = 0; i < p.Picks.Count(); ++i)
        out.push_back({p.Picks[i]->Flags, p.Picks[i]->ValueCode, p.Picks[i]->Velocity});
    return out;
}

} // namespace

TEST(ZorPattern, ParsesTheDesignedShapes)
{
    struct Case {
        const char* text;
        std::vector<Step> steps;
        int total;
        bool plus;
    } cases[] = {
        {"D8U8D8U8", {{pkDown, 8, 100}, {pkUp, 8, 100}, {pkDown, 8, 100}, {pkUp, 8, 100}}, 24, false},
        {"P4V80", {{pkThumb, 5, 80}}, 12, false},
        {"P4V200", {{pkThumb, 5, 127}}, 12, false},
        {"P4V0", {{pkThumb, 5, 100}}, 12, false},
        {"DD8", {{pkDownAfterDown, 8, 100}}, 6, false},
        {"UD8", {{pkDownAfterUp, 8, 100}}, 6, false},
        {"UG8", {{pkGAfterUp, 8, 100}}, 6, false},
        {"DG8", {{pkGAfterDown, 8, 100}}, 6, false},
        {"G8", {{0, 8, 100}}, 6, false},
        {"+P2.IM4", {{pkThumb, 1, 100}, {pkIndex | pkMiddle, 5, 100}}, 48, true},
        {"P+4", {{pkThumb, 5, 100}}, 12, false},
        {"p4", {{pkThumb, 5, 100}}, 12, false},
        {"P4I", {{pkThumb, 5, 100}}, 12, false},
        {"1.", {{0, 0, 100}}, 48, false},
        {"", {}, 0, false},
        // every value digit and the dotted forms
        {"1 2. 2 3 4. 4 5 8. 8 9 6", {{0, 0, 100}, {0, 1, 100}, {0, 2, 100}, {0, 3, 100}, {0, 4, 100},
                                      {0, 5, 100}, {0, 6, 100}, {0, 7, 100}, {0, 8, 100}, {0, 9, 100},
                                      {0, 10, 100}}, 184, false},
        // "0", "7" and a "V" without a value before it are no steps
        {"07V5", {{0, 6, 100}}, 8, false},
        // a final "V" without anything after it stays unread
        {"A8V", {{pkRing, 8, 100}}, 6, false},
        // H alone, after U, after D, and a second H after the first
        {"H4UH4DH4HUH4", {{pkH, 5, 100}, {pkHAfterUp, 5, 100}, {pkHAfterDown, 5, 100}, {pkH | pkHAfterUp, 5, 100}},
         48, false},
        {"L6", {{pkL, 10, 100}}, 3, false},
    };
    for (const auto& c : cases) {
        TPatternObject p("x");
        p.Parse(c.text);
        const auto got = stepsOf(p);
        ASSERT_EQ(got.size(), c.steps.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].flags, c.steps[i].flags) << c.text << " step " << i;
            EXPECT_EQ(got[i].code, c.steps[i].code) << c.text << " step " << i;
            EXPECT_EQ(got[i].velocity, c.steps[i].velocity) << c.text << " step " << i;
        }
        EXPECT_EQ(p.TotalLength, c.total) << c.text;
        EXPECT_EQ(p.StartsWithPlus, c.plus) << c.text;
    }
}

TEST(ZorPattern, LongVelocityRunsSaturate)
{
    TPatternObject p;
    p.Parse("P4V" + std::string(400, '9') + "I8V12");
    ASSERT_EQ(p.Picks.Count(), 2);
    EXPECT_EQ(p.Picks[0]->Velocity, 127);
    EXPECT_EQ(p.Picks[1]->Velocity, 12);
    EXPECT_EQ(p.TotalLength, 18);
}

TEST(ZorPattern, StepLengthsInTicks)
{
    const int expected[] = {48, 36, 24, 16, 18, 12, 8, 9, 6, 4, 3};
    for (int code = 0; code <= 10; ++code) {
        TPick k;
        k.ValueCode = static_cast<std::uint8_t>(code);
        EXPECT_EQ(k.LengthTicks(8), expected[code] * 8) << code;   // 96 PPQ: 8 ticks a 48th
    }
    TPick big;
    EXPECT_THROW((void)big.LengthTicks(1 << 30), zor::ZorError);
}

TEST(ZorPattern, AnyTextParsesIntoValidSteps)
{
    // Mangled library lines: every byte value, stray dots, V runs and signs.
    // Each step keeps a value code, a velocity of 1 to 127 and only the
    // finger and stroke bits, and the total is the sum of the steps.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const std::string alphabet = "PIMAHLDUGVpimahlduvg0123456789.+ -=\"\t";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int len = static_cast<int>(next() % 40);
        for (int i = 0; i < len; ++i)
            text += round % 3 == 0 ? static_cast<char>(next() % 256) : alphabet[next() % alphabet.size()];
        TPatternObject p;
        p.Parse(text);
        std::int32_t sum = 0;
        for (int i = 0; i < p.Picks.Count(); ++i) {
            const TPick& k = *p.Picks[i];
            ASSERT_LE(k.ValueCode, 10) << text;
            ASSERT_TRUE(k.Velocity >= 1 && k.Velocity <= 127) << text;
            ASSERT_EQ(k.Flags & 0x8001, 0) << text;
            sum += PickValueLength48(k.ValueCode);
        }
        ASSERT_EQ(p.TotalLength, sum) << text;
        ASSERT_EQ(p.StartsWithPlus, !text.empty() && text[0] == '+') << text;
    }
}

} // namespace test_zor_Pattern
} // namespace
