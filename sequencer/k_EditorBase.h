#pragma once
// The base of the custom-drawn rolls of the MIDI editors: one mouse machine
// (a drag mode the derived roll chooses at a press, and hooks the machine
// calls on moves and at the release), a hold timer and an auto-scroll timer,
// the mapping between x and ticks with snapping to bars or beats, and, in
// TFirstPlayWindow, the horizontal zoom and the inverted play cursor.
//
// Everything runs on the user-interface thread. The mouse and timer
// handlers never raise: an arithmetic error inside a hook ends the gesture.

#include <cstdint>

#include "platform/plat_Control.h"

class TTapeSong;

// Drag modes of the mouse machine.
namespace dragmode {
inline constexpr std::uint8_t Idle = 0, RubberBand = 1, Press = 2, PressDrag = 3, AltPress = 4, AltDrag = 5,
                              MovePress = 6, MoveDrag = 7, CopyPress = 8, CopyDrag = 9, Resize = 10,
                              Insert = 13, Repeat = 14, RepeatAlt = 15, Value = 16, ValueAlt = 17;
} // namespace dragmode

class TFirstWindow : public plat::CustomControl {
public:
    // Window timer ids.
    static constexpr int HoldTimerId = 300;
    static constexpr int ScrollTimerId = 400;
    // A press turns into a drag once the mouse is more than this many pixels
    // away from the press point, horizontally or vertically.
    static constexpr int DragThreshold = 2;

    TFirstWindow(QWidget* owner, int rowHeight);

    virtual void SetSong(TTapeSong* song);
    virtual void SetStartBar(std::int32_t bar);
    virtual void SetTopRow(std::int32_t row);
    void SetSnap(std::uint8_t snapMode);
    // Row height: height -1 grows it by the step while it stays between 3
    // and 28 pixels (both excluded), otherwise it becomes the height; paints.
    void SetRowHeight(int height, int step);
    virtual void StartHoldTimer(int intervalMs);
    virtual void StopHoldTimer();
    virtual void StartScrollTimer();
    void StopScrollTimer();
    virtual void SetDragMode(std::uint8_t mode);

    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] std::int32_t StartBar() const { return m_startBar; }
    [[nodiscard]] std::int32_t TopRow() const { return m_topRow; }
    [[nodiscard]] std::uint8_t DragMode() const { return m_dragMode; }
    [[nodiscard]] std::uint8_t SnapMode() const { return m_snapMode; }
    [[nodiscard]] std::uint8_t GetLastDragMode() const { return m_lastDragMode; }
    [[nodiscard]] bool ButtonHeld() const { return m_buttonHeld; }
    [[nodiscard]] bool HoldTimerRunning() const { return m_holdTimerRunning; }
    [[nodiscard]] bool ScrollTimerRunning() const { return m_scrollTimerRunning; }
    [[nodiscard]] QPoint LeavePoint() const { return m_leavePoint; }
    [[nodiscard]] QPoint LastPoint() const { return m_lastPoint; }
    [[nodiscard]] double TicksPerPixel() const { return m_ticksPerPixel; }
    [[nodiscard]] int RowHeight() const { return m_rowHeight; }
    [[nodiscard]] std::uint32_t ScrollInterval() const { return m_scrollInterval; }

    [[nodiscard]] std::int32_t GetStartTick() const { return m_startTick; }
    [[nodiscard]] std::int32_t GetEndTick() const;
    // The tick at x (snapped); 0 without a song.
    [[nodiscard]] std::int32_t XToTick(int x) const;
    // The tick at x, not snapped.
    [[nodiscard]] std::int32_t XToUnsnappedTick(int x) const;
    // x moved onto the snapped tick; x unchanged without a song.
    [[nodiscard]] int SnapX(int x) const;

    // Timer hooks; the window timers call them, and so may tests.
    virtual void HoldTimerTick() {}
    virtual void ScrollTimerTick(int /*x*/, int /*y*/) {}

