// Page metrics in 1/600 inch: millimetre conversions and the page record for
// A4 with and without a printer.

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_prt.h"

namespace {
namespace test_zor_prt {

// Checks the conversions between millimetre text and units of 1/600 inch, then the page record
// that LoadPageSetup fills from a settings store and the printer query. The query outlives a test,
// so both page tests set it before loading, and the one that installs a 300 dpi printer empties it
// again at its end.
TEST(PageMetrics, MillimetreTexts)
{
    // 236 * 25.4 / 600 = 9.99, shown with one decimal as 10.0.
    EXPECT_EQ(UnitsToMmText(236), "10.0");
    EXPECT_EQ(UnitsToMmText(354), "15.0");
    EXPECT_EQ(UnitsToMmText(590), "25.0");
    EXPECT_EQ(UnitsToMmText(-236), "-10.0");
    EXPECT_EQ(MmTextToUnits("12,5"), 295);
    EXPECT_EQ(MmTextToUnits("12.5"), 295);
    EXPECT_EQ(MmTextToUnits("12.5 mm"), 295);
    EXPECT_EQ(MmTextToUnits(""), 0);
    // 210 * 600 / 25.4 = 4960.6, rounded up; the page record below has 4960 for the same width.
    EXPECT_EQ(MmToUnits(210), 4961);
    EXPECT_EQ(MmToUnits(297), 7016);
    // About 2.36 thousand million units, more than a 32-bit int holds.
    EXPECT_THROW((void)MmToUnits(100000000), zor::ZorError);
    EXPECT_THROW((void)MmTextToUnits("-"), EConvertError);
}

TEST(PageMetrics, A4WithoutPrinter)
{
    SetPrinterQuery({});
    TConfigFile store("unused.cfd", 998);
    store.AddInteger(998, 0);
    store.SetInteger(1600, 300);
    TPageSetup p;
    // A stale value that loading must overwrite.
    p.PageWidth = 1;
    LoadPageSetup(store, p);
    EXPECT_EQ(p.LeftBorder, 300);
    EXPECT_EQ(p.TopBorder, 354);
    EXPECT_EQ(p.Header, 590);
    EXPECT_TRUE(p.Portrait);
    EXPECT_TRUE(p.PageNumber);
    EXPECT_EQ(p.PageWidth, 4960);
    EXPECT_EQ(p.PageHeight, 7016);
    EXPECT_EQ(p.PrinterDpi, 600);
    EXPECT_DOUBLE_EQ(p.DotsPerUnit, 1.0);
    EXPECT_EQ(p.PrinterOffsetX, 124);
    EXPECT_EQ(p.PrinterOffsetY, 100);
    // The offset comes off once, not on both sides: 4960 - 124 = 4836.
    EXPECT_EQ(p.PrintableWidth, 4836);
    EXPECT_EQ(p.PrintableHeight, 6916);
    EXPECT_EQ(PageSetup.LeftBorder, 300) << "the global record is filled too";
    EXPECT_EQ(PrinterPageWidthUnits(), 4960);
    EXPECT_EQ(store.GetInteger(1608, 0), 236) << "the defaults were added";
}

TEST(PageMetrics, A4On300DpiPrinter)
{
    // A4 at 300 dpi: 2480 x 3508 dots, printable area from 50, 40.
    SetPrinterQuery([] { return std::optional<TPrinterFigures>({300, 2480, 3508, 50, 40}); });
    TConfigFile store("unused.cfd", 998);
    store.AddInteger(998, 0);
    TPageSetup p;
    LoadPageSetup(store, p);
    EXPECT_EQ(p.PrinterDpi, 300);
    EXPECT_DOUBLE_EQ(p.DotsPerUnit, 0.5);
    // 2480 dots / 0.5 dots per unit = 4960.
    EXPECT_EQ(p.PageWidth, 4960);
    EXPECT_EQ(p.PageHeight, 7016);
    EXPECT_EQ(p.PrinterOffsetX, 100);
    EXPECT_EQ(p.PrinterOffsetY, 80);
    EXPECT_EQ(p.PrintableWidth, 4860);
    EXPECT_EQ(p.PrintableHeight, 6936);
    EXPECT_EQ(PrinterPageHeightUnits(), 7016);
    SetPrinterQuery({});
}

} // namespace test_zor_prt
} // namespace
