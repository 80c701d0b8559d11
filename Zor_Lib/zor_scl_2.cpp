// TQx_BasicControl and the painting routines shared by the control set.
#include "Zor_Lib/zor_scl_2.h"

#include <QWidget>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"

// --- Painting routines ------------------------------------------------------

void DrawRedFrame(plat::Bitmap& Bitmap, int R)
{
    const int W = Bitmap.Width();
    const int H = Bitmap.Height();
    // From 6 pixels up, the two 2-pixel borders leave at least 2 pixels for the centre piece.
    if (W <= 5 || H <= 5)
        return;
    plat::Bitmap red = LoadResourcePicture("REDBTTN");
    if (red.Empty())
        return;
    plat::Canvas& c = Bitmap.GetCanvas();
    const plat::Canvas& s = red.GetCanvas();
    // The lambda only refers to the picture's canvas, so red has to live until the last copy.
    auto copy = [&](plat::TRect dst, plat::TRect src) { c.CopyRect(dst, s, src); };
    // Corners.
    copy({0, 0, 2, 2}, {0, R, 2, R + 2});
    // Corners are copied 2 by 2, unscaled, from a source cell 26 wide and 25 high whose first row
    // is R. With R = 25 the bottom corners come from rows 48 and 49.
    copy({W - 2, 0, W, 2}, {24, R, 26, R + 2});
    copy({0, H - 2, 2, H}, {0, R + 23, 2, R + 25});
    copy({W - 2, H - 2, W, H}, {24, R + 23, 26, R + 25});
    // Edges.
    copy({0, 2, 2, H - 2}, {0, R + 2, 2, R + 3});
    // Each edge is stretched from a strip one pixel long, so it can take any length without
    // showing a pattern.
    copy({W - 2, 2, W, H - 2}, {24, R + 2, 26, R + 3});
    copy({2, 0, W - 2, 2}, {2, R, 3, R + 2});
    copy({2, H - 2, W - 2, H}, {2, R + 23, 3, R + 25});
    // Centre.
    copy({2, 2, W - 2, H - 2}, {2, R + 2, 4, R + 4});
}

// Buttons under 10 pixels in either direction get a plain filled box, larger ones the picture face
// from DrawRedFrame. Pressed is read only for the plain box and Down only for the picture face.
// The text alignment is put back at the end, but the brush, pen, font colour and background mode
// stay changed on the caller's canvas.
void DrawFlatButton(plat::Canvas& Canvas, int X, int Y, int W, int H, const std::string& Caption, bool Hot,
                    bool Pressed, bool Down, bool Enabled)
{
    if (W < 10 || H < 10) {
        if (Pressed) {
            Canvas.Brush.Color = 13026531;
            Canvas.Pen.Color = 11052501;
        } else if (Hot) {
            Canvas.Brush.Color = 11052501;
            Canvas.Pen.Color = plat::clMaroon;
        } else {
            Canvas.Brush.Color = 14212832;
            Canvas.Pen.Color = 9739680;
        }
        Canvas.Brush.Style = plat::TBrushStyle::bsSolid;
        Canvas.Pen.Width = 1;
        Canvas.Pen.Style = plat::TPenStyle::psSolid;
        Canvas.FillRect({X + 1, Y + 1, X + W - 1, Y + H - 1});
        Canvas.MoveTo(X + 1, Y);
        Canvas.LineTo(X + W - 1, Y);
        Canvas.MoveTo(X + 1, Y + H - 1);
        Canvas.LineTo(X + W - 1, Y + H - 1);
        Canvas.MoveTo(X, Y + 1);
        Canvas.LineTo(X, Y + H - 1);
        Canvas.MoveTo(X + W - 1, Y + 1);
        Canvas.LineTo(X + W - 1, Y + H - 1);
    } else {
        plat::Bitmap face(W, H);
        // Down wins over Hot when both are set.
        DrawRedFrame(face, Down ? 50 : (Hot ? 25 : 0));
        Canvas.Draw(X, Y, face);
    }
    if (Caption.empty())
        return;
    // A lone minus is drawn as a black bar 9 by 2 pixels instead of text. In a 20 by 20 button at
    // 0, 0 it covers x 6 to 14 and y 9 to 10.
    if (Caption == "-") {
        Canvas.Brush.Style = plat::TBrushStyle::bsSolid;
        Canvas.Brush.Color = plat::clBlack;
        Canvas.FillRect({X + W / 2 - 4, Y + H / 2 - 1, X + W / 2 + 5, Y + H / 2 + 1});
        return;
    }
    std::string text = Caption;
    // The ampersand still counts in this measurement. With W = 50 a text 46 pixels wide is kept
    // whole, while one of 47 is cut until it measures less than 46.
    if (Canvas.TextWidth(text) > W - 4)
        text = DropCharsWhileTooWide(text, [&](const std::string& t) { return Canvas.TextWidth(t) >= W - 4; }, 1);
    // Only the first ampersand is removed, so "A && B" is shown as "A & B".
    if (auto amp = text.find('&'); amp != std::string::npos)
        text.erase(amp, 1);
    Canvas.Font.Color = Enabled ? clWindowText : clGrayText;
    // The position computed below is the text's top left corner, so the alignment must match it
    // whatever the caller had set.
    const unsigned oldAlign = Canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    Canvas.SetBkMode(plat::TRANSPARENT);
    const plat::TSize ext = Canvas.TextExtent(Canvas.Font, text);
    Canvas.TextOut(X + (W / 2 - ext.cx / 2), Y + (H / 2 - ext.cy / 2), text);
    Canvas.SetTextAlign(oldAlign);
}

