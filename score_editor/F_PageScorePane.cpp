/*
 * Places the page view between a strip of page tabs and two scroll bars and answers the song
 * window's pane calls from it. Scroll positions travel both ways: a user's scroll reaches the
 * editor through OnScroll, while positions set from code are written under m_skipScroll so that
 * they are not echoed back. Edits leave the view as undo records through ExecuteUndoable, and most
 * refresh calls come back in through relayout, which breaks the pages again for the active tab.
 * SetSong has to supply a song first, since undo records are dropped without one.
 */
#include "score_editor/F_PageScorePane.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_SongControl.h"
#include "score_editor/D_FreeGrafic.h"
#include "layout/u_Page.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// BarWidth is the thickness of both scroll bars and the side of the square button in their corner;
// TabHeight is also the top edge of the editor.
inline constexpr int BarWidth = 17, TabHeight = 22;

int roundHalfEven(double v) { return zor::checkedRoundInt(v); }

} // namespace

TPageScorePane::TPageScorePane(QWidget* parent, TSongControl& control, int viewKind)
    : QWidget(parent)
    , m_control(control)
    , m_viewKind(viewKind)
{
    setObjectName(QStringLiteral("ScoreForm"));
    m_tabs = new TQx_ZorTabControl(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // Tabs count from 1 and pages from 0, so tab 3 goes to page 2. The null test matters because
    // the tabs are built before the editor.
    m_tabs->OnTabChanged = [this](QObject*) {
        if (m_editor)
            m_editor->GoToPage(m_tabs->ActivTab - 1, false);
    };
    m_editor = new TScoreEditor(this, 4960, 7016);
    // The editor calls back through two interfaces of the pane: the window for scroll positions,
    // page tabs and the zoom table, the owner for undo records and menu states.
    m_editor->SetWindow(this);
    m_editor->SetOwner(this);
    m_horz = new TALScrollBar(this);
    m_horz->setObjectName(QStringLiteral("HorzScrollbar"));
    m_horz->SetKind(sbHorizontal);
    m_vert = new TALScrollBar(this);
    m_vert->setObjectName(QStringLiteral("VertScrollbar"));
    m_vert->SetKind(sbVertical);
    // While code moves a bar, m_skipScroll is set and the event is swallowed; without that the
    // editor would be scrolled again by a change it may have caused itself.
    m_horz->OnScroll = [this](QObject*, int, int& pos) {
        if (!m_skipScroll)
            m_editor->SetScrollX(pos);
    };
    m_vert->OnScroll = [this](QObject*, int, int& pos) {
        if (!m_skipScroll)
            m_editor->SetScrollY(pos);
    };
    m_graficBttn = new TQx_TextBttn(this);
    m_graficBttn->setObjectName(QStringLiteral("GraficLibraryBttn"));
    m_graficBttn->SetCaption("..");
    m_graficBttn->setToolTip(QStringLiteral("GraficLibrary"));
    m_graficBttn->OnClick = [this](QObject*) { GraficLibraryBttnClick(); };
    hide();
}

void TPageScorePane::GraficLibraryBttnClick()
{
    // First opened over the right edge of the page view, below the tabs
    // (afterwards where the user left it).
    const QPoint at = mapToGlobal(QPoint(width() - BarWidth - TFreeGraficDLG::DesignWidth, TabHeight));
    m_control.ToggleGraficLibrary(at.x(), at.y());
}

TPageScorePane::~TPageScorePane()
{
    // The child widgets are deleted by the QWidget base destructor, after the interface bases of
    // the pane are already gone. The editor must lose both pointers here, or a callback during its
    // own destruction would reach a dead object.
    m_editor->SetWindow(nullptr);
    m_editor->SetOwner(nullptr);
}

void TPageScorePane::SetBounds(int left, int top, int w, int h)
{
    // Qt delays the resize event of a hidden widget until it is shown, so the children are laid
    // out directly and have valid sizes before that.
    setGeometry(left, top, w, h);
    layoutChildren();
}

void TPageScorePane::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutChildren();
}

void TPageScorePane::layoutChildren()
{
    // For a pane of 800 by 600 the editor gets 783 by 561 at (0, 22), the vertical bar stands at x
    // 783 and the horizontal one at y 583. The lower limit of 1 keeps sizes positive when the pane
    // is smaller than its bars.
    const int w = width(), h = height();
    m_tabs->setGeometry(0, 0, w, TabHeight);
    m_horz->setGeometry(0, h - BarWidth, std::max(w - BarWidth, 1), BarWidth);
    m_vert->setGeometry(w - BarWidth, TabHeight, BarWidth, std::max(h - TabHeight - BarWidth, 1));
    m_graficBttn->setGeometry(w - BarWidth, h - BarWidth, BarWidth, BarWidth);
    m_editor->ResizeWithZoomTable(0, TabHeight, std::max(w - BarWidth, 1), std::max(h - TabHeight - BarWidth, 1));
    // The new size changes the scroll page sizes, but false leaves the positions unrestored: a
    // resize must not jump back to the stored place.
    UpdatePageScrollBars(false);
    m_editor->Invalidate();
}

