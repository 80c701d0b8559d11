/*
 * Shows the pages of a score layout side by side in one row, 4 pixels apart, at one zoom and
 * scroll position. SetSong binds a song and layout and takes over page size, zoom and scroll;
 * ApplyLayout then lays the pages out, and SwitchLayout does both after storing the old layout's
 * state. Zoom changes pass through setZoom and scrolling through SyncScrollPositions, which keeps
 * the pixel offsets in step. Edits come back through RebuildAndPaint or RelayoutFrom, which also
 * tell the window of a changed page count. ShowTick moves an inverted play mark.
 */
#include "score_editor/K_ScoreEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QWheelEvent>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_HintWindow.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_SongPanes.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "platform/plat_Bitmap.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Nearest integer, halves to the even neighbour.
int roundEven(double v) { return zor::checkedRoundInt(v); }


} // namespace

TScoreEditor::TScoreEditor(QWidget* parent, int pageWidth, int pageHeight, bool preview)
    : TScoreEditorBase(parent)
{
    setObjectName(QStringLiteral("K_ScoreEditor"));
    PageWidth = pageWidth;
    PageHeight = pageHeight;
    UsableWidth = pageWidth;
    FPreviewMode = preview ? 1 : 0;
    // Each zoom step is 1.0 until a real table is filled in, so an index used before that still
    // gives a zoom above 0.
    FZoomTable.fill(1.0);
    SetViewZoom(1.0);
    FGuideLayout = MainSettingInt(1307, -1);
    FShowMargins = MainSettingBool(1309, true);
    // The paper texture is loaded, not drawn: the pages are painted in the
    // plain paper colour.
    FUseTexture = MainSettingBool(1310, true);
    if (FUseTexture) {
        FTextureFile = ProgramFolder + "Layout/Papier-Light.BMP";
        if (MainSettings)
            FTextureFile = MainSettings->GetString(1311, FTextureFile);
        // A name stored with the other system's separators still finds its file.
        std::replace(FTextureFile.begin(), FTextureFile.end(), '\\', '/');
        auto texture = std::make_unique<plat::Bitmap>();
        if (!FTextureFile.empty() && texture->LoadFromFile(FTextureFile)) {
            // The tile width falls back to 92 if the loaded picture reports none. If loading
            // fails, both the width and the bitmap stay as they were.
            FPaperTile = texture->Width() > 0 ? texture->Width() : 92;
            FPaperBitmap = std::move(texture);
        }
    }
    if (!preview)
        setFocusPolicy(Qt::WheelFocus);
}

TScoreEditor::~TScoreEditor()
{
    FMarkedList.DetachNotes();
}

TPageObject* TScoreEditor::CurrentPage() const
{
    if (!m_layout)
        return nullptr;
    // FPageNumber counts from 1 and may be out of date after a relayout: number 5 with 3 pages
    // left gives index 2, the last page.
    const int i = std::clamp(FPageNumber - 1, 0, std::max(m_layout->Pages.Count() - 1, 0));
    return m_layout->GetPage(i);
}

// The list may hold more pages than the current layout uses; the smaller count keeps an index
// below it valid for both.
int TScoreEditor::PageCount() const { return m_layout ? std::min(m_pageCount, m_layout->Pages.Count()) : 0; }

