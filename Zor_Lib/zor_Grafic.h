#pragma once
// Picture strips: one bitmap file holding a grid of equal cells, cut into
// cells; one cell at a time is copied to a canvas. A missing file, a strip
// smaller than one cell or a cell outside the strip never fails: a grey box
// stands for the cell.
//
// Qt-free header; the bitmap and canvas come from the platform layer.

#include <memory>
#include <string>

namespace plat {
class Bitmap;
class Canvas;
} // namespace plat

class TGraficLib {
public:
    // Loads the strip when the file exists and derives its grid: a strip
    // wider than a cell has width div cell width columns, and the cell width
    // becomes width div columns; rows follow the same rule, but only when
    // the strip is at least one cell wide.
    TGraficLib(std::string fileName, int cellWidth, int cellHeight);
    ~TGraficLib();
    TGraficLib(const TGraficLib&) = delete;
    TGraficLib& operator=(const TGraficLib&) = delete;

    // Copies the cell in Column (from 1) and Row (from 0) to X, Y.
    void DrawCell(plat::Canvas& canvas, int x, int y, int column, int row) const;

    std::string FileName;
    std::unique_ptr<plat::Bitmap> Strip; // none when the file did not exist
    int CellWidth = 0;
    int CellHeight = 0;
    int Rows = 0;
    int Columns = 0;
};

// The program's two strips from the program folder: "DevicePictures.bmp"
// (cells 50 x 29) and "LibMainMultiPic.bmp" (cells 33 x 29). Created by the
// interface's start-up, freed at shut-down.
extern std::unique_ptr<TGraficLib> DevicePictures;
extern std::unique_ptr<TGraficLib> LibMainMultiPic;
void CreatePictureStrips(const std::string& programFolder);
void FreePictureStrips();
