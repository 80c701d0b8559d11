// TQx_SpinEdit and TQx_EasyScroller.
#include "Zor_Lib/zor_scl_2.h"

#include "Zor_Lib/Zor_tool.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "platform/plat_Form.h"
#include "platform/plat_Message.h"

namespace {

// Round half to even, as the program's Round does.
double roundEven(double v) { return std::nearbyint(v); }

// The platform's shortest real form: up to 15 significant digits, no
// trailing zeros.
std::string realText(double v) { return QString::number(v, 'g', 15).toStdString(); }


} // namespace

// --- TQx_SpinEdit -----------------------------------------------------------

TQx_SpinEdit::TQx_SpinEdit(QWidget* Owner) : TQx_BasicControl(Owner), m_edit(new QLineEdit(this))
{
    m_edit->setFrame(false);
    m_edit->setAutoFillBackground(true);
    // Keys and focus changes go to the inner editor, so the control learns of them through
    // eventFilter.
    m_edit->installEventFilter(this);
    FrameColor = plat::clWhite;
    resize(60, 21);
    CreateWnd();
}

TQx_SpinEdit::~TQx_SpinEdit()
{
    // The editor is a child and is destroyed later, by the QWidget base. Without this, its last
    // events could reach a filter whose object is already partly gone.
    m_edit->removeEventFilter(this);
}

void TQx_SpinEdit::CreateWnd()
{
    const int W = width();
    const int H = height();
    // Leaves room for the button column on the side given by Alignment. At 60 by 21 the editor is
    // 39 wide and 18 high and sits at y = 2. The lower limits of 0 stop tiny controls from giving
    // negative sizes. An alignment changed later takes effect when this or resizeEvent runs.
    m_edit->setGeometry(Alignment == taRightJustify ? 3 : 19, (H - 15) / 2 - 1, std::max(0, W - 21), std::max(0, H - 3));
    SetValue(Value);
}

void TQx_SpinEdit::resizeEvent(QResizeEvent* e)
{
    TQx_BasicControl::resizeEvent(e);
    const int W = width();
    const int H = height();
    m_edit->setGeometry(Alignment == taRightJustify ? 3 : 19, (H - 15) / 2 - 1, std::max(0, W - 21), std::max(0, H - 3));
}

// Clamps to the range, stores the number and rewrites the text. The lower bound is applied last,
// so it wins if the bounds cross. OnChange is not called here; the key and mouse handlers do that.
void TQx_SpinEdit::SetValue(double V)
{
    if (V > MaxValue)
        V = MaxValue;
    if (V < MinValue)
        V = MinValue;
    // setText moves the caret to the end, so its place is kept while the user is typing.
    const int caret = m_edit->hasFocus() ? m_edit->cursorPosition() : -1;
    if (FloatValue) {
        Value = V;
        m_edit->setText(QString::fromStdString(realText(V)));
    } else {
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        Value = roundEven(V);
        m_edit->setText(QString::number(static_cast<long long>(Value)));
    }
    if (caret != -1)
        m_edit->setCursorPosition(caret);
}

void TQx_SpinEdit::SetMaxValue(double V)
{
    MaxValue = V;
    if (Value > MaxValue)
        Value = MaxValue;
    Invalidate();
}

void TQx_SpinEdit::SetMinValue(double V)
{
    MinValue = V;
    if (Value < MinValue)
        Value = MinValue;
    Invalidate();
}

void TQx_SpinEdit::SetIncrement(double V)
{
    // Whole-number mode needs a whole step, and a step of 0 would leave the buttons without
    // effect: 0.4 rounds to 0 and becomes 1. FloatValue is read at this moment, so set it before
    // the increment.
    if (!FloatValue) {
        V = roundEven(V);
        if (V == 0)
            V = 1;
    }
    Increment = V;
}

void TQx_SpinEdit::SetFlatButton(bool V)
{
    if (V == FlatButton)
        return;
    FlatButton = V;
    Invalidate();
}

double TQx_SpinEdit::textNumber() const
{
    const std::string text = m_edit->text().toStdString();
    try {
        if (FloatValue) {
            // Read with the separator of number texts, never through the C
            // library, whose locale follows the desktop.
            const std::string clean = CleanRealTextLast(text);
            // Half-typed input, such as a lone minus or separator, counts as 0 instead of going to
            // the parser.
            if (clean.empty() || clean == "-" || clean == std::string(1, DecimalSeparator()))
                return 0;
            return TextToReal(clean);
        }
        // stoll throws on a text without digits and on one too large for long long; the handler
        // below turns both into 0.
        return static_cast<double>(std::stoll(KeepDigitsAndSign(text)));
    } catch (const std::exception&) {
        return 0;   // out of range or no number: treated as nothing typed
    }
}

