// The score editor window's geometry: panels, tool boxes, the page view's
// zoom table and scroll ranges, the line view's scroll bars and the page
// tabs.
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_ScoreLeftTool.h"
#include "layout/u_ScoreData.h"
#include "render/u_NoteGlyphs.h"

namespace {

// Room kept above the page view for the tabs; the view starts one pixel below it, at 24.
constexpr int ScoreEditorLayoutTabHeight = 23;

} // namespace

// Once a song's pages are laid out, a resize also refits the scroll ranges, which
// SetBoundsAndLayout does after LayoutPageView. Before that the page view is just placed, and
// without one the panels are arranged for the line view. Note that height is passed before width.
void TScoreEditorForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_song && m_pagesLaidOut && m_pageView)
        SetBoundsAndLayout(x(), y(), height(), width());
    else if (m_pageView)
        LayoutPageView();
    else
        LayoutPanels();
}

// The panels above and left of the view; the tool bottom.
static int scoreEditorPlacePanels(TScoreEditorForm& f, int leftWidth)
{
    using zor::checkedAdd;
    using zor::checkedSub;
    f.ScoreToolPanel->setGeometry(0, 2, f.width(), TScoreEditorForm::ToolPanelHeight);
    // isVisibleTo asks whether the panel would show if the form did, so the layout also comes out
    // right before the form is on screen. A hidden panel gives up its room: the rest then starts
    // at 2.
    const int toolBottom = f.ScoreToolPanel->isVisibleTo(&f) ? checkedAdd(f.ScoreToolPanel->y(), f.ScoreToolPanel->height()) : 2;
    f.LeftPanel->setGeometry(0, toolBottom, leftWidth, std::max(checkedSub(f.height(), toolBottom), 0));
    // A hidden left panel counts as 0 wide, so the page panel moves to x 1. The sizes are held at
    // 0 or more for very small windows.
    const int leftRight = f.LeftPanel->isVisibleTo(&f) ? checkedAdd(f.LeftPanel->x(), f.LeftPanel->width()) : 0;
    f.ScorePagePanel->setGeometry(checkedAdd(leftRight, 1), toolBottom, std::max(checkedSub(f.width(), leftRight), 0),
                                  std::max(checkedSub(f.height(), toolBottom), 0));
    return toolBottom;
}

void TScoreEditorForm::LayoutPageView()
{
    if (!m_pageView)
        return;
    using zor::checkedAdd;
    using zor::checkedSub;
    // The page width applies when there is no left tool or when it is shown docked. A hidden or
    // floating tool leaves the panel at its floating width.
    const bool docked = !m_leftTool || (!m_leftTool->isHidden() && !LeftToolFloats());
    (void)scoreEditorPlacePanels(*this, docked ? LeftPanelPage : LeftPanelFloating);
    const QRect view = placePageBars();
    m_pageView->ResizeKeepFactor(view.x(), view.y(), view.width(), view.height());
}

// Places the two bars and the tabs inside ScorePagePanel and answers the rectangle left for the
// page view. m_pageView must exist; both callers check it first. A panel of 800 by 600 gives the
// view x 0, y 24, width 781 and height 558 (600 - 23 - 19).
QRect TScoreEditorForm::placePageBars()
{
    using zor::checkedSub;
    const int tab = ScoreEditorLayoutTabHeight;
    const int pw = ScorePagePanel->width(), ph = ScorePagePanel->height();
    HorzScrollbar->setGeometry(1, checkedSub(ph, ScrollBarThick), std::max(checkedSub(pw, 18), 1), ScrollBarThick);
    VertScrollbar->setGeometry(checkedSub(pw, 19), tab + 2, ScrollBarThick,
                               std::max(checkedSub(checkedSub(ph, tab + 2), ScrollBarThick), 1));
    PageControl->resize(std::max(checkedSub(checkedSub(pw, PageControl->x()), 2), 1), PageControl->height());
    m_pageView->raise();
    return {0, tab + 1, std::max(checkedSub(pw, 19), 1), std::max(checkedSub(checkedSub(ph, tab), 19), 1)};
}

