// The numeric edit clamp of the option pages: a digit typed too many keeps
// the leading digits, the caret stays.
#include <gtest/gtest.h>

#include <string>

#include "options/u_OptionsCommon.h"

namespace {
namespace test_options_common {

struct ClampCase {
    const char* Text;
    int Caret, Min, Max;
    const char* Expected;
    int ExpectedCaret;
};

TEST(ClampNumberEdit, KeepsTheValueWithinItsRangeAndTheCaret)
{
    const ClampCase cases[] = {
        {"405", 3, 0, 40, "40", 2}, // one digit too many: the leading two
        {"99", 2, 0, 40, "9", 1},   // still above with two digits: the first one
        {"405", 1, 0, 40, "40", 1}, // caret in the middle stays there
        {"17", 2, 0, 40, "17", 2},  // within the range: unchanged
        {"", 0, 1, 36, "1", 0},     // empty: the minimum
        {"-5", 2, 1, 36, "1", 1},   // below: the minimum
        {"999999999999", 4, 40, 100, "99", 2},
        {"12a", 3, 0, 100, "12", 2},
    };
    for (const ClampCase& c : cases) {
        std::string text = c.Text;
        int caret = c.Caret;
        ClampNumberEdit(text, caret, c.Min, c.Max);
        EXPECT_EQ(text, c.Expected) << c.Text;
        EXPECT_EQ(caret, c.ExpectedCaret) << c.Text;
    }
}

} // namespace test_options_common
} // namespace
