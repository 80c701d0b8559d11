// LED number renderer and the LED display controls.
#include "Zor_Lib/zor_scl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "Zor_Lib/Zor_tool.h"

namespace {

// Segment bits: top, middle, bottom, upper left, upper right, lower left,
// lower right.
enum : unsigned { sTop = 1, sMid = 2, sBot = 4, sUL = 8, sUR = 16, sLL = 32, sLR = 64 };

// Gives the set of bars to draw for one character. Letters are matched in upper case only, which
// is how the hexadecimal format in DrawLEDNumber writes them.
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
    // 6 has no top bar and so shares its shape with B.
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

// Draws with whatever pen the canvas holds, so the caller sets the colour first. The bars lie
// within x to x + 4 and y to y + 8; at the 7 pixel pitch of DrawLEDNumber two columns stay free
// between digits.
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

// The black face of the LED controls with a one-pixel solid pen ready.
plat::Canvas& blackFace(plat::CustomControl& control)
{
    plat::Canvas& c = control.GetCanvas();
    c.Brush.Color = plat::clBlack;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.FillRect({0, 0, control.width(), control.height()});
    SetSolidDrawing(c);
    return c;
}

} // namespace

// Clears the field, turns the number into text and draws it from the last digit to the first.
// Digits sets the width of the field and picks the narrow (up to 3) or wide layout; it does not
// cut a longer number.
void DrawLEDNumber(plat::Canvas& Canvas, int X, int Y, plat::TColor Foreground, plat::TColor Background,
                   int Digits, TNumberBase Base, int Number)
{
    Canvas.Brush.Color = Background;
    Canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    // The outline takes the background colour too, so that the field shows no frame; the pen
    // changes to the foreground only for the digits.
    Canvas.Pen.Color = Background;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = plat::TPenStyle::psSolid;
    Canvas.Rectangle(X, Y, X + 7 * Digits - 2, Y + 9);
    Canvas.Pen.Color = Foreground;

    char text[24];
    int len = 0;
    // The 2 or 4 is a minimum width padded with zeros, so 10 shows as 0A in a narrow field.
    if (Base == nb_hex)
        len = std::snprintf(text, sizeof text, "%0*X", Digits <= 3 ? 2 : 4, static_cast<unsigned>(Number));
    else
        len = std::snprintf(text, sizeof text, "%lld",
                            static_cast<long long>(Number) + (Base == nb_one ? 1 : 0));
    int x;
    if (Base == nb_hex)
        x = X + (Digits <= 3 ? 12 : 26);
    else {
        // Offsets of the last digit by text length, which roughly centre short numbers. In a
        // narrow field 42 has length 2, so the 2 stands at X + 11 and the 4 at X + 4. Lengths
        // above 5 use the last entry.
        static constexpr int small[] = {8, 11, 13, 13, 13};
        static constexpr int wide[] = {15, 17, 22, 24, 27};
        const int k = (len < 1 ? 1 : len > 5 ? 5 : len) - 1;
        x = X + (Digits <= 3 ? small[k] : wide[k]);
    }
    for (int i = len - 1; i >= 0; --i, x -= 7)
        drawLEDChar(Canvas, x, Y, text[i]);
}

// --- TLEDNumComponent ---------------------------------------------------------

TLEDNumComponent::TLEDNumComponent(QWidget* Owner) : plat::CustomControl(Owner)
{
    SetColor(clBtnFace);
    resize(100, 100);
    setFocusPolicy(Qt::StrongFocus);
}

// Stores the value as given; the range is applied only by the mouse stepping.
void TLEDNumComponent::SetValue(int Value)
{
    m_value = Value;
    Invalidate();
}

void TLEDNumComponent::SetKind(TLEDKind Value)
{
    Kind = Value;
    Invalidate();
}

void TLEDNumComponent::Paint()
{
    plat::Canvas& c = blackFace(*this);
    const int W = width(), H = height();
    DrawPolyLine1(c, {{1, H - 2}, {W - 2, H - 2}, {W - 2, 1}}, plat::clWhite);
    DrawPolyLine1(c, {{1, H - 3}, {1, 1}, {W - 1, 1}}, clBtnShadow);
    const bool focused = hasFocus();
    DrawLEDNumber(c, 3, 5, focused ? plat::clYellow : plat::clAqua, plat::clBlack, 3, nb_zero, m_value);
    // The dotted frame and the yellow digits mark the focus; without it the picture ends here.
    if (!focused)
        return;
    for (int x = 3; x <= W - 5; x += 2) {
        c.SetPixel(x, 2, plat::clWhite);
        c.SetPixel(x, H - 4, plat::clWhite);
    }
    for (int y = 3; y <= H - 5; y += 2) {
        c.SetPixel(2, y, plat::clWhite);
        c.SetPixel(W - 4, y, plat::clWhite);
    }
}

// The left button counts down and the right one up. The first step is made at once and the timer
// repeats it while the button is held. At the limit the method returns before capture and timer
// are started.
void TLEDNumComponent::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    setFocus(Qt::MouseFocusReason);
    // The value is stored unclamped: compare in 64 bits so that the ends of
    // the integer range do not wrap.
    const std::int64_t v = m_value;
    if (b == Qt::LeftButton) {
        if (v - 1 < MinValue)
            return;
        SetCapture();
        m_step = -1;
    } else if (b == Qt::RightButton) {
        if (v + 1 > MaxValue)
            return;
        SetCapture();
        m_step = 1;
    } else
        return;
    SetValue(m_value + m_step);
    setWindowTimer(LEDStepTimerId, 60);
}

