// TScrollComponent, the bitmap slider.
#include "Zor_Lib/zor_scl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include <QMouseEvent>

#include "Zor_Lib/Zor_tool.h"

TScrollComponent::TScrollComponent(QWidget* Owner) : plat::CustomControl(Owner) { resize(40, 40); }

void TScrollComponent::SetLEDDigits(int Places)
{
    if (Places == 3 || Places == 5)
        m_places = Places;
}

void TScrollComponent::SetScrollKind(TScrollKind Value)
{
    if (Value == ScrollKind)
        return;
    ScrollKind = Value;
    if (Value == gkHorizontalRound)
        LEDVisible = false;
    Invalidate();
}

void TScrollComponent::SetLEDVisible(bool Value)
{
    if (ScrollKind == gkHorizontalRound || Value == LEDVisible)
        return;
    LEDVisible = Value;
    Invalidate();
}

// Chooses the LED width as well: up to 999 three digits, from 1000 five. A maximum below MinValue
// is raised to it, and the value is lowered if it now lies above the range.
void TScrollComponent::SetMaxValue(int Value)
{
    if (Value == MaxValue)
        return;
    MaxValue = std::max(Value, MinValue);
    m_places = MaxValue < 1000 ? 3 : 5;
    if (m_value > MaxValue)
        m_value = MaxValue;
    Invalidate();
}

void TScrollComponent::SetMinValue(int Value)
{
    if (Value == MinValue)
        return;
    MinValue = std::min(Value, MaxValue);
    // A change of the minimum puts the value back to the lower end, so set the value after the
    // range.
    m_value = MinValue;
    Invalidate();
}

void TScrollComponent::SetNilValue(int Value)
{
    if (Value == NilValue)
        return;
    NilValue = Value;
    Invalidate();
}

void TScrollComponent::SetNumBase(TNumberBase Value)
{
    if (Value == NumBase)
        return;
    NumBase = Value;
    Invalidate();
}

void TScrollComponent::SetBtnColor(bool Value)
{
    if (Value == BtnColor)
        return;
    BtnColor = Value;
    Invalidate();
}

void TScrollComponent::SetBitmap(const plat::Bitmap& Picture)
{
    Bitmap = Picture;
    if (!Bitmap.Empty()) {
        if (width() < 2 * Bitmap.Width())
            resize(2 * Bitmap.Width(), height());
        resize(width(), Bitmap.Height());
    }
    Invalidate();
}

// Works out how far the knob can travel in pixels. draw and ValueAt rely on m_len, so this runs
// before them, as size, kind or LED may have changed. A horizontal bar 200 wide with a five-digit
// LED has 200 - 11 - 41 = 148 pixels and ticks 0 to 18.
void TScrollComponent::computeTrack()
{
    const int W = width(), H = height();
    switch (ScrollKind) {
    case gkHorizontalBar:
        m_len = W - 11 - (hasLED() ? (m_places == 5 ? 41 : 27) : 0);
        m_ticks = m_len / 8;
        break;
    case gkVerticalBar:
        m_len = hasLED() ? H - 30 : H - 19;
        m_ticks = m_len / 8;
        break;
    case gkHorizontalRound: m_len = Bitmap.Empty() ? W - 11 : W - Bitmap.Width(); break;
    }
}

