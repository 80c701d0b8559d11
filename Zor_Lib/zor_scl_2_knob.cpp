// Knob, lock button and list item painting.
#include "Zor_Lib/zor_scl_2.h"

#include <cmath>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_scl.h"

namespace {

// Pointer dot offsets (dx, dy) per 6-degree sector, sector 0 at the top,
// clockwise.
constexpr plat::TPoint kPointer[61] = {
    {12, 9},  {13, 9},  {14, 9},  {15, 10}, {16, 10}, {17, 11}, {18, 11}, {19, 12}, {20, 13}, {20, 14},
    {21, 15}, {21, 16}, {22, 17}, {22, 18}, {22, 19}, {22, 20}, {22, 21}, {22, 22}, {21, 23}, {21, 24},
    {20, 25}, {20, 26}, {19, 27}, {18, 28}, {17, 28}, {16, 29}, {15, 29}, {14, 30}, {13, 30}, {12, 30},
    {11, 30}, {10, 30}, {9, 30},  {8, 29},  {7, 29},  {6, 28},  {5, 28},  {4, 27},  {3, 26},  {3, 25},
    {2, 24},  {2, 23},  {1, 22},  {1, 21},  {1, 20},  {1, 19},  {1, 18},  {1, 17},  {2, 16},  {2, 15},
    {3, 14},  {3, 13},  {4, 12},  {5, 11},  {5, 11},  {6, 10},  {7, 10},  {8, 9},   {9, 9},   {10, 9}, {11, 9},
};

} // namespace

// X and Y are the upper left corner of the dot's box. Short first and last rows around two longer
// ones make it look round.
void DrawKnobDot(plat::Canvas& Canvas, int X, int Y)
{
    LineBetween(Canvas, X + 1, Y, X + 3, Y);
    LineBetween(Canvas, X, Y + 1, X + 4, Y + 1);
    LineBetween(Canvas, X, Y + 2, X + 4, Y + 2);
    LineBetween(Canvas, X + 1, Y + 3, X + 3, Y + 3);
}

void DrawKnobPointer(plat::Canvas& Canvas, int X, int Y, int Value, bool NoMarker, plat::TColor PointerColor)
{
    // Values 0 to 127 sweep 270 degrees clockwise from 225. Value 0 gives sector 225 / 6 = 37 at
    // the lower left; 64 gives 361, wrapped to 1, so sector 0 at the top; 127 gives 495, wrapped
    // to 135, so sector 22 at the lower right.
    const int raw = RoundHalfEven(Value * 270.0 / 127.0) + 225;
    const double turns = raw / 360.0;
    const int a = RoundHalfEven((turns - std::floor(turns)) * 360.0);
    // The rounded angle can reach 360, which is why the table has a 61st entry; the limit keeps
    // larger results inside it.
    const int s = std::min(a / 6, 60);
    Canvas.Pen.Color = PointerColor;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = plat::TPenStyle::psSolid;
    if (!NoMarker)
        DrawKnobDot(Canvas, X + 31, Y + 3);
    // 255 ends here, leaving at most the marker dot, with no pointer and no number.
    if (Value == 255)
        return;
    DrawKnobDot(Canvas, X + 4 + kPointer[s].X, Y + kPointer[s].Y);
    Canvas.Pen.Color = plat::clBlack;
    Canvas.Brush.Color = plat::clBlack;
    Canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    // The black box wipes the previous digits before the new ones are drawn.
    Canvas.Rectangle(X + 9, Y + 40, X + 31, Y + 51);
    DrawLEDNumber(Canvas, X + 10, Y + 41, PointerColor, plat::clBlack, 3, nb_zero, Value);
}

void DrawRotaryKnob(plat::Canvas& Canvas, int X, int Y, int KnobSet, int Value, bool NoMarker, bool Down, bool Hot,
                    plat::TColor PointerColor)
{
    // Down takes precedence over Hot. Knob set 2 with only Hot set loads "DREHBTTN2_3".
    const char* state = Down ? "_4" : Hot ? "_3" : "_1";
    const plat::Bitmap knob = LoadResourcePicture("DREHBTTN" + std::to_string(KnobSet) + state);
    // A picture that cannot be loaded comes back empty; the face is then left out but the pointer
    // is still drawn. A Value of -1 asks for the face alone.
    if (!knob.Empty())
        Canvas.Draw(X, Y, knob);
    if (Value != -1)
        DrawKnobPointer(Canvas, X, Y, Value, NoMarker, PointerColor);
}

void DrawLockButton(plat::Canvas& Canvas, int X, int Y, int Width, int Height, bool Hot, bool Open)
{
    const int cx = X + Width / 2, cy = Y + Height / 2;
    // The button goes first because the lock is painted over it. A closed lock shows the button
    // pressed.
    DrawFlatButton(Canvas, X, Y, Width, Height, "", Hot, !Open, false, true);
    Canvas.Pen.Color = plat::clBlack;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = plat::TPenStyle::psSolid;
    Canvas.Brush.Color = plat::clGray;
    Canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    Canvas.Rectangle(cx - 4, cy - 1, cx + 4, cy + 6);
    Canvas.MoveTo(cx - 1, cy + 1);
    Canvas.LineTo(cx, cy + 1);
    Canvas.LineTo(cx, cy + 4);
    Canvas.Pen.Color = plat::clGray;
    if (Open) {
        Canvas.Rectangle(cx - 4, cy - 5, cx - 2, cy - 1);
        Canvas.Rectangle(cx - 3, cy - 6, cx + 1, cy - 5);
        LineBetween(Canvas, cx - 1, cy - 5, cx + 1, cy - 5);
        Canvas.Pen.Color = plat::clBlack;
        // The open outline stops at cy - 4 on the right, above the body's top at cy - 1, so the
        // shackle looks unhooked. The closed one below reaches cy - 1 on both sides.
        Canvas.Polyline({{cx - 3, cy - 1}, {cx - 4, cy - 2}, {cx - 4, cy - 3}, {cx - 2, cy - 6}, {cx, cy - 6},
                         {cx + 2, cy - 4}});
    } else {
        Canvas.Rectangle(cx - 3, cy - 4, cx - 1, cy - 1);
        Canvas.Rectangle(cx + 1, cy - 4, cx + 3, cy - 1);
        Canvas.Rectangle(cx - 2, cy - 5, cx + 2, cy - 3);
        Canvas.Pen.Color = plat::clBlack;
        Canvas.Polyline({{cx - 3, cy - 1}, {cx - 3, cy - 3}, {cx - 1, cy - 5}, {cx, cy - 5}, {cx + 2, cy - 3},
                         {cx + 2, cy - 1}});
    }
}

void DrawListItemText(plat::Canvas& Canvas, unsigned ItemState, const plat::TRect& Rect, plat::TColor Color,
                      const std::string& Text)
{
    // Unselected items are filled with whatever brush colour the caller has set, so the caller
    // must choose it first.
    if (ItemState & odSelected)
        Canvas.Brush.Color = Color;
    Canvas.FillRect(Rect);
    Canvas.SetTextAlign(plat::TA_LEFT);
    Canvas.TextOut(Rect.Left + 10, Rect.Top, Text);
}
