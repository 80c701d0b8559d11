#pragma once
// TScoreLeftToolDlg: the narrow tool window at the left edge of the score
// editor: the work-mode tools, the switch between page view and line view
// and the display-property buttons, in collapsible boxes. It owns no
// editing logic: every button reports (tool number, cell) through the
// base's OnBttnMessage; the score editor window acts on it, and docks the
// window in its left panel or lets it float.
//
// Tool numbers: 0 ScoreEditorTool and LineEditorTool, 1 Bttn_Eigenschaften,
// 3 ScoreEditorViewTool (cell 1 page view, 2 line view), 26 KeyboardBttn.

#include "editing/D_ToolFormBase.h"

class TQx_MultiToolBttn;
class TQx_SpeedBttn;
class TZorMenuToolBox;

class TScoreLeftToolDlg : public TToolFormBaseDlg {
public:
    static constexpr int ToolWorkMode = 0, ToolProperties = 1, ToolView = 3, ToolKeyboard = 26;
    static constexpr int BoxWidth = 91;

    explicit TScoreLeftToolDlg(QWidget* Owner = nullptr);

    TZorMenuToolBox* WorkModeTool;
    TZorMenuToolBox* DarstellungsTool;
    TQx_SpeedBttn* KeyboardBttn;
    TQx_MultiToolBttn* ScoreEditorTool;
    TQx_MultiToolBttn* ScoreEditorViewTool;
    TQx_MultiToolBttn* LineEditorTool;
    TQx_MultiToolBttn* Bttn_Eigenschaften;

    // Captions and hints from the language table; the hint lists are
    // replaced, never appended to.
    void UpdateTexts();
    // Stacks the visible boxes top-down and fits the window's height to
    // them (panel height + 21).
    void FitHeight();
    void Refresh() {}

private:
    void report(int tool, int cell);
};
