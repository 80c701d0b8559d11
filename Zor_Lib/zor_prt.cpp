/*
 * Converts between millimetres, printer dots and the 1/600 inch units of the page record, and
 * fills that record. LoadPageSetup reads the borders and distances from the store into the global
 * PageSetup, lets UpdatePrinterMetrics add the printer's figures, then copies the result out. The
 * printer is asked afresh through the installed query on each use, while the scale between dots
 * and units stays in the record from the last update.
 */
#include "Zor_Lib/zor_prt.h"

#include <cmath>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

TPageSetup PageSetup;

namespace {

TPrinterQuery printerQuery;

std::optional<TPrinterFigures> currentPrinter()
{
    // Calling an empty std::function would throw, so a query that was never installed counts as no
    // printer.
    return printerQuery ? printerQuery() : std::nullopt;
}

std::int32_t toUnits(double v) { return zor::checkedCast<std::int32_t>(zor::checkedRound(v)); }

} // namespace

void SetPrinterQuery(TPrinterQuery query) { printerQuery = std::move(query); }

// Rounds to whole tenths first and splits them afterwards: 236 units are 99.9 tenths, rounded to
// 100 and written as 10.0 with a point as separator.
std::string UnitsToMmText(std::int32_t units)
{
    // Formatted by hand: the C library's formatting follows the process
    // locale, not the decimal separator of the program's number texts.
    const long long tenths = std::llround(units / UnitsPerMm * 10.0);
    const long long a = tenths < 0 ? -tenths : tenths;
    // The sign is written apart because the whole part of -0.5 is 0 and would lose it.
    std::string text = tenths < 0 ? "-" : "";
    text.append(std::to_string(a / 10));
    text.push_back(DecimalSeparator());
    text.push_back(static_cast<char>('0' + a % 10));
    return text;
}

std::int32_t MmTextToUnits(const std::string& text) { return toUnits(TextToReal(CleanRealText(text)) * UnitsPerMm); }

std::int32_t MmToUnits(std::int32_t mm) { return toUnits(mm * UnitsPerMm); }

void UpdatePrinterMetrics(TPageSetup& page)
{
    const std::optional<TPrinterFigures> printer = currentPrinter();
    if (printer && printer->DpiX > 0) {
        page.PrinterDpi = printer->DpiX;
        // A 300 dpi printer gives 0.5 dots per unit, so a paper 2480 dots wide becomes 4960 units.
        page.DotsPerUnit = printer->DpiX / 600.0;
        page.PageWidth = toUnits(printer->PaperWidthDots / page.DotsPerUnit);
        page.PageHeight = toUnits(printer->PaperHeightDots / page.DotsPerUnit);
        page.PrinterOffsetX = toUnits(printer->OffsetXDots / page.DotsPerUnit);
        page.PrinterOffsetY = toUnits(printer->OffsetYDots / page.DotsPerUnit);
        page.PrintableWidth = zor::checkedSub(page.PageWidth, page.PrinterOffsetX);
        page.PrintableHeight = zor::checkedSub(page.PageHeight, page.PrinterOffsetY);
    } else {
        // The page size is left as it was. The printable figures are those of A4: 4960 - 124 =
        // 4836 and 7016 - 100 = 6916.
        page.PrinterDpi = 600;
        page.DotsPerUnit = 1.0;
        page.PrinterOffsetX = 124;
        page.PrinterOffsetY = 100;
        page.PrintableWidth = 4836;
        page.PrintableHeight = 6916;
    }
}

void LoadPageSetup(TConfigFile& store, TPageSetup& out)
{
    TPageSetup& p = PageSetup;
    p.LeftBorder = store.GetInteger(1600, 236);
    p.RightBorder = store.GetInteger(1601, 236);
    p.TopBorder = store.GetInteger(1602, 354);
    p.BottomBorder = store.GetInteger(1603, 236);
    // The A4 size must stand before UpdatePrinterMetrics runs, which replaces it only when a
    // printer answers.
    p.PageHeight = 7016;
    p.PageWidth = 4960;
    p.Portrait = store.GetBoolean(1604, true);
    p.Header = store.GetInteger(1605, 590);
    p.NextHeader = store.GetInteger(1606, 236);
    p.Footer = store.GetInteger(1607, 236);
    p.PageNumber = store.GetBoolean(1609, true);
    p.SystemDist = store.GetInteger(1608, 236);
    UpdatePrinterMetrics(p);
    out = p;
}

std::int32_t PrinterPageWidthUnits()
{
    const std::optional<TPrinterFigures> printer = currentPrinter();
    if (!printer || PageSetup.DotsPerUnit <= 0)
        return PageSetup.PageWidth;
    // Divides by the scale kept in the global record, not by one worked out from this answer's
    // DpiX.
    return toUnits(printer->PaperWidthDots / PageSetup.DotsPerUnit);
}

std::int32_t PrinterPageHeightUnits()
{
    const std::optional<TPrinterFigures> printer = currentPrinter();
    if (!printer || PageSetup.DotsPerUnit <= 0)
        return PageSetup.PageHeight;
    return toUnits(printer->PaperHeightDots / PageSetup.DotsPerUnit);
}
