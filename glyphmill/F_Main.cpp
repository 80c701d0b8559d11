// The editor's main window: construction, start, settings, language, recent
// files and closing.
#include "glyphmill/F_Main.h"

#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"
#include "glyphmill/D_xyStringList.h"
#include "glyphmill/d_EditName.h"
#include "glyphmill/zor_Msg.h"
#include "platform/plat_Desktop.h"
#include "platform/plat_PainterCanvas.h"

// Null until FormCreate opens it. resizeEvent and FormDestroy test for that; the language,
// placement and recent-file methods use it unchecked and so may run only after it is open.
// FormDestroy saves the settings but does not release the object.
std::unique_ptr<TConfigFile> GlyphmillSettings;

namespace {

// Null until UpdateLanguageCaptions first opens it; opened anew on each language change. Until
// then GetEditorLangText answers the caller's default.
std::unique_ptr<TConfigFile> EditorLangTable;

constexpr plat::TColor MainFormPanelColor = 0xD8DEE0;
constexpr plat::TColor MainFormMainPanelColor = 0xCDD6D8;
constexpr int MainFormSplitterDefault = 253;

// Without autoFillBackground a child widget shows its parent's background and the palette colour
// has no effect. A TColor keeps red in its low byte, so 0xD8DEE0 gives red 224, green 222 and blue
// 216.
void paintBackground(QWidget* w, plat::TColor c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255),
                                          static_cast<int>((c >> 16) & 255)));
    w->setPalette(pal);
}

TQx_BitBttn* mainFormButton(QWidget* parent, int left, int top, int width, const char* caption)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(left, top, width, 25);
    b->SetCaption(caption);
    return b;
}


} // namespace

// Callers append a bare file name, as in GlyphmillDataFolder() + "Macros.ini", so the trailing
// slash must stay.
std::string GlyphmillDataFolder() { return WithTrailingSlash(XdgDocumentsFolder() + "/korvane"); }

std::string GetEditorLangText(int id, const std::string& def)
{
    return EditorLangTable ? EditorLangTable->GetString(id, def) : def;
}

