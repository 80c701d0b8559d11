/*
 * Pins down the arithmetic helpers at the edges of their ranges: overflow, division by zero, a
 * value too big for its target type and a bad index raise ZorError instead of wrapping or reading
 * outside. Scaling keeps a wide intermediate product, truncation goes toward zero and rounding
 * sends exact halves to the even neighbour. The cases are independent and share no state.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/zor_checked.h"

namespace {
namespace test_zor_checked {

using namespace zor;

TEST(Checked, AddSubMulRaiseOnOverflow)
{
    constexpr std::int32_t maxI = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(checkedAdd(1658879999, 1), 1658880000);
    EXPECT_THROW((void)checkedAdd(maxI, 1), ZorError);
    EXPECT_THROW((void)checkedSub(std::numeric_limits<std::int32_t>::min(), 1), ZorError);
    // The product is 2^32, too big for int32; the next line gets it by asking for int64.
    EXPECT_THROW((void)checkedMul(65536, 65536), ZorError);
    EXPECT_EQ(checkedMul<std::int64_t>(65536, 65536), 4294967296LL);
    EXPECT_THROW((void)checkedCast<std::int16_t>(40000), ZorError);
    EXPECT_EQ(checkedCast<std::uint8_t>(255), 255);
    EXPECT_THROW((void)checkedCast<std::uint32_t>(-1), ZorError);
}

TEST(Checked, MulDivIsExactOn128Bits)
{
    // 1658880000 ticks at 480/96 scaling needs more than 32 bits inside.
    EXPECT_EQ(checkedMulDiv(1658880000, 480, 96), 8294400000LL);
    // The product needs more than 64 bits but the quotient fits again, so the range check belongs
    // to the result.
    EXPECT_EQ(checkedMulDiv(std::numeric_limits<std::int64_t>::max(), 3, 3), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(checkedMulDiv(-7, 1, 2), -3); // toward zero
    EXPECT_THROW((void)checkedMulDiv(1, 1, 0), ZorError);
    EXPECT_THROW((void)checkedMulDiv(std::numeric_limits<std::int64_t>::max(), 2, 1), ZorError);
}

TEST(Checked, RoundIsHalfToEven)
{
    struct Case { std::int64_t a, b, c, want; };
    // 5/2 = 2.5 goes down to 2 and 7/2 = 3.5 up to 4, while 10/3 and 11/3 simply go to the nearest
    // whole number.
    const Case cases[] = {{5, 1, 2, 2}, {7, 1, 2, 4}, {-5, 1, 2, -2}, {-7, 1, 2, -4}, {10, 1, 3, 3}, {11, 1, 3, 4}, {5, 1, -2, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(checkedMulDivRound(c.a, c.b, c.c), c.want) << c.a << "/" << c.c;
    EXPECT_EQ(checkedRound(2.5), 2);
    EXPECT_EQ(checkedRound(3.5), 4);
    EXPECT_EQ(checkedRound(-2.5), -2);
    EXPECT_EQ(checkedTrunc(-2.7), -2);
    EXPECT_THROW((void)checkedRound(1e30), ZorError);
}

TEST(Checked, IndexChecks)
{
    std::vector<int> v{1, 2, 3};
    EXPECT_EQ(checkedAt(v, 2), 3);
    EXPECT_THROW((void)checkedAt(v, 3), ZorError);
    EXPECT_THROW((void)checkedAt(v, -1), ZorError);
}

} // namespace test_zor_checked
} // namespace
