// The score editor window's line view (kinds 3 and 6) with the staff column
// beside it, and how a song's tool choices come back in it.
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include <QMenu>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_ScoreLeftTool.h"
#include "layout/u_ScoreData.h"
#include "score_editor/K_LineEditor.h"
#include "score_editor/k_TrackWin.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

// ---- what the line view asks of the window

void TScoreEditorForm::LineScrollRanges(int horzMax, int horzPos, int vertMax, int vertPos)
{
    // The flag stands over both scrollbars' changes, so that they can be told from the user's
    // scrolling, and must be dropped again at the end. A negative maximum is raised to 0, so -3
    // gives the range 0 to 0.
    m_programmaticScroll = true;
    HorzScrollbar->SetMin(0);
    HorzScrollbar->SetMax(std::max(horzMax, 0));
    HorzScrollbar->SetPosition(horzPos);
    VertScrollbar->SetMin(0);
    VertScrollbar->SetMax(std::max(vertMax, 0));
    VertScrollbar->SetPosition(vertPos);
    m_programmaticScroll = false;
}

void TScoreEditorForm::LineZoomChanged(int zoomIndex)
{
    if (m_trackRoll)
        m_trackRoll->SetZoomIndex(zoomIndex);
}

void TScoreEditorForm::LineHeaderMenu(int x, int y)
{
    if (m_lineView) {
        const QPoint at = m_lineView->mapToGlobal(QPoint(x, y));
        PopupViewMenu(at.x(), at.y());
    }
}

void TScoreEditorForm::LineObjectMenu(int x, int y)
{
    if (m_lineView) {
        const QPoint at = m_lineView->mapToGlobal(QPoint(x, y));
        PopupObjectMenu(at.x(), at.y());
    }
}

void TScoreEditorForm::LineViewClicked(std::int32_t track)
{
    // A negative track selects nothing. The column looks up the staff index itself, so the track
    // and index it receives belong together.
    if (m_trackRoll && track >= 0)
        m_trackRoll->SelectStaff(track, m_trackRoll->StaffIndexOfTrack(track));
}

void TScoreEditorForm::LinePlayPosition(std::int32_t tick)
{
    if (OnLinePlayPosition && m_lineView)
        OnLinePlayPosition(tick, m_lineView->OwnStaves());
}

void TScoreEditorForm::LineHiddenBarsMenu(int x, int y, std::int32_t count, int kind)
{
    PopupHiddenBarsMenu(x, y, count, kind);
}

// Without a ReadStartPosition callback the start position is 0.
std::int32_t TScoreEditorForm::LineStartPosition() const { return ReadStartPosition ? ReadStartPosition() : 0; }

// ---- what the staff column asks of the window

void TScoreEditorForm::StaffColumnSelected(int /*track*/, int staffIndex)
{
    // The counterpart of LineViewClicked: a choice in the column moves the line view's selection
    // by staff index; the track is not needed.
    if (m_lineView)
        m_lineView->SelectStaff(staffIndex);
}

void TScoreEditorForm::StaffColumnChanged(std::unique_ptr<TUndoBasisObject> record)
{
    // The record is given away here and has to be executed before the rebuild, or the views would
    // be rebuilt from the song as it was before the change.
    ExecuteUndoable(std::move(record));
    RebuildLineView();
}

void TScoreEditorForm::createLineViews()
{
    m_lineView = new TLineEditor(this);
    m_lineView->setObjectName(QStringLiteral("LineEditor"));
    m_lineView->SetOwner(this);
    m_lineView->SetWindow(this);
    m_lineView->FTextKind = m_textKind;
    m_trackRoll = new TScoreTrackRoll(this);
    m_trackRoll->setObjectName(QStringLiteral("ScoreTrackRoll"));
    m_trackRoll->SetOwner(this);
    // A second pointer to the same view, not a second object; freeLineViews has to clear it
    // together with m_lineView.
    m_lineBase = m_lineView;
    m_lineView->show();
    m_trackRoll->show();
}