// One passing monitor is enough. The window's size must fit the monitor's: 850 x 600 fits into
// 1920 x 1080 but is refused on 800 x 600. An empty monitor list answers false, which sends
// applyPlacement to the designed size.
bool StoredPlacementFits(const std::vector<plat::TRect>& monitors, int left, int top, int width, int height)
{
    for (const plat::TRect& m : monitors) {
        const int w = m.Right - m.Left;
        const int h = m.Bottom - m.Top;
        if (m.Left <= left && m.Top <= top && w >= width && h >= height && w > left)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- controls

TColorBttn::TColorBttn(QWidget* parent) : QPushButton(parent)
{
    setFixedSize(40, 21);
    // The dialog works on a copy, so m_color changes only when the dialog answers true.
    // OnColorChanged is called from here and not from SetColor, so code can show a stored colour
    // without reporting it as the user's edit.
    connect(this, &QPushButton::clicked, this, [this] {
        plat::TColor c = static_cast<plat::TColor>(m_color);
        if (plat::ExecColorDialog(this, c)) {
            SetColor(static_cast<TMacroColor>(c));
            if (OnColorChanged)
                OnColorChanged();
        }
    });
}

void TColorBttn::SetColor(TMacroColor c)
{
    m_color = c;
    update();
}

void TColorBttn::paintEvent(QPaintEvent* e)
{
    // The base class draws the button first and the colour goes on top. The margin of 4 on each
    // side leaves a patch of 32 x 13 in the fixed 40 x 21 button, so the button's edge stays
    // visible.
    QPushButton::paintEvent(e);
    QPainter p(this);
    const auto c = static_cast<std::uint32_t>(m_color);
    p.fillRect(rect().adjusted(4, 4, -4, -4),
               QColor(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>((c >> 16) & 255)));
}

void TMacroPreview::Paint()
{
    if (OnPaint)
        OnPaint(GetCanvas(), width(), height());
}

// ---------------------------------------------------------------- construction

TMainForm::TMainForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Glyphmill"));
    // Qt holds back the resize event of a widget that is not shown yet. That matters here, because
    // resizeEvent uses the panel, lists, buttons and splitter that are created further down.
    resize(DesignWidth, DesignHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildMenus();
    outer->setMenuBar(MainMenu);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(36);
    buildTopBar(bar);
    outer->addWidget(bar);
    MainPanel = new QWidget(this);
    outer->addWidget(MainPanel, 1);
    auto* mainLayout = new QHBoxLayout(MainPanel);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    LeftBottomPanel = new QWidget(MainPanel);
    LeftBottomPanel->setFixedWidth(380);
    buildLists(LeftBottomPanel);
    mainLayout->addWidget(LeftBottomPanel);
    Splitter = new QSplitter(Qt::Vertical, MainPanel);
    mainLayout->addWidget(Splitter, 1);
    auto* macroPanel = new QWidget(Splitter);
    buildMacroPanel(macroPanel);
    auto* elementPanel = new QWidget(Splitter);
    buildElementPanel(elementPanel);
    Splitter->addWidget(macroPanel);
    Splitter->addWidget(elementPanel);
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    Timer->start();

    EditNameDlg = std::make_unique<TEditName_Dlg>(this);
    xyStringListDlg = std::make_unique<TD_xyStringList>(this);
    // Must stay last: FormCreate sets captions, fills lists and paints panels, so every widget the
    // build methods create has to exist by then.
    FormCreate();
}

// The body runs before QWidget's destructor deletes the children, so FormDestroy can still read
// the window's geometry and the splitter's sizes.
TMainForm::~TMainForm() { FormDestroy(); }

// The captions of one or two characters are placeholders that UpdateLanguageCaptions replaces with
// texts from the language table. The menus are owned by the form through their Qt parent.
void TMainForm::buildMenus()
{
    MainMenu = new QMenuBar(this);
    FileItem = MainMenu->addMenu(QStringLiteral("_"));
    LoadMenu = FileItem->addAction(QStringLiteral("_"));
    LoadLastMenu = FileItem->addMenu(QStringLiteral("_"));
    SaveMenu = FileItem->addAction(QStringLiteral("_"));
    SaveAsMenu = FileItem->addAction(QStringLiteral("_"));
    SaveAsMenu->setEnabled(false);
    NewMenu = FileItem->addAction(QStringLiteral("_"));
    NewMenu->setEnabled(false);
    FileItem->addSeparator();
    ExitMenu = FileItem->addAction(QStringLiteral("_"));
    SpracheMenuItem = MainMenu->addMenu(QStringLiteral("_"));
    ChangeToGermanMenuItem = SpracheMenuItem->addAction(QStringLiteral("_"));
    ChangeToEnglischMenuItem = SpracheMenuItem->addAction(QStringLiteral("_"));
    ChangeToGermanMenuItem->setCheckable(true);
    ChangeToEnglischMenuItem->setCheckable(true);
    connect(LoadMenu, &QAction::triggered, this, [this] { LoadBttnClick(); });
    connect(SaveMenu, &QAction::triggered, this, [this] { SaveBttnClick(); });
    connect(ExitMenu, &QAction::triggered, this, [this] { close(); });
    connect(ChangeToGermanMenuItem, &QAction::triggered, this, [this] { SetLanguage(0); });
    connect(ChangeToEnglischMenuItem, &QAction::triggered, this, [this] { SetLanguage(1); });
    // One connection on the menu serves all its entries, so FillRecentMenu can remove and add
    // actions without connecting each of them.
    connect(LoadLastMenu, &QMenu::triggered, this, [this](QAction* a) { RecentFileClick(a); });

    GroupInsMenu = new QMenu(this);
    InsCopyGroupMenuItem = GroupInsMenu->addMenu(QStringLiteral(".."));
    InsCopyGroupMenuItem->setEnabled(false);
    InsEmptyGroupMenuItem = GroupInsMenu->addAction(QStringLiteral(".."));
    connect(InsEmptyGroupMenuItem, &QAction::triggered, this, [this] { InsEmptyGroupMenuItemClick(); });

    MacroInsMenu = new QMenu(this);
    InsCopySelectedMacroMenuItem = MacroInsMenu->addAction(QStringLiteral(".."));
    InsCopyMacroMenuItem = MacroInsMenu->addMenu(QStringLiteral(".."));
    InsCopyMacroMenuItem->setEnabled(false);
    InsEmptyMacroMenuItem = MacroInsMenu->addAction(QStringLiteral(".."));
    connect(InsCopySelectedMacroMenuItem, &QAction::triggered, this, [this] { InsCopySelectedMacroMenuItemClick(); });
    connect(InsEmptyMacroMenuItem, &QAction::triggered, this, [this] { InsEmptyMacroMenuItemClick(); });

    ElementInsMenu = new QMenu(this);
    // The kind is captured by value, because the action fires long after addInsert has returned.
    // The captions given here are final: UpdateLanguageCaptions does not touch these seven
    // entries.
    const auto addInsert = [this](const char* caption, std::uint8_t kind) {
        QAction* a = ElementInsMenu->addAction(QString::fromLatin1(caption));
        connect(a, &QAction::triggered, this, [this, kind] { InsertElement(kind); });
        return a;
    };
    InsTextItem = addInsert("Text", gk::Text);
    InsLineItem = addInsert("Line", gk::Line);
    InsPolylineItem = addInsert("Polyline", gk::Polyline);
    InsRectItem = addInsert("Rect", gk::Rect);
    InsFormItem = addInsert("Form", gk::Form);
    InsCircleItem = addInsert("Circle", gk::Circle);
    InsBowItem = addInsert("Bow", gk::Bow);
    ElementInsMenu->addSeparator();
    InsCopySelectedElement = ElementInsMenu->addAction(QStringLiteral(".."));
    connect(InsCopySelectedElement, &QAction::triggered, this, [this] { InsCopySelectedElementClick(); });
}

void TMainForm::buildTopBar(QWidget* bar)
{
    LoadBttn = mainFormButton(bar, 6, 5, 90, "Load");
    SaveBttn = mainFormButton(bar, 100, 5, 90, "Save");
    SaveBttn->setEnabled(false);
    ZoomIn = mainFormButton(bar, 200, 5, 40, "-");
    ZoomOut = mainFormButton(bar, 244, 5, 40, "+");
    CloseBitBttn = mainFormButton(bar, DesignWidth - 96, 5, 90, "Exit");
    testButton = mainFormButton(bar, 300, 5, 160, "vom Clipboard Bttn Laden");
    testButton->hide();
    Qx_BitBttn1 = mainFormButton(bar, 470, 5, 40, "");
    Qx_BitBttn1->hide();
    LoadBttn->OnClick = [this](QObject*) { LoadBttnClick(); };
    SaveBttn->OnClick = [this](QObject*) { SaveBttnClick(); };
    // The buttons' labels and their handlers cross: "+" enlarges.
    ZoomOut->OnClick = [this](QObject*) { ZoomInClick(); };
    ZoomIn->OnClick = [this](QObject*) { ZoomOutClick(); };
    CloseBitBttn->OnChange = [this](QObject*) { close(); };
    testButton->OnClick = [this](QObject*) { testButtonClick(); };
}

void TMainForm::buildLists(QWidget* panel)
{
    GroupListBox = new TZorScrollListBox(panel);
    GroupListBox->setGeometry(0, 0, 183, 400);
    MacroListBox = new TZorScrollListBox(panel);
    MacroListBox->setGeometry(190, 0, 183, 400);
    // The delegates hand painting back to the form and pass only a row index, so DrawGroupEntry
    // and DrawMacroEntry must find the entry for that row themselves.
    GroupListBox->setItemDelegate(new TZorListDrawDelegate(
        GroupListBox, 50, [this](plat::Canvas& c, const plat::TRect& r, int i, bool s) { DrawGroupEntry(c, r, i, s); }));
    MacroListBox->setItemDelegate(new TZorListDrawDelegate(
        MacroListBox, 50, [this](plat::Canvas& c, const plat::TRect& r, int i, bool s) { DrawMacroEntry(c, r, i, s); }));
    InsGroupBttn = mainFormButton(panel, 0, 406, 58, "..");
    DelGroubBttn = mainFormButton(panel, 62, 406, 58, "..");
    EditGroupBttn = mainFormButton(panel, 124, 406, 58, "..");
    InsMarcroBttn = mainFormButton(panel, 190, 406, 88, "..");
    DeleteMacroBttn = mainFormButton(panel, 284, 406, 88, "..");
    // itemClicked comes from the mouse only. Filling a list or setting its current row from code
    // does not emit it, which is why FormCreate and OpenRecentFile call GroupListBoxClick
    // themselves after FillGroupList.
    connect(GroupListBox, &QListWidget::itemClicked, this, [this] { GroupListBoxClick(); });
    connect(MacroListBox, &QListWidget::itemClicked, this, [this] { MacroListBoxClick(); });
    GroupListBox->OnItemMoved = [this](QObject*) { GroupListBoxItemMoved(); };
    MacroListBox->OnItemMoved = [this](QObject*) { MacroListBoxItemMoved(); };
    InsGroupBttn->OnClick = [this](QObject*) { InsGroupBttnClick(); };
    DelGroubBttn->OnClick = [this](QObject*) { DelGroupBttnClick(); };
    EditGroupBttn->OnClick = [this](QObject*) { EditGroupBttnClick(); };
    InsMarcroBttn->OnClick = [this](QObject*) { InsMacroBttnClick(); };
    DeleteMacroBttn->OnClick = [this](QObject*) { DeleteMacroBttnClick(); };
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The inner resize brings a resize event of its own, which does the layout at the permitted
    // width; this pass stops so that the work is not done with the narrow width.
    if (width() < MinWidth) {
        resize(MinWidth, height());
        return;
    }
    // The 36 pixels below the lists hold a gap of 6, the buttons' height of 25 and 5 to spare. A
    // panel 600 high gives lists of 564 and buttons at 570. The minimum of 100 keeps the lists
    // usable in a very low window.
    const int listHeight = std::max(100, LeftBottomPanel->height() - 36);
    GroupListBox->resize(183, listHeight);
    MacroListBox->resize(183, listHeight);
    for (TQx_BitBttn* b : {InsGroupBttn, DelGroubBttn, EditGroupBttn, InsMarcroBttn, DeleteMacroBttn})
        b->move(b->x(), listHeight + 6);
    CloseBitBttn->move(width() - 96, CloseBitBttn->y());
    // The children take their new sizes first, so the splitter's top stays.
    layout()->activate();
    // The upper part gets its height from the settings and the lower part takes the rest. With a
    // splitter 600 high, a handle of 5 and the default 253, the lower part gets 342; max keeps it
    // from going negative in a low window.
    const int top = GlyphmillSettings ? GlyphmillSettings->GetInteger(GmSetSplitter, MainFormSplitterDefault)
                                      : MainFormSplitterDefault;
    Splitter->setSizes({top, std::max(0, Splitter->height() - Splitter->handleWidth() - top)});
}

// ---------------------------------------------------------------- start

void TMainForm::FormCreate()
{
    // The settings come first because the language, the last file and the placement are read from
    // them. The library object must exist before OpenRecentFile, which calls Load on it without a
    // test.
    OpenConfigFile(GlyphmillSettings, GmSettingsFileId, GlyphmillDataFolder(), "Glyphmill", ".cfd");
    m_library = std::make_unique<TGraficLibrary>("Macros.ini");
    m_group = nullptr;
    m_copy.reset();
    m_copyIndex = -1;
    m_element = nullptr;
    std::string lastFile = GlyphmillSettings->GetString(GmSetRecentFirst, "");
    m_language = GlyphmillSettings->GetInteger(GmSetLanguage, 99);
    // 99 stands for no stored language. The system language then decides by its prefix: "de_AT"
    // gives 0 (German), "en_US" gives 1 (English). The result is not written to the settings here,
    // so until SetLanguage stores a choice each start follows the system again.
    if (m_language == 99)
        m_language = plat::SystemLanguageId().rfind("de", 0) == 0 ? 0 : 1;
    UpdateLanguageCaptions();
    if (lastFile.empty())
        lastFile = GlyphmillDataFolder() + "Macros.ini";
    // The answer is not needed: on failure the library stays as constructed. Because a refused
    // file returns before the lists and the recent menu are filled, FormCreate fills them again
    // itself below.
    OpenRecentFile(lastFile);
    ClearPropertyPanel();
    FillGroupList();
    GroupListBoxClick();
    m_zoom = 1.0;
    paintBackground(this, MainFormPanelColor);
    paintBackground(LeftBottomPanel, MainFormPanelColor);
    paintBackground(MacroRightPanel, MainFormPanelColor);
    paintBackground(ElementRightPanel, MainFormPanelColor);
    paintBackground(MainPanel, MainFormMainPanelColor);
    // Clearing and filling a combo box emits index changes just as a user's choice does. m_ready
    // is false meanwhile, so that a handler testing it can tell the two apart.
    m_ready = false;
    TextFunctionComboBox->clear();
    // Items are added in the order of the function numbers, from 0 to MacroPlayFunctionMax
    // inclusive, so the combo box index is the function number. Sorting or leaving out an item
    // would break that.
    for (int i = 0; i <= MacroPlayFunctionMax; ++i)
        TextFunctionComboBox->addItem(QString::fromLatin1(PlayFunctionName(i)));
    TextFunctionComboBox->setCurrentIndex(0);
    m_ready = true;
    applyPlacement();
    FillRecentMenu();
}

void TMainForm::applyPlacement()
{
    const TConfigWindow* w = GlyphmillSettings->GetWindow(GmSetPlacement, -1, 0, 850, 600, true);
    // A maximised window takes no stored rectangle; it returns before the monitor test.
    if (w->Maximised) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    if (StoredPlacementFits(plat::MonitorRects(), w->Left, w->Top, w->Width, w->Height)) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        setGeometry(w->Left, w->Top, w->Width, w->Height);
        return;
    }
    // The designed placement: centred on the screen.
    resize(DesignWidth, DesignHeight);
    const std::vector<plat::TRect> monitors = plat::MonitorRects();
    if (!monitors.empty()) {
        const plat::TRect& m = monitors.front();
        move(m.Left + (m.Right - m.Left - DesignWidth) / 2, m.Top + (m.Bottom - m.Top - DesignHeight) / 2);
    }
}

void TMainForm::FormDestroy()
{
    // The working copy and the plain pointers are dropped before the library, so none of them is
    // left referring to it once it is gone.
    m_copy.reset();
    m_copyIndex = -1;
    m_element = nullptr;
    m_group = nullptr;
    m_library.reset();
    if (!GlyphmillSettings)
        return;
    const bool normal = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
    // For a maximised, minimised or full-screen window normalGeometry gives the rectangle it
    // returns to, so the screen-filling size is not stored as the window's own. Both calls leave
    // out the window frame, which matches the setGeometry in applyPlacement.
    const QRect g = normal ? geometry() : normalGeometry();
    GlyphmillSettings->SetWindow(GmSetPlacement, g.left(), g.top(), g.width(), g.height(), !normal);
    if (!Splitter->sizes().isEmpty())
        GlyphmillSettings->SetInteger(GmSetSplitter, Splitter->sizes().front());
    // This runs inside the destructor, where an escaping exception would end the program. The
    // folder is created first because it may not exist before the first save.
    try {
        std::filesystem::create_directories(GlyphmillDataFolder());
        GlyphmillSettings->Save();
    } catch (const std::exception&) {
        // The settings are lost for this run; the library was saved on request.
    }
}

void TMainForm::SetLanguage(int language)
{
    GlyphmillSettings->SetInteger(GmSetLanguage, language);
    m_language = language;
    UpdateLanguageCaptions();
}

void TMainForm::UpdateLanguageCaptions()
{
    // The table is chosen by the test for 1, so a stored value other than 0 or 1 shows German
    // texts with neither language entry checked.
    ChangeToGermanMenuItem->setChecked(m_language == 0);
    ChangeToEnglischMenuItem->setChecked(m_language == 1);
    // The new table must be open before the first t() call below, since each caption is read from
    // it at once.
    OpenConfigFile(EditorLangTable, 1212, FindProgramFolder(), m_language == 1 ? "s_glyphmill_gb" : "s_glyphmill_d",
                   ".cfd", true);
    const auto t = [](int id, const char* def) { return QString::fromStdString(GetEditorLangText(id, def)); };
    FileItem->setTitle(t(100, "_"));
    LoadMenu->setText(t(101, "_") + "..");
    LoadLastMenu->setTitle(t(102, "_") + "..");
    SaveMenu->setText(t(103, "_"));
    SaveAsMenu->setText(t(104, "_") + "..");
    NewMenu->setText(t(105, "_"));
    ExitMenu->setText(t(106, "_"));
    SpracheMenuItem->setTitle(t(110, "_"));
    ChangeToGermanMenuItem->setText(t(111, "_"));
    ChangeToEnglischMenuItem->setText(t(112, "_"));
    WidthLabel->setText(t(201, "..") + ":");
    HeightLabel->setText(t(202, "..") + ":");
    MouseLabel->setText(t(203, "..") + ":");
    FunctionLabel->setText(t(204, "..") + ":");
    TextSplitCheckBox->setText(t(205, "..") + ":");
    FrameOnCheckBox->setText(t(206, "..") + ":");
    FrameWidthLabel->setText(t(207, "..") + ":");
    FrameColorLabel->setText(t(208, "..") + ":");
    InsCopyGroupMenuItem->setTitle(t(301, ".."));
    InsEmptyGroupMenuItem->setText(t(302, ".."));
    InsCopySelectedMacroMenuItem->setText(t(303, ".."));
    InsCopyMacroMenuItem->setTitle(t(304, ".."));
    InsEmptyMacroMenuItem->setText(t(305, ".."));
    InsCopySelectedElement->setText(t(306, ".."));
    SaveMacroObjectBttn->SetCaption(GetEditorLangText(600, ".."));
    SaveMacroObjectToClipboardBttn->SetCaption(GetEditorLangText(601, ".."));
    for (TQx_BitBttn* b : {InsGroupBttn, InsMarcroBttn, InsElementsBttn})
        b->SetCaption(GetEditorLangText(602, ".."));
    for (TQx_BitBttn* b : {DelGroubBttn, DeleteMacroBttn, DelElementBttn})
        b->SetCaption(GetEditorLangText(603, ".."));
    EditGroupBttn->SetCaption(GetEditorLangText(604, ".."));
}

// On a load error the file name gives way to the error text; without a library only the prefix is
// shown.
void TMainForm::UpdateCaption(bool loadError)
{
    const std::string tail = loadError ? std::string("Load Error!!") : (m_library ? m_library->FileName : "");
    setWindowTitle(QString::fromStdString(CaptionPrefix + tail));
}

// The extra text follows the translated one directly, so the caller supplies the space, as
// saveLibrary does before the file name.
int TMainForm::message(int textId, const std::string& extra)
{
    return ShowBtnBottomDlg(this, GetEditorLangText(506, ".."), GetEditorLangText(textId, "..") + extra, 0, "", "",
                            GetEditorLangText(700, ".."));
}

int TMainForm::question(int captionId, int textId)
{
    return ShowBtnBottomDlg(this, GetEditorLangText(captionId, ".."), GetEditorLangText(textId, ".."), 2, "",
                            GetEditorLangText(704, ".."), GetEditorLangText(703, ".."));
}

// ---------------------------------------------------------------- recent files

std::string TMainForm::recentPath(int id) const { return GlyphmillSettings->GetString(id, ""); }

bool TMainForm::OpenRecentFile(const std::string& path)
{
    // A refused file returns before anything is released, so the open library, the working copy
    // and the recent list stay as they were; only the caption shows the error.
    if (!IsMacroLibraryFile(path)) {
        ShowBtnBottomDlg(this, GetEditorLangText(504, ".."), GetEditorLangText(503, ".."), 0, "", "",
                         GetEditorLangText(700, ".."));
        UpdateCaption(true);
        return false;
    }
    // The working copy and the selected element belong to the library about to be replaced, so
    // both are let go before Load.
    ReleaseWorkingCopy(true);
    m_element = nullptr;
    m_library->Load(path);
    UpdateCaption(false);
    FillGroupList();
    GroupListBoxClick();
    SaveMacroObjectBttn->setEnabled(false);

    // The first of names equal but for case stays; the list moves down and
    // the file opened goes first.
    for (int a = GmSetRecentFirst; a < GmSetRecentLast; ++a)
        for (int b = a + 1; b < GmSetRecentLast; ++b) {
            const QString pa = QString::fromStdString(recentPath(a));
            const QString pb = QString::fromStdString(recentPath(b));
            if (!pb.isEmpty() && pa.compare(pb, Qt::CaseInsensitive) == 0)
                GlyphmillSettings->SetString(b, "");
        }
    // Runs from the end so that each slot is read before it is overwritten: A, B, C becomes A, A,
    // B, and then the new path replaces the first A. Counting upwards would copy A into every
    // slot.
    for (int id = GmSetRecentLast; id > GmSetRecentFirst; --id)
        GlyphmillSettings->SetString(id, recentPath(id - 1));
    GlyphmillSettings->SetString(GmSetRecentFirst, path);
    FillRecentMenu();
    return true;
}

void TMainForm::FillRecentMenu()
{
    // The entry being handled may be among them: freed once its signal is over.
    for (QAction* a : LoadLastMenu->actions()) {
        LoadLastMenu->removeAction(a);
        a->deleteLater();
    }
    LoadLastMenu->setEnabled(true);
    const auto exists = [](const std::string& p) {
        std::error_code ec;
        return !p.empty() && std::filesystem::is_regular_file(p, ec);
    };
    // The first slot decides alone: when its file is gone, the menu shows just the default
    // library, even if later slots name existing files.
    m_loneRecentEntry = !exists(recentPath(GmSetRecentFirst));
    if (m_loneRecentEntry) {
        LoadLastMenu->addAction(QStringLiteral("Macros.ini"));
        return;
    }
    int n = 0;
    for (int id = GmSetRecentFirst; id <= GmSetRecentLast; ++id) {
        const std::string p = recentPath(id);
        if (!exists(p))
            continue;
        LoadLastMenu->addAction(QString::fromStdString(p));
        // Moves the entries that exist to the front, so that a menu position equals a slot offset:
        // with A, a missing file and C, the menu shows A and C, and C is copied to the second
        // slot. n never passes the slot being read, so no unread slot is overwritten.
        GlyphmillSettings->SetString(GmSetRecentFirst + n, p);
        ++n;
    }
}

void TMainForm::RecentFileClick(QAction* entry)
{
    // indexOf answers -1 for an entry no longer in the menu, and that falls back to the default
    // library too. The path is copied out before OpenRecentFile, which shifts the slots and
    // rebuilds the menu.
    const int p = static_cast<int>(LoadLastMenu->actions().indexOf(entry));
    // The lone entry stands for the default library its caption names.
    const std::string path = m_loneRecentEntry || p < 0 || p > 9 ? GlyphmillDataFolder() + "Macros.ini"
                                                                 : recentPath(GmSetRecentFirst + p);
    if (ConfirmCloseLibrary())
        OpenRecentFile(path);
}

bool TMainForm::ConfirmCloseLibrary()
{
    if (!m_library)
        return true;
    // Released before Modified is tested, so the flag is read in the state the release leaves it
    // in.
    ReleaseWorkingCopy(true);
    if (!m_library->Modified)
        return true;
    const int answer = ShowBtnBottomDlg(this, GetEditorLangText(501, ".."), GetEditorLangText(500, ".."), 3,
                                        GetEditorLangText(701, ".."), GetEditorLangText(704, ".."),
                                        GetEditorLangText(703, ".."));
    // Answer 1 saves, 2 cancels, and any other answer goes on without saving.
    if (answer == 1) {
        saveLibrary();
        // A library that could not be written keeps the window open.
        return !m_library->Modified;
    }
    return answer != 2;
}

// Needs a library; ConfirmCloseLibrary tests for one before calling. Modified is cleared only
// after a successful write, and ConfirmCloseLibrary relies on that to detect a failed save.
void TMainForm::saveLibrary()
{
    if (!m_library->Save()) {
        message(514, " " + m_library->FileName);
        return;
    }
    m_library->Modified = false;
    SaveBttn->setEnabled(false);
}

// The Exit menu entry calls close(), which ends up here, so it gets the same question about
// unsaved changes as the window's own close button.
void TMainForm::closeEvent(QCloseEvent* e)
{
    if (ConfirmCloseLibrary())
        e->accept();
    else
        e->ignore();
}