// Each tick applies the current step and then makes it larger by 2. From 50 with the right button:
// 51 on the press, then 52, 55, 60.
void TLEDNumComponent::onWindowTimer(int id)
{
    if (id != LEDStepTimerId)
        return;
    std::int64_t c = std::int64_t{m_value} + m_step;
    if (c < MinValue) {
        // With a minimum of 0, a value of 3 and a step of -5, the value stops at 0. The step
        // restarts from 0 and leaves this method as -2, so the next tick is caught here again.
        m_step = 0;
        c = MinValue;
    }
    SetValue(std::int64_t{m_value} + m_step > MaxValue ? MaxValue : static_cast<int>(c));
    m_step += m_step > 0 ? 2 : -2;
}

void TLEDNumComponent::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    // The handler runs before the timer is stopped and is called for every button, not only the
    // two that step.
    if (OnMouseUp)
        OnMouseUp(this, b, m, x, y);
    if (b == Qt::LeftButton || b == Qt::RightButton) {
        killWindowTimer(LEDStepTimerId);
        ReleaseCapture();
    }
}

// --- TLEDComponent ------------------------------------------------------------

TLEDComponent::TLEDComponent(QWidget* Owner) : plat::CustomControl(Owner)
{
    SetColor(clBtnFace);
    resize(100, 100);
}

void TLEDComponent::SetKind(TLEDKind Value)
{
    Kind = Value;
    Invalidate();
}

void TLEDComponent::SetMaxValue(int Value)
{
    MaxValue = Value;
    Invalidate();
}

// Draws the empty meter and works out its geometry, which SetLevel and segments use afterwards. A
// size or kind change therefore takes effect with the next paint.
void TLEDComponent::Paint()
{
    plat::Canvas& c = blackFace(*this);
    const int W = width(), H = height();
    DrawPolyLine1(c, {{0, H + 2}, {0, 0}, {W, 0}}, clBtnShadow);
    DrawPolyLine1(c, {{1, H - 1}, {W - 1, H - 1}, {W - 1, 0}}, clBtnHighlight);
    const int L = Kind == gkVerticalLED ? H : W;
    // One bar takes 2 pixels: a length of 100 gives m_n = 47, and m_w = 33 (32.9 rounded), so bars
    // above 33 are red.
    m_n = (L - 6) / 2;
    m_w = RoundHalfEven(0.7 * m_n);
    // The black face has wiped all bars, so the next SetLevel must draw from the start again.
    m_level = 0;
}

// Draws the bars from and to inclusive, straight onto the canvas without a repaint. A vertical
// meter counts from the bottom, a horizontal one from the left.
void TLEDComponent::segments(int from, int to, bool lit)
{
    plat::Canvas& c = GetCanvas();
    const int W = width(), H = height();
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    for (int i = from; i <= to; ++i) {
        c.Pen.Color = !lit ? plat::clBlack : !isEnabled() ? plat::clGray : i > m_w ? plat::clRed : plat::clAqua;
        if (Kind == gkVerticalLED) {
            c.MoveTo(3, H - (2 * i + 4));
            c.LineTo(W - 3, H - (2 * i + 4));
        } else {
            c.MoveTo(2 * i + 3, 3);
            c.LineTo(2 * i + 3, H - 3);
        }
    }
}

void TLEDComponent::SetLevel(int Value)
{
    // A meter without a range shows nothing rather than dividing by zero.
    if (MaxValue <= 0)
        return;
    // A peak above MaxValue fills the bar and no more, so the next decays
    // lower what is shown; a level below 0 lights nothing.
    const int b = RoundHalfEven(static_cast<double>(m_n) / MaxValue * std::clamp(Value, 0, MaxValue));
    // This method only raises the bar; lowering it is left to Decay.
    if (m_level >= b)
        return;
    segments(m_level, b, true);
    m_level = b;
}

int TLEDComponent::Decay(int Step)
{
    if (m_level <= 0)
        return m_level;
    const int r = std::max(m_level - Step, 0);
    // The bar at r is blacked as well, so that nothing stays lit at level 0. SetLevel starts at
    // m_level and lights it again.
    segments(r, m_level, false);
    m_level = r;
    return r;
}

void TLEDComponent::ResetLevel()
{
    // Only the repaint takes the lit bars off the screen.
    m_level = 0;
    Refresh();
}

// --- TTestPiano -----------------------------------------------------------------

TTestPiano::TTestPiano(QWidget* Owner) : plat::CustomControl(Owner) { resize(161, 29); }

int TTestPiano::KeyAtX(int X) const
{
    // At the initial width of 161 a key is 2 pixels wide, so X = 100 gives 50 + 30 = 80. The
    // minimum of 1 prevents a division by zero on a control narrower than 80 pixels.
    const int keyWidth = std::max(1, width() / 80);
    // An X left of the control can make the sum negative; it is then held at 0, and far to the
    // right at 126.
    return static_cast<int>(std::clamp(std::int64_t{X / keyWidth} + 30, std::int64_t{0}, std::int64_t{126}));
}

void TTestPiano::Paint()
{
    plat::Canvas& c = GetCanvas();
    // The parent's colour goes down first because the silver parts of the picture are transparent
    // and let it show.
    c.Brush.Color = ParentBrushColor();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.FillRect({0, 0, width(), height()});
    plat::Bitmap keys = LoadResourcePicture("TESTPIANO");
    keys.Transparent = true;
    keys.TransparentColorSet = true;
    keys.TransparentColorValue = plat::clSilver;
    c.Draw(0, 0, keys);
}

void TTestPiano::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    // The control reacts to no mouse event itself; it passes the position on in pixels, not as a
    // key.
    if (OnMouseDown)
        OnMouseDown(this, b, m, x, y);
}

void TTestPiano::MouseMove(Qt::KeyboardModifiers m, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, m, x, y);
}

void TTestPiano::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, b, m, x, y);
}