void TScoreEditor::SetSong(TTapeSong* song, int registerIndex, TScoreData* layout)
{
    if (!song)
        return;
    // Without a layout from the caller, the register's own is tried, then register 0, then a newly
    // built one. No member changes until one is found, so a failed call leaves the view on its
    // former song.
    if (!layout) {
        layout = song->GetScoreData(registerIndex);
        if (!layout) {
            registerIndex = 0;
            layout = song->GetScoreData(0);
        }
        if (!layout)
            layout = song->BuildScoreLayout(false);
    }
    if (!layout)
        return;
    m_song = song;
    m_layout = layout;
    FRegisterIndex = registerIndex < 0 ? 0 : registerIndex;
    BindEditSong(*song, *layout, svk::Page, FRegisterIndex);
    if (layout->PrintSection)
        layout->PrintSection->RestoreTrackHeights(1);
    PageWidth = layout->PWith;
    PageHeight = layout->PHeight;
    CopyPageSetup();
    if (FPreviewMode) {
        // A preview starts unscrolled at the first zoom step and ignores the view state stored in
        // the layout.
        FZoomIndex = 0;
        m_ownHorz = m_ownVert = 0;
    } else {
        // The stored index indexes the zoom table: anything outside it is
        // taken as the nearest entry; the layout keeps its value until the
        // view saves its state.
        FZoomIndex = std::clamp(layout->Zoom, 0, FZoomMax);
        m_ownHorz = layout->ScrollX;
        m_ownVert = layout->ScrollY;
    }
    FLeftMargin = layout->LM;
    FRightMargin = layout->RM;
    FZoomFactor = layout->ZoomFactor > 0 ? layout->ZoomFactor : 1.0;
    // FitZoom divides by the page size, so this has to follow CopyPageSetup. A factor of 1.0 shows
    // a whole page; 2.0 shows it twice as large.
    setZoom(FitZoom() * FZoomFactor);
    FLeftIsLayoutLeft = true;
}

void TScoreEditor::SwitchLayout(int registerIndex)
{
    if (!m_song)
        return;
    // Marks and view state are dealt with while m_layout is still the old layout: the marks belong
    // to its pages, and SaveViewState writes zoom and scroll into it.
    DropAllMarks();
    SaveViewState();
    if (m_layout) {
        // The staff distances are saved before the pages are reset; SetSong restores them when
        // this layout is shown again.
        if (m_layout->PrintSection)
            m_layout->PrintSection->SaveTrackHeights(1);
        m_layout->Pages.ResetLayout();
        m_layout->CurrentPage = nullptr;
    }
    ClearHitRecord(FHit);
    TScoreData* next = m_song->GetScoreData(registerIndex);
    if (!next)
        return;
    SetSong(m_song, registerIndex, next);
    ApplyLayout(1);
    SyncScrollPositions();
    if (m_window && !FPreviewMode)
        m_window->UpdatePageScrollBars(true);
    Invalidate();
}

void TScoreEditor::CopyPageSetup()
{
    if (!m_layout)
        return;
    PageWidth = m_layout->PWith;
    PageHeight = m_layout->PHeight;
    if (m_layout->PrintSection)
        FLineScale = m_layout->PrintSection->NotSize;
    SetViewZoom(ViewZoom());
}

void TScoreEditor::ApplyLayout(int tab)
{
    if (!m_layout)
        return;
    // Painting is off while the pages are being replaced, so that no half-finished page is shown.
    // The tabs are filled at the end because PageCount is only right after the layout.
    m_layout->PaintEnabled = false;
    measureStaffHeadings();
    (void)LayoutAllPages();
    m_layout->PaintEnabled = true;
    m_layout->Pages.WrapFreeTexts(m_measure);
    if (m_window && !FPreviewMode)
        m_window->FillPageTabs(PageCount(), tab);
    Invalidate();
}

// The 8 pixels leave 4 on each side. The smaller ratio wins so that the whole page fits: a view of
// 808 by 1008 and a page of 2000 by 4000 give 0.4 and 0.25, hence 0.25. Without a page size the
// result is 0.12.
double TScoreEditor::FitZoom() const
{
    if (PageWidth <= 0 || PageHeight <= 0)
        return 0.12;
    return std::min(static_cast<double>(width() - 8) / PageWidth, static_cast<double>(height() - 8) / PageHeight);
}

void TScoreEditor::setZoom(double zoom)
{
    // Written as a negation so that NaN is caught too, along with the negative zoom FitZoom gives
    // for a view under 8 pixels.
    if (!(zoom > 0))
        zoom = 0.12;
    SetViewZoom(zoom);
    // The glyphs take their zoom from Zoom, as the staff lines take Scale.
    Zoom = Scale;
    // The pixel offsets are the scroll position times the zoom, so they are out of date after each
    // zoom change.
    SyncScrollPositions();
}

