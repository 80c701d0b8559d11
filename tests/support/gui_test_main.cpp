// Entry of the widget and dialog tests: a QApplication on the offscreen
// platform, the program's fonts, and QStandardPaths in test mode so no test
// touches the user's real folders.

#include <cstdlib>

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "platform/plat_app.h"
#include "source_filter.h"

int main(int argc, char** argv)
{
    tessil_test::takeSourceOption(argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    plat::registerProgramFonts();
    ::testing::InitGoogleTest(&argc, argv);
    if (!tessil_test::applySourceOption())
        return 1;
    return RUN_ALL_TESTS();
}
