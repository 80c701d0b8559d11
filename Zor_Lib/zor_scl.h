#pragma once
// The small display controls of the control set that imitate hardware, and
// the seven-segment LED number renderer they and the mixer painters share.
//
// Sources by topic:
//   zor_scl.cpp         DrawLEDNumber, TLEDNumComponent, TLEDComponent,
//                       TTestPiano
//   zor_scl_slider.cpp  TScrollComponent, the bitmap slider
//
// DrawLEDNumber is a plain routine on a plat::Canvas: the mixer strips call
// it for up to 64 strips at every meter refresh, so it allocates nothing.

#include <string>

#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"
#include "Zor_Lib/zor_scl_2.h"

enum TNumberBase { nb_none, nb_zero, nb_one, nb_hex };
enum TLEDKind { gkHorizontalLED, gkVerticalLED };

// Number in LED digits in a box of Digits places (3 or 5 in use) at X, Y:
// the box (7 x Digits - 2 by 9 pixels) in Background, the lit segments in
// Foreground. nb_one shows Number + 1, nb_hex two hexadecimal digits in a
// box of 3 places or fewer and four otherwise.
void DrawLEDNumber(plat::Canvas& Canvas, int X, int Y, plat::TColor Foreground, plat::TColor Background,
                   int Digits, TNumberBase Base, int Number);

// Window timer of the LED steppers.
inline constexpr int LEDStepTimerId = 200;

// The LED number spinner: a left press steps down, a right press up, and a
// held button repeats with growing steps (1, 3, 5 ...) on timer 200 every
// 60 ms. The owner reads the value in OnMouseUp.
class TLEDNumComponent : public plat::CustomControl {
public:
    explicit TLEDNumComponent(QWidget* Owner = nullptr);

    TLEDKind Kind = gkHorizontalLED;
    int MaxValue = 127;
    int MinValue = 0;
    TMouseEvent OnMouseUp;

    void SetValue(int Value);
    [[nodiscard]] int GetValue() const { return m_value; }
    void SetKind(TLEDKind Value);
    [[nodiscard]] int RepeatStep() const { return m_step; }

protected:
    void Paint() override;
    void DoEnter() override { Invalidate(); }
    void DoExit() override { Invalidate(); }
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void onWindowTimer(int id) override;

private:
    int m_value = 0;
    int m_step = 1;
};

// The LED bar meter. SetLevel and Decay draw at once on the control (outside
// Paint); every full repaint shows an empty bar.
class TLEDComponent : public plat::CustomControl {
public:
    explicit TLEDComponent(QWidget* Owner = nullptr);

    TLEDKind Kind = gkHorizontalLED;
    int MaxValue = 127;

    void SetKind(TLEDKind Value);
    void SetMaxValue(int Value);
    // Raises the bar to Value (0 to MaxValue); never lowers it.
    void SetLevel(int Value);
    // Lowers the bar by Step segments; returns the new level.
    int Decay(int Step);
    void ResetLevel();
    [[nodiscard]] int Level() const { return m_level; }
    [[nodiscard]] int SegmentCount() const { return m_n; }
    [[nodiscard]] int WarningSegment() const { return m_w; }

protected:
    void Paint() override;

private:
    void segments(int from, int to, bool lit);
    int m_n = 47;
    int m_w = 33;
    int m_level = 0;
};

// The clickable test keyboard (keys 30 to 110 on 161 pixels). The owner
// plays KeyAtX in its mouse handlers.
class TTestPiano : public plat::CustomControl {
public:
    explicit TTestPiano(QWidget* Owner = nullptr);

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // The key under an x position, 0 to 126 (far left of the control while
    // captured: 0).
    [[nodiscard]] int KeyAtX(int X) const;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
};

enum TScrollKind { gkHorizontalBar, gkVerticalBar, gkHorizontalRound };

// The value slider: a horizontal or vertical bar with a scale and a knob
// picture, or the flat gkHorizontalRound kind that slides Bitmap along a
// black band; the bars usually carry an LED box at their start that steps
// the value (left down, right up, repeating on timer 200). Releasing a
// mouse button sends message 2000 (wParam 0, lParam the value) to the
// parent.
//
// A slider without a range (MaxValue = MinValue) or too narrow for a track
// keeps its knob at the track start, and the mouse gives MinValue.
class TScrollComponent : public plat::CustomControl {
public:
    explicit TScrollComponent(QWidget* Owner = nullptr);

    TScrollKind ScrollKind = gkHorizontalBar;
    int MaxValue = 127;
    int MinValue = 0;
    int NilValue = 255;
    bool LEDVisible = true;
    bool BtnColor = false;
    plat::Bitmap Bitmap;
    TNumberBase NumBase = nb_zero;
    TNotifyEvent LEDValueChanged;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Draws the control for the value and stores it (no clamping).
    void SetValue(int Value);
    [[nodiscard]] int GetValue() const { return m_value; }
    // 3 or 5 LED places, without repainting.
    void SetLEDDigits(int Places);
    [[nodiscard]] int LEDDigits() const { return m_places; }
    void SetScrollKind(TScrollKind Value);
    void SetLEDVisible(bool Value);
    void SetMaxValue(int Value);
    void SetMinValue(int Value);
    void SetNilValue(int Value);
    void SetNumBase(TNumberBase Value);
    void SetBitmap(const plat::Bitmap& Picture);
    void SetBtnColor(bool Value);
    // After loading from a form: the colour is applied again.
    void Loaded() { Invalidate(); }

    // The track as the last paint computed it, and where the knob was drawn
    // (x for the horizontal kinds, y for the vertical bar).
    [[nodiscard]] int TrackLength() const { return m_len; }
    [[nodiscard]] int TickCount() const { return m_ticks; }
    [[nodiscard]] int KnobPos() const { return m_knob; }
    // The value under a client point.
    [[nodiscard]] int ValueAt(int X, int Y) const;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void onWindowTimer(int id) override;

private:
    void computeTrack();
    void draw(int v);
    [[nodiscard]] bool hasLED() const { return LEDVisible && ScrollKind != gkHorizontalRound; }

    int m_value = 0;
    int m_step = 1;
    bool m_ledStepping = false;
    int m_len = 10;
    int m_ticks = 1;
    int m_places = 3;
    int m_knob = 0;
    Qt::MouseButtons m_buttons;
};