void TQx_SpinEdit::editKeyUp()
{
    const double n = textNumber();
    // A real whose fraction is still to come ("2.") keeps its text, or the
    // separator just typed would vanish.
    const bool fractionToCome = FloatValue && m_edit->text().endsWith(QLatin1Char('.'));
    // A single character that reads as 0, or an empty text, is left alone so the user can clear
    // the field and type on. Anything else is clamped at once: with MaxValue 127, typing 150 turns
    // into 127. OnChange follows in either case.
    if ((n != 0 || m_edit->text().size() > 1) && !fractionToCome)
        SetValue(n);
    if (OnChange)
        OnChange(this);
}

void TQx_SpinEdit::editExit()
{
    // Empty text reads as 0 here, so with MinValue 1 an emptied field is set to 1 on leaving.
    const double n = textNumber();
    if (n < MinValue)
        SetValue(MinValue);
    else if (n > MaxValue)
        SetValue(MaxValue);
    Invalidate();
}

// Returning true swallows an event before the editor sees it; returning false lets the editor
// handle it as usual.
bool TQx_SpinEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_edit)
        return TQx_BasicControl::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        // Editing keys are let through before the modifier test, so Ctrl+Left still works while
        // Ctrl+V is swallowed below.
        case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Return: case Qt::Key_Enter:
        case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Delete:
            return false;
        default:
            break;
        }
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return true;
        const QString t = k->text();
        if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9'))
            return false;
        // The comma itself is swallowed and a point goes in instead, matching the form that
        // realText writes.
        if (t == QLatin1String(",") && FloatValue)
            m_edit->insert(QStringLiteral("."));   // the decimal separator
        return true;
    }
    case QEvent::KeyRelease:
        // A held key sends a release with each repeat; just the real one is evaluated.
        if (!static_cast<QKeyEvent*>(e)->isAutoRepeat())
            editKeyUp();
        return false;
    case QEvent::FocusIn:
        Invalidate();
        return false;
    case QEvent::FocusOut:
        editExit();
        return false;
    default:
        return false;
    }
}

// Steps by the button under the pointer. A step that would pass a bound is dropped rather than
// shortened: Value 9 with Increment 2 and MaxValue 10 stays 9.
void TQx_SpinEdit::Step()
{
    double V = Value;
    if (UpHot && V + Increment <= MaxValue)
        V = V + Increment;
    if (DownHot && Value - Increment >= MinValue)
        V = V - Increment;
    if (V != Value)
        SetValue(V);
}

void TQx_SpinEdit::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TQx_BasicControl::MouseDown(b, m, x, y);
    if (b != Qt::LeftButton || !isEnabled())
        return;
    Repeating = true;
    // One step comes at once, then a longer first wait of 200 so a short click does not start
    // repeating.
    Step();
    setWindowTimer(RepeatTimerId, 200);
}

void TQx_SpinEdit::onWindowTimer(int id)
{
    if (id != RepeatTimerId)
        return;
    // Step reads the hot flags on each tick, so sliding off the button pauses the repeat without
    // ending it.
    Step();
    killWindowTimer(RepeatTimerId);
    // The timer is set again with a shorter wait for larger ranges: a MaxValue of 10 gives 120, 50
    // gives 80 and 100 gives 60.
    setWindowTimer(RepeatTimerId, MaxValue < 20 ? 120 : (MaxValue < 70 ? 80 : 60));
}

void TQx_SpinEdit::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (Repeating) {
        killWindowTimer(RepeatTimerId);
        Repeating = false;
        if (UpHot || DownHot)
            Invalidate();
    }
    // OnChange comes on release, so a long hold with many steps reports once.
    Pressed = false;
    if (OnChange)
        OnChange(this);
}

void TQx_SpinEdit::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    const int W = width();
    const int H = height();
    // The button areas must match those in Paint. At 60 by 21 with right alignment x0 is 42, the
    // upper button ends at row 9 and the lower one starts at row 10.
    const int x0 = Alignment == taRightJustify ? W - 18 : 1;
    const bool up = PointInRect({x0, 1, x0 + 17, (H - 2) / 2}, x, y);
    const bool down = PointInRect({x0, (H - 2) / 2 + 1, x0 + 17, H - 2}, x, y);
    if (up != UpHot || down != DownHot) {
        UpHot = up;
        DownHot = down;
        Refresh();
    }
}

void TQx_SpinEdit::MouseLeave()
{
    MouseInside = false;
    UpHot = false;
    DownHot = false;
    Invalidate();
}