// The window's scroll bars hold the real position; the view's own fields count only in a preview
// or without a window.
int TScoreEditor::horz() const { return m_window && !FPreviewMode ? m_window->HorzPosition() : m_ownHorz; }
int TScoreEditor::vert() const { return m_window && !FPreviewMode ? m_window->VertPosition() : m_ownVert; }

void TScoreEditor::scrollTo(int horzPos, int vertPos)
{
    if (FPreviewMode)
        return;
    if (m_window) {
        // Setting the first scroll bar may raise a scroll event while the second still has its old
        // position. Painting is off in between and then goes back to its former state, which may
        // itself have been off.
        const bool enabled = m_layout && m_layout->PaintEnabled;
        if (m_layout)
            m_layout->PaintEnabled = false;
        m_window->SetHorzPosition(horzPos);
        m_window->SetVertPosition(vertPos);
        if (m_layout)
            m_layout->PaintEnabled = enabled;
    }
    // The own copies follow as well, so the position is still there if the view later has no
    // window to ask.
    m_ownHorz = horzPos;
    m_ownVert = vertPos;
    SyncScrollPositions();
}

void TScoreEditor::SyncScrollPositions()
{
    if (FPreviewMode)
        return;
    FScrollX = horz();
    FScrollY = vert();
    FScrollPixX = static_cast<std::int32_t>(std::trunc(FScrollX * ViewZoom()));
    FScrollPixY = static_cast<std::int32_t>(std::trunc(FScrollY * ViewZoom()));
    // A text being edited in place has to move along with the page under it.
    KeepInPlaceEditPosition();
}

void TScoreEditor::SetScrollX(int position)
{
    if (position == FScrollX)
        return;
    // With a window, SyncScrollPositions reads the scroll bar and not this field, so the bar must
    // already stand at the new position when this is called.
    m_ownHorz = position;
    SyncScrollPositions();
    Invalidate();
}

void TScoreEditor::SetScrollY(int position)
{
    if (position == FScrollY)
        return;
    m_ownVert = position;
    SyncScrollPositions();
    Invalidate();
}

void TScoreEditor::ZoomInStep()
{
    if (FZoomIndex < FZoomMax)
        stepZoom(FZoomIndex + 1);
}

void TScoreEditor::ZoomOutStep()
{
    if (FZoomIndex > 0)
        stepZoom(FZoomIndex - 1);
}

void TScoreEditor::stepZoom(int index)
{
    // The callers keep the index between 0 and FZoomMax, so the table access needs no check here.
    FZoomIndex = index;
    setZoom(FZoomTable[static_cast<std::size_t>(FZoomIndex)]);
    if (m_window)
        m_window->UpdatePageScrollBars(false);
    // setZoom has synced already, but updating the scroll bars can move them, so the positions are
    // read once more.
    SyncScrollPositions();
    Invalidate();
    if (m_layout)
        m_layout->Zoom = FZoomIndex;
}

