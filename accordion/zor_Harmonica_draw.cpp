// THarmonicaLayout::Draw: the small schematic of a layout's rows for the map
// choice and geometry pictures. Every coordinate term is divided by the scale
// divisor on its own, as the pictures were designed.

#include <algorithm>

#include "accordion/zor_Harmonica.h"
#include "platform/plat_Canvas.h"

namespace {

constexpr plat::TColor SchematicFace = 0xF0F0F0; // the button face colour

void schematicSquare(plat::Canvas& c, int x, int y, int a, plat::TColor fill)
{
    c.Brush.Color = fill;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Rectangle(x, y, x + 6 / a, y + 6 / a);
}

} // namespace

void THarmonicaLayout::Draw(plat::Canvas& canvas, int divisor, bool mirror) const
{
    const int a = std::max(1, divisor);
    canvas.Pen.Color = plat::clBlack;
    canvas.Pen.Style = plat::TPenStyle::psSolid;
    canvas.Pen.Width = 2;
    for (int d : {23, 33, 43, 53, 63}) {
        canvas.MoveTo(160 / a, 100 / a + d / a);
        canvas.LineTo(160 / a + 30 / a, 100 / a + d / a);
    }
    canvas.Pen.Width = 1;
    const int rows = std::clamp(nDiskantRow, 0, HarmTrebleRows);
    for (int r = 1; r <= rows; ++r) {
        const int x = (170 - 10 * r) / a;
        // An offset read from a song may be anything; beyond 64 buttons the
        // row is far outside every picture anyway.
        const int shift = 10 * std::clamp(ReiheVersatz[r], -4 * HarmTrebleKeys, 4 * HarmTrebleKeys);
        int y = 0;
        if (mirror)
            y = (r % 2 == 1 ? 145 - shift : 140 - shift) / a;
        else
            y = (r % 2 == 1 ? 135 + shift : 140 + shift) / a;
        const int count = std::clamp(ReiheTasten[r], 0, HarmTrebleKeys);
        for (int j = 1; j <= count; ++j) {
            const bool mark = r == 2 && j - 1 == ReiheVersatz[2];
            schematicSquare(canvas, x, y, a, mark ? plat::clRed : SchematicFace);
            y += mirror ? 10 / a : -(10 / a);
        }
    }
    const int n = std::clamp(nBass[1], 0, HarmBassButtons);
    const int nb2 = std::clamp(nBass[2], 0, HarmBassButtons);
    int y = (mirror ? 70 + 10 * (n / 2) : 140 + 10 * (n / 2)) / a;
    for (int k = 1; k <= n; ++k) {
        schematicSquare(canvas, 40 / a, y, a, SchematicFace);
        y += mirror ? 10 / a : -(10 / a);
    }
    static constexpr int on[3] = {70, 75, 85};
    static constexpr int off[3] = {135, 140, 150};
    const int shift = std::clamp(BassDelta, 0, 2);
    y = ((mirror ? on[shift] : off[shift]) + 10 * (n / 2)) / a;
    for (int k = 1; k <= nb2; ++k) {
        schematicSquare(canvas, 50 / a, y, a, SchematicFace);
        y += mirror ? 10 / a : -(10 / a);
    }
}
