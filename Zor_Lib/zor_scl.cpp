// LED number renderer and the LED display controls.
#include "Zor_Lib/zor_scl.h"

#include <cstdio>

namespace {

// Segment bits: top, middle, bottom, upper left, upper right, lower left,
// lower right.
enum : unsigned { sTop = 1, sMid = 2, sBot = 4, sUL = 8, sUR = 16, sLL = 32, sLR = 64 };

unsigned segmentsOf(char c)
{
    switch (c) {
    case '0': return sTop | sBot | sUL | sUR | sLL | sLR;
    case '1': return sUR | sLR;
    case '2': return sTop | sMid | sBot | sUR | sLL;
    case '3': return sTop | sMid | sBot | sUR | sLR;
    case '4': return sMid | sUL | sUR | sLR;
    case '5': return sTop | sMid | sBot | sUL | sLR;
    case '6':
    case 'B': return sMid | sBot | sUL | sLL | sLR;
    case '7': return sTop | sUR | sLR;
    case '8': return sTop | sMid | sBot | sUL | sUR | sLL | sLR;
    case '9': return sTop | sMid | sUL | sUR | sLR;
    case 'A': return sTop | sMid | sUL | sUR | sLL | sLR;
    case 'C': return sTop | sBot | sUL | sLL;
    case 'D': return sMid | sBot | sUR | sLL | sLR;
    case 'E': return sTop | sMid | sBot | sUL | sLL;
    case 'F': return sTop | sMid | sUL | sLL;
    default: return sMid;   // the minus sign
    }
}

void drawLEDChar(plat::Canvas& c, int x, int y, char ch)
{
    const unsigned s = segmentsOf(ch);
    auto seg = [&](unsigned bit, int x1, int y1, int x2, int y2) {
        if (s & bit) {
            c.MoveTo(x1, y1);
            c.LineTo(x2, y2);
        }
    };
    seg(sTop, x + 1, y, x + 4, y);
    seg(sMid, x + 1, y + 4, x + 4, y + 4);
    seg(sBot, x + 1, y + 8, x + 4, y + 8);
    seg(sUL, x, y + 1, x, y + 4);
    seg(sUR, x + 4, y + 1, x + 4, y + 4);
    seg(sLL, x, y + 5, x, y + 8);
    seg(sLR, x + 4, y + 5, x + 4, y + 8);
}

} // namespace

void DrawLEDNumber(plat::Canvas& Canvas, int X, int Y, plat::TColor Foreground, plat::TColor Background,
                   int Digits, TNumberBase Base, int Number)
{
    Canvas.Brush.Color = Background;
    Canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    Canvas.Pen.Color = Background;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = plat::TPenStyle::psSolid;
    Canvas.Rectangle(X, Y, X + 7 * Digits - 2, Y + 9);
    Canvas.Pen.Color = Foreground;

    char text[24];
    int len = 0;
    if (Base == nb_hex)
        len = std::snprintf(text, sizeof text, "%0*X", Digits <= 3 ? 2 : 4, static_cast<unsigned>(Number));
    else
        len = std::snprintf(text, sizeof text, "%lld",
                            static_cast<long long>(Number) + (Base == nb_one ? 1 : 0));
    int x;
    if (Base == nb_hex)
        x = X + (Digits <= 3 ? 12 : 26);
    else {
        static constexpr int small[] = {8, 11, 13, 13, 13};
        static constexpr int wide[] = {15, 17, 22, 24, 27};
        const int k = (len < 1 ? 1 : len > 5 ? 5 : len) - 1;
        x = X + (Digits <= 3 ? small[k] : wide[k]);
    }
    for (int i = len - 1; i >= 0; --i, x -= 7)
        drawLEDChar(Canvas, x, Y, text[i]);
}
