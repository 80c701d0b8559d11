/*
 * Shows a score layout as a still preview by running the score editor without input or focus.
 * ShowLayout hands song and layout to the base class, ApplyLayout lays the pages out again, and
 * the base's painting comes back to DrawPaper for the sheet. m_zoom ties the steps together:
 * wherever the base may have set a zoom of its own, the stored one is put back.
 */
#include "shell/K_ScoreThumbNailView.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_Page.h"
#include "layout/u_ScoreData.h"

namespace thumbnailview {

constexpr plat::TColor PaperColour = 0xF7FCFF;
constexpr plat::TColor SurroundColour = 0x808080;

} // namespace thumbnailview

TScoreThumbNailView::TScoreThumbNailView(QWidget* Owner, int PageWidth, int PageHeight)
    : TScoreEditor(Owner, PageWidth, PageHeight, true)
{
    setFocusPolicy(Qt::NoFocus);
    // The preview shows what is printed: no guide lines.
    FGuideLayout = -1;
}

TScoreThumbNailView::~TScoreThumbNailView() = default;

void TScoreThumbNailView::SetViewBounds(int Left, int Top, int Width, int Height)
{
    setGeometry(Left, Top, Width, Height);
    Invalidate();
}

void TScoreThumbNailView::SetZoom(double Zoom)
{
    m_zoom = Zoom;
    // Zero or less is stored but not passed on, and it also turns off the restoring in ShowLayout
    // and resizeEvent.
    if (m_zoom > 0)
        setZoom(m_zoom);
}

void TScoreThumbNailView::ShowLayout(TTapeSong* Song, int RegisterIndex, TScoreData* Layout)
{
    if (!Song || !Layout)
        return;
    SetSong(Song, RegisterIndex, Layout);
    // The dialog's zoom, not the layout's zoom factor.
    if (m_zoom > 0)
        setZoom(m_zoom);
}

void TScoreThumbNailView::ApplyLayout()
{
    if (!GetScoreData())
        return;
    try {
        TScoreEditor::ApplyLayout(1);
    } catch (const zor::ZorError&) {
        // A damaged song: the pages laid out so far are shown.
    }
}

void TScoreThumbNailView::Paint()
{
    if (PaintEnabled)
        TScoreEditor::Paint();
}

void TScoreThumbNailView::DrawPaper(TZor_Canvas& canvas, const TPageObject& page, int x, int y)
{
    const double zoom = ViewZoom();
    // Only the size is scaled, since x and y already are device pixels: a width of 2000 at zoom
    // 0.25 gives 500.
    const int w = zor::checkedRoundInt(PageWidth * zoom), h = zor::checkedRoundInt(PageHeight * zoom);
    // The first page is the one shown: its surround is the whole control.
    const TScoreData* layout = GetScoreData();
    // Only the first page fills the control; the same fill for a later page would wipe out what
    // was drawn before it.
    if (layout && layout->Pages.Count() > 0 && layout->Pages[0] == &page) {
        canvas.SetBrush(plat::TBrushStyle::bsSolid, thumbnailview::SurroundColour);
        canvas.FillRect({0, 0, width(), height()});
    }
    canvas.SetBrush(plat::TBrushStyle::bsSolid, thumbnailview::PaperColour);
    canvas.FillRect({x, y, x + w, y + h});
    // With a clear brush Rectangle draws just the frame and leaves the paper fill standing.
    canvas.SetBrush(plat::TBrushStyle::bsClear, thumbnailview::PaperColour);
    canvas.SetPen(1, plat::TPenStyle::psSolid, thumbnailview::SurroundColour);
    canvas.Rectangle(x, y, x + w, y + h);
}

void TScoreThumbNailView::resizeEvent(QResizeEvent* e)
{
    TScoreEditor::resizeEvent(e);
    if (m_zoom > 0)
        setZoom(m_zoom);
}

// An ignored event goes on to the parent widget, and as the base handler isn't called, no editing
// starts.
void TScoreThumbNailView::mousePressEvent(QMouseEvent* e) { e->ignore(); }
void TScoreThumbNailView::mouseDoubleClickEvent(QMouseEvent* e) { e->ignore(); }
void TScoreThumbNailView::mouseMoveEvent(QMouseEvent* e) { e->ignore(); }
void TScoreThumbNailView::mouseReleaseEvent(QMouseEvent* e) { e->ignore(); }
void TScoreThumbNailView::wheelEvent(QWheelEvent* e) { e->ignore(); }
