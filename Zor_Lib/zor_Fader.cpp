/*
 * Paints level meters and faders straight onto a canvas from MIDI values. The meters are
 * incremental: each call turns the new value and the caller's Last into segment counts, paints
 * just the range between them and stores the new value in Last. Lighting and darkening are
 * separate routines, and both update Last even when they paint nothing, so a new value must go to
 * just one of them, chosen by whether the level rose or fell. The fader keeps no state and is
 * repainted whole, inside a clip of its own box.
 */
#include "Zor_Lib/zor_Fader.h"

#include <algorithm>
#include <initializer_list>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

// Drawing relative to an origin, as on a work picture placed there.
struct At {
    plat::Canvas& c;
    int ox, oy;
    void pen(plat::TColor col) { c.Pen.Color = col; }
    void line(int x1, int y1, int x2, int y2)
    {
        c.MoveTo(ox + x1, oy + y1);
        c.LineTo(ox + x2, oy + y2);
    }
    // MoveTo the first point, LineTo the others.
    void path(std::initializer_list<plat::TPoint> pts)
    {
        // The list must hold at least one point, as the first is read without a check.
        auto it = pts.begin();
        c.MoveTo(ox + it->X, oy + it->Y);
        for (++it; it != pts.end(); ++it)
            c.LineTo(ox + it->X, oy + it->Y);
    }
    void rect(int x1, int y1, int x2, int y2) { c.Rectangle(ox + x1, oy + y1, ox + x2, oy + y2); }
    void fill(int x1, int y1, int x2, int y2) { c.FillRect({ox + x1, oy + y1, ox + x2, oy + y2}); }
};

// Segment counts of the MIDI values 0 to 127; a stray value outside them
// counts as the nearer end, so a meter never draws on its neighbours.
int segmentsH(int v) { return RoundHalfEven(std::clamp(v, 0, 127) * 10.0 / 127.0); }
// 127 gives 17 and 0 gives 0, so there are 18 segments. A value of 64 gives 8.57, rounded to 9.
int segmentsV(int v) { return RoundHalfEven(std::clamp(v, 0, 127) * 17.0 / 127.0); }

// Red is tested first because its range lies inside the yellow one. With 7 and 9, segments 0 to 6
// are aqua, 7 and 8 yellow, 9 and 10 red.
plat::TColor meterColour(bool enabled, int i, int yellowFrom, int redFrom)
{
    if (!enabled)
        return plat::clSilver;
    return i >= redFrom ? plat::clRed : i >= yellowFrom ? plat::clYellow : plat::clAqua;
}

// Both ends are included. Slots are 3 pixels apart and count upwards: slot 0 starts at Y + 51,
// slot 17 at Y.
void fillSlots(plat::Canvas& c, int X, int Y, int from, int to)
{
    SetSolidDrawing(c);
    c.Brush.Color = clBtnShadow;
    for (int i = from; i <= to; ++i)
        c.FillRect({X, Y + 51 - 3 * i, X + 8, Y + 53 - 3 * i});
}

} // namespace