// Height comes before width in the parameters, unlike Qt's setGeometry. The scroll ranges depend
// on the view's size, so they are fitted after the view is placed.
void TScoreEditorForm::SetBoundsAndLayout(int left, int top, int height, int width)
{
    if (geometry() != QRect(left, top, width, height))
        setGeometry(left, top, width, height);
    if (m_pageView) {
        LayoutPageView();
        UpdatePageScrollBars(false);
    } else {
        LayoutPanels();
    }
}

void TScoreEditorForm::LayoutPanels()
{
    using zor::checkedAdd;
    using zor::checkedSub;
    const int tab = ScoreEditorLayoutTabHeight;
    if (m_pageView) {
        // The pages take the room of a panel shown or hidden.
        const bool docked = !m_leftTool || (!m_leftTool->isHidden() && !LeftToolFloats());
        (void)scoreEditorPlacePanels(*this, docked ? LeftPanelPage : LeftPanelFloating);
        const QRect view = placePageBars();
        m_pageView->ResizeWithZoomTable(view.x(), view.y(), view.width(), view.height());
        return;
    }
    // The line view has its own docked width. Unlike the page branch, this choice does not ask
    // whether the tool is hidden.
    const int w = !m_leftTool ? LeftPanelPage : LeftToolFloats() ? LeftPanelFloating : LeftPanelLine;
    const int toolBottom = scoreEditorPlacePanels(*this, w);
    (void)toolBottom;
    LeftPanel->show();
    LeftPanel->SetColor(plat::clFormColor);
    if (m_leftTool)
        m_leftTool->SetColor(plat::clFormColor);
    PageControl->setGeometry(156, tab - 23, std::max(checkedSub(width(), 166), 1), PageControl->height());
    const int pw = ScorePagePanel->width(), ph = ScorePagePanel->height();
    const int toolTop = m_leftTool && !LeftToolFloats() ? m_leftTool->y() : 0;
    HorzScrollbar->setGeometry(1, checkedSub(ph, ScrollBarThick), std::max(checkedSub(pw, 19), 1), ScrollBarThick);
    VertScrollbar->setGeometry(checkedSub(pw, 19), checkedAdd(toolTop, 2), ScrollBarThick,
                               std::max(checkedSub(checkedSub(ph, toolTop), 20), 1));
    const int leftTop = LeftPanel->y();
    if (m_lineView) {
        m_lineView->raise();
        // The view takes what is right of the left panel, less 19 at the right and bottom for the
        // scroll bars. Were w 200 and leftTop 2, a window of 1000 by 700 would give it 781 by 679
        // at 200, 3.
        m_lineView->SetViewBounds(w, checkedAdd(leftTop, 1), std::max(checkedSub(checkedSub(width(), w), 19), 1),
                                  std::max(checkedSub(checkedSub(height(), leftTop), 19), 1));
    }
    if (m_trackRoll) {
        m_trackRoll->raise();
        // A strip 20 wide whose right edge meets the line view's left edge at w. The 37 is the 18
        // it starts lower plus 19 at the bottom, so it ends 19 above the window's lower edge.
        m_trackRoll->setGeometry(checkedSub(w, 20), checkedAdd(leftTop, 18), 20,
                                       std::max(checkedSub(checkedSub(height(), leftTop), 37), 1));
    }
}

// Packs the visible boxes from the left with one pixel between them and keeps each box's y. Widths
// of 100 and 80 put the boxes at 0 and 101, and a third at 182. Hidden boxes take no room.
void TScoreEditorForm::ArrangeToolBoxes()
{
    int x = 0;
    for (TZorMenuToolBox* b : MenuToolBoxesInOrder(*ScoreToolPanel, true)) {
        if (b->isHidden())
            continue;
        b->move(x, b->y());
        x = zor::checkedAdd(zor::checkedAdd(b->x(), b->width()), 1);
    }
}

