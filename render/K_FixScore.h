#pragma once
// TFixScoreEditor: the read-only one-line notation strip of the controller
// editor window. It shows one part of one track as a single staff, scrolled
// bar by bar and scaled by ticks per pixel, so that it lines up with the
// time axis of the controller views beside it. The layout engine
// (TScoreBase, view kind "strip") lays out a private one-track score layout
// into one system; the strip draws it into an off-screen bitmap and copies
// that to the control. The position cursor is an inverted vertical line
// drawn straight on the control's backing image: drawing it a second time
// restores the pixels, so moving it never repaints the notation.
//
// Below the drawable zoom (ticks per quarter / ticks per pixel of 16 or
// less) nothing is laid out and the strip shows a diagonal line. Ticks per
// pixel of 0 or below are refused: the strip keeps its scale. Calls before
// a song and part are bound only store values. User-interface thread only.

#include <cstdint>
#include <memory>

#include "render/u_ScoreBase.h"
#include "render/u_ScoreControl.h"

class TBitmap_Canvas;
class TPageLineObject;
class TPart;
class TScoreData;
class TTapeSong;
namespace plat {
class Bitmap;
}

class TFixScoreEditor : public TScoreBase, public TScoreControl {
public:
    // The window colour around the part's span.
    static constexpr plat::TColor WindowColour = 0xD8DEE0;

    explicit TFixScoreEditor(QWidget* parent = nullptr);
    ~TFixScoreEditor() override;

    // Control bounds; the bitmap becomes (left + width) x (top + height)
    // (10 wide when that is not positive); then the part is bound again
    // from the first bar.
    void SetBoundsAndRedraw(int left, int top, int width, int height);
    // Binds the part of song track trackNumber and lays it out; reset
    // starts again at bar 1. A song of null or a track below 0 only stores
    // the values.
    void SetPart(const TTapeSong* song, std::int32_t trackNumber, bool reset, double ticksPerPixel, const TPart* part);
    // A new horizontal scale; laid out again when the visible tick span
    // changed.
    void SetZoom(bool repaint, double ticksPerPixel);
    // The song bar shown at the left edge.
    void ScrollToBar(std::int32_t bar, bool redraw);
    void Relayout();
    // Bars from the first bar that reach into the control, a partly
    // visible last bar included; 0 without a meter map.
    [[nodiscard]] std::int32_t VisibleBarCount() const;

    // The cursor moved to the tick: the old line inverted back and the new
    // one inverted, nothing when tick or pixel stay.
    void ShowPositionCursor(std::int32_t tick);
    // The cursor drawn at the tick over a freshly copied image.
    void RestoreCursor(std::int32_t tick);
    // One inverted vertical line over the control's height at x, when x
    // lies from 0 to the width.
    void DrawCursorLine(int x);

    [[nodiscard]] std::int32_t FirstBar() const { return m_firstBar; }
    [[nodiscard]] std::int32_t FirstTick() const { return m_firstTick; }
    [[nodiscard]] std::int32_t CursorTick() const { return m_cursorTick; }
    [[nodiscard]] int CursorPixel() const { return m_cursorPixel; }
    [[nodiscard]] double TicksPerPixel() const { return m_ticksPerPixel; }
    [[nodiscard]] std::int32_t VisibleTicks() const { return m_visibleTicks; }
    [[nodiscard]] TPageLineObject* System() const { return m_system; }
    [[nodiscard]] const plat::Bitmap& Image() const { return *m_bitmap; }
    // Whether notation is laid out and drawn at the current scale.
    [[nodiscard]] bool Drawable() const;

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateScale();
    // The pixel of a tick: trunc((tick - first tick) / ticks per pixel) + 1.
    [[nodiscard]] int tickPixel(std::int32_t tick) const;
    [[nodiscard]] bool pixelInside(int x) const { return x >= 0 && x <= width(); }
    // The music fonts at the strip's drawing scale (they are shared by
    // every view, so they are set before each layout and drawing).
    void useStripFonts();
    // The system filled from the first bar over the visible bars.
    void fillSystem();
    void buildLayout(std::int32_t trackNumber);

    std::int32_t m_firstBar = 1;
    std::int32_t m_cursorTick = 0;
    int m_cursorPixel = 0;
    double m_ticksPerPixel = 6.0;
    std::int32_t m_visibleTicks = 0;
    std::unique_ptr<plat::Bitmap> m_bitmap;
    std::unique_ptr<TBitmap_Canvas> m_bitmapCanvas;
    std::unique_ptr<TScoreData> m_ownLayout;
    TPageLineObject* m_system = nullptr; // owned by the own layout's page
    std::int32_t m_firstTick = 0;
    const TPart* m_part = nullptr;
    std::int32_t m_track = -1;
};
