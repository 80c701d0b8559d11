// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_TaktArt.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_EditorBase.h"

#include <cstdlib>

#include <QMouseEvent>

#include "platform/plat_Canvas.h"

// ---------------------------------------------------------------- TFirstWindow

TFirstWindow::TFirstWindow(QWidget* owner, int rowHeight)
    : plat::CustomControl(owner)
    , m_rowHeight(rowHeight)
{
    SetColor(plat::clWhite);
    // KeyDown and KeyUp turn a running move into a copy and back, so the roll must be able to take
    // the keyboard focus, here by a click or by Tab.
    setFocusPolicy(Qt::StrongFocus);
}

// Only the pointer changes. The start bar and start tick stay as they were, so the start tick
// follows the new song's bars only after the next SetStartBar.
void TFirstWindow::SetSong(TTapeSong* song)
{
    m_song = song;
    Invalidate();
    Refresh();
}

void TFirstWindow::SetStartBar(std::int32_t bar)
{
    m_startBar = bar;
    // Without a song or its bar list only the bar number is remembered, and the start tick is left
    // alone.
    if (m_song && m_song->TaktArtList) {
        try {
            m_startTick = m_song->TaktArtList->BarToTick(bar);
        } catch (const zor::ZorError&) {
            // a bar beyond the tick range keeps the old start tick
        }
    }
    Invalidate();
}

void TFirstWindow::SetTopRow(std::int32_t row)
{
    if (row == m_topRow)
        return;
    m_topRow = row;
    Invalidate();
}

void TFirstWindow::SetRowHeight(int height, int step)
{
    if (height == -1) {
        // At a height of 26 a step of 1 gives 27, which is taken; the next step gives 28, which is
        // dropped, so the height stays 27.
        const int h = m_rowHeight + step;
        if (h > 3 && h < 28)
            m_rowHeight = h;
    } else if (height > 0) {
        // A height given directly is not held to the limits of the stepping branch. Zero and
        // values below -1 change nothing, yet the roll is still painted.
        m_rowHeight = height;
    }
    Invalidate();
}

void TFirstWindow::SetSnap(std::uint8_t snapMode)
{
    // 0 switches snapping off, and 1 and 2 differ in the flag that snapTick passes on. Any larger
    // value is ignored and the old mode stays.
    if (snapMode <= 2)
        m_snapMode = snapMode;
}

void TFirstWindow::StartHoldTimer(int intervalMs)
{
    // While the timer runs, a second start is ignored, and with it a different interval.
    if (m_holdTimerRunning)
        return;
    setWindowTimer(HoldTimerId, intervalMs);
    m_holdTimerRunning = true;
}

void TFirstWindow::StopHoldTimer()
{
    if (!m_holdTimerRunning)
        return;
    killWindowTimer(HoldTimerId);
    m_holdTimerRunning = false;
}

void TFirstWindow::StartScrollTimer()
{
    // MouseMove calls this on each move outside the window during a drag. The flag keeps those
    // calls from setting the timer again.
    if (m_scrollTimerRunning)
        return;
    setWindowTimer(ScrollTimerId, static_cast<int>(m_scrollInterval));
    m_scrollTimerRunning = true;
}

void TFirstWindow::StopScrollTimer()
{
    if (!m_scrollTimerRunning)
        return;
    killWindowTimer(ScrollTimerId);
    m_scrollTimerRunning = false;
}

void TFirstWindow::SetDragMode(std::uint8_t mode)
{
    m_dragMode = mode;
}

std::int32_t TFirstWindow::GetEndTick() const
{
    return XToUnsnappedTick(width());
}

std::int32_t TFirstWindow::XToUnsnappedTick(int x) const
{
    // With a start tick of 960 and 6 ticks per pixel, x = 10 gives 960 + 60 = 1020. The arithmetic
    // is checked, which is why the callers further down are wrapped in handlers for zor::ZorError.
    return zor::checkedAdd(m_startTick, zor::checkedRoundInt(x * m_ticksPerPixel));
}

std::int32_t TFirstWindow::snapTick(std::int32_t tick) const
{
    // m_song is used without a test, so the caller has to make sure of it, as XToTick does. The
    // bar that SnapTick also fills in is not needed here.
    if (m_snapMode == 0 || !m_song->TaktArtList)
        return tick;
    std::int32_t bar = 0;
    std::int32_t snapped = tick;
    m_song->TaktArtList->SnapTick(tick, m_snapMode == 2, bar, snapped);
    return snapped;
}