void TScoreEditorForm::MenuToolMoved()
{
    ArrangeToolBoxes();
    // Each number is the main setting under which that box's open state is kept, so a box must
    // stay paired with its own number.
    const std::pair<TZorMenuToolBox*, int> flags[] = {
        {Tool_Grafik, 1332}, {Tool_Text, 1328}, {Tool_Div, 1322}, {Tool_Dynamik, 1326}, {Tool_Noten, 1320}};
    for (const auto& [box, id] : flags)
        SetMainSettingBool(id, box->IsToolOpen());
}

void TScoreEditorForm::ComputeZoomTable(int& zoomIndex)
{
    if (!m_pageView || m_pageView->width() <= 0)
        return;
    const int w = m_pageView->width(), h = m_pageView->height();
    const int pwInt = zor::checkedAdd(m_pageView->PageWidth, 30), phInt = zor::checkedAdd(m_pageView->PageHeight, 30);
    if (HorzScrollbar->Max() != pwInt)
        HorzScrollbar->SetMax(pwInt);
    if (VertScrollbar->Max() != phInt)
        VertScrollbar->SetMax(phInt);
    const double pw = pwInt, ph = phInt;
    int index = 10;
    double a = 0, b = 0;
    // a is the factor at which the whole page, with 30 added to each side length, fits the view; b
    // is the larger factor, filling the other direction. A page of 770 by 1070 in a view of 640 by
    // 770 gives a = 770 / 1100 = 0.7 and b = 640 / 800 = 0.8.
    if (static_cast<double>(h) / w >= ph / pw) {
        a = w / pw;
        b = h / ph;
    } else {
        a = h / ph;
        b = w / pw;
    }
    auto& t = m_pageView->FZoomTable;
    t = {a, b / 1.3, b, b / (2.0 / 3.0), b * 2, b * 3, b * 5, b * 8, b * 12, b * 16, b * 20};
    // The first two factors can come out in either order. With a = 0.7 and b = 0.8 the second is
    // about 0.615, so they change places.
    if (t[0] > t[1])
        std::swap(t[0], t[1]);
    // The first factor above 0.5 among entries 2 to 6 is replaced by exactly 1.0, so the table
    // always holds an unscaled step. With b = 0.8 that is entry 2; if none qualifies, entry 10 is
    // used.
    for (int i = 2; i <= 6; ++i)
        if (t[static_cast<std::size_t>(i)] > 0.5) {
            index = i;
            break;
        }
    t[static_cast<std::size_t>(index)] = 1.0;
    const int callerIndex = zoomIndex;
    if (zoomIndex > index)
        zoomIndex = index;
    ApplyZoomToScrollBars(callerIndex);
}

void TScoreEditorForm::ApplyZoomToScrollBars(int index)
{
    if (!m_pageView)
        return;
    zor::checkIndex(static_cast<std::int64_t>(index), m_pageView->FZoomTable.size());
    const double entry = m_pageView->FZoomTable[static_cast<std::size_t>(index)];
    const int w = m_pageView->width(), h = m_pageView->height();
    const int pgh = m_pageView->PageHeight, pgw = m_pageView->PageWidth;
    // Guards the divisions below against an empty page or a table entry not yet filled.
    if (entry <= 0 || pgh <= 0 || pgw <= 0)
        return;
    // c is how much of the page's height the view shows at this zoom, and the range is what
    // remains. Page height 1070, view height 770 and factor 1.0 give c = 770, a maximum of 1100 -
    // 770 = 330, and steps of 8 and 66. A page that fits entirely gets a maximum of 0.
    const int c = std::max(zor::checkedRoundInt(h / entry), 1);
    const int vmax = std::max(zor::checkedSub(zor::checkedAdd(pgh, 30), c), 0);
    VertScrollbar->SetMax(vmax);
    VertScrollbar->SetScrollerWidth(zor::checkedRoundInt(static_cast<double>(h) / pgh * c));
    VertScrollbar->SetSmallChange(std::max(vmax / 40, 1));
    VertScrollbar->SetLargeChange(std::max(vmax / 5, 1));
    const int f = std::max(zor::checkedRoundInt(w / entry), 1);
    const int hmax = std::max(zor::checkedSub(zor::checkedAdd(pgw, 30), f), 0);
    HorzScrollbar->SetMax(hmax);
    HorzScrollbar->SetScrollerWidth(zor::checkedRoundInt(static_cast<double>(w) / pgw * f));
    HorzScrollbar->SetSmallChange(std::max(hmax / 20, 1));
    HorzScrollbar->SetLargeChange(std::max(hmax / 4, 1));
}