void TQx_SpinEdit::Paint()
{
    const int W = width();
    const int H = height();
    plat::Canvas& c = paintCanvas();
    const plat::TColor parent = ParentBrushColor();
    plat::TColor brush;
    if (isEnabled()) {
        brush = FrameColor;
        c.Pen.Color = (MouseInside || m_edit->hasFocus()) ? HotColor : IdleFrameColor;
    } else {
        brush = parent;
        c.Pen.Color = DisabledColor;
    }
    // The editor paints its own background, so the frame's brush colour is handed to it through
    // the palette.
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, plat::toQColor(brush));
    pal.setColor(QPalette::Window, plat::toQColor(brush));
    m_edit->setPalette(pal);
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = brush;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Rectangle(0, 0, W, H);
    const int x0 = Alignment == taRightJustify ? W - 18 : 1;
    if (FlatButton) {
        c.Brush.Color = parent;
        if (Alignment == taRightJustify)
            c.FillRect({x0, 2, x0 + 16, H - 2});
        else
            c.FillRect({x0 + 1, 2, x0 + 17, H - 2});
    } else {
        const int fh = (H - 2) / 2;
        const bool focused = hasFocus();
        // A button looks pressed while the repeat runs and the pointer is on it, so it pops up
        // when the pointer slides off.
        DrawFlatButton(c, x0, 1, 17, fh, "", UpHot, Repeating && UpHot, focused, isEnabled());
        DrawFlatButton(c, x0, fh + 2, 17, fh, "", DownHot, Repeating && DownHot, focused, isEnabled());
    }
    c.Pen.Color = MouseInside ? HotColor : (isEnabled() ? plat::clBlack : IdleFrameColor);
    // The arrow rows are fixed and fit the height of 21 set in the constructor.
    c.SetPixel(x0 + 8, 4, c.Pen.Color);
    LineBetween(c, x0 + 7, 5, x0 + 10, 5);
    LineBetween(c, x0 + 6, 6, x0 + 11, 6);
    LineBetween(c, x0 + 6, 14, x0 + 11, 14);
    LineBetween(c, x0 + 7, 15, x0 + 10, 15);
    c.SetPixel(x0 + 8, 16, c.Pen.Color);
}

// --- TQx_EasyScroller -------------------------------------------------------

TQx_EasyScroller::TQx_EasyScroller(QWidget* Owner) : TQx_BasicControl(Owner)
{
    setGeometry(100, 0, 80, 16);
}

void TQx_EasyScroller::SetRangeReal(double Min, double Max, double V)
{
    RangeMin = Min;
    RangeMax = Max;
    // Comes after the bounds because the value is scaled with them.
    SetScrollValue(V);
}

void TQx_EasyScroller::SetRangeInt(int Min, int Max, int V) { SetRangeReal(Min, Max, V); }

void TQx_EasyScroller::SetScrollValue(double V)
{
    // An empty range puts the knob at its start.
    const double span = RangeMax - RangeMin;
    // The knob travels 68 pixels. In a range of 0 to 127, 64 lands at about 34.3. Reversed ranges
    // work too: from 10 down to 0, the value 5 gives -5 * -6.8 = 34.
    KnobPos = span == 0 ? 0 : std::clamp((V - RangeMin) * (68 / span), 0.0, 68.0);
    Invalidate();
}

double TQx_EasyScroller::GetScrollValue() const
{
    const double span = RangeMax - RangeMin;
    if (span == 0)
        return RangeMin;
    const double v = RangeMin + KnobPos / (68 / span);
    // A reversed range has its larger bound in RangeMin, and std::clamp needs the lower one first.
    // The clamp also trims rounding errors at the ends.
    return std::clamp(v, std::min(RangeMin, RangeMax), std::max(RangeMin, RangeMax));
}

void TQx_EasyScroller::SetCursorOffset(int X, int Y)
{
    CursorOffsetX = X;
    CursorOffsetY = Y;
}

void TQx_EasyScroller::SetColors(plat::TColor Background, plat::TColor Lines, plat::TColor Knob, plat::TColor Text)
{
    // The scroller reuses inherited colour fields for its own parts, and Paint reads them in these
    // roles: FrameColor as background, DisabledColor as lines and HotColor as knob.
    FrameColor = Background;
    DisabledColor = Lines;
    HotColor = Knob;
    TextColor = Text;
}

void TQx_EasyScroller::SetHorizStyle(bool V)
{
    HorizStyle = V;
    if (V)
        resize(80, 16);
    else
        resize(16, 80);
}

