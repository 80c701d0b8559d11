/*
 * Builds the score editor window and swaps the views inside it: a page view, or the line views of
 * the song window or the sequencer. The constructor creates panels, palette, scroll bars and menus
 * and then fills the texts. SetViewMode must have made a view before SetSong attaches the song to
 * it. The tool choices travel through the song's ViewSettings: StoreToolState copies them from the
 * buttons into the song, and attachSongToPageView sets buttons and view from them again. Tool box
 * places and panel visibility live in the main settings instead. Undo records and selection
 * changes from a view go on to the owning pane.
 */
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include <QAction>
#include <QMenu>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_ScoreLeftTool.h"
#include "score_editor/D_ScoreTextTool.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_EngineLink.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr plat::TColor ScoreEditorTabColor = 0xD2D7DA, ScoreEditorTabBorder = 0x6A6D6E;
constexpr int ScoreEditorTabHeight = 23, ScoreEditorTabWidth = 48;
// The page size the page view is made with (page units).
constexpr int ScoreEditorPageWidth = 4960, ScoreEditorPageHeight = 7016;

// A tool box's stored left position, kept inside the panel's reach: a
// damaged value neither overflows nor throws the box out of sight (the
// boxes are packed by the order of these positions anyway).
int scoreEditorStoredToolLeft(int id, int fallback)
{
    constexpr int widest = 100000;
    // A stored -5 becomes 0 and a stored 2000000000 becomes 100000, so the 200 that
    // placeStoredToolBoxes may add stays far inside the int range.
    return std::clamp(MainSettingInt(id, fallback), 0, widest);
}

// Cell counts and hint texts of the nine tool families, then of the four
// accordion buttons.
const std::vector<int>& scoreEditorHintTexts(int list)
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // references stay valid. Lists 0 to 8 belong to tool families 1 to 9, lists 9 to 12 to the
    // four accordion strips. The length of a family's list is also the number of cells
    // applyToolFamily gives the strip, so adding or dropping a number here adds or drops a cell.
    static const std::array<std::vector<int>, TScoreEditorForm::HintListCount> texts = [] {
        std::array<std::vector<int>, TScoreEditorForm::HintListCount> t;
        auto run = [](std::vector<int>& v, int from, int to) {
            for (int n = from; n <= to; ++n)
                v.push_back(n);
        };
        auto repeat = [](std::vector<int>& v, int text, int count) { v.insert(v.end(), static_cast<std::size_t>(count), text); };
        // 5770 to 5784 are 15 numbers; with 5786 the first family has 16 cells. 5785 is left out
        // on purpose of the run, which includes both of its ends.
        run(t[0], 5770, 5784);
        t[0].push_back(5786);
        run(t[1], 5790, 5800);
        t[2] = {5810, 5810, 5811, 5812, 5812, 5813, 5813, 5814, 5814, 5896, 5896, 5815, 5815, 5815, 5815, 5896};
        // Cells that share a hint repeat its number, since the position in the list is what ties a
        // text to a cell. Here 4 + 5 + 10 + 4 + 1 numbers make 24 cells.
        t[3] = {5820, 5821, 5822, 5822};
        run(t[3], 5823, 5827);
        repeat(t[3], 5828, 10);
        repeat(t[3], 5829, 4);
        t[3].push_back(5830);
        repeat(t[4], 5832, 24);
        repeat(t[4], 5833, 3);
        run(t[5], 5835, 5841);
        repeat(t[5], 5842, 15);
        run(t[6], 5870, 5878);
        run(t[6], 5881, 5890);
        // The order follows the cells and not the numbers: 5865 comes fifth, ahead of 5854.
        // Sorting the list would put wrong hints on the cells.
        t[7] = {5850, 5851, 5852, 5853, 5865};
        repeat(t[7], 5854, 6);
        run(t[7], 5855, 5864);
        repeat(t[8], 5895, 15);
        t[9] = {5904, 5905};
        t[10] = {5906, 5907};
        t[11] = {5900, 5901};
        t[12] = {5902, 5903};
        return t;
    }();
    // The checked access throws std::out_of_range for a list number outside the table instead of
    // reading past it.
    return texts.at(static_cast<std::size_t>(list));
}

// Looks the texts up at the moment of the call, one per number and in the same order. The result
// does not follow a later change of language, which is why Translate builds the lists anew.
std::vector<std::string> scoreEditorTexts(const std::vector<int>& numbers, const std::string& suffix = {})
{
    std::vector<std::string> out;
    out.reserve(numbers.size());
    for (int n : numbers)
        out.push_back(GetLangTextE(n) + suffix);
    return out;
}

TZorMenuToolBox* scoreEditorToolBox(QWidget* panel, const char* name, int openWidth)
{
    // The panel, as Qt parent, owns the box. OpendSize and ClosedSize are the two widths FormShow
    // chooses between, so the open width has to cover the strips placed inside.
    auto* box = new TZorMenuToolBox(panel);
    box->setObjectName(QString::fromLatin1(name));
    box->PanelType = ptLeftMoveHeader;
    box->HeaderColor = plat::clToolBand;
    box->BorderColor = plat::clGroupBorder;
    box->ClosedSize = TScoreEditorForm::ToolBoxClosed;
    box->OpendSize = openWidth;
    box->SetColor(plat::clFormColor);
    box->setGeometry(0, 0, openWidth, TScoreEditorForm::ToolBoxHeight);
    return box;
}

TQx_MultiToolBttn* scoreEditorStrip(QWidget* box, const char* name, int cells, int columns, const QRect& at,
                                    bool push = false)
{
    auto* b = new TQx_MultiToolBttn(box);
    b->setObjectName(QString::fromLatin1(name));
    b->SetToolBttnKind(push ? bkPushBttn : bkCheckBttn);
    // With all buttons allowed up, a strip can show no choice at all; the code here uses
    // SetSelected(-1) for that.
    b->SetAllowAllUp(true);
    b->SetnColl(columns);
    b->SetnBttn(cells);
    b->ShowHint = true;
    // The rectangle covers the whole strip, so the cell size follows from it: 130 x 75 with 15
    // cells in 5 columns gives 3 rows of cells 26 wide and 25 high.
    b->setGeometry(at);
    b->Loaded();
    return b;
}

