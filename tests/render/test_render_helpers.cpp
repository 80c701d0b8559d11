/*
 * Checks UpgradeKeyCode on both edges of its range: 1 gives 2, 12 gives 13, anything outside gives
 * 0.
 */
#include <gtest/gtest.h>

#include "render/u_RenderHelpers.h"
#include "Zor_Lib/zor_checked.h"

TEST(RenderHelpers, UpgradeKeyCode)
{
    struct Case {
        int code, upgraded;
    } cases[] = {{0, 0}, {1, 2}, {6, 7}, {12, 13}, {13, 0}, {15, 0}, {-1, 0}, {255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeKeyCode(c.code), c.upgraded) << c.code;
}