void TPageScorePane::FocusPane() { m_editor->setFocus(); }

void TPageScorePane::SetSong(TTapeSong* song, bool /*pageView*/)
{
    // A null song is just remembered; the editor is not told, and StoreAndReleaseView is the call
    // that lets go of its view data.
    m_song = song;
    if (!song)
        return;
    m_editor->SetSong(song, 0, nullptr);
    // ComputeZoomTable may lower the index, so it works on a copy that is written back before
    // ApplyLayout and the resize.
    int index = m_editor->FZoomIndex;
    ComputeZoomTable(index);
    m_editor->FZoomIndex = index;
    m_editor->ApplyLayout(1);
    m_editor->ResizeWithZoomTable(m_editor->x(), m_editor->y(), m_editor->width(), m_editor->height());
    // Comes after the layout is applied because the scroll range is read from the extent of the
    // laid-out pages.
    UpdatePageScrollBars(true);
    m_editor->SyncScrollPositions();
    m_editor->Invalidate();
}

void TPageScorePane::StoreViewState() { m_editor->SaveViewState(); }

void TPageScorePane::StoreAndReleaseView()
{
    m_editor->SaveViewState();
    m_editor->ReleaseViewData();
}

// Zooming is sent as one wheel notch with Ctrl held, 120 up or down, so commands and the mouse
// wheel share one path in the editor.
void TPageScorePane::ZoomIn() { m_editor->DoMouseWheel(keyshift::Ctrl, 120, HorzPosition(), VertPosition()); }
void TPageScorePane::ZoomOut() { m_editor->DoMouseWheel(keyshift::Ctrl, -120, HorzPosition(), VertPosition()); }
void TPageScorePane::ZoomInStep() { m_editor->ZoomInStep(); }
void TPageScorePane::ZoomOutStep() { m_editor->ZoomOutStep(); }

void TPageScorePane::MouseWheel(int delta, int x, int y, int shift)
{
    // The wheel position arrives in screen coordinates. It is stored in the editor's own
    // coordinates first, since DoMouseWheel is handed the scroll positions and not the pointer.
    const QPoint local = m_editor->mapFromGlobal(QPoint(x, y));
    m_editor->FLastX = local.x();
    m_editor->FLastY = local.y();
    m_editor->DoMouseWheel(shift, delta, HorzPosition(), VertPosition());
}

int TPageScorePane::GetPageCount() const { return m_editor->PageCount(); }

bool TPageScorePane::IsPortrait() const
{
    const TScoreData* layout = m_editor->GetScoreData();
    return !layout || layout->Portrait;
}

void TPageScorePane::PrintPage(TZor_Canvas& canvas, int page) { m_editor->PaintPageOn(canvas, page, 1.0, 600); }

std::string TPageScorePane::GetLayoutName() const
{
    const TScoreData* layout = m_editor->GetScoreData();
    return layout && layout->PrintSection ? layout->PrintSection->Name : std::string();
}

int TPageScorePane::GetCurrentLayoutIndex() const { return m_editor->RegisterIndex(); }

bool TPageScorePane::NewLayout(int /*index*/) { return false; }

int TPageScorePane::CopyLayout(const std::string& /*name*/) { return 2; }

std::int32_t TPageScorePane::GetLayoutStartTick() const
{
    const TScoreData* layout = m_editor->GetScoreData();
    // Without a layout or pages both ends of the range are tick 0.
    return layout && layout->Pages.Count() > 0 ? layout->Pages[0]->StartTick : 0;
}

std::int32_t TPageScorePane::GetLayoutEndTick() const
{
    const TScoreData* layout = m_editor->GetScoreData();
    const int n = m_editor->PageCount();
    return layout && n > 0 ? layout->Pages[n - 1]->EndTick : 0;
}

std::int32_t TPageScorePane::GetPartStartAtTick(std::int32_t tick) const
{
    return m_editor->FindSectionStartAtTick(tick);
}

std::int32_t TPageScorePane::GetPrintedBarOfPlayPosition() const { return m_editor->GetPrintedBarOfPlayPosition(); }

void TPageScorePane::BarSelectionChanged(bool barsSelected)
{
    m_control.UpdateToolMenus();
    m_control.EnableRangeMenus(barsSelected);
}