// Paints the whole control and also stores v as the current value, which is how SetValue and Paint
// share one path.
void TScrollComponent::draw(int v)
{
    plat::Canvas& c = GetCanvas();
    const int W = width(), H = height();
    SetSolidDrawing(c);
    c.Brush.Color = BtnColor ? clBtnFace : Color();
    auto line = [&](plat::TColor col, int x1, int y1, int x2, int y2) { DrawLine1(c, x1, y1, x2, y2, col); };
    auto path = [&](plat::TColor col, std::initializer_list<plat::TPoint> pts) { DrawPolyLine1(c, pts, col); };
    const bool led = hasLED();
    // Without a range or a track the knob stays at the track start. The
    // value is stored unclamped; the knob of a value outside the range stands
    // at the nearer end of the track.
    const bool flat = MaxValue <= MinValue || m_len <= 0;
    const double range = static_cast<double>(MaxValue) - MinValue;
    const double perValue = flat ? 0.0 : m_len / range;
    const double lo = MinValue, hi = MaxValue;
    const double onTrack = flat ? lo : std::clamp(static_cast<double>(v), lo, hi);
    const double fromMin = onTrack - MinValue, fromMax = MaxValue - onTrack;
    switch (ScrollKind) {
    case gkHorizontalBar: {
        c.FillRect({0, 0, W, 19});
        int a = 0;
        if (led) {
            const plat::Bitmap frame = LoadResourcePicture(m_places == 5 ? "Scroller_H5LED" : "Scroller_HLED");
            c.Draw(0, 0, frame);
            a = m_places == 5 ? 37 : 23;
        }
        line(plat::clBlack, a + 4, 9, W - 4, 9);
        path(clBtnShadow, {{a, 19}, {a, 0}, {W, 0}});
        for (int k = 0; k <= m_ticks; ++k)
            line(clBtnShadow, a + 8 * k + 7, 16, a + 8 * k + 7, 18);
        line(clBtnShadow, a + 4, 8, W - 4, 8);
        path(clBtnHighlight, {{W - 1, 1}, {W - 1, 18}, {1, 18}});
        for (int k = 0; k <= m_ticks; ++k)
            line(clBtnHighlight, a + 8 * k + 8, 16, a + 8 * k + 8, 18);
        line(clBtnHighlight, a + 4, 10, W - 4, 10);
        // The truncated distance plus the track's start: for 0..127, 200 pixels wide and without
        // LED, m_len is 189, so value 64 gives 95 + 2 = 97.
        m_knob = static_cast<int>(perValue * fromMin) + (led ? (m_places == 5 ? 39 : 25) : 2);
        c.Draw(m_knob, 1, LoadResourcePicture("Knopf_h"));
        break;
    }
    case gkVerticalBar: {
        c.FillRect({0, 0, 23, H});
        int a = 0;
        if (led) {
            c.Draw(0, 0, LoadResourcePicture("Scroller_VLED"));
            a = 15;
        }
        line(plat::clBlack, 11, a + 4, 11, H - 4);
        path(clBtnShadow, {{0, H}, {0, a}, {23, a}});
        for (int k = 0; k <= m_ticks; ++k)
            line(clBtnShadow, 1, a + 8 * k + 7, 3, a + 8 * k + 7);
        line(clBtnShadow, 10, a + 4, 10, H - 4);
        path(clBtnHighlight, {{22, a}, {22, H - 1}, {1, H - 1}});
        for (int k = 0; k <= m_ticks; ++k)
            line(clBtnHighlight, 1, a + 8 * k + 8, 3, a + 8 * k + 8);
        line(clBtnHighlight, 12, a + 4, 12, H - 4);
        // Measured from the maximum, so high values stand at the top: with 0..100 and a track of
        // 100, value 30 without LED gives 70 + 2 = 72.
        m_knob = static_cast<int>(perValue * fromMax) + (led ? 17 : 2);
        c.Draw(3, m_knob, LoadResourcePicture("Knopf_v"));
        break;
    }
    case gkHorizontalRound: {
        c.FillRect({0, 0, W, H});
        c.Brush.Color = plat::clBlack;
        c.FillRect({0, H / 2 - 2, W, H / 2 + 2});
        m_knob = static_cast<int>(perValue * fromMin);
        // Without a picture the knob is asked for by a name the resources
        // do not hold, so none shows.
        if (!Bitmap.Empty())
            c.Draw(m_knob, 0, Bitmap);
        break;
    }
    }
    if (led) {
        const bool vertical = ScrollKind == gkVerticalBar;
        // NilValue changes just the reading: the LED shows 0 while m_value keeps the real number.
        DrawLEDNumber(c, 1, vertical ? 3 : 5, plat::clAqua, plat::clBlack, m_places, NumBase, v == NilValue ? 0 : v);
    }
    m_value = v;
}

void TScrollComponent::Paint()
{
    computeTrack();
    draw(m_value);
}

void TScrollComponent::SetValue(int Value)
{
    computeTrack();
    draw(Value);
}