void DrawSunkenBox(plat::Canvas& Canvas, int X, int Y, int W, int H)
{
    SetSolidDrawing(Canvas);
    At a{Canvas, X, Y};
    Canvas.Pen.Color = plat::clBlack;
    Canvas.Brush.Color = plat::clBlack;
    a.rect(0, 0, W, H);
    // Dark lines at the top and left with light ones at the bottom and right make the box look
    // sunken.
    a.pen(clBtnShadow);
    a.path({{0, H + 2}, {0, 0}, {W, 0}});
    a.pen(clBtnHighlight);
    a.path({{1, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
}

void DrawMeterH(plat::Canvas& Canvas, int X, int Y, bool Enabled, int Value, int& Last)
{
    const int a = segmentsH(Value), b = segmentsH(Last);
    Last = Value;
    if (b >= a)
        return;
    SetSolidDrawing(Canvas);
    // Starts at b itself, because ClearMeterH darkens the segment of the value it falls to. Going
    // from 0 to 64 lights segments 0 to 5.
    for (int i = b; i <= a; ++i) {
        Canvas.Pen.Color = meterColour(Enabled, i, 7, 9);
        Canvas.MoveTo(X + 2 * i + 3, Y + 3);
        Canvas.LineTo(X + 2 * i + 3, Y + 16);
    }
}

void ClearMeterH(plat::Canvas& Canvas, int X, int Y, int Value, int& Last)
{
    const int a = segmentsH(Value), b = segmentsH(Last);
    Last = Value;
    if (a >= b)
        return;
    SetSolidDrawing(Canvas);
    Canvas.Pen.Color = plat::clBlack;
    // Includes segment a: falling from 127 to 64 darkens 5 to 10 and leaves 0 to 4 lit. At value 0
    // the meter is therefore fully dark.
    for (int i = a; i <= b; ++i) {
        Canvas.MoveTo(X + 2 * i + 3, Y + 3);
        Canvas.LineTo(X + 2 * i + 3, Y + 16);
    }
}

void DrawMeterVBack(plat::Canvas& Canvas, int X, int Y) { fillSlots(Canvas, X, Y, 0, 17); }

void DrawMeterV(plat::Canvas& Canvas, int X, int Y, bool Enabled, int Value, int& Last)
{
    const int a = segmentsV(Value), b = segmentsV(Last);
    Last = Value;
    if (b >= a)
        return;
    SetSolidDrawing(Canvas);
    for (int i = b; i <= a; ++i) {
        Canvas.Pen.Color = meterColour(Enabled, i, 14, 16);
        Canvas.MoveTo(X, Y + 51 - 3 * i);
        Canvas.LineTo(X + 8, Y + 51 - 3 * i);
    }
}

void ClearMeterV(plat::Canvas& Canvas, int X, int Y, int Value, int& Last)
{
    const int a = segmentsV(Value), b = segmentsV(Last);
    // Last must be stored after b is computed from it, or the range to darken would be lost.
    Last = Value;
    if (a < b)
        fillSlots(Canvas, X, Y, a, b);
}

void DrawFader(plat::Canvas& Canvas, int X, int Y, int W, int H, int Value, bool WithLED, bool Vertical,
               plat::TColor Colour)
{
    // Several lines below run to W or H, one past the box; the clip cuts them off.
    const plat::TRect box{X, Y, X + W, Y + H};
    Canvas.SetClipRect(&box);
    SetSolidDrawing(Canvas);
    At a{Canvas, X, Y};
    Canvas.Brush.Color = plat::clWhite;
    a.fill(0, 0, W, H);
    if (!Vertical) {
        Canvas.Brush.Color = Colour;
        a.pen(plat::clBlack);
        a.rect(25, 0, W, H);
        // d is where the track starts and t how far the knob travels; the LED box takes 25 pixels
        // from the left.
        int d = 0;
        int t = W - 17;
        if (WithLED) {
            Canvas.Brush.Color = plat::clBlack;
            a.rect(0, 0, 24, H);
            a.pen(clBtnShadow);
            a.path({{0, H}, {0, 0}, {25, 0}});
            DrawLEDNumber(Canvas, X + 1, Y + 5, plat::clAqua, plat::clBlack, 3, nb_zero, Value);
            d = 25;
            t = W - 37;
        }
        a.pen(plat::clBlack);
        a.line(d + 4, 9, W - 4, 9);
        a.pen(clBtnShadow);
        a.path({{d, H}, {d, 0}, {W, 0}});
        for (int k = 0; k <= t / 8; ++k)
            a.line(d + 8 * k + 7, 16, d + 8 * k + 7, 18);
        a.line(d + 4, 8, W - 4, 8);
        a.pen(clBtnHighlight);
        a.path({{W - 1, 1}, {W - 1, H - 1}, {0, H - 1}});
        for (int k = 0; k <= t / 8; ++k)
            a.line(d + 8 * k + 8, 16, d + 8 * k + 8, 18);
        a.line(d + 4, 10, W - 4, 10);

        // At W = 63 with the LED, t is 26, so Value 0 puts the knob at 26, 64 at 39 and 127 at 52.
        // Value must be 0 to 127, as it is not clamped here.
        const int g = static_cast<int>(static_cast<long long>(Value) * t / 127) + d + 1;
        a.pen(plat::clBlack);
        Canvas.Brush.Color = plat::clBlack;
        a.rect(g, 1, g + 11, H - 1);
        a.pen(plat::clRed);
        a.line(g + 5, 2, g + 5, H - 2);
        a.pen(clBtnHighlight);
        a.line(g + 3, 3, g + 3, H - 3);
        a.line(g + 7, 3, g + 7, H - 3);
        a.line(g + 1, 4, g + 1, H - 4);
        a.line(g + 9, 4, g + 9, H - 4);
    } else {
        Canvas.Brush.Color = Colour;
        a.pen(clBtnShadow);
        a.rect(0, 0, W, H);
        a.pen(clBtnHighlight);
        a.path({{W - 2, 1}, {W - 2, H - 1}, {0, H - 1}});
        const int t = WithLED ? H - 32 : H - 12;
        const int o = WithLED ? H - 15 : H - 12;
        a.path({{9, H - t - 10}, {9, H - 5}, {7, H - 5}});
        a.pen(plat::clBlack);
        a.line(8, H - t - 10, 8, H - 6);
        a.pen(clBtnShadow);
        a.line(7, H - t - 10, 7, H - 5);

        // Subtracted because y grows downwards while a higher value moves the knob up. At H = 53
        // with the LED, t is 21 and o is 38: Value 0 gives 39, 127 gives 18.
        const int y1 = o - static_cast<int>(static_cast<long long>(Value) * t / 127) + 1;
        a.pen(plat::clBlack);
        Canvas.Brush.Color = plat::clBlack;
        a.rect(1, y1, W - 2, y1 + 11);
        a.pen(plat::clRed);
        a.line(2, y1 + 5, W - 3, y1 + 5);
        a.pen(clBtnFace);
        a.line(2, y1 + 3, W - 3, y1 + 3);
        a.line(2, y1 + 7, W - 3, y1 + 7);
        a.pen(clBtnHighlight);
        a.line(3, y1 + 1, W - 4, y1 + 1);
        a.line(3, y1 + 9, W - 4, y1 + 9);
        // Drawn last because a low knob reaches into the number's rows: at H = 53 and Value 0 it
        // spans 39 to 50, and the number starts at 42.
        if (WithLED)
            DrawLEDNumber(Canvas, X + 1, Y + H - 11, plat::clAqua, plat::clBlack, 3, nb_zero, Value);
    }
    // Ends the fader's clip; one the caller had set before is not put back.
    Canvas.SetClipRect(nullptr);
}