QAction* scoreEditorItem(QMenu* menu, const char* name)
{
    // A lone "-" stands for a separator, which gets no object name and so cannot be found by one.
    if (name[0] == '-' && name[1] == 0)
        return menu->addSeparator();
    QAction* a = menu->addAction(QString::fromLatin1(name));
    // The object name is the key by which createMenus and Translate find the item again; the same
    // string serves as its caption until Translate sets another. Renaming an item means changing
    // it in those places too.
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu* scoreEditorMenu(QWidget* owner, const char* name, std::initializer_list<const char*> items)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    for (const char* item : items)
        (void)scoreEditorItem(menu, item);
    return menu;
}

} // namespace

// ---- the song's view settings record

std::int32_t& TScoreToolRecord::WorkMode(TTapeSong& song) { return song.ViewSettings.F26; }
// These accessors return references into the song's own record, so an assignment through them
// changes the song at once. They also keep the link between a field number and its use in one
// place.
bool& TScoreToolRecord::PageView(TTapeSong& song) { return song.ViewSettings.F25; }
std::int32_t& TScoreToolRecord::LayoutIndex(TTapeSong& song) { return song.ViewSettings.F27; }
std::int32_t& TScoreToolRecord::LineVertPosition(TTapeSong& song) { return song.ViewSettings.F5; }
std::int32_t& TScoreToolRecord::NoteValueCell(TTapeSong& song) { return song.ViewSettings.F28; }
std::int32_t& TScoreToolRecord::NoteHeadCell(TTapeSong& song) { return song.ViewSettings.F29; }
std::int32_t& TScoreToolRecord::VoiceCell(TTapeSong& song) { return song.ViewSettings.F30; }
std::int32_t& TScoreToolRecord::ToolFamily(TTapeSong& song) { return song.ViewSettings.F31; }
// One remembered cell per tool family, at index family - 1; the cells themselves count from 1.
std::array<std::int32_t, 9>& TScoreToolRecord::FamilyCells(TTapeSong& song) { return song.ViewSettings.F32; }
std::int32_t& TScoreToolRecord::AccordionCell(TTapeSong& song, int which)
{
    // Any value other than 0 selects the second accordion strip's field; there is no range check.
    return which == 0 ? song.ViewSettings.F33 : song.ViewSettings.F34;
}
std::array<std::int32_t, 2>& TScoreToolRecord::TextToolPlace(TTapeSong& song) { return song.ViewSettings.F35; }

// ---- panels

TScoreEditorPanel::TScoreEditorPanel(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    // A plain child widget does not paint its palette's Window colour unless this is on, and
    // SetColor works through that palette entry.
    setAutoFillBackground(true);
    SetColor(plat::clFormColor);
}

void TScoreEditorPanel::SetColor(plat::TColor colour)
{
    m_colour = colour;
    // Starting from a copy of the current palette leaves its other colours as they are.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(colour));
    setPalette(pal);
}

// ---- creation