std::int32_t TFirstWindow::XToTick(int x) const
{
    if (!m_song)
        return 0;
    return snapTick(XToUnsnappedTick(x));
}

int TFirstWindow::SnapX(int x) const
{
    // The scale is 0.0 until a derived class sets it, and it is the divisor below.
    if (!m_song || m_ticksPerPixel <= 0.0)
        return x;
    // The way goes from x to a snapped tick and back to x. With start tick 100, 10 ticks per pixel
    // and x = 37 the tick is 470; if that snaps to 480, the result is (480 - 100) / 10 = 38. A
    // fraction of a pixel is cut off.
    const std::int32_t tick = XToTick(x);
    return zor::checkedCast<int>(
        zor::checkedTrunc(static_cast<double>(zor::checkedSub(tick, m_startTick)) / m_ticksPerPixel));
}

void TFirstWindow::InvertRubberBand(int cornerX, int cornerY)
{
    // a band without extent is never drawn, so that every draw has its erase
    if (QPoint(cornerX, cornerY) == m_pressPoint)
        return;
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsClear;
    // Drawing the same rectangle twice in this mode restores the pixels. To erase a band, call
    // again with the same corner, pen colour and press point before changing one of them.
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Width = 2;
    c.Rectangle(m_pressPoint.x(), m_pressPoint.y(), cornerX, cornerY);
    // The canvas is shared with the other drawing code, which would go on inverting with a thick
    // pen if these were not put back.
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
}

bool TFirstWindow::Outside(int x, int y) const
{
    // The far edges still count as inside: x equal to width() or y equal to height() is not
    // outside.
    return x < 0 || x > width() || y < 0 || y > height();
}

bool TFirstWindow::PastThreshold(int x, int y) const
{
    return std::abs(x - m_pressPoint.x()) > DragThreshold || std::abs(y - m_pressPoint.y()) > DragThreshold;
}

void TFirstWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The flag is up only while the base handler runs. A MouseDown made from within it copies the
    // flag to m_doubleClick, and the following release then goes to DoubleClick instead of the
    // hook of the drag mode.
    m_pendingDoubleClick = true;
    plat::CustomControl::mouseDoubleClickEvent(e);
    m_pendingDoubleClick = false;
}

void TFirstWindow::MouseDown(Qt::MouseButton /*b*/, Qt::KeyboardModifiers /*m*/, int x, int y)
{
    m_buttonHeld = true;
    m_doubleClick = m_pendingDoubleClick;
    // All three points start at the press. The drag mode is not touched here; it is Idle after
    // each MouseUp, and a derived roll sets another one after this call.
    m_pressPoint = m_lastPoint = m_rubberCorner = QPoint(x, y);
}

void TFirstWindow::moveByMode(int x, int y)
{
    using namespace dragmode;
    switch (m_dragMode) {
    case Idle: ButtonMove(x, y); break;
    case RubberBand: RubberBandMove(x, y); break;
    // The move that crosses the threshold still goes to PressMove. PressDragMove gets the moves
    // from the next one on. AltPress works the same way.
    case Press:
        if (PastThreshold(x, y))
            m_dragMode = PressDrag;
        PressMove(x, y);
        break;
    case PressDrag: PressDragMove(x, y); break;
    case AltPress:
        if (PastThreshold(x, y))
            m_dragMode = AltDrag;
        AltPressMove(x, y);
        break;
    case AltDrag: AltDragMove(x, y); break;
    // Moves within the threshold are swallowed. The one that crosses it calls MoveDragBegin once,
    // and MoveDragMove follows from the next move. CopyPress mirrors this.
    case MovePress:
        if (PastThreshold(x, y)) {
            m_dragMode = MoveDrag;
            MoveDragBegin(x, y);
        }
        break;
    case MoveDrag: MoveDragMove(x, y); break;
    case CopyPress:
        if (PastThreshold(x, y)) {
            m_dragMode = CopyDrag;
            CopyDragBegin(x, y);
        }
        break;
    case CopyDrag: CopyDragMove(x, y); break;
    case Resize: ResizeMove(x, y); break;
    case Insert: InsertMove(x, y); break;
    // MouseMove stops the hold timer once the mouse leaves the press point; from then on each move
    // makes one repeat step.
    case Repeat:
    case RepeatAlt: HoldTimerTick(); break;
    case Value:
    case ValueAlt: MouseHover(x, y); break;
    default: break;
    }
}

