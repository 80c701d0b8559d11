#pragma once
// Page metrics: lengths on paper are integers in 1/600 inch (23.62204724 units
// per millimetre; A4 portrait is 4960 x 7016), and the page record
// TPageSetup, filled from settings 1600-1609 and the current printer.
//
// Qt-free: the printer's figures come through a hook that the GUI side
// installs (SetPrinterQuery); without one, or without a printer, the fixed A4
// figures stand in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TConfigFile;

inline constexpr double UnitsPerMm = 23.62204724;

struct TPageSetup {
    std::int32_t LeftBorder = 236;
    std::int32_t RightBorder = 236;
    std::int32_t TopBorder = 354;
    std::int32_t BottomBorder = 236;
    std::int32_t PageHeight = 7016;
    std::int32_t PageWidth = 4960;
    bool Portrait = true;
    std::int32_t Header = 590;
    std::int32_t NextHeader = 236;
    std::int32_t Footer = 236;
    bool PageNumber = true;
    std::int32_t SystemDist = 236;
    std::int32_t PrinterOffsetX = 124;
    std::int32_t PrinterOffsetY = 100;
    std::int32_t PrintableWidth = 4836;
    std::int32_t PrintableHeight = 6916;
    double DotsPerUnit = 1.0;
    std::int32_t PrinterDpi = 600;
};

// The current printer's device figures, in its dots.
struct TPrinterFigures {
    std::int32_t DpiX = 600;
    std::int32_t PaperWidthDots = 0;
    std::int32_t PaperHeightDots = 0;
    std::int32_t OffsetXDots = 0;
    std::int32_t OffsetYDots = 0;
};
// Answers the current printer's figures, or nothing when there is no printer.
using TPrinterQuery = std::function<std::optional<TPrinterFigures>()>;
void SetPrinterQuery(TPrinterQuery query);

// The one page record; LoadPageSetup fills it.
extern TPageSetup PageSetup;

// units / 23.62204724 with one decimal ("10.0").
[[nodiscard]] std::string UnitsToMmText(std::int32_t units);
// A millimetre text ("12,5" or "12.5") into units, halves to even. A text
// that is no number raises the conversion error; a value beyond 32 bits the
// range error.
[[nodiscard]] std::int32_t MmTextToUnits(const std::string& text);
[[nodiscard]] std::int32_t MmToUnits(std::int32_t mm);

// Fills the global record from the store and the printer, copies it out.
void LoadPageSetup(TConfigFile& store, TPageSetup& out);
void UpdatePrinterMetrics(TPageSetup& page);
// The printer's paper in units (the global record's size without a printer).
[[nodiscard]] std::int32_t PrinterPageWidthUnits();
[[nodiscard]] std::int32_t PrinterPageHeightUnits();