// Turns a pointer position back into a value, the reverse of draw; the caller must have run
// computeTrack. On the horizontal bars the offsets lie 3 pixels right of the knob's start (28
// against 25, 42 against 39), so the pointer holds the knob a little inside its edge. A round
// slider with a picture is held by its middle.
int TScrollComponent::ValueAt(int X, int Y) const
{
    const int min = MinValue, max = MaxValue;
    if (max <= min || m_len <= 0)
        return min;
    int p;
    if (ScrollKind == gkVerticalBar)
        p = hasLED() ? Y - 22 : Y - 4;
    else if (hasLED())
        p = m_places == 5 ? X - 42 : X - 28;
    else if (ScrollKind == gkHorizontalRound && !Bitmap.Empty())
        p = X - Bitmap.Width() / 2;
    else
        p = X - 5;
    // In doubles: the range of two ints and a pointer far outside the
    // control (captured) overflow neither.
    const double range = static_cast<double>(max) - min;
    double v;
    if (ScrollKind == gkVerticalBar)
        v = max - std::trunc(range / m_len * p);
    else {
        // Value per pixel. Adding the minimum in pixels first makes the truncation act on the
        // whole value: 0..100 on 189 pixels with p = 94 gives 49.7, so 49.
        const double step = range / m_len;
        v = std::trunc((min / step + p) * step);
    }
    return static_cast<int>(std::clamp(v, static_cast<double>(min), static_cast<double>(max)));
}

// The LED steps the value, left button down and right button up; a press elsewhere sends the knob
// to the pointer.
void TScrollComponent::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    SetCapture();
    const bool led = hasLED();
    const bool inLED = ScrollKind == gkVerticalBar ? led && y < 18 : (led && m_places == 5 ? x < 34 : led && x < 20);
    if (inLED) {
        // Set before the range check, so that a press refused at the end of the range also keeps
        // MouseMove from dragging until the release.
        m_ledStepping = true;
        // In 64 bits: the stored value may stand at the end of the ints.
        const std::int64_t v = m_value;
        if (b == Qt::LeftButton) {
            if (v - 1 < MinValue)
                return;
            m_step = -1;
        } else {
            if (v + 1 > MaxValue)
                return;
            m_step = 1;
        }
        SetValue(m_value + m_step);
        // The first repeat waits longer than the later ones, so a short click moves by one.
        setWindowTimer(LEDStepTimerId, 260);
        return;
    }
    computeTrack();
    const int v = ValueAt(x, y);
    if (v != m_value)
        SetValue(v);
}

// Each tick stops the timer, steps and starts it again. The step grows by 2 per tick: from 50 with
// the right button the value is 51 at the press, then runs 52, 55, 60, 67.
void TScrollComponent::onWindowTimer(int id)
{
    if (id != LEDStepTimerId)
        return;
    killWindowTimer(LEDStepTimerId);
    std::int64_t c = std::int64_t{m_value} + m_step;
    if (c < MinValue) {
        m_step = 0;
        c = MinValue;
    } else if (c > MaxValue)
        c = MaxValue;
    const int old = m_value;
    SetValue(static_cast<int>(c));
    // At either end the timer runs on until MouseUp, but a tick that changes nothing is not
    // reported.
    if (c != old && LEDValueChanged)
        LEDValueChanged(this);
    m_step += m_step > 0 ? 2 : -2;
    setWindowTimer(LEDStepTimerId, 60);
}

void TScrollComponent::mouseMoveEvent(QMouseEvent* e)
{
    // MouseMove receives no mouse buttons, so they are noted before the base class handles the
    // event.
    m_buttons = e->buttons();
    plat::CustomControl::mouseMoveEvent(e);
}

void TScrollComponent::MouseMove(Qt::KeyboardModifiers m, int x, int y)
{
    // The shift state holds exactly one of the two buttons and no key.
    const bool oneButton = (m_buttons == Qt::LeftButton || m_buttons == Qt::RightButton) && m == Qt::NoModifier;
    if (!m_ledStepping && oneButton) {
        computeTrack();
        const int v = ValueAt(x, y);
        if (v != m_value)
            SetValue(v);
    }
    // Comes after SetValue, so the handler finds the new value. Vertical bars do not report moves
    // here.
    if (oneButton && ScrollKind != gkVerticalBar && OnMouseMove)
        OnMouseMove(this, m, x, y);
}

// OnMouseUp runs first, for any button, while a stepping timer is still alive. After that a left
// or right release ends the stepping and tells the parent the final value, whether it changed or
// not.
void TScrollComponent::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, b, m, x, y);
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    ReleaseCapture();
    if (m_ledStepping)
        killWindowTimer(LEDStepTimerId);
    m_ledStepping = false;
    SendToParent(ZM_BITMAPSLIDER_RELEASED, 0, m_value);
}
