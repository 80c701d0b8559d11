#pragma once
// The picture library: every named picture the program uses, drawn by our
// own code at its designed size in the flat colour scheme of the editors
// (faces $D8DEE0, frames $949DA0, hot $A8A5D5, pressed $C6C4E3).
// No Qt include: the pictures are handed out as plat::Bitmap.
//
// Names: "REDBTTN", "SBTTN_<set>_<piece>", "DREHBTTN<set>_<state>",
// "Scroller_HLED", "Scroller_H5LED", "Scroller_VLED", "Knopf_h", "Knopf_v",
// "TESTPIANO", the grid patterns "GRID...", "DGRID...", "GridB", the device
// pictures "DevSymb<n>", "GMSymb<n>", "GSSymb<n>", "WavSymb<n>" (n 0-12), the
// family and controller pictures "FamSymb<n>" (0-16), "DrumSymb<n>" and
// "WaveFamSymb<n>" (0-3), "CtrlSymb<n>" (0-6), the page pictures
// "PageSymb<n>" (0-5), the port pictures "PortSymb0" (a software
// synthesiser) and "PortSymb1" (a hardware MIDI port) and the mouse cursors
// ("MOVE", "COPY", ...).

#include <memory>
#include <string>
#include <vector>

namespace plat {
class Bitmap;
}

namespace pictarn {

struct TPictureInfo {
    std::string Name;
    int Width = 0;
    int Height = 0;
};

// Every picture of the library, cursors included, in a fixed order.
[[nodiscard]] const std::vector<TPictureInfo>& Catalog();
[[nodiscard]] bool HasBitmap(const std::string& name);

// Draws the named picture into the bitmap, which takes its size. False, and
// the bitmap unchanged, when the library has no picture of that name.
bool LoadBitmap(const std::string& name, plat::Bitmap& out);
// The same as a new bitmap; nullptr for an unknown name.
[[nodiscard]] std::unique_ptr<plat::Bitmap> CreateBitmap(const std::string& name);

// Mouse cursors by resource name ("MOVE", "COPY", "PLUSMINUSKLEIN", "INSERT",
// "COPYIN", "CUT", "DELETE", "STAMP", "DELETEGOM", "MELT", "MULTISELECT",
// "SELECT", "INSERTPEN", "PLUSMINUS"): 32 x 32 pictures whose transparent
// colour (set on the bitmap) marks the see-through pixels, and the hot spot.
struct TCursorInfo {
    int HotX = 0;
    int HotY = 0;
};
bool LoadCursor(const std::string& name, plat::Bitmap& out, TCursorInfo& hot);
[[nodiscard]] const std::vector<std::string>& CursorNames();

// The picture strips of the program folder: "DevicePictures.bmp" (cells
// 50 x 29, row = device picture number 0-12, column 1 normal, 2 selected)
// and "LibMainMultiPic.bmp" (cells 33 x 29, rows 0-4 the pages of the output
// device editor, row 5 the port of a software synthesiser, row 6 a hardware
// port; column 1 normal, 2 selected).
void PaintDevicePictures(plat::Bitmap& out);
void PaintLibMainMultiPic(plat::Bitmap& out);

} // namespace pictarn
