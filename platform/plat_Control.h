#pragma once
// The base of the owner-drawn controls: a widget that paints itself with a
// plat::Canvas on a backing image, follows the mouse (enter, leave,
// capture), keeps window timers by id and sends numbered messages to its
// parent.
//
// Painting model: all drawing lands on the backing image. Invalidate()
// marks the control for a full repaint: at the next paint event Paint()
// redraws the image, and the image is copied to the screen. Canvas() may
// also be used outside Paint() (hot cells, inverted frames): it draws on the
// image at once and schedules the copy of the touched area, so raster
// operations and a second, restoring draw work on exact pixels. Such drawing
// lasts until the next Invalidate(). InvalidateRect() marks only part of the
// image: at the next paint event PaintRect() redraws each marked rectangle
// (unless a full repaint is due anyway).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "platform/plat_Message.h"

namespace plat {

class Canvas;
class PainterCanvas;
using TColor = std::uint32_t;

class CustomControl : public QWidget {
public:
    explicit CustomControl(QWidget* parent = nullptr);
    ~CustomControl() override;

    // Painting.
    void Invalidate();
    void Refresh();        // repaint now
    // Marks a rectangle for PaintRect() at the next paint event.
    void InvalidateRect(const QRect& r);
    // The canvas on the backing image; valid until the control's size
    // changes or Invalidate() repaints.
    Canvas& GetCanvas();
    [[nodiscard]] const QImage& backingImage() const { return m_image; }

    // The colour of the control's own background (the platform's Color) and
    // that of its parent (what "the parent's brush colour" means).
    [[nodiscard]] TColor Color() const { return m_color; }
    void SetColor(TColor c);
    [[nodiscard]] TColor ParentBrushColor() const;

    // Mouse capture (every mouse event comes here until released).
    void SetCapture();
    void ReleaseCapture();

    // Window timers by id.
    void setWindowTimer(int id, int intervalMs) { m_timers.set(id, intervalMs); }
    void killWindowTimer(int id) { m_timers.kill(id); }
    [[nodiscard]] const WindowTimers& windowTimers() const { return m_timers; }

    // Sends a numbered message to the parent widget; returns its result.
    std::intptr_t SendToParent(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

    // The platform's Click (OnClick) after a press and release inside.
    std::function<void(QObject*)> OnClick;

protected:
    // Redraws the whole control on GetCanvas().
    virtual void Paint() {}
    // Redraws a rectangle of the image on GetCanvas(); the pixels inside it
    // must come out as Paint() makes them. Without an override the whole
    // control is painted.
    virtual void PaintRect(const QRect& /*r*/) { Paint(); }
    // Mouse: x, y in client coordinates.
    virtual void MouseDown(Qt::MouseButton /*b*/, Qt::KeyboardModifiers /*m*/, int /*x*/, int /*y*/) {}
    virtual void MouseMove(Qt::KeyboardModifiers /*m*/, int /*x*/, int /*y*/) {}
    virtual void MouseUp(Qt::MouseButton /*b*/, Qt::KeyboardModifiers /*m*/, int /*x*/, int /*y*/) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Focus gained (DoEnter) and lost (DoExit).
    virtual void DoEnter() {}
    virtual void DoExit() {}
    // Keys: key is a Qt key code; set it to 0 to swallow the key.
    virtual void KeyDown(int& /*key*/, Qt::KeyboardModifiers /*m*/) {}
    virtual void KeyUp(int& /*key*/, Qt::KeyboardModifiers /*m*/) {}
    virtual void EnabledChanged() { Invalidate(); }
    virtual void onWindowTimer(int /*id*/) {}
    virtual bool windowMessage(Message& /*m*/) { return false; }
    // Fires OnClick; the platform calls it after a left click inside.
    virtual void Click();

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void ensureImage();

    QImage m_image;
    std::unique_ptr<PainterCanvas> m_canvas;
    bool m_needPaint = true;
    QRegion m_dirty;
    bool m_inPaint = false;
    bool m_leftDown = false;
    TColor m_color = 0xD8DEE0;
    WindowTimers m_timers;
};

// The shape of a standard cursor by its index in the designed cursor table
// (0 default, -1 none, -2 arrow, -3 cross, -4 I-beam, -5 size, -6 to -9 the
// sizing arrows, -10 up arrow, -11 hour glass, -12 drag, -13 no drop, -14
// and -15 split, -16 multi drag, -17 wait, -18 no, -19 start, -20 help, -21
// hand, -22 size all); the arrow for any other.
[[nodiscard]] Qt::CursorShape StandardCursorShape(int index);

} // namespace plat