TScoreEditorForm::TScoreEditorForm(QWidget* parent, TScoreEditorOwner* pane) : QWidget(parent), m_pane(pane)
{
    setObjectName(QStringLiteral("F_ScoreEditor"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(pal);
    // The three panels come first because they are the parents of the palette, the tabs, the
    // layout box and the scroll bars made below.
    LeftPanel = new TScoreEditorPanel(this, "LeftPanel");
    ScoreToolPanel = new TScoreEditorPanel(this, "ScoreToolPanel");
    ScorePagePanel = new TScoreEditorPanel(this, "ScorePagePanel");
    ScoreToolPanel->setGeometry(0, 2, width(), ToolPanelHeight);
    createPalette();
    ArrangeWahlComboBox = new TQx_ComboBox(ScorePagePanel);
    ArrangeWahlComboBox->setObjectName(QStringLiteral("ArrangeWahlComboBox"));
    ArrangeWahlComboBox->setGeometry(0, 1, 153, 23);
    PageControl = new TQx_ZorTabControl(ScorePagePanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(156, 1, 200, ScoreEditorTabHeight);
    PageControl->TabWidth = ScoreEditorTabWidth;
    PageControl->BackgroundColor = plat::clFormColor;
    PageControl->TabColor = ScoreEditorTabColor;
    PageControl->ActivTabColor = plat::clGroupBorder;
    PageControl->OverColor = plat::clGroupBorder;
    PageControl->TabBorderColor = ScoreEditorTabBorder;
    PageControl->ActivTabBorderColor = ScoreEditorTabBorder;
    PageControl->OverBorderColor = ScoreEditorTabBorder;
    PageControl->Tab3D = false;
    PageControl->ActivTab3D = false;
    PageControl->SetColor(plat::clFormColor);
    PageControl->OnTabChanged = [this](QObject*) { PageControlChange(); };
    HorzScrollbar = new TALScrollBar(ScorePagePanel);
    HorzScrollbar->setObjectName(QStringLiteral("HorzScrollbar"));
    HorzScrollbar->SetKind(sbHorizontal);
    VertScrollbar = new TALScrollBar(ScorePagePanel);
    VertScrollbar->setObjectName(QStringLiteral("VertScrollbar"));
    VertScrollbar->SetKind(sbVertical);
    // The position comes in by reference, so the scroll handler can correct it for the bar.
    HorzScrollbar->OnScroll = [this](QObject*, int code, int& pos) { HorzScrollbarScroll(code, pos); };
    VertScrollbar->OnScroll = [this](QObject*, int code, int& pos) { VertScrollbarScroll(code, pos); };
    createMenus();
    bindPalette();
    bindMenus();
    ShowMessage = [this](int caption, int text) { ShowMessageDlgById(this, caption, text, 0); };
    AskTextFile = [this](bool open, std::string& fileName) {
        int filterIndex = 1;
        const std::string filter = "Text-" + GetLangTextE(5662) + " (*.txt)|*.TXT";
        // The conditional covers the whole rest of the expression: opening uses text 12900 alone,
        // while saving joins 12901, a dash and 5663.
        const std::string title =
            open ? GetLangTextE(12900) : GetLangTextE(12901) + " - " + GetLangTextE(5663);
        return ExecFileDialog(this, title, filter, "TXT", MainSettingString(1057, UserDataFolder), fileName,
                              filterIndex, open, !open, true, open);
    };
    ReportFileError = [this](bool reading, const std::string& fileName) {
        ShowMessageDlg(this, GetLangTextE(12150), GetLangTextE(reading ? 16000 : 16001) + " " + fileName, 0);
    };
    // Without an engine link the play position reads as 0, and the setter below does nothing, so
    // the window also works with no player present.
    ReadPlayPosition = [] {
        const TEngineLink* link = EngineLink();
        return link ? link->Position() : 0;
    };
    MovePlayPosition = [](std::int32_t tick) {
        if (TEngineLink* link = EngineLink())
            link->SetPosition(tick);
    };
    for (auto& list : m_hintLists)
        list.clear();
    // Fills m_hintLists, from which the next line takes the first family's hints; in the reverse
    // order the strip would get an empty list.
    Translate();
    MultiToolBttn->SetHintList(m_hintLists[0]);
    m_lastToolCell = -1;
    m_lastToolFamily = 0;
    m_textToolTrack = -1;
    m_skipHorz = m_skipVert = true;
}

TScoreEditorForm::~TScoreEditorForm()
{
    // The tool boxes' places and open flags stay for the next window.
    const std::pair<TZorMenuToolBox*, int> places[] = {
        {Tool_Noten, 1321}, {Tool_Div, 1323}, {Tool_Dynamik, 1327}, {Tool_Text, 1329}, {Tool_Grafik, 1333}};
    // isVisibleTo asks whether the box would show if the panel did, so places are stored even
    // while the panel or the whole window is hidden. A box hidden itself, such as Tool_Grafik in
    // the line view, keeps the place stored earlier.
    for (const auto& [box, id] : places)
        if (box->isVisibleTo(ScoreToolPanel))
            SetMainSettingInt(id, box->x());
    // The page view is a child of a panel and is deleted by Qt after this body has run. Its
    // pointers back to the window are cleared now, so that it cannot call into a window already
    // partly destroyed.
    if (m_pageView) {
        m_pageView->SetWindow(nullptr);
        m_pageView->SetOwner(nullptr);
    }
    if (m_textTool) {
        // The tool's text and place are kept for its next opening.
        m_textTool->Ready = true;
        CloseTextTool();
    }
    freeLineViews();
    // While it floats the tool window has no Qt parent, so nobody else would delete it. The
    // handlers go first, because a message sent during its destruction would otherwise come back
    // into this destructor.
    if (m_leftTool) {
        m_leftTool->OnBttnMessage = nullptr;
        m_leftTool->OnCloseToolDlg = nullptr;
        delete m_leftTool;
        m_leftTool = nullptr;
    }
}

void TScoreEditorForm::createPalette()
{
    // Each open width is the right edge of the box's last strip plus 2 or 3 pixels: here 186 + 104
    // + 3 = 293. A wider strip needs a wider box.
    Tool_Noten = scoreEditorToolBox(ScoreToolPanel, "Tool_Noten", 293);
    Tool_Div = scoreEditorToolBox(ScoreToolPanel, "Tool_Div", 205);
    Tool_Text = scoreEditorToolBox(ScoreToolPanel, "Tool_Text", 101);
    Tool_Grafik = scoreEditorToolBox(ScoreToolPanel, "Tool_Grafik", 75);
    Tool_Dynamik = scoreEditorToolBox(ScoreToolPanel, "Tool_Dynamik", 313);
    for (TZorMenuToolBox* box : {Tool_Noten, Tool_Div, Tool_Text, Tool_Grafik, Tool_Dynamik})
        box->OnItemMoved = [this](QObject*) { MenuToolMoved(); };
    NotenModeToolBttn = scoreEditorStrip(Tool_Noten, "NotenModeToolBttn", 3, 1, {20, 2, 26, 75});
    Bttns_Noten = scoreEditorStrip(Tool_Noten, "Bttns_Noten", 15, 5, {51, 2, 130, 75});
    Bttns_Notenkopf = scoreEditorStrip(Tool_Noten, "Bttns_Notenkopf", 12, 4, {186, 2, 104, 75});
    StimmenToolBttn = scoreEditorStrip(Tool_Div, "StimmenToolBttn", 7, 7, {20, 2, 182, 25});
    MultiToolBttn1 = scoreEditorStrip(Tool_Div, "MultiToolBttn1", 14, 7, {20, 27, 182, 50}, true);
    Bttns_Text = scoreEditorStrip(Tool_Text, "Bttns_Text", 9, 3, {20, 2, 78, 75});
    MultiToolBttn2 = scoreEditorStrip(Tool_Grafik, "MultiToolBttn2", 6, 2, {20, 2, 52, 75}, true);
    ToolWahlBttn = scoreEditorStrip(Tool_Dynamik, "ToolWahlBttn", 9, 3, {20, 2, 78, 75});
    // Ends at 103 + 208 = 311 in a box 313 wide. Its third row begins at y 52, the same band that
    // the accordion strips and the track text controls below are placed in.
    MultiToolBttn = scoreEditorStrip(Tool_Dynamik, "MultiToolBttn", 24, 8, {103, 2, 208, 75});
    MultiToolBttn->ToolCount = 9;
    const char* accordionNames[4] = {"AkkordeonTool", "AkkordeonToolSecond", "AkkordeonTool3", "AkkordeonTool4"};
    for (int i = 0; i < 4; ++i) {
        // Four pairs side by side at x 103, 155, 207 and 259, the last ending at 311 like
        // MultiToolBttn. The first two are check buttons, whose cells are kept in the song; the
        // last two are push buttons and hold no choice.
        AkkordeonTools[static_cast<std::size_t>(i)] =
            scoreEditorStrip(Tool_Dynamik, accordionNames[i], 2, 2, {103 + 52 * i, 52, 52, 25}, i >= 2);
        // They lie over the third row of MultiToolBttn and so start hidden.
        AkkordeonTools[static_cast<std::size_t>(i)]->hide();
    }
    SpurTextOpenBttn = new TQx_TextBttn(Tool_Dynamik);
    SpurTextOpenBttn->setObjectName(QStringLiteral("SpurTextOpenBttn"));
    SpurTextOpenBttn->setGeometry(103, 53, 26, 23);
    SpurTextOpenBttn->OnClick = [this](QObject*) { SpurTextOpenBttnClick(); };
    SpurTextPanel = new TScoreEditorPanel(Tool_Dynamik, "SpurTextPanel");
    SpurTextPanel->setGeometry(130, 53, 128, 23);
    GraficLibraryBttn = new TQx_TextBttn(Tool_Dynamik);
    GraficLibraryBttn->setObjectName(QStringLiteral("GraficLibraryBttn"));
    GraficLibraryBttn->setGeometry(260, 52, 51, 25);
    GraficLibraryBttn->SetCaption("..");
    GraficLibraryBttn->OnClick = [this](QObject*) {
        // Below the preset chooser's button, inside the multi-tool box.
        const QPoint at = SpurTextOpenBttn->mapToGlobal(QPoint(0, SpurTextOpenBttn->height() + 2));
        if (OnGraficLibrary)
            OnGraficLibrary(at.x(), at.y());
    };
    // Brings the boxes to their open or closed width right away, before the window is first shown.
    FormShow();
}

void TScoreEditorForm::createMenus()
{
    PopupMenu = scoreEditorMenu(this, "PopupMenu",
                                {"EinfgenModus1", "LschModus1", "SelektierModus1", "-", "N4telRaster1",
                                 "N4telTRaster1", "N8telRaster1", "N8telTRaster1", "N16telRaster1", "N16telTRaster1",
                                 "N32telRaster1", "-", "Eigeschaften1"});
    LinePopupMenu = scoreEditorMenu(
        this, "LinePopupMenu",
        {"Snap4tel", "Snap4telT", "Snap8tel", "Snap8telT", "Snap16tel", "Snap16telT", "Snap32tel", "-"});
    BarPopupMenu = scoreEditorMenu(
        this, "BarPopupMenu",
        {"TaktEigenschaften", "Takteausblenden", "Takteeinblenden", "-", "TaktekopierenMenu", "TakteauschneidenMenu",
         "ZwischenablageeinfgenMenu", "TakteDeleteMenu", "LeertakteeinfgenMenu", "-", "Linienumbrucheinfgen",
         "Linienumbruchaufheben", "Seitenumbrucheinfgen", "-", "Begleitgenerator", "Harmoniser",
         "VentilZuggenerator", "HarmonikabeschriftungPopup", "HarmonikaBegleitGeneratorPopop", "-",
         "TransponierenPopup"});
    EigenschaftenPopup = scoreEditorMenu(this, "EigenschaftenPopup",
                                         {"NachvornMenu", "NachhintenMenu", "-", "DeleteMenu", "-", "EigenschaftenMenu"});
    HidePickPopupMenu = scoreEditorMenu(this, "HidePickPopupMenu", {});
    FreeSpurTextMenu = scoreEditorMenu(this, "FreeSpurTextMenu", {});
    EMFExportPopupMenu = scoreEditorMenu(this, "EMFExportPopupMenu",
                                         {"ExportToFile", "ExportToClipbard", "ExportToSVG", "ExportToZorEMF"});
    BarInfoMenu = scoreEditorMenu(this, "BarInfoMenu", {"ShowBarInfo", "DeleteBarInfo"});
    BundlePopupMenu = scoreEditorMenu(this, "BundlePopupMenu", {});
    for (const char* shortcutItem : {"EinfgenModus1", "LschModus1"})
        (void)shortcutItem;
    // The result is used without a null test, so each name asked for below has to match one in the
    // menu lists above letter by letter.
    auto find = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    find("EinfgenModus1")->setShortcut(QKeySequence(Qt::Key_Insert));
    find("LschModus1")->setShortcut(QKeySequence(Qt::Key_Delete));
    find("TaktekopierenMenu")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    find("TakteauschneidenMenu")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    find("ZwischenablageeinfgenMenu")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    find("TakteDeleteMenu")->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // By default Qt fires a shortcut anywhere in the active window. Limited to the widget the
    // action belongs to, the menu, the keys still appear beside the items but do not take Insert,
    // Delete or Ctrl+C away from the views and the text fields.
    for (QAction* a : findChildren<QAction*>())
        a->setShortcutContext(Qt::WidgetShortcut);
    // These two items exist, and can be found by name, but are not offered.
    find("Seitenumbrucheinfgen")->setVisible(false);
    find("ExportToZorEMF")->setVisible(false);
    // The eighth-note grid is the one marked at the start in both menus, the page view's and the
    // line view's.
    for (const char* checkable : {"Snap8tel", "N8telRaster1"}) {
        find(checkable)->setCheckable(true);
        find(checkable)->setChecked(true);
    }
}

void TScoreEditorForm::FormShow()
{
    for (TZorMenuToolBox* box : {Tool_Noten, Tool_Div, Tool_Text, Tool_Grafik, Tool_Dynamik}) {
        box->ClosedSize = ToolBoxClosed;
        box->resize(box->IsToolOpen() ? box->OpendSize : ToolBoxClosed, ToolBoxHeight);
    }
    ScoreToolPanel->resize(ScoreToolPanel->width(), ToolPanelHeight);
    // Once applyToolFamily has set the strip up for a family, its geometry is left alone; without
    // the flag each showing of the window would put it back to the starting place.
    if (!m_multiToolPlaced)
        MultiToolBttn->setGeometry(103, 2, 208, 75);
}

void TScoreEditorForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TScoreEditorForm::Translate()
{
    auto caption = [this](const char* name, const std::string& text) {
        // A name that is not found is skipped silently, so a misspelt entry in the tables below
        // shows up only as an item that keeps its internal name as caption.
        if (QAction* a = findChild<QAction*>(QString::fromLatin1(name)))
            a->setText(QString::fromStdString(text));
    };
    // The grid items of the page menu and the snap items of the line menu share their texts, so
    // most note lengths appear twice under one number.
    const std::pair<const char*, int> plain[] = {
        {"LschModus1", 5615},      {"SelektierModus1", 5616},     {"N4telRaster1", 5635}, {"Snap4tel", 5635},
        {"N4telTRaster1", 5636},   {"Snap4telT", 5636},           {"N8telRaster1", 5637}, {"Snap8tel", 5637},
        {"N8telTRaster1", 5638},   {"Snap8telT", 5638},           {"N16telRaster1", 5639}, {"Snap16tel", 5639},
        {"N16telTRaster1", 5640},  {"Snap16telT", 5640},          {"N32telRaster1", 5641}, {"Snap32tel", 5641},
        {"TakteDeleteMenu", 5644}, {"Takteausblenden", 5645},     {"Takteeinblenden", 5646},
        {"Linienumbrucheinfgen", 5647}, {"Linienumbruchaufheben", 5648}, {"NachvornMenu", 5652},
        {"NachhintenMenu", 5653},  {"DeleteMenu", 5654},          {"ExportToFile", 5657},
        {"ExportToClipbard", 5658}, {"DeleteBarInfo", 5925}};
    for (const auto& [name, text] : plain)
        caption(name, GetLangTextE(text));
    const std::pair<const char*, int> dotted[] = {
        {"Eigeschaften1", 5642},        {"TaktekopierenMenu", 5620},    {"TakteauschneidenMenu", 5621},
        {"ZwischenablageeinfgenMenu", 5622}, {"LeertakteeinfgenMenu", 5623}, {"Begleitgenerator", 5624},
        {"VentilZuggenerator", 5625},   {"Harmoniser", 5626},           {"HarmonikabeschriftungPopup", 5628},
        {"HarmonikaBegleitGeneratorPopop", 5629}, {"TransponierenPopup", 5630}, {"TaktEigenschaften", 5649}};
    for (const auto& [name, text] : dotted)
        caption(name, GetLangTextE(text) + "...");
    caption("EigenschaftenMenu", GetLangTextE(5642) + "...");
    caption("ShowBarInfo", GetLangTextE(5924) + "..");

    const std::pair<TZorMenuToolBox*, int> boxes[] = {
        {Tool_Noten, 5685}, {Tool_Div, 5687}, {Tool_Text, 5686}, {Tool_Grafik, 5688}, {Tool_Dynamik, 5689}};
    for (const auto& [box, text] : boxes) {
        box->Caption = GetLangTextE(text);
        box->HeaderColor = plat::clToolBand;
        box->Invalidate();
    }
    m_fileTypeWord = GetLangTextE(5662);
    m_saveTitleWord = GetLangTextE(5663);

    NotenModeToolBttn->SetHintList(scoreEditorTexts({5614, 5617, 5615}));
    // The note values name their hot keys: a dotted value the dot key and
    // the value's key, a triplet the triplet key and the value's key.
    constexpr int Whole = 14, Half = 16, Quarter = 18, Eighth = 20, Sixteenth = 22, ThirtySecond = 23, Dot = 26,
                  Triplet = 27, SlurCommand = 12;
    // In the order of the cells, matching the texts 5700 to 5714 taken in the loop below; both
    // have to be changed together.
    const std::vector<int> valueKeys[15] = {
        {Dot, Whole},      {Whole},         {Dot, Half},          {Triplet, Half},      {Half},
        {Dot, Quarter},    {Triplet, Quarter}, {Quarter},         {Dot, Eighth},        {Triplet, Eighth},
        {Eighth},          {Dot, Sixteenth},   {Triplet, Sixteenth}, {Sixteenth},       {ThirtySecond}};
    std::vector<std::string> values;
    // Cell index 3 gets text 5703 followed by the keys of commands 27 and 16, the triplet and the
    // half note. The flag is true for the first cell alone.
    for (int cell = 0; cell < 15; ++cell)
        values.push_back(GetLangTextE(5700 + cell) + HotKeyHintSuffix(valueKeys[cell], cell == 0));
    Bttns_Noten->SetHintList(values);
    Bttns_Notenkopf->SetHintList(
        scoreEditorTexts({5716, 5717, 5719, 5720, 5717, 5717, 5721, 5722, 5717, 5717, 5717, 5718}));
    StimmenToolBttn->SetHintList(scoreEditorTexts({5725, 5726, 5727, 5728, 5729, 5730, 5735}));
    std::vector<std::string> attributes =
        scoreEditorTexts({5731, 5733, 5745, 5744, 5732, 5734, 5736, 5737, 5739, 5740, 5747, 5741, 5743, 5738});
    // Index 9 is text 5740 in the list above. The key hint is tied to this position, so it has to
    // move along if the list is reordered.
    attributes[9] += HotKeyHintSuffix({SlurCommand}, false);
    MultiToolBttn1->SetHintList(attributes);
    Bttns_Text->SetHintList(scoreEditorTexts({5750, 5751, 5752, 5753, 5754, 5755, 5756, 5757, 5758}));
    // Five texts open with "..." appended and the sixth is added plain, which makes the six cells
    // of the strip.
    std::vector<std::string> graphic = scoreEditorTexts({5763, 5760, 5761, 5757, 5762}, "...");
    graphic.push_back(GetLangTextE(5764));
    MultiToolBttn2->SetHintList(graphic);
    ToolWahlBttn->SetHintList(scoreEditorTexts({5897, 5898, 5899, 5890, 5891, 5892, 5893, 5894, 5895}));
    // Both the family strip and the accordion strips draw on these lists, so they have to be
    // rebuilt before the accordion hints are set from lists 9 to 12.
    for (int i = 0; i < HintListCount; ++i)
        m_hintLists[static_cast<std::size_t>(i)] = scoreEditorTexts(scoreEditorHintTexts(i));
    for (int i = 0; i < 4; ++i)
        AkkordeonTools[static_cast<std::size_t>(i)]->SetHintList(m_hintLists[static_cast<std::size_t>(9 + i)]);
    if (m_leftTool)
        m_leftTool->UpdateTexts();
    BuildFreeTextMenu();
}

// ---- the left tool window

void TScoreEditorForm::createLeftTool()
{
    // The tool window outlives a change of view: a second call keeps the existing one, whether
    // docked or floating.
    if (m_leftTool)
        return;
    m_leftTool = new TScoreLeftToolDlg(nullptr);
    m_leftTool->OnBttnMessage = [this](QObject*, int tool, int cell) { LeftToolMessage(tool, cell); };
    // Closing works as a toggle: a floating tool window goes back into the panel, and a docked one
    // comes out of it.
    m_leftTool->OnCloseToolDlg = [this](QObject*) { DockLeftTool(LeftToolFloats()); };
    DockLeftTool(true);
    m_leftTool->FitHeight();
}

// There is no separate flag; the parent widget alone tells whether the tool is docked.
bool TScoreEditorForm::LeftToolFloats() const { return m_leftTool && m_leftTool->parentWidget() != LeftPanel; }

void TScoreEditorForm::DockLeftTool(bool docked)
{
    if (!m_leftTool)
        return;
    // The floating window appears at this spot, 5 pixels inside the left panel, so it comes loose
    // near the place where it was docked.
    const QPoint screen = LeftPanel->mapToGlobal(QPoint(5, 5));
    m_leftTool->hide();
    if (docked) {
        m_leftTool->setParent(LeftPanel, Qt::Widget);
        m_leftTool->move(0, 0);
    } else {
        // Without a parent it becomes a window of its own, and this form has to delete it.
        // Changing the parent hides a widget in Qt, hence the show() after both branches.
        m_leftTool->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_leftTool->move(screen);
    }
    m_leftTool->show();
    // The panels are laid out again in either case, by the page view's own routine when there is
    // one.
    if (m_pageView)
        LayoutPageView();
    else
        LayoutPanels();
}

void TScoreEditorForm::LeftToolMessage(int tool, int cell)
{
    TScoreEditorBase* view = ActiveView();
    switch (tool) {
    case TScoreLeftToolDlg::ToolWorkMode:
        if (!view)
            return;
        // Cells count from 1. Selecting ends the running mode first, then sets select mode, and
        // also turns step input off.
        if (cell == 1) {
            ChangeMode();
            view->SetWorkMode(swm_SelectMode);
            switchStepInput(false);
        } else if (cell == 2) {
            // Nothing is switched when the global margin is already on. The track roll, where
            // there is one, gets the same margin mode so that it agrees with the staves.
            if (view->ScreenMarginMode() != smm_GlobalMargin) {
                if (m_pageView)
                    ChangeMode();
                view->SetMarginMode(smm_GlobalMargin, true);
                if (m_trackRoll)
                    m_trackRoll->SetMarginMode(true);
            }
        } else if (cell == 3) {
            // The third cell differs by view: in the line view it returns to select mode and marks
            // the first note mode cell, in the page view it turns on the margins of single lines.
            if (m_lineView) {
                m_leftTool->ScoreEditorTool->SetSelected(1);
                view->SetWorkMode(swm_SelectMode);
                NotenModeToolBttn->SetSelected(1);
            } else {
                ChangeMode();
                view->SetMarginMode(smm_LineMargin, true);
            }
        }
        // The other cells leave the note modes, so their strip is cleared; the line view's third
        // cell has just marked a note mode cell and must keep it.
        if (!(cell == 3 && m_lineView))
            NotenModeToolBttn->SetSelected(-1);
        activatePaneInTape();
        break;
    case TScoreLeftToolDlg::ToolProperties:
        activatePaneInTape();
        // Cells 1 to 6 open the options at page cell - 1, so cell 3 opens page 2. From cell 7 on
        // the page view shows a message, while the line view ignores the cell.
        if (m_pageView) {
            if (cell >= 7)
                ShowMessage(12150, 12156);
            else if (cell >= 1)
                ShowScoreOptions(cell - 1, -1);
        } else if (cell >= 1 && cell <= 6) {
            ShowScoreOptions(cell - 1, -1);
            if (m_trackRoll)
                m_trackRoll->update();
        }
        break;
    case TScoreLeftToolDlg::ToolView:
        SwitchViewKind(cell == 1 ? KindPage : KindLine);
        break;
    case TScoreLeftToolDlg::ToolKeyboard:
        if (OnShowKeyboard)
            OnShowKeyboard();
        break;
    default:
        break;
    }
}

// ---- view kinds

TScoreEditorBase* TScoreEditorForm::ActiveView() const
{
    // The page view wins when it exists. The result is null before a view has been made, so
    // callers have to test it.
    if (m_pageView)
        return m_pageView;
    return m_lineBase;
}

void TScoreEditorForm::createPageView()
{
    m_pageView = new TScoreEditor(ScorePagePanel, ScoreEditorPageWidth, ScoreEditorPageHeight);
    // A child of the page panel at its left edge, below the tabs.
    m_pageView->SetWindow(this);
    m_pageView->SetOwner(this);
    // The text kind is kept in the window because the view is deleted on a switch; StoreToolState
    // saved it from the view before.
    m_pageView->FTextKind = m_textKind;
    m_pageView->show();
}

void TScoreEditorForm::freePageView(bool saveState)
{
    if (!m_pageView)
        return;
    // The state has to be saved while the view still holds its data, which the next call releases.
    if (saveState)
        m_pageView->SaveViewState();
    m_pageView->ReleaseViewData();
    // Both back pointers are cleared before the delete, so that the dying view has nobody to call.
    m_pageView->SetWindow(nullptr);
    m_pageView->SetOwner(nullptr);
    delete m_pageView;
    m_pageView = nullptr;
}

void TScoreEditorForm::placeStoredToolBoxes()
{
    struct Stored {
        TZorMenuToolBox* Box;
        int LeftId, LeftDefault, OpenId, Add;
    };
    // Tool_Dynamik is moved 200 further right than its setting says. With nothing stored it lands
    // at 200 + 200 = 400, behind the others at 1, 50 and 100 and Tool_Grafik at 150, and
    // ArrangeToolBoxes then keeps that order.
    const Stored stored[] = {{Tool_Noten, 1321, 1, 1320, 0},
                             {Tool_Div, 1323, 50, 1322, 0},
                             {Tool_Text, 1329, 100, 1328, 0},
                             {Tool_Dynamik, 1327, 200, 1326, 200}};
    for (const Stored& s : stored) {
        s.Box->move(zor::checkedAdd(scoreEditorStoredToolLeft(s.LeftId, s.LeftDefault), s.Add), 0);
        if (!MainSettingBool(s.OpenId, true))
            s.Box->CloseTool();
    }
}

void TScoreEditorForm::SetViewMode(std::uint8_t kind)
{
    // Asking for the kind already shown does nothing, so a call cannot be used to rebuild the
    // view.
    if (kind == m_viewKind)
        return;
    m_viewKind = kind;
    if (kind == KindPage) {
        freeLineViews();
        createLeftTool();
        m_leftTool->LineEditorTool->hide();
        m_leftTool->KeyboardBttn->hide();
        m_leftTool->ScoreEditorTool->show();
        m_leftTool->ScoreEditorViewTool->SetSelected(1);
        createPageView();
        Tool_Grafik->show();
        PageControl->show();
        ArrangeWahlComboBox->show();
        // Only the page view has this box, so it is placed here and not among the boxes of
        // placeStoredToolBoxes, which serves both kinds.
        Tool_Grafik->move(scoreEditorStoredToolLeft(1333, 150), 0);
        if (!MainSettingBool(1332, true))
            Tool_Grafik->CloseTool();
    } else {
        // The state is not saved here; SwitchViewKind has already freed the page view with saving,
        // and this call then finds none.
        freePageView(false);
        createLineViews();
        Tool_Grafik->hide();
        PageControl->hide();
        ArrangeWahlComboBox->hide();
        createLeftTool();
        if (kind == KindLowerLine) {
            m_leftTool->DarstellungsTool->OpendSize = 80;
            m_leftTool->DarstellungsTool->resize(m_leftTool->DarstellungsTool->width(), 80);
            m_leftTool->Bttn_Eigenschaften->SetnBttn(6);
            m_leftTool->Bttn_Eigenschaften->resize(m_leftTool->Bttn_Eigenschaften->width(), 52);
            m_leftTool->WorkModeTool->OpendSize = 50;
            m_leftTool->WorkModeTool->resize(m_leftTool->WorkModeTool->width(), 50);
            // Has to follow the resize of WorkModeTool. Qt's bottom() is the last pixel inside, so
            // a tool at y 0 and 50 high gives 49, and the next one starts at 51 with one pixel
            // between them.
            m_leftTool->DarstellungsTool->move(0, m_leftTool->WorkModeTool->geometry().bottom() + 2);
            m_leftTool->ScoreEditorViewTool->hide();
            m_leftTool->ScoreEditorTool->hide();
            m_leftTool->LineEditorTool->show();
        } else {
            m_leftTool->ScoreEditorViewTool->SetSelected(2);
            m_leftTool->KeyboardBttn->show();
        }
        m_leftTool->FitHeight();
    }
    placeStoredToolBoxes();
    if (kind == KindLowerLine) {
        // The sequencer's score keeps its own setting for the tool panel, 1650, and leaves the
        // left panel as it is; the song window uses 1319 and 1318 for the two.
        ScoreToolPanel->setVisible(MainSettingBool(1650, true));
    } else {
        ScoreToolPanel->setVisible(MainSettingBool(1319, true));
        LeftPanel->setVisible(MainSettingBool(1318, true));
    }
    // Comes after the boxes are placed, opened or closed and shown, since the packing depends on
    // all of these.
    ArrangeToolBoxes();
    // Without a song the eighth cell is chosen, the plain quarter note in the list of note values.
    SelectNoteValue(m_song ? TScoreToolRecord::NoteValueCell(*m_song) : 8);
    (kind == KindLowerLine ? m_leftTool->LineEditorTool : m_leftTool->ScoreEditorTool)->SetSelected(1);
    if (TScoreEditorBase* view = ActiveView())
        view->SetWorkMode(swm_SelectMode);
}

void TScoreEditorForm::SwitchViewKind(std::uint8_t kind)
{
    if (kind == m_viewKind)
        return;
    // Has to run while the old view still exists, because it reads the work mode and text kind
    // from it.
    StoreToolState(false, true);
    // StoreToolState has just written the flag for the view being left; this sets it for the new
    // one.
    if (m_song)
        TScoreToolRecord::PageView(*m_song) = kind != KindLine;
    freeLineViews();
    // Saves the page view's state. Left to SetViewMode, the view would be freed without saving.
    freePageView(true);
    SetViewMode(kind);
    // The page view needs its final size before the song is attached, as attaching computes the
    // zoom table and resizes the view to its current bounds. The line views get the song first and
    // are laid out afterwards.
    if (m_pageView) {
        LayoutPanels();
        SetSong(m_song, false);
    } else {
        SetSong(m_song, false);
        LayoutPanels();
    }
}

void TScoreEditorForm::applyToolFamily(int family)
{
    // A family outside 1 to 9, as a song may hold, falls back to the first and keeps the list
    // index below within the table.
    if (family < 1 || family > 9)
        family = 1;
    ToolWahlBttn->SetSelected(family);
    MultiToolBttn->SetHintList(m_hintLists[static_cast<std::size_t>(family - 1)]);
    const int count = static_cast<int>(m_hintLists[static_cast<std::size_t>(family - 1)].size());
    int cell = m_song ? TScoreToolRecord::FamilyCells(*m_song)[static_cast<std::size_t>(family - 1)] : 1;
    // A stored cell past the end of the family falls back to 1: family 4 has 24 cells, so 24 is
    // kept and 25 becomes 1.
    if (cell < 1 || cell > count)
        cell = 1;
    MultiToolBttn->Setup(family, count, cell);
    m_multiToolPlaced = true;
    // Writes the family back, so a value corrected above is also corrected in the song.
    if (m_song)
        TScoreToolRecord::ToolFamily(*m_song) = family;
}

void TScoreEditorForm::SetSong(TTapeSong* song, bool songStaves)
{
    m_songStaves = songStaves;
    m_song = song;
    // A null song is only remembered; the views are not told, and the hook below is not called.
    if (!song)
        return;
    if (m_pageView)
        attachSongToPageView(*song);
    else if (m_viewKind == KindLine || m_viewKind == KindLowerLine)
        attachSongToLineView(*song);
    if (OnSongAttached)
        OnSongAttached(*this);
}

void TScoreEditorForm::attachSongToPageView(TTapeSong& song)
{
    TScoreEditor& view = *m_pageView;
    // A negative layout index, meaning none is chosen, is shown as layout 0.
    view.SetSong(&song, std::max(TScoreToolRecord::LayoutIndex(song), 0), nullptr);
    // The index goes through a local and is written back before the layout is applied, so that
    // view and table agree on it.
    int index = view.FZoomIndex;
    ComputeZoomTable(index);
    view.FZoomIndex = index;
    view.ApplyLayout(1);
    m_pagesLaidOut = true;
    // The bounds stay the same; the call is there to make the view take over the new zoom table.
    // The scroll bars follow, since their ranges depend on the result.
    view.ResizeWithZoomTable(view.x(), view.y(), view.width(), view.height());
    UpdatePageScrollBars(true);
    view.SyncScrollPositions();
    applyToolFamily(TScoreToolRecord::ToolFamily(song));
    // Setting a strip only shows the choice. Note head and voice are therefore also passed to the
    // view, or the buttons and the notes entered would differ.
    Bttns_Noten->SetSelected(TScoreToolRecord::NoteValueCell(song));
    Bttns_Notenkopf->SetSelected(TScoreToolRecord::NoteHeadCell(song));
    view.SelectNoteHead(TScoreToolRecord::NoteHeadCell(song));
    StimmenToolBttn->SetSelected(TScoreToolRecord::VoiceCell(song));
    view.SelectVoice(TScoreToolRecord::VoiceCell(song));
    AkkordeonTools[0]->SetSelected(TScoreToolRecord::AccordionCell(song, 0));
    AkkordeonTools[1]->SetSelected(TScoreToolRecord::AccordionCell(song, 1));
    // Any stored mode other than select comes back as insert mode. The two strips exclude each
    // other: one gets its first cell marked and the other is cleared with -1.
    if (TScoreToolRecord::WorkMode(song) == swm_SelectMode) {
        m_leftTool->ScoreEditorTool->SetSelected(1);
        NotenModeToolBttn->SetSelected(-1);
        view.SetWorkMode(swm_SelectMode);
    } else {
        NotenModeToolBttn->SetSelected(1);
        m_leftTool->ScoreEditorTool->SetSelected(-1);
        view.SetWorkMode(swm_InsertMode);
    }
    layoutShown(std::max(TScoreToolRecord::LayoutIndex(song), 0));
    view.Invalidate();
}

void TScoreEditorForm::layoutShown(int layoutIndex)
{
    const TScoreData* layout = m_pageView ? m_pageView->GetScoreData() : nullptr;
    // The box holds a single entry, the name of the layout shown, or an empty one when there is no
    // layout.
    ArrangeWahlComboBox->SetItems({layout && layout->PrintSection ? layout->PrintSection->Name : std::string()});
    ArrangeWahlComboBox->SetItemIndex(0);
    // The first argument is the number of staves in the layout. Without a print section the
    // commands keep their last state.
    if (layout && layout->PrintSection)
        UpdateLayoutCommands(layout->PrintTracks().Count(), layoutIndex);
}

void TScoreEditorForm::UpdateLayoutCommands(int staffCount, int layoutIndex)
{
    if (OnLayoutCommands)
        OnLayoutCommands(staffCount, layoutIndex);
}

void TScoreEditorForm::StoreToolState(bool keep, bool pageFlag)
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !m_song)
        return;
    TTapeSong& song = *m_song;
    TScoreToolRecord::WorkMode(song) = view->ScreenWorkMode();
    TScoreToolRecord::NoteValueCell(song) = Bttns_Noten->GetSelected();
    TScoreToolRecord::NoteHeadCell(song) = Bttns_Notenkopf->GetSelected();
    TScoreToolRecord::VoiceCell(song) = StimmenToolBttn->GetSelected();
    // With no family button down the selection is below 1, and the family stored before is kept.
    if (ToolWahlBttn->GetSelected() >= 1)
        TScoreToolRecord::ToolFamily(song) = ToolWahlBttn->GetSelected();
    TScoreToolRecord::AccordionCell(song, 0) = AkkordeonTools[0]->GetSelected();
    TScoreToolRecord::AccordionCell(song, 1) = AkkordeonTools[1]->GetSelected();
    m_textKind = view->FTextKind;
    // With pageFlag true this stores what is on screen: true for the page view, false when a line
    // view exists. False stores the opposite, and keep leaves the flag untouched.
    if (!keep)
        TScoreToolRecord::PageView(song) = m_lineBase ? !pageFlag : pageFlag;
}

void TScoreEditorForm::ReleaseViewData()
{
    if (m_pageView) {
        // Saved first, because the state is read from the data released next. Unlike freePageView
        // this keeps the view itself alive.
        m_pageView->SaveViewState();
        m_pageView->ReleaseViewData();
    }
    freeLineViewData();
}

void TScoreEditorForm::ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record)
{
    // Ownership passes to the pane. Without a pane the record is destroyed when this function
    // returns, and nothing is executed.
    if (m_pane)
        m_pane->ExecuteUndoable(std::move(record));
}

void TScoreEditorForm::RefreshPartDisplay()
{
    if (m_pane)
        m_pane->RefreshPartDisplay();
}

void TScoreEditorForm::BarSelectionChanged(bool barsSelected)
{
    if (m_pane)
        m_pane->BarSelectionChanged(barsSelected);
}