void TScoreEditor::DoMouseWheel(int shift, int delta, int horzPosition, int vertPosition)
{
    const double zoom = ViewZoom();
    const int w = width(), h = height();
    // Without a window nothing limits scrolling to the right or down; the lower limit stays 0.
    const int maxH = m_window ? m_window->HorzMax() : std::numeric_limits<int>::max();
    const int maxV = m_window ? m_window->VertMax() : std::numeric_limits<int>::max();
    bool changed = false;
    // Plain scrolling and Ctrl zooming need an exact match, so Alt or a held mouse button makes
    // the wheel do nothing. Shift is tested as a bit and works together with the others.
    if (shift == 0) {
        // One notch of 120 scrolls 120 pixels at zoom 0.5 and 60 at 0.25. A positive delta lowers
        // the position, towards the top.
        const int e = roundEven(delta * zoom * 2);
        scrollTo(horzPosition, std::clamp(vertPosition - e, 0, std::max(maxV, 0)));
        changed = true;
    } else if (shift & keyshift::Shift) {
        const int e = roundEven(delta * zoom * 2);
        scrollTo(std::clamp(horzPosition - e, 0, std::max(maxH, 0)), vertPosition);
        changed = true;
    } else if (shift == keyshift::Ctrl) {
        // At 0.3 or less the factor can only grow, at 10 or more only shrink. The test comes
        // before the step, so the last step may go slightly past the limit.
        if ((FZoomFactor > 0.3 || delta > 0) && (FZoomFactor < 10 || delta < 0)) {
            // The step grows with the factor: a notch of 120 adds 0.06 below 0.5, 0.12 up to 2.0
            // and 0.2 above.
            const double d = FZoomFactor < 0.5 ? 2000.0 : (FZoomFactor <= 2.0 ? 1000.0 : 600.0);
            FZoomFactor += delta / d;
            const double newZoom = FitZoom() * FZoomFactor;
            const int px = FLastX, py = FLastY;
            // Keeps the point under the pointer in place. With a width of 800, position 600,
            // pointer at 300 and zoom 0.5 to 1.0, the point lies 600 - 400 + 300 = 500 pixels into
            // the row, then 1000, and the new position is 1000 - 300 + 400 = 1100.
            const int nh = roundEven((horzPosition - w / 2.0 + px) / zoom * newZoom) - px + w / 2;
            const int nv = roundEven((vertPosition - h / 2.0 + py) / zoom * newZoom) - py + h / 2;
            setZoom(newZoom);
            if (m_window)
                m_window->UpdatePageScrollBars(false);
            // The scroll bars got their new ranges just before; set earlier, the position could be
            // cut to the old range.
            scrollTo(nh, nv);
            if (m_layout)
                m_layout->ZoomFactor = FZoomFactor;
            changed = true;
        }
    }
    if (changed)
        Invalidate();
}

void TScoreEditor::wheelEvent(QWheelEvent* e)
{
    int shift = 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ShiftModifier)
        shift |= keyshift::Shift;
    if (m & Qt::ControlModifier)
        shift |= keyshift::Ctrl;
    if (m & Qt::AltModifier)
        shift |= keyshift::Alt;
    // Bit 8 stands for a held mouse button, which keeps DoMouseWheel from plain scrolling and from
    // zooming in the middle of a drag.
    if (e->buttons() != Qt::NoButton)
        shift |= 8;
    // The pointer position is stored first because Ctrl zooming in DoMouseWheel reads it as its
    // fixed point.
    FLastX = static_cast<int>(e->position().x());
    FLastY = static_cast<int>(e->position().y());
    if (!FPreviewMode)
        DoMouseWheel(shift, e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x(), horz(), vert());
    e->accept();
}

void TScoreEditor::SaveViewState()
{
    // A preview never writes its zoom and scroll into the layout, which the editing view shares.
    if (!m_layout || FPreviewMode)
        return;
    m_layout->Zoom = FZoomIndex;
    m_layout->ScrollX = horz();
    m_layout->ScrollY = vert();
}

void TScoreEditor::ReleaseViewData()
{
    if (!m_song)
        return;
    // Counterpart of RestoreTrackHeights(1) in SetSong: the distances changed in this view are
    // kept before another view takes the layout.
    if (m_layout && m_layout->PrintSection)
        m_layout->PrintSection->SaveTrackHeights(1);
    DropAllMarks();
}

void TScoreEditor::resizeEvent(QResizeEvent* e)
{
    TScoreEditorBase::resizeEvent(e);
    // The zoom steps depend on the view's size, so the table is computed before the current step
    // is read from it. A preview has no steps and fits the page again.
    if (!FPreviewMode && m_window)
        m_window->ComputeZoomTable(FZoomIndex);
    if (m_layout)
        setZoom(FPreviewMode ? FitZoom() * FZoomFactor : FZoomTable[static_cast<std::size_t>(FZoomIndex)]);
}

