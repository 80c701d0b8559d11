// Entry of the tests that need no QApplication.

#include <gtest/gtest.h>

#include "source_filter.h"

int main(int argc, char** argv)
{
    tessil_test::takeSourceOption(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!tessil_test::applySourceOption())
        return 1;
    return RUN_ALL_TESTS();
}
