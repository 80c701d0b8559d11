/*
 * Cuts a bitmap strip into equal cells and copies one at a time to a canvas, with a plain grey box
 * where there is no cell to copy. The constructor settles the grid once and DrawCell only reads
 * it, so a strip that did not load or is too small leaves Columns or Rows at 0. The two global
 * strips exist only between CreatePictureStrips and FreePictureStrips.
 */
#include "Zor_Lib/zor_Grafic.h"

#include "Zor_Lib/Zor_FILE.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"

std::unique_ptr<TGraficLib> DevicePictures;
std::unique_ptr<TGraficLib> LibMainMultiPic;

TGraficLib::TGraficLib(std::string fileName, int cellWidth, int cellHeight)
    : FileName(std::move(fileName)), CellWidth(cellWidth), CellHeight(cellHeight)
{
    if (!FileIsPresent(FileName))
        return;
    auto bmp = std::make_unique<plat::Bitmap>();
    if (!bmp->LoadFromFile(FileName))
        return;
    Strip = std::move(bmp);
    const int w = Strip->Width();
    const int h = Strip->Height();
    if (CellWidth <= 0 || CellHeight <= 0 || w < CellWidth)
        return;
    Columns = w / CellWidth;
    // The columns share the full width in whole pixels: a strip of 170 at an asked 50 gives 3
    // columns of 56, with 2 pixels left over at the right.
    CellWidth = w / Columns;
    if (h < CellHeight)
        return;
    Rows = h / CellHeight;
    CellHeight = h / Rows;
}

TGraficLib::~TGraficLib() = default;

void TGraficLib::DrawCell(plat::Canvas& canvas, int x, int y, int column, int row) const
{
    const plat::TRect dest{x, y, x + CellWidth, y + CellHeight};
    // Rows and columns outside the strip get the grey box too (a row above
    // the strip, a column left or right of it).
    if (Strip && Rows > 0 && Columns > 0 && row >= 0 && column >= 1 && column <= Columns) {
        const int top = CellHeight * row;
        if (top < Strip->Height()) {
            const int left = (column - 1) * CellWidth;
            canvas.CopyRect(dest, Strip->GetCanvas(), {left, top, left + CellWidth, top + CellHeight});
            return;
        }
    }
    canvas.Brush.Color = plat::clGray;
    canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    canvas.FillRect(dest);
}

void CreatePictureStrips(const std::string& programFolder)
{
    DevicePictures = std::make_unique<TGraficLib>(programFolder + "DevicePictures.bmp", 50, 29);
    LibMainMultiPic = std::make_unique<TGraficLib>(programFolder + "LibMainMultiPic.bmp", 33, 29);
}

void FreePictureStrips()
{
    DevicePictures.reset();
    LibMainMultiPic.reset();
}