protected:
    // Hooks of the mouse machine; all do nothing here.
    virtual void DragLeftWindow(int /*x*/, int /*y*/) {}
    virtual void MouseHover(int /*x*/, int /*y*/) {}
    virtual void CopyDragBegin(int /*x*/, int /*y*/) {}
    virtual void CopyDragMove(int /*x*/, int /*y*/) {}
    virtual void MoveDragBegin(int /*x*/, int /*y*/) {}
    virtual void MoveDragMove(int /*x*/, int /*y*/) {}
    virtual void PressMove(int /*x*/, int /*y*/) {}
    virtual void PressDragMove(int /*x*/, int /*y*/) {}
    virtual void RubberBandMove(int /*x*/, int /*y*/) {}
    virtual void ResizeMove(int /*x*/, int /*y*/) {}
    virtual void ButtonMove(int /*x*/, int /*y*/) {}
    virtual void AltPressMove(int /*x*/, int /*y*/) {}
    virtual void AltDragMove(int /*x*/, int /*y*/) {}
    virtual void InsertMove(int /*x*/, int /*y*/) {}
    virtual void DoubleClick(int /*x*/, int /*y*/) {}
    virtual void CallMouseRUp(int /*x*/, int /*y*/) {}
    virtual void MoveDragEnd(int /*x*/, int /*y*/) {}
    virtual void CopyDragEnd(int /*x*/, int /*y*/) {}
    virtual void PressDragEnd(int /*x*/, int /*y*/) {}
    virtual void PressEnd(int /*x*/, int /*y*/) {}
    virtual void RubberBandEnd(int /*x*/, int /*y*/) {}
    virtual void ResizeEnd(int /*x*/, int /*y*/) {}
    using plat::CustomControl::Click;
    virtual void Click(int /*x*/, int /*y*/) {}
    virtual void ValueDragEnd(int /*x*/, int /*y*/) {}
    virtual void AltDragEnd(int /*x*/, int /*y*/) {}
    virtual void InsertEnd(int /*x*/, int /*y*/) {}

    // The machine. Derived rolls call the inherited MouseDown first and then
    // choose a drag mode.
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void KeyDown(int& key, Qt::KeyboardModifiers m) override;
    void KeyUp(int& key, Qt::KeyboardModifiers m) override;
    void onWindowTimer(int id) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

    // Inverts the rubber band from the press point to the corner in the
    // pen's colour; a second call erases it.
    void InvertRubberBand(int cornerX, int cornerY);

    [[nodiscard]] bool Outside(int x, int y) const;
    [[nodiscard]] bool PastThreshold(int x, int y) const;

    TTapeSong* m_song = nullptr;
    std::int32_t m_startBar = 1;
    std::int32_t m_topRow = 0;
    std::int32_t m_startTick = 0;
    std::uint8_t m_dragMode = 0;
    std::uint8_t m_snapMode = 0;
    bool m_buttonHeld = false;
    bool m_doubleClick = false;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    QPoint m_rubberCorner;
    QPoint m_leavePoint;
    bool m_holdTimerRunning = false;
    bool m_scrollTimerRunning = false;
    std::uint8_t m_lastDragMode = 0;
    double m_ticksPerPixel = 0.0;
    int m_rowHeight = 0;
    std::uint32_t m_scrollInterval = 250;
    bool m_verticalAutoScroll = true;
    bool m_horizontalAutoScroll = true;

private:
    // The tick snapped by the snap mode (song attached).
    [[nodiscard]] std::int32_t snapTick(std::int32_t tick) const;
    void moveByMode(int x, int y);
    void releaseByMode(Qt::MouseButton b, int x, int y);

    bool m_pendingDoubleClick = false;
};

class TFirstPlayWindow : public TFirstWindow {
public:
    TFirstPlayWindow(QWidget* owner, int rowHeight);

    virtual void SetZoom(double ticksPerPixel);
    // Draws the cursor at the tick and remembers it; the rolls call it at the
    // end of Paint with the remembered tick.
    void ShowPlayCursor(std::int32_t tick);
    // Moves the cursor: the old line inverted back, the new one inverted;
    // nothing when both tick and x stay.
    void MovePlayCursor(std::int32_t tick);
    [[nodiscard]] std::int32_t GetPlayTick() const { return m_playTick < 0 ? 0 : m_playTick; }
    [[nodiscard]] std::int32_t PlayCursorTick() const { return m_playTick; }
    [[nodiscard]] int PlayCursorX() const { return m_playX; }
    // One inverted line over the height at x, when x lies in 0 .. width.
    void DrawCursorLine(int x);

protected:
    // x of the play cursor at the tick; -1 without a zoom.
    [[nodiscard]] int cursorX(std::int32_t tick) const;
    // x of the tick (rounded); 0 without a zoom.
    [[nodiscard]] int TickToX(std::int32_t tick) const;

    std::int32_t m_playTick = -1;
    int m_playX = -1;
};