void DrawSkinButton(plat::Canvas& Canvas, int X, int Y, int W, int H, const plat::Bitmap* Glyph, bool Down,
                    bool Hot)
{
    if (W <= 5 || H <= 5)
        return;
    // Down wins over Hot, so a pressed button under the mouse loads names such as
    // "SBTTN_4_LEFTUP".
    const std::string set = "SBTTN_" + std::to_string(Down ? 4 : (Hot ? 3 : 1)) + "_";
    plat::Bitmap face(W, H);
    plat::Canvas& c = face.GetCanvas();
    auto piece = [&](const char* name, plat::TRect dst) {
        plat::Bitmap p = LoadResourcePicture(set + name);
        // A piece without a picture is skipped and the others are still drawn.
        if (!p.Empty())
            c.StretchDraw(dst, p);
    };
    // Corners are fixed at 4 by 10 pixels. The middle pieces stretch over the remaining W - 8 by H
    // - 20, which is 72 by 7 for a button of 80 by 27.
    piece("LEFTUP", {0, 0, 4, 10});
    piece("LEFTDOWN", {0, H - 10, 4, H});
    piece("RIGHTUP", {W - 4, 0, W, 10});
    piece("RIGHTDOWN", {W - 4, H - 10, W, H});
    piece("LEFTMID", {0, 10, 4, H - 10});
    piece("RIGHTMID", {W - 4, 10, W, H - 10});
    piece("MIDUP", {4, 0, W - 4, 10});
    piece("MIDDOWN", {4, H - 10, W - 4, H});
    piece("MIDMID", {4, 10, W - 4, H - 10});
    // A glyph larger than the button in either direction is left out, not cropped or scaled.
    if (Glyph && !Glyph->Empty() && Glyph->Width() <= W && Glyph->Height() <= H) {
        // The caller's glyph is const, so transparency is switched on in a local copy.
        plat::Bitmap g = *Glyph;
        g.Transparent = true;
        c.Draw(W / 2 - g.Width() / 2, H / 2 - g.Height() / 2, g);
    }
    Canvas.Draw(X, Y, face);
}

void DrawDottedFocusRect(plat::Canvas& Canvas, plat::TColor Color, int X1, int Y1, int X2, int Y2)
{
    // Dots fall on even canvas coordinates, not on every second pixel from the start, and both
    // ends are included. From 3 to 8 they are at 4, 6 and 8.
    for (int x = X1; x <= X2; ++x)
        if (x % 2 == 0) {
            Canvas.SetPixel(x, Y1, Color);
            Canvas.SetPixel(x, Y2, Color);
        }
    for (int y = Y1; y <= Y2; ++y)
        if (y % 2 == 0) {
            Canvas.SetPixel(X1, y, Color);
            Canvas.SetPixel(X2, y, Color);
        }
}

std::string FitTextToWidth(const plat::Canvas& Canvas, const std::string& Text, int MaxWidth)
{
    // A text exactly MaxWidth wide is returned unchanged, but once cutting starts the result must
    // be narrower than MaxWidth. For 100, a text of 101 ends at 99 or less.
    if (Canvas.TextWidth(Text) <= MaxWidth)
        return Text;
    return DropCharsWhileTooWide(Text, [&](const std::string& t) { return Canvas.TextWidth(t) >= MaxWidth; });
}

// --- TQx_BasicControl -------------------------------------------------------

TQx_BasicControl::TQx_BasicControl(QWidget* Owner) : plat::CustomControl(Owner)
{
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
    // Controls start without keyboard focus; one that should react to keys needs SetTabStop(true),
    // which accepts focus by Tab and by click.
    SetTabStop(false);
}

void TQx_BasicControl::SetCaption(const std::string& Value)
{
    if (Value == Caption)
        return;
    Caption = Value;
    Invalidate();
}

void TQx_BasicControl::SetEnabled(bool Value)
{
    setEnabled(Value);
    Invalidate();
}

void TQx_BasicControl::SetAlignment(TAlignment Value)
{
    if (Value == Alignment)
        return;
    Alignment = Value;
    Invalidate();
}

void TQx_BasicControl::SetColors(plat::TColor Text, plat::TColor Hot, plat::TColor Disabled, plat::TColor Frame)
{
    // The colours are only stored here, with no repaint requested, so they show at the next paint.
    TextColor = Text;
    HotColor = Hot;
    DisabledColor = Disabled;
    FrameColor = Frame;
}

void TQx_BasicControl::SetTabStop(bool Value)
{
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TQx_BasicControl::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    // This class sets Pressed but does not clear it; a derived control has to do so in its own
    // release handling.
    if (b == Qt::LeftButton && isEnabled()) {
        Pressed = true;
        Invalidate();
    }
}

void TQx_BasicControl::MouseEnter()
{
    MouseInside = true;
    Invalidate();
}

void TQx_BasicControl::MouseLeave()
{
    MouseInside = false;
    Invalidate();
}

void TQx_BasicControl::DoEnter() { Refresh(); }

void TQx_BasicControl::DoExit() { Refresh(); }

plat::Canvas& TQx_BasicControl::paintCanvas()
{
    plat::Canvas& c = GetCanvas();
    // Font is a public member without a setter, so handing it over on each call lets a changed
    // font take effect at the next paint.
    c.Font = Font;
    return c;
}
