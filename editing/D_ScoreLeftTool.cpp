/*
 * Builds the two tool boxes with their button strips and passes clicks on as plain numbers. The
 * constructor makes the parts through two helper functions, wires the button callbacks to report,
 * fills in the texts and fits the height last. report hands tool number and cell to OnBttnMessage
 * and remembers nothing, so their meaning is left to the receiver. UpdateTexts and FitHeight work
 * on the finished parts and can be called again, for instance after a language change or when a
 * box is shown or hidden.
 */
#include "editing/D_ScoreLeftTool.h"

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr plat::TColor ScoreLeftToolBorder = 10331048;  // $9DA3A8
constexpr plat::TColor ScoreLeftToolPropertiesColor = 14409183;
constexpr int ScoreLeftToolTextWorkMode = 5690, ScoreLeftToolTextProperties = 5691;
constexpr int ScoreLeftToolTextPageView = 5670, ScoreLeftToolTextLineView = 5671, ScoreLeftToolTextKeyboard = 5683;
constexpr int ScoreLeftToolTextSelect = 5616, ScoreLeftToolTextInsert = 5673, ScoreLeftToolTextDelete = 5672;
constexpr int ScoreLeftToolTextLineInsert = 5656;
// The hot-key slots named in the hints of the select and insert tools.
constexpr int ScoreLeftToolSelectKeySlot = 8, ScoreLeftToolInsertKeySlot = 7;
// The order is that of the hint list given to Bttn_Eigenschaften, not ascending by text number;
// sorting the entries would put hints on the wrong buttons.
constexpr int ScoreLeftToolPropertyTexts[9] = {5674, 5679, 5678, 5675, 5677, 5676, 5680, 5681, 5682};

TZorMenuToolBox* scoreLeftToolBox(QWidget* panel, const char* name, int closed, int open)
{
    auto* box = new TZorMenuToolBox(panel);
    box->setObjectName(QString::fromLatin1(name));
    box->PanelType = ptTopMoveHeader;
    box->BorderColor = ScoreLeftToolBorder;
    box->HeaderColor = plat::clToolBand;
    box->MarginLeftRight = 1;
    box->MarginTopBottom = 1;
    box->ClosedSize = closed;
    box->OpendSize = open;
    box->SetColor(plat::clFormColor);
    // The box starts open, so its open size must leave room for the lowest strip: ScoreEditorTool
    // ends at 49 + 25 = 74 in a box of 77.
    box->setGeometry(0, 0, TScoreLeftToolDlg::BoxWidth, open);
    return box;
}

TQx_MultiToolBttn* scoreLeftToolStrip(QWidget* box, const char* name, int cells, int columns, int x, int y, int w,
                                      int h)
{
    auto* b = new TQx_MultiToolBttn(box);
    b->setObjectName(QString::fromLatin1(name));
    b->SetToolBttnKind(bkCheckBttn);
    b->SetAllowAllUp(true);
    b->SetnColl(columns);
    b->SetnBttn(cells);
    b->ShowHint = true;
    b->setGeometry(x, y, w, h);
    b->Loaded();
    return b;
}

// The hint text followed by the slot's key from the program's hot-key table
// (its defaults while the table does not exist).
std::string scoreLeftToolKeyHint(int text, int slot)
{
    // The temporary table lives until the end of this statement, which is enough because the key
    // is taken out as a number.
    const std::uint16_t key = HotKeys ? HotKeys->GetKey(slot) : THotKeys().GetKey(slot);
    return GetLangTextE(text) + " (Hotkey: " + HotKeyName(key) + ")";
}

} // namespace