void TFirstWindow::MouseMove(Qt::KeyboardModifiers /*m*/, int x, int y)
{
    try {
        // Without a button only the insert mode follows the mouse as a gesture; in every other
        // mode the move is a hover.
        if (!m_buttonHeld) {
            if (m_dragMode == dragmode::Insert)
                InsertMove(x, y);
            else
                MouseHover(x, y);
            m_lastPoint = QPoint(x, y);
            return;
        }
        if (Outside(x, y)) {
            if (m_dragMode == dragmode::Idle)
                return;
            // The value modes keep following the mouse beyond the edges and never start the
            // auto-scroll.
            if (m_dragMode == dragmode::Value || m_dragMode == dragmode::ValueAlt) {
                MouseHover(x, y);
                return;
            }
            // The scroll timer hands this point to ScrollTimerTick, so scrolling goes on while the
            // mouse rests outside. m_lastPoint keeps the last position inside.
            m_leavePoint = QPoint(x, y);
            DragLeftWindow(x, y);
            StartScrollTimer();
            return;
        }
        StopScrollTimer();
        if (QPoint(x, y) != m_pressPoint)
            StopHoldTimer();
        moveByMode(x, y);
        m_lastPoint = QPoint(x, y);
    } catch (const zor::ZorError&) {
        // an edit that leaves the tick range is not followed
    }
}

void TFirstWindow::releaseByMode(Qt::MouseButton b, int x, int y)
{
    using namespace dragmode;
    // The order of the tests matters: another button than the left goes to CallMouseRUp whatever
    // the mode, and a double click comes before the mode's own end hook.
    if (b != Qt::LeftButton) {
        CallMouseRUp(x, y);
        return;
    }
    if (m_doubleClick) {
        DoubleClick(x, y);
        return;
    }
    // A MovePress that never crossed the threshold ends as a plain click. AltPress and CopyPress
    // without a drag call no hook.
    switch (m_lastDragMode) {
    case Idle:
    case MovePress:
    case Repeat:
    case RepeatAlt: Click(x, y); break;
    case RubberBand: RubberBandEnd(x, y); break;
    case Press: PressEnd(x, y); break;
    case PressDrag: PressDragEnd(x, y); break;
    case AltDrag: AltDragEnd(x, y); break;
    case MoveDrag: MoveDragEnd(x, y); break;
    case CopyDrag: CopyDragEnd(x, y); break;
    case Resize: ResizeEnd(x, y); break;
    case Insert: InsertEnd(x, y); break;
    case Value:
    case ValueAlt: ValueDragEnd(x, y); break;
    default: break;
    }
}

void TFirstWindow::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers /*m*/, int x, int y)
{
    if (Outside(x, y) && m_dragMode == dragmode::Idle)
        m_lastPoint = QPoint(x, y);
    // releaseByMode chooses the hook by this copy, and GetLastDragMode still returns it after the
    // mode has gone back to Idle.
    m_lastDragMode = m_dragMode;
    // The timers stop before the hook runs. A hook may open a modal dialog, as a click in the
    // mixer does, and its event loop would otherwise keep delivering ticks.
    StopScrollTimer();
    StopHoldTimer();
    m_buttonHeld = false;
    try {
        releaseByMode(b, x, y);
    } catch (const zor::ZorError&) {
        // the gesture ends without an edit
    }
    // This stands after the handler, so the machine returns to Idle even when a hook raised a
    // ZorError.
    m_dragMode = dragmode::Idle;
    unsetCursor();
    m_doubleClick = false;
}

namespace editorbase {
// Whether Ctrl counts as held after the key event: the platform may report
// the Ctrl key's own press without, and its release with, the modifier.
bool ctrlAfterKey(int key, Qt::KeyboardModifiers m, bool down)
{
    if (key == Qt::Key_Control)
        return down;
    return (m & Qt::ControlModifier) != 0;
}
} // namespace editorbase

void TFirstWindow::KeyDown(int& key, Qt::KeyboardModifiers m)
{
    if (editorbase::ctrlAfterKey(key, m, true) && (m_dragMode == dragmode::MovePress || m_dragMode == dragmode::MoveDrag)) {
        // The switch also skips the threshold when only MovePress was reached. CopyDragBegin is
        // not called, so CopyDragMove must cope with being the first copy hook. It runs at the
        // last mouse point to show the change without a mouse move.
        m_dragMode = dragmode::CopyDrag;
        try {
            CopyDragMove(m_lastPoint.x(), m_lastPoint.y());
        } catch (const zor::ZorError&) {
        }
    }
}

