// The transient figures of the view, inverted on the control's backing
// image so that a second draw restores the pixels: the bar frame under the
// pointer, the selected-bar fills, the rubber band; the ghost's position,
// the dim mode and the cursors.

#include "score_editor/K_ScoreEditorBase.h"

#include <QCursor>

#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "platform/plat_Control.h"

namespace editorfigures {

// Staff kind of a staff of two staves.
constexpr int GrandStaffKind = 1;
// Height of five staff lines in layout units.
constexpr std::int32_t StaffLinesHeight = 80;

} // namespace editorfigures

// Scale is derived from the zoom and has to change with it: barFrameRect takes page positions by
// m_viewZoom and distances inside a staff by Scale, so a stale product would shift the frame
// against its staff.
void TScoreEditorBase::SetViewZoom(double zoom)
{
    m_viewZoom = zoom;
    Scale = FLineScale * zoom;
}

plat::TRect TScoreEditorBase::barFrameRect(int originX, int originY) const
{
    const double zoom = m_viewZoom;
    plat::TRect r;
    r.Left = zor::checkedAdd(originX, zor::checkedTruncInt(FCurBar->Left * zoom));
    r.Right = zor::checkedAdd(originX, zor::checkedTruncInt(FCurBar->Right * zoom));
    r.Top = zor::checkedAdd(zor::checkedAdd(originY, zor::checkedTruncInt(FCurStaff->Top * zoom)),
                            zor::checkedTruncInt(FCurStaff->FirstDist * Scale));
    // A grand staff's frame reaches 80 units past SecondDist. With SecondDist 120 and Scale 0.5
    // that is 200 units, or 100 pixels; a single staff gets 80 units, or 40 pixels.
    const std::int32_t height = FCurStaff->StaffKind() == editorfigures::GrandStaffKind
                                    ? zor::checkedAdd(FCurStaff->SecondDist, editorfigures::StaffLinesHeight)
                                    : editorfigures::StaffLinesHeight;
    r.Bottom = zor::checkedAdd(r.Top, zor::checkedTruncInt(height * Scale));
    return r;
}

void TScoreEditorBase::invertFrame(const plat::TRect& rect, plat::TColor colour)
{
    DrawXorFrame(GetCanvas(), rect, colour);
}

void TScoreEditorBase::DrawXorFrame(plat::Canvas& canvas, const plat::TRect& rect, plat::TColor colour)
{
    // The clear brush leaves the inside alone, so the outline is all that gets inverted.
    canvas.Brush.Style = plat::TBrushStyle::bsClear;
    canvas.Pen.Style = plat::TPenStyle::psSolid;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = colour;
    // Drawing the same rectangle twice in this mode restores the pixels, provided that colour and
    // pen width are the same both times.
    canvas.Pen.Mode = plat::pmNotXor;
    canvas.Rectangle(rect);
    // Later drawing on this canvas would invert instead of paint if the mode stayed.
    canvas.Pen.Mode = plat::pmCopy;
}

void TScoreEditorBase::ShowBarFrame(int originX, int originY)
{
    if (!FCurBar || !FCurStaff)
        return;
    // Positions first: an overflow leaves the old frame standing and known.
    const plat::TRect r = barFrameRect(originX, originY);
    // Left == -1 means that no frame stands. The old frame is erased from its stored rectangle,
    // because the current bar may have changed since it was drawn.
    if (FBarFrame.Left != -1)
        invertFrame(FBarFrame, BarFrameColour);
    FBarFrame = r;
    m_frameBarLeft = FCurBar->Left;
    m_frameStaffTop = FCurStaff->Top;
    invertFrame(FBarFrame, BarFrameColour);
}

// Returns true when no frame stands afterwards, and false when the frame was kept because the
// pointer is still in the bar it was drawn for. Bar and staff are recognised by the left edge and
// top noted in ShowBarFrame.
bool TScoreEditorBase::HideBarFrame(bool keepIfSameBar)
{
    if (FBarFrame.Left == -1)
        return true;
    if (keepIfSameBar && FCurBar && FCurStaff && m_frameBarLeft == FCurBar->Left && m_frameStaffTop == FCurStaff->Top)
        return false;
    invertFrame(FBarFrame, BarFrameColour);
    FBarFrame.Left = -1;
    return true;
}

void TScoreEditorBase::SelectedBarOrigin(const TSelBarObj& /*bar*/, int& originX, int& originY) const
{
    // The origin is the same for each bar: zoomed page positions move up by the vertical scroll.
    originX = 0;
    originY = -FScrollPixY;
}

plat::TRect TScoreEditorBase::zoomedRect(int originX, int originY, const plat::TRect& rect) const
{
    // The origin is already in pixels and is added after zooming: at zoom 1.5 a top of 101
    // truncates to 151, and an origin of -20 makes it 131.
    const double zoom = m_viewZoom;
    return {zor::checkedAdd(zor::checkedTruncInt(rect.Left * zoom), originX), zor::checkedAdd(zor::checkedTruncInt(rect.Top * zoom), originY),
            zor::checkedAdd(zor::checkedTruncInt(rect.Right * zoom), originX),
            zor::checkedAdd(zor::checkedTruncInt(rect.Bottom * zoom), originY)};
}