void TScoreEditorForm::UpdatePageScrollBars(bool restore)
{
    if (!m_pageView || m_pageView->height() <= 0)
        return;
    TScoreData* layout = m_pageView->GetScoreData();
    if (!layout)
        return;
    int ew = 0, eh = 0;
    m_pageView->GetPlaneExtent(ew, eh);
    // A plane without extent leaves the bars as they were.
    if (ew < 1 || eh < 1)
        return;
    HorzScrollbar->SetMax(ew);
    HorzScrollbar->SetPageSize(m_pageView->width() / 2);
    VertScrollbar->SetMax(eh);
    VertScrollbar->SetPageSize(m_pageView->height() / 2);
    if (restore) {
        // Centring happens once: the flag is cleared here, so the next restore uses the stored
        // ScrollX and ScrollY. The ranges are set above, before any position is restored.
        if (layout->CenterOnOpen) {
            HorzScrollbar->SetPosition(m_pageView->width() / 2);
            VertScrollbar->SetPosition(m_pageView->height() / 2);
            layout->CenterOnOpen = false;
        } else {
            HorzScrollbar->SetPosition(layout->ScrollX);
            VertScrollbar->SetPosition(layout->ScrollY);
        }
    }
    m_pageView->SyncScrollPositions();
}

void TScoreEditorForm::SetupLineScrollBars(int rowCount, int horzMax, int row)
{
    // A horzMax of -1 leaves the horizontal bar untouched; any other value also sends it back to
    // 0.
    if (horzMax != -1) {
        HorzScrollbar->SetMin(0);
        HorzScrollbar->SetMax(horzMax);
        HorzScrollbar->SetPosition(0);
        HorzScrollbar->SetScrollerWidth(20);
        HorzScrollbar->SetSmallChange(1);
        HorzScrollbar->SetLargeChange(8);
    }
    VertScrollbar->SetPosition(row == -1 || row > rowCount ? 0 : row);
    // The added 1 counts position 0 and keeps a maximum of 0 from dividing by zero. A bar 400 high
    // with maximum 9 gets a thumb of 40; with more positions than pixels the division yields 0 and
    // 20 is used.
    const int thumb = VertScrollbar->height() / zor::checkedAdd(VertScrollbar->Max(), 1);
    VertScrollbar->SetScrollerWidth(thumb > 0 ? thumb : 20);
    VertScrollbar->SetSmallChange(1);
    VertScrollbar->SetLargeChange(3);
    VertScrollbar->SetMax(std::max(rowCount, 0));
}

// Moves one bar per call; dx wins when both are given. The amount is subtracted, so position 5
// with dx 2 goes to 3. A move past either end is dropped whole, not shortened: position 1 with dx
// 3 stays at 1.
void TScoreEditorForm::ScrollLineBy(int dx, int dy)
{
    TALScrollBar* bar = dx != 0 ? HorzScrollbar : VertScrollbar;
    const int to = zor::checkedSub(bar->Position(), dx != 0 ? dx : dy);
    if (to >= bar->Min() && to <= bar->Max())
        bar->SetPosition(to);
}

void TScoreEditorForm::SetLineHorzPosition(int position)
{
    if (position >= HorzScrollbar->Min() && position <= HorzScrollbar->Max())
        HorzScrollbar->SetPosition(position);
}

void TScoreEditorForm::HorzScrollbarScroll(int code, int position)
{
    if (m_programmaticScroll)
        return;
    if (m_pageView) {
        // The skip flag swallows a single scroll call and is cleared either way, so the next one
        // reaches the view.
        if (!m_skipHorz)
            m_pageView->SetScrollX(position);
        m_skipHorz = false;
    } else if (m_lineBase && code != 8) {
        scrollLineView(true, position);
    }
}

