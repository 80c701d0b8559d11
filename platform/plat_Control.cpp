/*
 * Gives controls a retained picture: painting goes into a backing image through a canvas, and
 * paint events copy the exposed part of it to the screen. Invalidate() asks for a full Paint(),
 * InvalidateRect() for PaintRect() on the parts collected in m_dirty, and drawing done outside a
 * paint event schedules its own screen update. The remaining handlers turn Qt events into the
 * virtual methods that subclasses override.
 */
#include "platform/plat_Control.h"

#include <utility>

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "platform/plat_PainterCanvas.h"
#include "platform/plat_Form.h"

namespace plat {

CustomControl::CustomControl(QWidget* parent) : QWidget(parent), m_timers(this)
{
    // Qt need not erase the background first, as paintEvent() covers the whole exposed area from
    // the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets MouseMove() arrive with no button held as well.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

CustomControl::~CustomControl()
{
    m_timers.killAll();
}

void CustomControl::ensureImage()
{
    const QSize want(qMax(1, width()), qMax(1, height()));
    if (m_image.size() == want && m_canvas)
        return;
    // The canvas goes first: it draws into m_image, which must not be replaced under an open
    // painter.
    m_canvas.reset();
    m_image = QImage(want, QImage::Format_RGB32);
    m_image.fill(toQColor(ParentBrushColor()));
    m_canvas = std::make_unique<PainterCanvas>(&m_image, 96, true);
    // Drawing between paint events shows up through this update. During Paint() it is suppressed,
    // since the running paint event copies the image anyway and would otherwise keep scheduling
    // new ones.
    m_canvas->SetDamageCallback([this](const TRect& r) {
        if (!m_inPaint)
            update(QRect(r.Left, r.Top, r.Width(), r.Height()));
    });
    // The new image holds only the parent's colour, so partial repainting is not enough.
    m_needPaint = true;
}

void CustomControl::Invalidate()
{
    m_needPaint = true;
    update();
}

void CustomControl::InvalidateRect(const QRect& r)
{
    // Clipped to the control: at 100 pixels wide, a rectangle at x = 90 with width 20 counts as 10
    // wide.
    const QRect inside = r.intersected(rect());
    if (inside.isEmpty())
        return;
    // A pending full paint covers every part, so nothing is collected then.
    if (!m_needPaint)
        m_dirty += inside;
    update(inside);
}

void CustomControl::Refresh()
{
    m_needPaint = true;
    // Unlike update(), this paints a visible control before returning.
    repaint();
}

Canvas& CustomControl::GetCanvas()
{
    ensureImage();
    return *m_canvas;
}

void CustomControl::SetColor(TColor c)
{
    m_color = c;
    Invalidate();
}

TColor CustomControl::ParentBrushColor() const
{
    // The nearest ancestor with a colour of its own decides; plain containers that do not fill
    // their background are passed over.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* c = dynamic_cast<CustomControl*>(p))
            return c->Color();
        if (auto* f = dynamic_cast<Form*>(p))
            return f->Color();
        if (p->autoFillBackground() || p->isWindow())
            return fromQColor(p->palette().color(QPalette::Window));
    }
    return clFormColor;
}

void CustomControl::SetCapture() { grabMouse(); }

void CustomControl::ReleaseCapture()
{
    // Checked so that a mouse grab held by another widget is not ended.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

std::intptr_t CustomControl::SendToParent(unsigned msg, std::intptr_t wParam, std::intptr_t lParam)
{
    return sendMessage(parentWidget(), msg, wParam, lParam);
}

void CustomControl::Click()
{
    if (OnClick)
        OnClick(this);
}

bool CustomControl::event(QEvent* e)
{
    if (e->type() == MessageEvent::eventType()) {
        windowMessage(static_cast<MessageEvent*>(e)->msg);
        return true;
    }
    return QWidget::event(e);
}

void CustomControl::paintEvent(QPaintEvent* e)
{
    ensureImage();
    if (m_needPaint) {
        // Flags are cleared before Paint(), so an Invalidate() made while painting stays recorded
        // for the next paint event.
        m_needPaint = false;
        m_dirty = QRegion();
        m_inPaint = true;
        Paint();
        m_inPaint = false;
    } else if (!m_dirty.isEmpty()) {
        // The region is taken out first, so that rectangles added during PaintRect() go into a
        // fresh one and wait for the next event.
        const QRegion dirty = std::exchange(m_dirty, QRegion());
        m_inPaint = true;
        for (const QRect& r : dirty)
            PaintRect(r);
        m_inPaint = false;
    }
    // Closes the canvas's painter before the image is read; the next drawing call opens it again.
    m_canvas->Suspend();
    QPainter p(this);
    p.drawImage(e->rect(), m_image, e->rect());
}

void CustomControl::resizeEvent(QResizeEvent* e)
{
    // A new size gets a new backing image, which is painted anew; a resize
    // event that keeps the size (Qt sends those before rendering a hidden
    // widget) keeps the image and whatever was drawn on it.
    QWidget::resizeEvent(e);
    // Only asks for a paint event; ensureImage() replaces the image there or at the next
    // GetCanvas().
    if (size() != m_image.size())
        update();
}

void CustomControl::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        m_leftDown = true;
    MouseDown(e->button(), e->modifiers(), p.x(), p.y());
}

void CustomControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click is a second press.
    mousePressEvent(e);
}

void CustomControl::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    MouseMove(e->modifiers(), p.x(), p.y());
}

void CustomControl::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A click needs a left press and release that both belong to this control, the release inside
    // it. It is decided before MouseUp(), so a handler that moves or resizes the control does not
    // change the outcome.
    const bool click = e->button() == Qt::LeftButton && m_leftDown && rect().contains(p);
    if (e->button() == Qt::LeftButton)
        m_leftDown = false;
    MouseUp(e->button(), e->modifiers(), p.x(), p.y());
    if (click)
        Click();
}

void CustomControl::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    MouseEnter();
}

void CustomControl::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    MouseLeave();
}

void CustomControl::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    DoEnter();
}

void CustomControl::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    DoExit();
}

void CustomControl::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    KeyDown(key, e->modifiers());
    // A handler consumes the key by setting it to 0. Other keys go to QWidget, which ignores them
    // so that they travel on to the parent.
    if (key == 0)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void CustomControl::keyReleaseEvent(QKeyEvent* e)
{
    // A held key repeats as release and press pairs; only the release that
    // ends the hold is a key-up.
    if (e->isAutoRepeat()) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    int key = e->key();
    KeyUp(key, e->modifiers());
    if (key == 0)
        e->accept();
    else
        QWidget::keyReleaseEvent(e);
}

void CustomControl::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        EnabledChanged();
}

void CustomControl::timerEvent(QTimerEvent* e)
{
    // A negative id means the timer is not one of m_timers, and the event goes to the base class.
    const int id = m_timers.idOf(e);
    if (id >= 0)
        onWindowTimer(id);
    else
        QWidget::timerEvent(e);
}

// Maps negative cursor numbers to Qt shapes. Some share a shape, as -11 and -17 both give the wait
// cursor; unlisted numbers, 0 and positive ones included, give the arrow.
Qt::CursorShape StandardCursorShape(int index)
{
    switch (index) {
    case -1: return Qt::BlankCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -5:
    case -22: return Qt::SizeAllCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11:
    case -17: return Qt::WaitCursor;
    case -12: return Qt::DragMoveCursor;
    case -13:
    case -18: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -16: return Qt::DragCopyCursor;
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case -21: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace plat
