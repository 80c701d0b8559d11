// What the pane asks of the score editor window, handed to whichever view
// exists; without the view a call needs, nothing happens or the stated
// value is answered.
#include "score_editor/F_ScoreEditor.h"

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_SongPanes.h"
#include "layout/u_Page.h"
#include "layout/u_ScoreData.h"

// The line view's zoom steps; the staff column follows the view.
void TScoreEditorForm::ZoomIn()
{
    // The page view is zoomed by handing it one wheel notch, 120, with Ctrl held, along with the
    // scroll bars' present positions.
    if (m_lineView)
        m_lineView->ZoomIn();
    else if (m_pageView)
        m_pageView->DoMouseWheel(keyshift::Ctrl, 120, HorzPosition(), VertPosition());
}

void TScoreEditorForm::ZoomOut()
{
    if (m_lineView)
        m_lineView->ZoomOut();
    else if (m_pageView)
        m_pageView->DoMouseWheel(keyshift::Ctrl, -120, HorzPosition(), VertPosition());
}

// The line view takes the same step here as in ZoomIn, while the page view is asked for its own
// step instead of a wheel turn.
void TScoreEditorForm::ZoomInStep()
{
    if (m_lineView)
        m_lineView->ZoomIn();
    else if (m_pageView)
        m_pageView->ZoomInStep();
}

void TScoreEditorForm::ZoomOutStep()
{
    if (m_lineView)
        m_lineView->ZoomOut();
    else if (m_pageView)
        m_pageView->ZoomOutStep();
}

void TScoreEditorForm::SaveViewPosition()
{
    if (m_pageView)
        m_pageView->SaveViewState();
}

// x and y are screen coordinates and matter to the page view alone. The line view gets just the
// Shift and Ctrl bits, turned into Qt modifiers; other bits in shift are dropped on that path.
void TScoreEditorForm::DoMouseWheel(int delta, int x, int y, int shift)
{
    if (m_lineView) {
        Qt::KeyboardModifiers m;
        m.setFlag(Qt::ShiftModifier, (shift & keyshift::Shift) != 0);
        m.setFlag(Qt::ControlModifier, (shift & keyshift::Ctrl) != 0);
        m_lineView->DoMouseWheel(m, delta);
        return;
    }
    if (!m_pageView)
        return;
    const QPoint local = m_pageView->mapFromGlobal(QPoint(x, y));
    // The wheel call below carries no pointer position, so the point is left in these fields
    // first, in the page view's own coordinates.
    m_pageView->FLastX = local.x();
    m_pageView->FLastY = local.y();
    m_pageView->DoMouseWheel(shift, delta, HorzPosition(), VertPosition());
}

std::int32_t TScoreEditorForm::GetVertPosition() const { return VertScrollbar->Position(); }

int TScoreEditorForm::GetPageCount() const { return m_pageView ? m_pageView->PageCount() : 0; }

// Tabs count from 1 and pages from 0, so tab 3 is page 2. An active tab of 0 answers -1, which
// callers have to expect.
int TScoreEditorForm::GetActivePage() const { return PageControl->ActivTab - 1; }

std::int32_t TScoreEditorForm::GetCurrentStaff() const
{
    if (m_lineBase)
        return m_lineBase->GetCurrentStaff();
    return m_pageView ? m_pageView->GetCurrentStaff() : -1;
}

// Without a page view or its layout the answer is portrait.
bool TScoreEditorForm::IsPortrait() const
{
    const TScoreData* layout = m_pageView ? m_pageView->GetScoreData() : nullptr;
    return !layout || layout->Portrait;
}

std::int32_t TScoreEditorForm::GetPrintedBarOfPlayPosition() const
{
    return m_pageView ? m_pageView->GetPrintedBarOfPlayPosition() : 1;
}

std::int32_t TScoreEditorForm::GetPartStartAtTick(std::int32_t tick) const
{
    if (m_lineView)
        return m_lineView->GetPartStartAtTick(tick);
    return m_pageView ? m_pageView->FindSectionStartAtTick(tick) : 0;
}

void TScoreEditorForm::GetSelectedBarRange(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const
{
    // Preset so that without a view the caller reads -1 for both bars and the staff and 0 for the
    // kind, not whatever its variables held before.
    firstBar = -1, lastBar = -1, kind = 0, staff = -1;
    if (TScoreEditorBase* view = ActiveView())
        view->FSelectedBars.GetRange(firstBar, lastBar, kind, staff);
}

int TScoreEditorForm::GetStaffTrack(int staff) const
{
    const TScoreEditorBase* view = ActiveView();
    const TScoreData* layout = view ? view->GetScoreData() : nullptr;
    // Staffs count from 0: with three print tracks, 2 is the last valid staff and 3 answers -1.
    if (!layout || staff < 0 || staff >= layout->PrintTracks().Count())
        return -1;
    return layout->GetPrintTrackNumber(staff);
}

void TScoreEditorForm::ClearMarks()
{
    // Each view that exists is cleared, with no else between them as in the calls that pick one
    // view.
    if (m_pageView)
        m_pageView->ClearMarks(false);
    if (m_lineBase)
        m_lineBase->ClearMarks(false);
}

// The pages laid out again, the marks dropped and the scroll ranges fitted.
void TScoreEditorForm::RebuildViews()
{
    if (m_pageView) {
        m_pageView->DropAllMarks();
        m_pageView->ApplyLayout(PageControl->ActivTab);
        // Passing false refits the ranges but does not load the scroll positions stored in the
        // layout, so a rebuild does not jump to them.
        UpdatePageScrollBars(false);
    } else if (m_lineBase) {
        m_lineBase->RebuildAndPaint();
    }
}

void TScoreEditorForm::RefreshViews() { RebuildViews(); }
void TScoreEditorForm::RedrawViews() { RebuildViews(); }
void TScoreEditorForm::RefreshAfterUndo() { RebuildViews(); }
// The flags reach the page view alone; without it the line view is rebuilt whole, whatever they
// say.
void TScoreEditorForm::RefreshWithFlags(std::uint32_t flags)
{
    if (m_pageView) {
        m_pageView->RelayoutForUndoFlags(flags);
        UpdatePageScrollBars(false);
    } else {
        RebuildViews();
    }
}

void TScoreEditorForm::RepaintViews()
{
    if (m_pageView)
        m_pageView->Invalidate();
    else if (m_lineBase)
        m_lineBase->RebuildAndPaint();
}

void TScoreEditorForm::ShowUndoPosition(std::int32_t firstBar, std::int32_t lastBar)
{
    // The undone or redone bars are laid out again before they are shown.
    if (m_pageView)
        m_pageView->RelayoutSongBars(firstBar, lastBar);
    else if (m_lineBase) {
        // The bar range is not used for the line view, which is rebuilt as a whole.
        m_lineBase->ClearMarks(false);
        m_lineBase->RebuildAndPaint();
    }
}

bool TScoreEditorForm::IsTextEditing() const
{
    const TScoreEditorBase* view = ActiveView();
    return view && view->IsTextEditing();
}

void TScoreEditorForm::CommitTextEdit()
{
    if (TScoreEditorBase* view = ActiveView())
        view->CommitTextEdit();
}

void TScoreEditorForm::SelectNoteValue(int cell)
{
    // The button is marked even when no view exists to take the note value.
    Bttns_Noten->SetSelected(cell);
    if (TScoreEditorBase* view = ActiveView())
        view->SetInsertNoteValue(cell, m_stepFlag);
}