void TScoreEditor::ResizeWithZoomTable(int left, int top, int w, int h)
{
    // Qt holds back the resize event of a hidden widget until it is shown, so the table and zoom
    // are brought up to date here and not left to resizeEvent.
    setGeometry(left, top, w, h);
    if (!FPreviewMode && m_window)
        m_window->ComputeZoomTable(FZoomIndex);
    setZoom(FZoomTable[static_cast<std::size_t>(FZoomIndex)]);
}

void TScoreEditor::ResizeKeepFactor(int left, int top, int w, int h)
{
    setGeometry(left, top, w, h);
    setZoom(m_layout ? FitZoom() * FZoomFactor : 0.12);
}

void TScoreEditor::GetPlaneExtent(int& w, int& h) const
{
    const int n = PageCount();
    // There is a gap before, between and after the pages: 3 pages of 1000 units at zoom 0.5 need
    // 1500 + 4 * 4 = 1516 pixels.
    w = roundEven(n * PageWidth * ViewZoom()) + 4 * (n + 1);
    h = roundEven(PageHeight * ViewZoom()) + 4;
}

void TScoreEditor::ZoomToFit(int page, bool fitWidth)
{
    FZoomFactor = 1.0;
    if (fitWidth && PageWidth > 0 && PageHeight > 0) {
        const double z = static_cast<double>(width() - 8) / PageWidth;
        FZoomFactor = z / (static_cast<double>(height() - 8) / PageHeight);
        setZoom(z);
    } else {
        setZoom(FitZoom());
    }
    if (m_layout)
        m_layout->ZoomFactor = FZoomFactor;
    if (m_window)
        m_window->UpdatePageScrollBars(false);
    SyncScrollPositions();
    GoToPage(page, true);
}

// ---- geometry

void TScoreEditor::GetPageOrigin(int page, std::int32_t& x, std::int32_t& y) const
{
    const double zoom = ViewZoom();
    // The result is in layout units, so the 4 pixel gap is divided by the zoom. At zoom 0.5 it is
    // 8 units, and page 2 of width 1000 begins at 1008 * 2 + 8 = 2024. An unknown page gets the
    // origin of the first.
    const int gap = roundEven(4 / zoom);
    if (page < 0 || page >= PageCount()) {
        x = y = gap;
        return;
    }
    x = roundEven((4 / zoom + PageWidth) * page + 4 / zoom);
    y = gap;
}

int TScoreEditor::GetViewOriginX() const { return width() / 2 - FScrollX; }
int TScoreEditor::GetViewOriginY() const { return height() / 2 - FScrollY; }

bool TScoreEditor::GetPageScreenOrigin(int page, int& x, int& y) const
{
    if (page < 0 || page >= PageCount())
        return false;
    // The gap is added after the zoom, so it stays 4 pixels at each zoom.
    const double step = PageWidth * ViewZoom() + 4;
    if (FPreviewMode) {
        x = 4 + roundEven(step * page) - FScrollX;
        y = 4;
        return true;
    }
    // Scroll positions count from the middle of the view: at width() / 2 the first page stands 4
    // pixels from the left edge. The preview branch above leaves the half view out.
    x = width() / 2 + 4 - FScrollX + roundEven(step * page);
    y = height() / 2 + 4 - FScrollY;
    return true;
}

void TScoreEditor::GetPageScreenOriginOrBase(int page, int& x, int& y) const
{
    // An unknown page falls back to the place of page 0, so the caller can always use x and y.
    if (!GetPageScreenOrigin(page, x, y)) {
        x = FPreviewMode ? 4 - FScrollX : width() / 2 + 4 - FScrollX;
        y = FPreviewMode ? 4 : height() / 2 + 4 - FScrollY;
    }
}

bool TScoreEditor::GetPageScrollOrigin(int page, int& x, int& y) const
{
    if (page < 0 || page >= PageCount())
        return false;
    x = width() / 2 + 4 - roundEven((PageWidth * ViewZoom() + 4) * page);
    y = 4 - height() / 2;
    return true;
}