void TQx_EasyScroller::Paint()
{
    const int W = width();
    const int H = height();
    const int p = static_cast<int>(roundEven(KnobPos));
    plat::Canvas& c = paintCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = FrameColor;
    c.Pen.Color = DisabledColor;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Rectangle(0, 0, W, H);
    c.Brush.Color = HotColor;
    if (HorizStyle) {
        for (int i = 0; i <= 8; ++i) {
            // Nine ticks stand 8 pixels apart, from 7 to 71; the middle one at 39 is drawn double.
            const int x = i * 8 + 7;
            LineBetween(c, x, H - 4, x, H - 1);
            if (i == 4)
                LineBetween(c, x + 1, H - 4, x + 1, H - 1);
        }
        LineBetween(c, 6, H / 2 - 1, W - 6, H / 2 - 1);
        c.Rectangle(p + 1, 1, p + 11, H);
    } else {
        for (int i = 0; i <= 8; ++i) {
            const int y = i * 8 + 7;
            LineBetween(c, W - 4, y, W - 1, y);
            if (i == 4)
                LineBetween(c, W - 4, y + 1, W - 1, y + 1);
        }
        LineBetween(c, W / 2 - 1, 6, W / 2 - 1, H - 6);
        // Vertical positions count from the bottom: at height 80 the knob spans 69 to 79 for p = 0
        // and 1 to 11 for p = 68.
        c.Rectangle(1, H - 6 - p - 5, W, H - 6 - p + 5);
    }
}

void TQx_EasyScroller::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TQx_BasicControl::MouseDown(b, m, x, y);
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    SetCapture();
    // k is the knob's middle along the track, 6 pixels past KnobPos, and the cursor is placed with
    // it so that the drag starts at the current value.
    const int k = std::clamp(static_cast<int>(roundEven(KnobPos)) + 6, 6, 74);
    const QPoint cur = QCursor::pos();
    if (HorizStyle)
        QCursor::setPos(cur.x() - CursorOffsetX - 63 + k, cur.y() - CursorOffsetY - 8);
    else
        QCursor::setPos(cur.x() - CursorOffsetX + 8, cur.y() - CursorOffsetY - k);
    // Moving the cursor causes a mouse move of its own, which would otherwise count as a drag.
    SkipNextMove = true;
}

void TQx_EasyScroller::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!SkipNextMove) {
        // Undoes the offset of 6 used in MouseDown: x = 40 gives 34. Vertically, y = 40 at height
        // 80 gives the same.
        const int a = std::clamp(HorizStyle ? x - 6 : height() - y - 6, 0, 68);
        if (a != KnobPos) {
            KnobPos = a;
            Refresh();
            // The message carries the knob position, 0 to 68, not the scaled value; GetScrollValue
            // gives that.
            SendToParent(ZM_SCROLLER_MOVED, a, 0);
        }
    }
    SkipNextMove = false;
}

void TQx_EasyScroller::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    // Capture and pressed state are cleared before the message, since the parent may dispose of
    // the scroller in answer to it.
    ReleaseCapture();
    Pressed = false;
    // The parent removes the scroller on this message; it must do so with
    // FreeScroller (deferred), because this handler is still running.
    SendToParent(ZM_SCROLLER_RELEASED, 0, 0);
}

TQx_EasyScroller* TQx_EasyScroller::CreateZoomScroller(QWidget* Parent, int Left, int Top, int X, int Y,
                                                       bool Horizontal)
{
    // Parent owns the scroller, which is returned without being shown. Set the range and value
    // before Start, because the press aims the cursor by KnobPos.
    auto* s = new TQx_EasyScroller(Parent);
    s->setObjectName("ZoomScroller");
    s->SetColors(0xD2D7DA, 0x6A6D6E, 0xFFFFFF, 0x6A6D6E);
    s->SetCursorOffset(X, Y);
    s->SetHorizStyle(Horizontal);
    s->move(Left, Top);
    return s;
}

// For use in the parent's event handling: true means the event was a scroller message and has been
// dealt with. Both callbacks must be set, as calling an empty std::function throws.
bool TQx_EasyScroller::ScrollerMessage(QEvent* E, const std::function<void()>& Moved,
                                       const std::function<void()>& Released)
{
    if (E->type() != plat::MessageEvent::eventType())
        return false;
    auto* m = static_cast<plat::MessageEvent*>(E);
    if (m->msg.Msg == ZM_SCROLLER_MOVED)
        Moved();
    else if (m->msg.Msg == ZM_SCROLLER_RELEASED)
        Released();
    else
        return false;
    m->msg.Result = 1;
    return true;
}

void TQx_EasyScroller::Start()
{
    show();
    pressAt(20, 10);
}

void TQx_EasyScroller::FreeScroller(TQx_EasyScroller*& Scroller)
{
    if (!Scroller)
        return;
    Scroller->ReleaseCapture();
    Scroller->hide();
    // Deletion waits for the event loop, so a mouse handler of the scroller that led here can
    // still finish. The caller's pointer is cleared at once, which makes a second call do nothing.
    Scroller->deleteLater();
    Scroller = nullptr;
}
