/*
 * Draws horizontal value lines with optional number labels on a canvas, for eight value ranges.
 * DrawScale asks ScaleDrawingOf for the function of a kind and calls it if there is one. Seven of
 * these functions hand a range, a step table and the end labels to bottomScale, which counts up
 * from a base line, or to centredScale, which mirrors its steps about a middle line; on/off draws
 * its three lines itself. The height picks a column of the step table, so a taller control gets
 * finer steps.
 */
#include "sequencer/k_Orv_scale.h"

#include <string>

#include "Zor_Lib/zor_checked.h"

namespace ctrlscale {

namespace {

// (label step, number of steps) of the three height bands.
struct TStepRow {
    // Both arrays are indexed by bandOf: 0 for heights up to 200, 1 up to 391, 2 above.
    int Step[3];
    int Count[3];
};

int bandOf(int h) { return h < 201 ? 0 : h < 392 ? 1 : 2; }

// Pixels of one label step.
int stepDistance(int h, int range, int labelStep)
{
    // Divided as double, since an integer division would give 0 for heights smaller than the
    // range. Height 137 with range 127 and step 40 gives 127 / 127 * 40 = 40 pixels.
    return zor::checkedTruncInt(static_cast<double>(h - 10) / range * labelStep);
}

void line(plat::Canvas& c, int y, int from, int to, plat::TColor color)
{
    c.Pen.Color = color;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.MoveTo(from, y);
    c.LineTo(to, y);
}

// Lines from the bottom: the red base line, the steps, the top line at 10.
void bottomScale(plat::Canvas& c, int h, bool labels, int from, int to, int range, const TStepRow& row,
                 const char* top, int labelX, bool transparent)
{
    if (labels && transparent)
        c.SetBkMode(plat::TRANSPARENT);
    line(c, h - 5, from, to, plat::clRed);
    const int band = bandOf(h);
    const int distance = stepDistance(h, range, row.Step[band]);
    // The loop stops one short of the count, leaving the end of the range to the top line: for the
    // tempo scale, step 80 and count 3 draw 80 and 160 here.
    for (int n = 1; n < row.Count[band]; ++n) {
        const int y = h - n * distance - 5;
        line(c, y, from, to, plat::clBlack);
        if (labels)
            c.TextOut(labelX, y, std::to_string(n * row.Step[band]));
    }
    line(c, 10, from, to, plat::clBlack);
    if (labels)
        c.TextOut(labelX, 10, top);
}

// Lines around the middle: the red middle line, the steps above ("+") and
// below ("-"), the top line at 5 and the bottom line at h - 5.
void centredScale(plat::Canvas& c, int h, bool labels, int from, int to, int range, const TStepRow& row,
                  const char* plus, const char* minus)
{
    if (labels)
        c.SetBkMode(plat::TRANSPARENT);
    // The range spans both halves, so it is spread over the same h - 10 pixels. Height 137 puts
    // the middle at 127 / 2 + 5 = 68, and a step of 40 in 127 at 28 and 108.
    const int m = (h - 10) / 2 + 5;
    line(c, m, from, to, plat::clRed);
    const int band = bandOf(h);
    const int distance = stepDistance(h, range, row.Step[band]);
    for (int n = 1; n < row.Count[band]; ++n) {
        const std::string value = std::to_string(n * row.Step[band]);
        line(c, m - n * distance, from, to, plat::clBlack);
        line(c, m + n * distance, from, to, plat::clBlack);
        if (labels) {
            c.TextOut(0, m - n * distance, "+" + value);
            // Lower labels start 12 pixels above their line, as the bottom label at h - 17 does
            // for the line at h - 5.
            c.TextOut(0, m + n * distance - 12, "-" + value);
        }
    }
    line(c, 5, from, to, plat::clBlack);
    line(c, h - 5, from, to, plat::clBlack);
    if (labels) {
        c.TextOut(0, 5, plus);
        c.TextOut(0, h - 17, minus);
    }
}

constexpr TStepRow Rows127{{40, 20, 10}, {3, 6, 12}};
constexpr TStepRow Rows16383{{5000, 2750, 1500}, {3, 6, 11}};
constexpr TStepRow Rows64{{40, 20, 10}, {2, 3, 6}};
constexpr TStepRow Rows8192{{4000, 2750, 1500}, {2, 3, 6}};
constexpr TStepRow Rows24Centred{{12, 8, 5}, {2, 3, 5}};
constexpr TStepRow Rows24{{8, 4, 2}, {3, 6, 12}};
constexpr TStepRow RowsTempo{{80, 40, 20}, {3, 6, 12}};

} // namespace

bool IsCentred(int kind) { return (kind >= 4 && kind <= 6) || kind == 9; }

void DrawScale127(plat::Canvas& c, int h, bool labels, int from, int to)
{
    bottomScale(c, h, labels, from, to, 127, Rows127, "127", 3, false);
}

void DrawScale16383(plat::Canvas& c, int h, bool labels, int from, int to)
{
    bottomScale(c, h, labels, from, to, 16383, Rows16383, "16383", 0, true);
}

void DrawScaleOnOff(plat::Canvas& c, int h, bool labels, int from, int to)
{
    line(c, (h - 10) / 2 + 5, from, to, plat::clRed);
    line(c, 5, from, to, plat::clBlack);
    line(c, h - 5, from, to, plat::clBlack);
    if (labels) {
        c.TextOut(0, 5, "On");
        c.TextOut(0, h - 17, "Off");
    }
}

void DrawScale64(plat::Canvas& c, int h, bool labels, int from, int to)
{
    centredScale(c, h, labels, from, to, 127, Rows64, "+63", "-64");
}

void DrawScale8192(plat::Canvas& c, int h, bool labels, int from, int to)
{
    centredScale(c, h, labels, from, to, 16383, Rows8192, "+8191", "-8192");
}

void DrawScale24Centred(plat::Canvas& c, int h, bool labels, int from, int to)
{
    centredScale(c, h, labels, from, to, 48, Rows24Centred, "+24", "-24");
}

void DrawScale24(plat::Canvas& c, int h, bool labels, int from, int to)
{
    bottomScale(c, h, labels, from, to, 24, Rows24, "24", 3, false);
}

void DrawScaleTempo(plat::Canvas& c, int h, bool labels, int from, int to)
{
    bottomScale(c, h, labels, from, to, 240, RowsTempo, "240", 3, false);
}

TScaleDrawing ScaleDrawingOf(int kind)
{
    switch (kind) {
    case 2: return DrawScale16383;
    case 3:
    case 7:
    case 8: return nullptr;
    case 4: return DrawScaleOnOff;
    case 5: return DrawScale64;
    case 6: return DrawScale8192;
    case 9: return DrawScale24Centred;
    case 10: return DrawScale24;
    case 11: return DrawScaleTempo;
    default: return DrawScale127;
    }
}

void DrawScale(plat::Canvas& c, int kind, int h, bool labels, int from, int to)
{
    if (const TScaleDrawing draw = ScaleDrawingOf(kind))
        draw(c, h, labels, from, to);
}

} // namespace ctrlscale