void TFirstWindow::KeyUp(int& key, Qt::KeyboardModifiers m)
{
    if (!editorbase::ctrlAfterKey(key, m, false) && (m_dragMode == dragmode::CopyPress || m_dragMode == dragmode::CopyDrag)) {
        // The counterpart of KeyDown: the gesture goes on as a move, again without its begin hook.
        m_dragMode = dragmode::MoveDrag;
        try {
            MoveDragMove(m_lastPoint.x(), m_lastPoint.y());
        } catch (const zor::ZorError&) {
        }
    }
}

void TFirstWindow::onWindowTimer(int id)
{
    try {
        if (id == HoldTimerId)
            HoldTimerTick();
        else if (id == ScrollTimerId)
            ScrollTimerTick(m_leavePoint.x(), m_leavePoint.y());
    } catch (const zor::ZorError&) {
    }
}

// ------------------------------------------------------------ TFirstPlayWindow

TFirstPlayWindow::TFirstPlayWindow(QWidget* owner, int rowHeight)
    : TFirstWindow(owner, rowHeight)
{
    m_ticksPerPixel = TickerRes.SixtyFourth;
}

void TFirstPlayWindow::SetZoom(double ticksPerPixel)
{
    // Written as a negation so that a NaN is refused as well as zero and negative values.
    if (ticksPerPixel == m_ticksPerPixel || !(ticksPerPixel > 0.0))
        return;
    m_ticksPerPixel = ticksPerPixel;
    Invalidate();
    Refresh();
}

int TFirstPlayWindow::cursorX(std::int32_t tick) const
{
    if (!(m_ticksPerPixel > 0.0))
        return -1;
    const double d = static_cast<double>(zor::checkedSub(tick, m_startTick)) / m_ticksPerPixel;
    // The cursor stands one pixel right of the truncated position: from start tick 0 at 10 ticks
    // per pixel, tick 24 gives 2 + 1 = 3, while TickToX gives 2. The sum is made in 64 bits and
    // only then checked against int.
    return zor::checkedCast<int>(zor::checkedAdd<std::int64_t>(zor::checkedTrunc(d), 1));
}

int TFirstPlayWindow::TickToX(std::int32_t tick) const
{
    if (!(m_ticksPerPixel > 0.0))
        return 0;
    return zor::checkedRoundInt(static_cast<double>(zor::checkedSub(tick, m_startTick)) / m_ticksPerPixel);
}

void TFirstPlayWindow::DrawCursorLine(int x)
{
    plat::Canvas& c = GetCanvas();
    if (x < 0 || x > width()) {
        // the caller may have set the inverting mode for this line
        c.Pen.Mode = plat::pmCopy;
        c.SetROP2(plat::R2_COPYPEN);
        return;
    }
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    // An inverting pen makes the second drawing of a line at the same x its erasure, which
    // MovePlayCursor relies on.
    c.Pen.Mode = plat::pmNot;
    c.MoveTo(x, 0);
    c.LineTo(x, height());
    c.Pen.Mode = plat::pmCopy;
    c.SetROP2(plat::R2_COPYPEN);
}

void TFirstPlayWindow::ShowPlayCursor(std::int32_t tick)
{
    // a negative tick is no cursor: nothing plays
    int x = -1;
    if (tick >= 0) {
        try {
            x = cursorX(tick);
        } catch (const zor::ZorError&) {
            x = -1;
        }
    }
    // The position is stored even when no line is drawn. No old line is erased here, so call this
    // on a freshly painted picture; over a line still standing it would remove it.
    m_playTick = tick;
    m_playX = x;
    if (x < 0)
        return;
    GetCanvas().SetROP2(plat::R2_NOT);
    DrawCursorLine(x);
}

void TFirstPlayWindow::MovePlayCursor(std::int32_t tick)
{
    int x = -1;
    try {
        x = cursorX(tick);
    } catch (const zor::ZorError&) {
        x = -1;
    }
    if (tick < 0)
        x = -1;
    // Both are compared because the same tick falls on another x after a scroll or zoom.
    if (tick == m_playTick && x == m_playX)
        return;
    // The old line is erased at the x where it was drawn, not at one worked out from the old tick,
    // since the scale may have changed meanwhile.
    if (m_playTick >= 0 && m_playX >= 0) {
        GetCanvas().SetROP2(plat::R2_NOT);
        DrawCursorLine(m_playX);
    }
    m_playTick = tick;
    m_playX = x;
    if (x >= 0) {
        GetCanvas().SetROP2(plat::R2_NOT);
        DrawCursorLine(x);
    }
}