bool TScoreEditor::GetBarPageScreenOrigin(std::int32_t bar, int& x, int& y) const
{
    if (!m_layout)
        return false;
    for (int i = 0; i < m_layout->Pages.Count(); ++i) {
        const TPageObject& p = *m_layout->Pages[i];
        // Empty pages are skipped, as their bar range means nothing. Both ends of the range belong
        // to the page.
        if (!p.Empty && p.Lines.Count() > 0 && p.FirstBar <= bar && bar <= p.LastBar)
            return GetPageScreenOrigin(i, x, y);
    }
    return false;
}

void TScoreEditor::SelectedBarOrigin(const TSelBarObj& bar, int& originX, int& originY) const
{
    // A selected bar that is on no page falls back to the origin of the page shown.
    if (!GetBarPageScreenOrigin(bar.PrintedBar, originX, originY))
        GetPageScreenOriginOrBase(FPageNumber - 1, originX, originY);
}

// ---- pages and the play mark

void TScoreEditor::GoToPage(int index, bool resetVertical)
{
    if (index < 0 || index >= PageCount() || PageWidth <= 0)
        return;
    FPageNumber = index + 1;
    // Puts the page's left edge at the view's left edge. For index 2, width 800, page 1000 and
    // zoom 0.5 this is 400 + 1000 + 12 = 1412, and GetPageScreenOrigin then gives 404 - 1412 +
    // 1008 = 0.
    const int h = width() / 2 + roundEven(index * PageWidth * ViewZoom() + 4.0 * (index + 1));
    scrollTo(h, resetVertical ? height() / 2 : vert());
    Invalidate();
}

void TScoreEditor::ShowTick(std::int32_t tick)
{
    if (!m_layout)
        return;
    // Kept because the old mark must be erased at its own place once the new one is known.
    const TPlayMark old = m_playMark;
    const int p = m_layout->FindPageOfTick(tick);
    if (p < 0)
        return;
    const TPageObject& page = *m_layout->Pages[p];
    const TPageLineObject* system = nullptr;
    TBarInfoObject* bar = nullptr;
    for (const auto& s : page.Lines) {
        // Both ends count, so a tick on the border of two systems is shown at the end of the
        // earlier one.
        if (s->StartTick <= tick && tick <= s->EndTick) {
            TPageLineTrackObject* first = nullptr;
            bar = s->FindBarOfTick(tick, first);
            system = s.get();
            break;
        }
    }
    // Without a bar for the tick the old mark stays drawn and stored.
    if (!system || !bar)
        return;
    TPlayMark mark;
    mark.Page = p;
    mark.X = zor::checkedAdd<std::int32_t>(
        system->Left, static_cast<std::int32_t>(std::trunc(bar->TickToX(tick, false) * FLineScale)));
    mark.Y = system->Top;
    // The mark spans the staffs, not the distance to the next system.
    mark.Height = bar->Bottom - system->Top;
    int ox = 0, oy = 0;
    GetPageScreenOrigin(p, ox, oy);
    const double zoom = ViewZoom();
    const int sx = ox + static_cast<int>(std::trunc(mark.X * zoom));
    const int sy = oy + static_cast<int>(std::trunc(mark.Y * zoom));
    const bool outside = sx < 0 || sx >= width() || sy < 0 || sy >= height();
    bool scrolled = false;
    // Turning to the page needs an earlier mark on another page and a new one out of view. With no
    // earlier mark, or on the same page, the view scrolls instead, by half its size to the right
    // or down.
    if (old.Page != -1 && old.Page != p && outside) {
        GoToPage(p, false);
        scrolled = true;
    } else if (!FPreviewMode && (sx < 0 || sx >= width())) {
        int hx = 0, hy = 0;
        if (sx >= width())
            scrollTo(horz() + width() / 2, vert());
        else if (GetPageScrollOrigin(p, hx, hy))
            scrollTo(hx, vert());
        scrolled = true;
    } else if (!FPreviewMode && (sy < 0 || sy >= height())) {
        if (sy >= height())
            scrollTo(horz(), vert() + height() / 2);
        else
            scrollTo(horz(), std::max(vert() + sy, height() / 2));
        scrolled = true;
    }
    // After scrolling, the old mark's position would be worked out from the new offsets and miss
    // the pixels it was drawn on. So nothing is inverted here; the new mark is stored and the
    // whole view repainted.
    if (scrolled) {
        m_playMark = mark;
        Invalidate();
        return;
    }
    // Drawn a second time, the old mark vanishes; this works only while scroll and zoom are the
    // same as when it was drawn.
    if (old.Page != -1)
        DrawPlayCursor(old);
    m_playMark = mark;
    DrawPlayCursor(m_playMark);
}