void TScoreEditorBase::FillBarRect(int originX, int originY, plat::TColor colour, const plat::TRect& rect)
{
    // Positions first: an overflow leaves the canvas as it was.
    const plat::TRect r = zoomedRect(originX, originY, rect);
    plat::Canvas& c = GetCanvas();
    c.Pen.Color = colour;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Brush.Color = colour;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Pen.Mode = plat::pmNotXor;
    // The outline is inverted along with the fill, so the erasing call needs this same width.
    c.Pen.Width = 2;
    c.Rectangle(r);
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
}

void TScoreEditorBase::DrawSelectedBars(bool fill)
{
    for (const auto& bar : FSelectedBars) {
        int ox = 0, oy = 0;
        SelectedBarOrigin(*bar, ox, oy);
        const plat::TRect r{bar->Left, bar->Top, bar->Right, bar->Bottom};
        // OneStaff picks the colour, so it must not change between drawing and erasing, or the
        // second inversion leaves a tint behind.
        if (fill)
            FillBarRect(ox, oy, FSelectedBars.OneStaff ? OneStaffFillColour : SystemFillColour, r);
        else
            invertFrame(zoomedRect(ox, oy, r), BarFrameColour);
    }
}

void TScoreEditorBase::DrawRubberBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const double zoom = m_viewZoom;
    // The page origin is added before zooming and the scroll taken off after it, being in pixels:
    // 100 with origin 20, zoom 1.5 and scroll 30 gives 180 - 30 = 150.
    auto px = [zoom](std::int32_t v, std::int32_t page, std::int32_t scroll) {
        return zor::checkedSub(zor::checkedRoundInt(static_cast<double>(zor::checkedAdd(v, page)) * zoom), scroll);
    };
    // Positions first: an overflow leaves the canvas as it was.
    const plat::TRect r{px(x1, FPageOriginX, FScrollPixX), px(y1, FPageOriginY, FScrollPixY),
                        px(x2, FPageOriginX, FScrollPixX), px(y2, FPageOriginY, FScrollPixY)};
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Color = RubberBandColour;
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Width = 1;
    c.Rectangle(r);
    c.Pen.Mode = plat::pmCopy;
}

void TScoreEditorBase::SetDimMode(int mode, bool repaint)
{
    m_dimMode = mode;
    // Mode 2 dims; other modes set the colours from Symbol through Chord back to 0.
    const plat::TColor colour = mode == 2 ? DimColour : 0;
    for (int i = svc::Symbol; i <= svc::Chord; ++i)
        Colours[static_cast<std::size_t>(i)] = colour;
    if (repaint)
        repaintView();
}

// Draws the ghost at the new place but doesn't erase an old one; MoveInsertGhost does that first.
// With show false, FCursorX becomes -1, the mark for no ghost.
void TScoreEditorBase::SetCursorPosition(int x, int y, bool show)
{
    FCursorX = x;
    FCursorY = y;
    if (show)
        FHintText.clear();
    else
        FCursorX = -1;
    (void)FMarkedList.FindAt(x, y);
    if (FCursorX != -1)
        DrawInsertCursor(FCursorX, FCursorY);
}

void TScoreEditorBase::RedrawInsertCursorAtMouse()
{
    // The pointer is read afresh, and the stored ghost position stays as it was.
    const QPoint p = mapFromGlobal(QCursor::pos());
    DrawInsertCursor(p.x(), p.y());
}

void TScoreEditorBase::SetViewCursor(int index)
{
    // Negative numbers choose a standard shape, zero and above a cursor of the program.
    setCursor(index < 0 ? QCursor(plat::StandardCursorShape(index)) : ProgramCursor(index));
}

void TScoreEditorBase::DrawMarkFrames(int x0, int y0)
{
    const double zoom = ViewZoom();
    plat::Canvas& c = GetCanvas();
    int framed = 0;
    for (const auto& e : FMarkedList) {
        plat::TRect r;
        if (!e->GetBounds(r))
            continue;
        ++framed;
        e->DrawFrame(c, x0, zoom, y0);
    }
    // The common frame is drawn for a single mark, and just when that mark had bounds.
    if (FMarkedList.FrameShown && FMarkedList.Count() == 1 && framed == 1) {
        const plat::TRect& f = FMarkedList.FrameRect;
        TFrameBox& s = FMarkedList.ScreenFrame;
        // One pixel outside the marked area: at zoom 2, with x0 0, left 10 and right 30 give Left
        // 19 and Width 43.
        s.Left = zor::checkedRoundInt(zoom * f.Left) + x0 - 1;
        s.Top = zor::checkedRoundInt(zoom * f.Top) + y0 - 1;
        s.Width = zor::checkedRoundInt(zoom * (f.Right - f.Left)) + 3;
        s.Height = zor::checkedRoundInt(zoom * (f.Bottom - f.Top)) + 3;
        FMarkedList.DrawSelectionFrame(c);
    }
}