void TScoreEditorForm::VertScrollbarScroll(int code, int position)
{
    if (m_programmaticScroll)
        return;
    if (m_pageView) {
        if (!m_skipVert)
            m_pageView->SetScrollY(position);
        m_skipVert = false;
    } else if (m_lineBase) {
        if (code != 8)
            scrollLineView(false, position);
        // The track roll follows for code 8 too, which the line view itself is not given.
        scrollTrackRoll(position);
    }
}

// ---- the window of the page view

int TScoreEditorForm::HorzPosition() const { return HorzScrollbar->Position(); }
int TScoreEditorForm::VertPosition() const { return VertScrollbar->Position(); }
int TScoreEditorForm::HorzMax() const { return HorzScrollbar->Max(); }
int TScoreEditorForm::VertMax() const { return VertScrollbar->Max(); }

// The flag makes HorzScrollbarScroll return at once while the position is set, so a move made by
// the program is not passed on to the view as if the user had scrolled.
void TScoreEditorForm::SetHorzPosition(int position)
{
    m_programmaticScroll = true;
    HorzScrollbar->SetPosition(position);
    m_programmaticScroll = false;
}

void TScoreEditorForm::SetVertPosition(int position)
{
    m_programmaticScroll = true;
    VertScrollbar->SetPosition(position);
    m_programmaticScroll = false;
}

// ---- page tabs

void TScoreEditorForm::FillPageTabs(int pageCount, int tab)
{
    PageControl->ClearTabs();
    PageControl->TabWidth = 48;
    for (int i = 1; i <= pageCount; ++i)
        PageControl->AddTab(std::to_string(i));
    PageControl->Invalidate();
    // The tab asked for when it still exists, else the last one.
    if (tab >= 1)
        PageControl->SetActivTab(tab <= pageCount ? tab : pageCount);
    if (m_pageView) {
        // The view's page index is brought in line with the rebuilt tabs: tab 3 of 5 is page 2,
        // and a tab outside the range falls back to page 0.
        const int active = PageControl->ActivTab;
        m_pageView->SetCurrentPageIndex(active >= 1 && active <= pageCount ? active - 1 : 0);
    }
}

void TScoreEditorForm::PageControlChange()
{
    if (m_pageView)
        m_pageView->GoToPage(PageControl->ActivTab - 1, false);
}

void TScoreEditorForm::ShowPage(int page)
{
    // The page is checked against the tabs present, so they must be filled before a page can be
    // shown.
    if (page < 0 || page >= static_cast<int>(PageControl->Tabs.size()))
        return;
    PageControl->SetActivTab(page + 1);
    if (m_pageView)
        m_pageView->GoToPage(page, false);
}

void TScoreEditorForm::SetActivePageTab(int page) { PageControl->SetActivTab(page + 1); }

void TScoreEditorForm::SelectArrangement(int layoutIndex)
{
    if (!m_pageView)
        return;
    // The view state has to be saved before the switch, while the layout being left is still the
    // current one.
    m_pageView->SaveViewState();
    m_pageView->SwitchLayout(layoutIndex);
    layoutShown(layoutIndex);
}

bool TScoreEditorForm::ReloadTablatureHeads()
{
    // A copy, not a reference: it keeps the old heads for the comparison after loading. The heads
    // are loaded even without a page view, but true is answered just when laid out pages were
    // renewed.
    const std::array<char32_t, 6> shown = AccordionHeadChars;
    LoadAccordionHeadChars();
    if (!m_pageView || AccordionHeadChars == shown)
        return false;
    // The pages are broken again with the new heads; the page shown stays
    // unless it is gone.
    int page = std::max(GetActivePage(), 0);
    const int count = GetPageCount();
    // ApplyLayout takes the tab number, hence page + 1. The page count is read again afterwards,
    // since new heads can change it: page 4 of five pages becomes page 2 if three remain.
    m_pageView->ApplyLayout(page + 1);
    const int now = GetPageCount();
    if (now != count && page >= now)
        page = std::max(now - 1, 0);
    SetActivePageTab(page);
    ShowPage(page);
    m_pageView->Invalidate();
    return true;
}
