#pragma once
// TPartRoll: the main area of the sequencer window, one row per track and
// every part a block on the bar timeline. The user selects parts, moves and
// copies them by whole bars and tracks, lengthens or shortens them at their
// right edge, drags a new part over free bars, selects with a rubber band
// (every row from the press to the release) and places the part clipboard.
// The roll changes no song data: each finished gesture is a call of its
// host (TPartRollHost), which the sequencer window implements and which
// carries the edit out as one undoable step.
//
// Transient shapes (rubber band, bar range, move and resize outlines, the
// paste ghost, the insert marker) invert pixels: drawing one twice removes
// it, and a paint draws again what a running gesture shows.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/plat_Canvas.h"
#include "sequencer/k_EditorBase.h"

class TPart;
class TInPartClip;
class TInstrLib;
class TTrackRoll;

// What the part roll asks of the window that hosts it.
class TPartRollHost {
public:
    virtual ~TPartRollHost() = default;
    // The part selection changed; toolOnly: only the part tool follows.
    virtual void PartSelectionChanged(bool selected, bool toolOnly, TPart* part) = 0;
    virtual void MoveOrCopyParts(int trackOffset, int barOffset, bool copy) = 0;
    virtual void ResizeSelectedParts(int barOffset) = 0;
    virtual void CreatePartInRange(std::int32_t firstTick, std::int32_t lastTick, int track, int firstBarIndex,
                                   int barCount) = 0;
    virtual void PasteClipAt(int track, int bar) = 0;
    virtual void SetCurrentPosition(int track, int barIndex) = 0;
    virtual void OpenPartInEditor(int track, TPart* part) = 0;
    virtual void ShowPartTool(int screenX, int screenY) = 0;
    // Scrolls the window (part roll and ruler) to a start bar.
    virtual void ScrollToBar(int bar) = 0;
    virtual void Activate() = 0;
    // The part clipboard when it holds a part of this song; none otherwise.
    [[nodiscard]] virtual const TInPartClip* PartClip() const = 0;
};

class TPartRoll : public TFirstPlayWindow {
public:
    static constexpr int MoveHoldMs = 300;
    static constexpr int RangeHoldMs = 100;
    static constexpr int ResizeEdgePixels = 10;
    static constexpr int DefaultRowHeight = 19;
    static constexpr int SettingShownController = 1264;

    explicit TPartRoll(QWidget* owner);
    ~TPartRoll() override;

    void SetHost(TPartRollHost* host) { m_host = host; }
    void SetTrackList(TTrackRoll* list) { m_trackList = list; }
    // The library the tracks' sounds resolve in (stems of melodic notes).
    void SetLibrary(const TInstrLib* lib) { m_lib = lib; }

    void SetTransparent(bool on);
    [[nodiscard]] bool Transparent() const { return m_transparent; }
    void UnselectAllParts(bool alsoTracks);
    void SetInsertMarker(std::int32_t bar, int track, std::int32_t barCount, int spare);
    void SetRowHeight(int h);
    void RedrawSelectedParts();
    // Marks what the track's row shows (with what its blocks draw beyond
    // the row) for repainting at the next paint; the rest stays.
    void InvalidateTrack(int track);
    [[nodiscard]] bool TrackHasSelectedPart(int track) const;
    void SetDragMode(std::uint8_t mode) override;

    // Coordinates: the track of a row (clamped to 1 ... 64) and the tick of
    // x (not snapped); the same with the tick on the nearest bar line and
    // that bar's number; the rectangle of a tick range on a track's row.
    void PointToTrackTick(int x, int y, int& track, std::int32_t& tick) const;
    void PointToBar(int x, int y, int& track, std::int32_t& tick, std::int32_t& bar) const;
    [[nodiscard]] plat::TRect TickRangeToRect(std::int32_t firstTick, std::int32_t lastTick, int track) const;

    // One part block on a canvas (the roll's own, or any other).
    void DrawPart(plat::Canvas& c, const TPart& part, int track);
    // Selects every part lying wholly inside the bars on the rows from
    // track1 to track2 (both included).
    void SelectPartsInRange(std::int32_t bar1, std::int32_t bar2, int track1, int track2);

    void HoldTimerTick() override;
    void ScrollTimerTick(int x, int y) override;