void TScoreEditorForm::freeLineViews()
{
    if (m_lineView) {
        // The view's data is released and its back pointers are cleared while the object still
        // exists; the delete has to come last.
        m_lineView->ReleaseViewData();
        m_lineView->SetOwner(nullptr);
        m_lineView->SetWindow(nullptr);
        delete m_lineView;
    }
    if (m_trackRoll) {
        m_trackRoll->SetOwner(nullptr);
        delete m_trackRoll;
    }
    // The null tests in the other methods rely on these resets. They also make a second call
    // harmless.
    m_lineBase = nullptr;
    m_lineView = nullptr;
    m_trackRoll = nullptr;
}

void TScoreEditorForm::freeLineViewData()
{
    if (m_lineView)
        m_lineView->ReleaseViewData();
}

void TScoreEditorForm::scrollLineView(bool horizontal, int position)
{
    if (!m_lineView)
        return;
    // A horizontal position picks the start bar, a vertical one the first staff shown.
    if (horizontal)
        m_lineView->SetStartBarFromScroll(position);
    else
        m_lineView->SetFirstStaff(position);
}

void TScoreEditorForm::scrollTrackRoll(int row)
{
    if (m_trackRoll)
        m_trackRoll->SetFirstStaff(row);
}

void TScoreEditorForm::RebuildLineView()
{
    // The line view is rebuilt before the column beside it is invalidated.
    if (m_lineView)
        m_lineView->Rebuild();
    if (m_trackRoll)
        m_trackRoll->Invalidate();
}

void TScoreEditorForm::attachSongToLineView(TTapeSong& song)
{
    // Family 1 (the page view's free texts) has no place in the line view.
    const int family = TScoreToolRecord::ToolFamily(song);
    applyToolFamily(family == 1 ? 2 : family);
    if (m_songStaves) {
        for (TZorMenuToolBox* box : {Tool_Div, Tool_Grafik, Tool_Dynamik})
            box->hide();
        ArrangeToolBoxes();
    } else {
        AkkordeonTools[0]->SetSelected(TScoreToolRecord::AccordionCell(song, 0));
        AkkordeonTools[1]->SetSelected(TScoreToolRecord::AccordionCell(song, 1));
        StimmenToolBttn->SetSelected(TScoreToolRecord::VoiceCell(song));
    }
    SelectNoteValue(TScoreToolRecord::NoteValueCell(song));
    // The buttons show the mode the view is in: select mode on the left
    // tool window's group, insert mode on the note-mode button.
    TQx_MultiToolBttn* group = m_viewKind == KindLowerLine ? m_leftTool->LineEditorTool : m_leftTool->ScoreEditorTool;
    const bool select = TScoreToolRecord::WorkMode(song) == swm_SelectMode;
    // Exactly one of the two buttons shows the mode: select mode gives the group 1 and the note
    // button -1, insert mode the reverse.
    group->SetSelected(select ? 1 : -1);
    NotenModeToolBttn->SetSelected(select ? -1 : 1);
    if (m_lineBase)
        m_lineBase->SetWorkMode(select ? swm_SelectMode : swm_InsertMode);
    // This is a reference into the song's record, so limiting it also changes the stored value. A
    // stored 12 with a maximum of 8 becomes 8, and a negative value becomes 0.
    std::int32_t& position = TScoreToolRecord::LineVertPosition(song);
    if (position > VertScrollbar->Max())
        position = VertScrollbar->Max();
    position = std::max(position, 0);
    if (!m_lineView || !m_trackRoll) {
        VertScrollbar->SetPosition(position);
        return;
    }
    // -1 stands for the song's own staves; otherwise a negative stored layout index is taken as 0.
    const int layoutIndex = m_songStaves ? -1 : std::max(TScoreToolRecord::LayoutIndex(song), 0);
    // The line view must get the song first, because the column then takes its layout, zoom index
    // and first staff from it.
    m_lineView->SetSong(&song, layoutIndex, position);
    m_trackRoll->SetSong(&song, m_lineView->Layout(), layoutIndex, position);
    m_trackRoll->SetZoomIndex(m_lineView->ZoomIndex());
    const int staff = m_lineView->FirstStaff();
    m_trackRoll->SelectStaff(m_trackRoll->SelectedTrack(), staff);
    // The bar is set last, from the song's record that position still refers to, and under the
    // same flag as in LineScrollRanges.
    m_programmaticScroll = true;
    VertScrollbar->SetPosition(position);
    m_programmaticScroll = false;
}