void TPageScorePane::GetSelectedBarRange(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const
{
    m_editor->FSelectedBars.GetRange(firstBar, lastBar, kind, staff);
}

std::int32_t TPageScorePane::GetSelectedBarAt(int n) const
{
    // An index outside the selection gives -1, so a caller can count n up from 0 until it meets
    // -1.
    const TSelectedBarList& bars = m_editor->FSelectedBars;
    return n >= 0 && n < bars.Count() ? bars[n]->BarIndex : -1;
}

int TPageScorePane::GetStaffTrack(int staff) const
{
    const TScoreData* layout = m_editor->GetScoreData();
    if (!layout || staff < 0 || staff >= layout->PrintTracks().Count())
        return -1;
    return layout->GetPrintTrackNumber(staff);
}

int TPageScorePane::GetCurrentStaff() const { return m_editor->RegisterIndex(); }

void TPageScorePane::ClearMarks() { m_editor->ClearMarks(true); }

bool TPageScorePane::GetPartForRange(TUndoBasisObject& /*record*/, TTapeSong& /*song*/, const TRecordRange& /*range*/,
                                     int /*staff*/, int& /*track*/, TPart*& /*part*/, int& /*staffKind*/)
{
    return false;
}

void TPageScorePane::SetAccordionTablature(int /*track*/, int /*layoutIndex*/) {}

void TPageScorePane::relayout()
{
    // Marks are dropped before the pages are rebuilt, so that none outlives the layout it was set
    // in. The active tab is passed on to stay on the same page, and the scroll positions are not
    // restored from the layout.
    m_editor->DropAllMarks();
    m_editor->ApplyLayout(m_tabs->ActivTab);
    UpdatePageScrollBars(false);
}

void TPageScorePane::RefreshWithFlags(std::uint32_t /*flags*/) { relayout(); }
void TPageScorePane::RefreshViews() { relayout(); }
// A record that changed the layout (bars shown or hidden, systems) asks for
// this: the pages are broken again.
void TPageScorePane::RedrawViews() { relayout(); }
void TPageScorePane::RepaintViews() { m_editor->Invalidate(); }
void TPageScorePane::RefreshAfterUndo() { relayout(); }
void TPageScorePane::ShowUndoPosition(std::int32_t /*firstBar*/, std::int32_t /*lastBar*/) { m_editor->Invalidate(); }

void TPageScorePane::SelectNoteValue(int code) { m_editor->SetInsertNoteValue(code, false); }

void TPageScorePane::SetPlayMarker(std::int32_t tick)
{
    // A negative tick is ignored here, whereas ShowTick hands its tick on unchecked.
    if (tick >= 0)
        m_editor->ShowTick(tick);
}

void TPageScorePane::ShowTick(std::int32_t tick, bool /*playing*/, bool /*alsoSetPosition*/) { m_editor->ShowTick(tick); }

// ---- the window of the page view

int TPageScorePane::HorzPosition() const { return m_horz->Position(); }
int TPageScorePane::VertPosition() const { return m_vert->Position(); }
int TPageScorePane::HorzMax() const { return m_horz->Max(); }
int TPageScorePane::VertMax() const { return m_vert->Max(); }

void TPageScorePane::SetHorzPosition(int position)
{
    // The guard is a plain bool, so a nested use would clear it too early. UpdatePageScrollBars
    // therefore has to set the bars directly and not through this method.
    m_skipScroll = true;
    m_horz->SetPosition(position);
    m_skipScroll = false;
}

void TPageScorePane::SetVertPosition(int position)
{
    m_skipScroll = true;
    m_vert->SetPosition(position);
    m_skipScroll = false;
}

void TPageScorePane::FillPageTabs(int pageCount, int tab)
{
    m_tabs->ClearTabs();
    for (int i = 1; i <= pageCount; ++i)
        m_tabs->AddTab(std::to_string(i));
    // The inner maximum keeps the clamp bounds in order when there are no pages. With 3 pages, tab
    // 5 becomes 3; with none, the result is 1.
    m_tabs->SetActivTab(std::clamp(tab, 1, std::max(pageCount, 1)));
    m_tabs->Invalidate();
}

// Fills the eleven zoom factors from two fits of the page into the view and caps zoomIndex at the
// entry that is set to 1.0. An editor without width leaves table and index as they are, which also
// avoids the division by zero below.
void TPageScorePane::ComputeZoomTable(int& zoomIndex)
{
    const int w = m_editor->width(), h = m_editor->height();
    if (w <= 0)
        return;
    const double pw = m_editor->PageWidth + 30.0, ph = m_editor->PageHeight + 30.0;
    if (m_horz->Max() != static_cast<int>(pw))
        m_horz->SetMax(static_cast<int>(pw));
    if (m_vert->Max() != static_cast<int>(ph))
        m_vert->SetMax(static_cast<int>(ph));
    int index = 10;
    double a = 0, b = 0;
    // Comparing the proportions makes a the smaller factor, at which the whole page with its
    // margin of 30 fits, and b the factor at which the other side fills the view.
    if (static_cast<double>(h) / w >= ph / pw) {
        a = w / pw;
        b = h / ph;
    } else {
        a = h / ph;
        b = w / pw;
    }
    auto& t = m_editor->FZoomTable;
    // A page of 4960 by 7016 in a view of 783 by 561 gives a = 0.080 and b = 0.157. Entries 2 to 6
    // are then about 0.157, 0.235, 0.314, 0.471 and 0.785.
    t = {a, b / 1.3, b, b / (2.0 / 3.0), b * 2, b * 3, b * 5, b * 8, b * 12, b * 16, b * 20};
    // When page and view have nearly the same proportions, a can exceed b / 1.3; the swap keeps
    // the first two entries ascending.
    if (t[0] > t[1])
        std::swap(t[0], t[1]);
    // The first entry above 0.5 becomes exactly 1.0, in the example entry 6 with 0.785. If none of
    // the entries 2 to 6 gets that far, entry 10 is used.
    for (int i = 2; i <= 6; ++i)
        if (t[static_cast<std::size_t>(i)] > 0.5) {
            index = i;
            break;
        }
    t[static_cast<std::size_t>(index)] = 1.0;
    if (zoomIndex > index)
        zoomIndex = index;
    applyZoomToScrollBars(zoomIndex);
}

void TPageScorePane::applyZoomToScrollBars(int index)
{
    // The index must lie within the table, as at() throws otherwise.
    const double entry = m_editor->FZoomTable.at(static_cast<std::size_t>(index));
    const int w = m_editor->width(), h = m_editor->height();
    const int pgh = m_editor->PageHeight, pgw = m_editor->PageWidth;
    if (entry <= 0 || pgh <= 0 || pgw <= 0)
        return;
    // Dividing the view height by the factor gives the page height in sight, and what remains is
    // the scroll range. At factor 1.0, 561 of 7016 + 30 are visible, so the range is 6485 with
    // steps of 162 and 1297; when the whole page fits, it is 0.
    const int c = std::max(roundHalfEven(h / entry), 1);
    const int vmax = std::max(pgh + 30 - c, 0);
    m_vert->SetMax(vmax);
    m_vert->SetSmallChange(std::max(vmax / 40, 1));
    m_vert->SetLargeChange(std::max(vmax / 5, 1));
    const int f = std::max(roundHalfEven(w / entry), 1);
    const int hmax = std::max(pgw + 30 - f, 0);
    m_horz->SetMax(hmax);
    m_horz->SetSmallChange(std::max(hmax / 20, 1));
    m_horz->SetLargeChange(std::max(hmax / 4, 1));
}

// Sets the bars to the extent of the whole page plane, replacing the range that
// applyZoomToScrollBars took from a single page. With restore it also moves them to the place kept
// in the layout.
void TPageScorePane::UpdatePageScrollBars(bool restore)
{
    TScoreData* layout = m_editor->GetScoreData();
    if (m_editor->height() <= 0 || !layout)
        return;
    int ew = 0, eh = 0;
    m_editor->GetPlaneExtent(ew, eh);
    // An empty extent leaves ranges and positions untouched.
    if (ew < 1 || eh < 1)
        return;
    m_skipScroll = true;
    m_horz->SetMax(ew);
    m_horz->SetPageSize(m_editor->width() / 2);
    m_vert->SetMax(eh);
    m_vert->SetPageSize(m_editor->height() / 2);
    if (restore) {
        // CenterOnOpen works once: it is cleared here, so the next restore uses the stored ScrollX
        // and ScrollY.
        if (layout->CenterOnOpen) {
            m_horz->SetPosition(m_editor->width() / 2);
            m_vert->SetPosition(m_editor->height() / 2);
            layout->CenterOnOpen = false;
        } else {
            m_horz->SetPosition(layout->ScrollX);
            m_vert->SetPosition(layout->ScrollY);
        }
    }
    m_skipScroll = false;
    // The guard kept the bar changes from the editor, so it has to pick up the positions now.
    m_editor->SyncScrollPositions();
}

// ---- the owner of the page view

void TPageScorePane::ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record)
{
    // Ownership of the record moves to the song window; without a song the record is destroyed on
    // return.
    if (record && m_song)
        m_control.AddUndoRecord(m_song, std::move(record));
}

void TPageScorePane::RebuildViews() { relayout(); }
