#pragma once
// Helpers of the control tests: mouse enter and leave as the window system
// sends them, and pixel probes of what a widget shows.

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

namespace probe {

inline void enter(QWidget* w, QPoint at = QPoint(1, 1))
{
    QEnterEvent e(at, w->mapTo(w->window(), at), w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &e);
}

inline void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

// Moves the pointer off the windows (they open at the top left of the
// screen), so that a window shown while events are processed gets no enter
// event from wherever an earlier test left the pointer.
inline void parkCursor() { QCursor::setPos(790, 590); }

// The colour shown at a point, as $00BBGGRR.
inline plat::TColor pixel(QWidget* w, int x, int y)
{
    const QColor c = w->grab().toImage().pixelColor(x, y);
    return plat::RGB(c.red(), c.green(), c.blue());
}

// The colour on a control's backing image (what it drew, also outside its
// paint routine), as $00BBGGRR.
inline plat::TColor backing(const plat::CustomControl& c, int x, int y)
{
    const QColor q = c.backingImage().pixelColor(x, y);
    return plat::RGB(q.red(), q.green(), q.blue());
}
inline plat::TColor backing(const plat::CustomControl* c, int x, int y) { return backing(*c, x, y); }

} // namespace probe
