// The score editor window's line view (kinds 3 and 6) with the staff column
// beside it, and how a song's tool choices come back in it.
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_ScoreLeftTool.h"
#include "song/u_TapeO.h"

bool TScoreEditorForm::createLineViews()
{
    // The program has no line view yet: the window shows none.
    return false;
}

void TScoreEditorForm::freeLineViews()
{
    m_lineBase = nullptr;
    m_trackRollWidget = nullptr;
    m_lineView = nullptr;
    m_trackRoll = nullptr;
}

void TScoreEditorForm::freeLineViewData() {}

void TScoreEditorForm::scrollLineView(bool horizontal, int position)
{
    (void)horizontal;
    (void)position;
}

void TScoreEditorForm::scrollTrackRoll(int row) { (void)row; }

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
    group->SetSelected(select ? 1 : -1);
    NotenModeToolBttn->SetSelected(select ? -1 : 1);
    if (m_lineBase)
        m_lineBase->SetWorkMode(select ? swm_SelectMode : swm_InsertMode);
    std::int32_t& position = TScoreToolRecord::LineVertPosition(song);
    if (position > VertScrollbar->Max())
        position = VertScrollbar->Max();
    VertScrollbar->SetPosition(position);
}