    [[nodiscard]] int CurrentTrack() const { return m_currentTrack; }
    [[nodiscard]] TPart* CurrentPart() const { return m_currentPart; }
    [[nodiscard]] std::int32_t InsertMarkerBar() const { return m_markerBar; }
    [[nodiscard]] std::int32_t PasteGhostLength() const { return m_ghostLength; }
    [[nodiscard]] int ShownController() const { return m_shownController; }
    [[nodiscard]] QPoint PressPoint() const { return m_pressPoint; }
    // The name as a block of that width shows it (".." ending a cut name).
    [[nodiscard]] static std::string FitName(const plat::Canvas& c, const std::string& name, int blockWidth);

protected:
    void Paint() override;
    void PaintRect(const QRect& r) override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseHover(int x, int y) override;
    void CopyDragBegin(int x, int y) override;
    void CopyDragMove(int x, int y) override;
    void MoveDragBegin(int x, int y) override;
    void MoveDragMove(int x, int y) override;
    void PressMove(int x, int y) override;
    void PressDragMove(int x, int y) override;
    void RubberBandMove(int x, int y) override;
    void ResizeMove(int x, int y) override;
    void InsertMove(int x, int y) override;
    void DoubleClick(int x, int y) override;
    void CallMouseRUp(int x, int y) override;
    void MoveDragEnd(int x, int y) override;
    void CopyDragEnd(int x, int y) override;
    void PressDragEnd(int x, int y) override;
    void PressEnd(int x, int y) override;
    void RubberBandEnd(int x, int y) override;
    void ResizeEnd(int x, int y) override;
    void Click(int x, int y) override;
    void InsertEnd(int x, int y) override;

private:
    [[nodiscard]] bool IsOnResizeEdge(const TPart& part, std::int32_t tick) const;
    // The selected part of the track under the point whose resize edge it is.
    [[nodiscard]] bool OverResizeEdge(int x, int y) const;
    [[nodiscard]] int rowTop(int track) const { return (track - m_topRow) * m_rowHeight; }
    [[nodiscard]] int barX(std::int32_t bar) const;
    void redrawPart(const TPart& part, int track);
    // Every selected part of the used tracks with its track.
    void forEachSelectedPart(const std::function<void(TPart&, int)>& f) const;
    // The canvas set to invert in black (pen width 2, filled or not), and
    // set back to copying.
    plat::Canvas& invertingCanvas(bool filled);
    void copyingCanvas();
    // Selects the part, redraws it and makes it and its track current.
    void selectAsCurrent(TPart& part, int track);
    // Everything Paint() draws that reaches into the area.
    void paintArea(plat::Canvas& c, const QRect& area);
    // The pixel rows a track's blocks may draw on: the row, the notes and
    // their stems above it, the lower edge, stems and name below it.
    // textHeight: the height of a name in the canvas's font.
    [[nodiscard]] std::pair<int, int> trackReach(int track, int textHeight) const;
    [[nodiscard]] int nameHeight() { return GetCanvas().TextHeight("Ag"); }
    void paintBarLines(plat::Canvas& c);
    void paintTrackParts(plat::Canvas& c, int track, std::int32_t endTick);
    void drawPartDetails(plat::Canvas& c, const TPart& part, int track, int x0, int x1, int y, bool selected);
    // The transient shapes; each call inverts, so a second one erases.
    void DrawMoveOutline(int x, int y);
    void DrawResizeOutline(int pressX, int pressY, int x);
    void DrawBarRange(int pressX, int pressY, int x);
    void DrawPasteGhost(int x, int y, std::int32_t length);
    void DrawInsertMarker();
    void invertBand(int x, int y);
    // Erases whatever transient shape of a gesture is shown.
    void eraseFeedback();
    void redrawFeedback();
    void moveOutlineTo(int x, int y);
    // The move or copy cursor and the outline at the pointer.
    void followDrag(int x, int y, bool copy);

    TPartRollHost* m_host = nullptr;
    TTrackRoll* m_trackList = nullptr;
    const TInstrLib* m_lib = nullptr;
    int m_currentTrack = -1;
    TPart* m_currentPart = nullptr;
    std::int32_t m_markerBar = -1;
    int m_markerTrack = 1;
    std::int32_t m_markerBarCount = 10;
    int m_markerSpare = 2 * DefaultRowHeight;
    int m_ghostX = 0, m_ghostY = 0;
    std::int32_t m_ghostLength = -1;
    bool m_ghostShown = false;
    int m_shownController = 7;
    bool m_transparent = true;
    // What a running gesture shows (drawn inverted): the outline point, the
    // resize and range x, the band corner.
    bool m_outlineShown = false;
    QPoint m_outlinePoint;
    int m_resizeX = -1;
    int m_rangeX = -1;
    bool m_bandShown = false;
    QPoint m_bandCorner;
};