TScoreLeftToolDlg::TScoreLeftToolDlg(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TScoreLeftToolDlg"));
    // The base constructor has already run FormCreate, which sets its own form and band colours;
    // these two lines must come after it to win.
    SetColor(plat::clFormColor);
    BandColor = plat::clToolBand;
    LeftPanel->resize(BoxWidth + 2, 400);
    WorkModeTool = scoreLeftToolBox(LeftPanel, "WorkModeTool", 20, 77);
    DarstellungsTool = scoreLeftToolBox(LeftPanel, "DarstellungsTool", 20, 100);
    DarstellungsTool->SetColor(ScoreLeftToolPropertiesColor);
    // One pixel below the first box, which is 77 high when open.
    DarstellungsTool->move(0, 78);
    for (TZorMenuToolBox* box : {WorkModeTool, DarstellungsTool})
        box->OnItemMoved = [this](QObject* s) { MenuMoved(s); };

    KeyboardBttn = new TQx_SpeedBttn(WorkModeTool);
    KeyboardBttn->setObjectName(QStringLiteral("KeyboardBttn"));
    KeyboardBttn->setGeometry(59, 20, 25, 25);
    KeyboardBttn->hide();
    KeyboardBttn->OnClick = [this](QObject*) { report(ToolKeyboard, 0); };
    ScoreEditorViewTool = scoreLeftToolStrip(WorkModeTool, "ScoreEditorViewTool", 2, 2, 6, 20, 52, 25);
    LineEditorTool = scoreLeftToolStrip(WorkModeTool, "LineEditorTool", 2, 2, 6, 22, 52, 25);
    // It lies over nearly the same place as ScoreEditorViewTool, so the two are not meant to be
    // visible together. Its cells report the same tool number as those of ScoreEditorTool.
    LineEditorTool->hide();
    ScoreEditorTool = scoreLeftToolStrip(WorkModeTool, "ScoreEditorTool", 3, 3, 6, 49, 78, 25);
    Bttn_Eigenschaften = scoreLeftToolStrip(DarstellungsTool, "Bttn_Eigenschaften", 9, 3, 6, 22, 78, 75);
    ScoreEditorTool->OnBttnChecked = [this](QObject*, int cell) { report(ToolWorkMode, cell); };
    LineEditorTool->OnBttnChecked = [this](QObject*, int cell) { report(ToolWorkMode, cell); };
    Bttn_Eigenschaften->OnBttnChecked = [this](QObject*, int cell) { report(ToolProperties, cell); };
    ScoreEditorViewTool->OnBttnChecked = [this](QObject*, int cell) { report(ToolView, cell); };
    SetCaption("ScoreTool");
    // Needs all boxes and strips to exist, since it goes through their pointers without a check.
    UpdateTexts();
    FitHeight();
}

void TScoreLeftToolDlg::report(int tool, int cell)
{
    // An empty std::function throws when called, so clicks are dropped while no receiver is
    // attached.
    if (OnBttnMessage)
        OnBttnMessage(this, tool, cell);
}

void TScoreLeftToolDlg::UpdateTexts()
{
    WorkModeTool->Caption = GetLangTextE(ScoreLeftToolTextWorkMode);
    DarstellungsTool->Caption = GetLangTextE(ScoreLeftToolTextProperties);
    ScoreEditorViewTool->SetHintList({GetLangTextE(ScoreLeftToolTextPageView), GetLangTextE(ScoreLeftToolTextLineView)});
    KeyboardBttn->setToolTip(QString::fromStdString(GetLangTextE(ScoreLeftToolTextKeyboard)));
    ScoreEditorTool->SetHintList({scoreLeftToolKeyHint(ScoreLeftToolTextSelect, ScoreLeftToolSelectKeySlot),
                                  scoreLeftToolKeyHint(ScoreLeftToolTextInsert, ScoreLeftToolInsertKeySlot),
                                  GetLangTextE(ScoreLeftToolTextDelete)});
    std::vector<std::string> properties;
    for (int text : ScoreLeftToolPropertyTexts)
        properties.push_back(GetLangTextE(text));
    Bttn_Eigenschaften->SetHintList(properties);
    LineEditorTool->SetHintList({GetLangTextE(ScoreLeftToolTextSelect), GetLangTextE(ScoreLeftToolTextLineInsert)});
    WorkModeTool->Invalidate();
    DarstellungsTool->Invalidate();
}

void TScoreLeftToolDlg::FitHeight()
{
    ArrangeMenuToolBoxes(*LeftPanel, 0);
    // The panel begins 20 pixels down, below the caption band, and one more pixel is left for the
    // bottom frame line.
    resize(width(), LeftPanel->height() + 21);
}