void TScoreEditor::DrawPlayCursor(const TPlayMark& mark)
{
    int ox = 0, oy = 0;
    if (mark.Page < 0 || !GetPageScreenOrigin(mark.Page, ox, oy))
        return;
    const double zoom = ViewZoom();
    const int x = ox + static_cast<int>(std::trunc(mark.X * zoom));
    const int y1 = oy + static_cast<int>(std::trunc(mark.Y * zoom));
    const int y2 = oy + static_cast<int>(std::trunc((mark.Y + mark.Height) * zoom));
    plat::Canvas& c = GetCanvas();
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = PlayMarkColour;
    // Inverting makes a second call with the same mark restore the picture. The pen mode is set
    // back at the end, as later drawing on this canvas would otherwise invert too.
    c.Pen.Mode = plat::pmNotXor;
    c.MoveTo(x, y1);
    c.LineTo(x, y2);
    c.Pen.Mode = plat::pmCopy;
}

// ---- the editing slots

void TScoreEditor::RebuildAndPaint()
{
    // Count and page are read before the relayout, which can change them; followPageCount compares
    // with these old values.
    const int count = PageCount(), shown = FPageNumber;
    (void)LayoutAllPages();
    followPageCount(count, shown);
    Invalidate();
}

// Bars count from 1, so a smaller first bar is raised, and the last bar is never taken below the
// first one passed. Unlike RebuildAndPaint, this asks for no repaint itself.
bool TScoreEditor::RelayoutFrom(std::int32_t firstBar, std::int32_t lastBar)
{
    const int count = PageCount(), shown = FPageNumber;
    (void)layoutPagesFrom(std::max<std::int32_t>(firstBar, 1), std::max(firstBar, lastBar));
    followPageCount(count, shown);
    return true;
}

void TScoreEditor::followPageCount(int countBefore, int shownPage)
{
    if (!m_window || FPreviewMode)
        return;
    const int count = PageCount();
    // An unchanged count leaves the tabs and scroll bars alone, which spares the window the work
    // after most small edits.
    if (count == countBefore)
        return;
    m_window->FillPageTabs(count, shownPage);
    m_window->UpdatePageScrollBars(false);
    // The shown page is gone: with page 5 shown and 3 left, the view goes to index 2 and keeps its
    // vertical position.
    if (shownPage > count)
        GoToPage(count - 1, false);
}

void TScoreEditor::RelayoutKeepPage()
{
    if (!m_layout)
        return;
    // The bar selection is reported as cleared first, since the relayout replaces the bars it was
    // made on.
    NotifyBarSelection(true);
    RebuildAndPaint();
}

void TScoreEditor::RelayoutForUndoFlags(std::uint32_t flags)
{
    // The margins, the page sides and the staff distances of the current
    // page. Each relayout lays out every page, so the first bit found
    // serves them all.
    constexpr std::pair<std::uint32_t, int> codes[] = {
        {redraw::ScoreRefresh1, 9}, {redraw::ScoreRefresh3, 3}, {redraw::ScoreRefresh2, 12}};
    // The order of the table decides when several bits are set: with ScoreRefresh3 and
    // ScoreRefresh2 together, only code 3 runs.
    for (const auto& [bit, code] : codes)
        if ((flags & bit) != 0) {
            // The marks go before the relayout, which rebuilds the page objects they were set on.
            DropAllMarks();
            RelayoutAfterMarginEdit(code);
            return;
        }
}

void TScoreEditor::NotifyBarSelection(bool clear) { ReportBarSelection(clear); }
