#include "score_editor/D_FreeGrafic.h"

#include <algorithm>
#include <filesystem>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QWheelEvent>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_MacroLibrary.h"
#include "platform/plat_PainterCanvas.h"

namespace {

constexpr int FreeGraficTextOpenEditor = 1214, FreeGraficTextReloadLibrary = 1215;
constexpr int FreeGraficSettingLibrary = 1446;
constexpr plat::TColor FreeGraficPanelColor = 0xDFDDDB, FreeGraficSelectedColor = 0x768383;
constexpr int FreeGraficLetters = 26;

class TPickerHolder : public TToolWindowHolder<TMacroPicker, TFreeGraficDLG> {
public:
    TPickerHolder(QWidget* owner, std::function<void()> closed, std::function<void(int, int)> insert)
        : TToolWindowHolder(owner, std::move(closed))
    {
        window()->OnInsertMacro = std::move(insert);
    }
    void MoveTo(int left, int top) override
    {
        if (window())
            window()->PlaceAt(left, top);
    }
    void HandleShortcut(char key, bool ctrl) override
    {
        if (window())
            window()->HandleShortcut(key, !ctrl);
    }
    void ClosePicker() override { release(); }
    void FormMouseWheel(int delta, int x, int y, int) override
    {
        if (window())
            window()->FormMouseWheel(delta, x, y);
    }
};

// The macro's picture in a list entry, then its name and letter.
void drawFreeGraficEntry(plat::Canvas& c, const plat::TRect& r, int index, bool selected, const TMacroObject* macro,
                         const std::string& name)
{
    DrawListEntryFrame(c, r, selected ? FreeGraficSelectedColor : plat::clWhite);
    if (macro) {
        TScreen_Canvas zc(c);
        macro->DrawThumbnail(zc, r.Left, r.Top, r.Right, r.Bottom);
    }
    const plat::TColor text = selected ? plat::clWhite : plat::clBlack;
    DrawListEntryText(c, r, name, text);
    if (index >= 0 && index < FreeGraficLetters)
        c.TextOut(r.Right - 12, r.Top + 2, std::string(1, static_cast<char>('A' + index)));
}

// One entry further (delta 0 or less) or back, kept within the list.
void scrollFreeGraficList(QListWidget* list, int delta)
{
    if (list->count() == 0)
        return;
    QScrollBar* bar = list->verticalScrollBar();
    const int top = std::clamp(bar->value() + (delta <= 0 ? 1 : -1), 0, list->count() - 1);
    bar->setValue(top);
}

QListWidget* makeFreeGraficList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    return list;
}

} // namespace

std::function<void(const std::string&)> TFreeGraficDLG::StartProgram = [](const std::string& path) {
    (void)QProcess::startDetached(QString::fromStdString(path), {});
};

std::function<bool(const std::string&)> TFreeGraficDLG::ProgramRunning = [](const std::string& fileName) {
    return IsProcessRunning(fileName);
};

std::string TFreeGraficDLG::EditorProgramPath()
{
    const std::string folder = ExecutableFolder();
    return folder.empty() ? std::string() : folder + EditorFileName;
}

TFreeGraficDLG::TFreeGraficDLG(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TFreeGraficDLG"));
    SetCaption("GraficLibrary");
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setAutoFillBackground(true);
    QPalette pal = MainPanel->palette();
    pal.setColor(QPalette::Window, plat::toQColor(FreeGraficPanelColor));
    MainPanel->setPalette(pal);
    TopPanel = new QWidget(MainPanel);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    OpenEditorBttn = new TQx_TextBttn(TopPanel);
    OpenEditorBttn->setObjectName(QStringLiteral("OpenEditorBttn"));
    OpenEditorBttn->setGeometry(4, 2, 140, 18);
    OpenEditorBttn->SetCaption(GetLangTextE(FreeGraficTextOpenEditor) + "..");
    OpenEditorBttn->OnClick = [this](QObject*) { OpenEditorBttnClick(); };
    ReloadLibraryBttn = new TQx_TextBttn(TopPanel);
    ReloadLibraryBttn->setObjectName(QStringLiteral("ReloadLibraryBttn"));
    ReloadLibraryBttn->setGeometry(148, 2, 140, 18);
    ReloadLibraryBttn->SetCaption(GetLangTextE(FreeGraficTextReloadLibrary) + "..");
    ReloadLibraryBttn->setEnabled(false);
    ReloadLibraryBttn->OnClick = [this](QObject*) { ReloadLibraryBttnClick(); };
    // Key names, the same in every language.
    Shift_Label = new QLabel(QStringLiteral("Shift"), TopPanel);
    Shift_Label->setObjectName(QStringLiteral("Shift_Label"));
    Ctrl_Label = new QLabel(QStringLiteral("Ctrl"), TopPanel);
    Ctrl_Label->setObjectName(QStringLiteral("Ctrl_Label"));
    GroupListBox = makeFreeGraficList(MainPanel, "GroupListBox");
    MacroListBox = makeFreeGraficList(MainPanel, "MacroListBox");
    GroupListBox->setItemDelegate(new TZorListDrawDelegate(
        GroupListBox, ItemHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int i, bool s) { GroupListBoxDrawItem(c, r, i, s); }));
    MacroListBox->setItemDelegate(new TZorListDrawDelegate(
        MacroListBox, ItemHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int i, bool s) { MacroListBoxDrawItem(c, r, i, s); }));
    GroupListBox->viewport()->installEventFilter(this);
    MacroListBox->viewport()->installEventFilter(this);
    QObject::connect(GroupListBox, &QListWidget::itemClicked, this, [this] { GroupListBoxClick(); });
    QObject::connect(MacroListBox, &QListWidget::itemClicked, this, [this] { MacroListBoxClick(); });
    PlaceAt(x(), y());
    FillGroups();
    GroupListBoxClick();
}

TFreeGraficDLG::~TFreeGraficDLG() = default;

void TFreeGraficDLG::PlaceAt(int left, int top)
{
    setGeometry(left, top, DesignWidth, DesignHeight);
    const int panelHeight = DesignHeight - 20;
    MainPanel->setGeometry(0, DesignHeight - panelHeight, DesignWidth, panelHeight);
    TopPanel->setGeometry(0, 0, DesignWidth, TopPanelHeight);
    const int shapeHeight = panelHeight - TopPanelHeight;
    GroupListBox->setGeometry(1, TopPanelHeight, GroupListWidth, shapeHeight - 2);
    const int macroLeft = 1 + GroupListWidth + 1;
    MacroListBox->setGeometry(macroLeft, TopPanelHeight, DesignWidth - macroLeft - 3, shapeHeight - 2);
    const QFontMetrics fm(font());
    const int labelTop = TopPanelHeight - fm.height() - 1;
    const int shiftWidth = fm.horizontalAdvance(Shift_Label->text());
    Shift_Label->setGeometry(GroupListBox->geometry().right() + 1 - 2 - shiftWidth, labelTop, shiftWidth, fm.height());
    const int ctrlWidth = fm.horizontalAdvance(Ctrl_Label->text());
    Ctrl_Label->setGeometry(MacroListBox->geometry().right() + 1 - 2 - ctrlWidth, labelTop, ctrlWidth, fm.height());
}

void TFreeGraficDLG::FillGroups()
{
    GroupListBox->clear();
    if (const TGraficLibrary* lib = GetMacroLibrary())
        for (const auto& g : *lib)
            GroupListBox->addItem(QString::fromStdString(g->Name));
    if (GroupListBox->count() > 0)
        GroupListBox->setCurrentRow(0);
}

void TFreeGraficDLG::GroupListBoxClick()
{
    MacroListBox->clear();
    m_group = nullptr;
    const TGraficLibrary* lib = GetMacroLibrary();
    const int group = GroupListBox->currentRow();
    if (!lib || group < 0 || group >= lib->Count())
        return;
    m_group = lib->Items(group);
    for (const auto& m : *m_group)
        MacroListBox->addItem(QString::fromStdString(m->Name));
    if (MacroListBox->count() > 0)
        MacroListBox->setCurrentRow(0);
}

void TFreeGraficDLG::MacroListBoxClick()
{
    if (OnInsertMacro && m_group && GroupListBox->currentRow() >= 0 && MacroListBox->currentRow() >= 0)
        OnInsertMacro(GroupListBox->currentRow(), MacroListBox->currentRow());
}

void TFreeGraficDLG::HandleShortcut(char key, bool shift)
{
    const int index = key - 'A';
    if (index < 0 || index >= FreeGraficLetters)
        return;
    if (shift) {
        if (index < GroupListBox->count()) {
            GroupListBox->setCurrentRow(index);
            GroupListBoxClick();
        }
        return;
    }
    if (index < MacroListBox->count()) {
        MacroListBox->setCurrentRow(index);
        MacroListBoxClick();
    }
}

void TFreeGraficDLG::FormMouseWheel(int delta, int screenX, int screenY)
{
    for (QListWidget* list : {GroupListBox, MacroListBox}) {
        const QPoint p = list->mapFromGlobal(QPoint(screenX, screenY));
        if (list->rect().contains(p)) {
            scrollFreeGraficList(list, delta);
            return;
        }
    }
}

void TFreeGraficDLG::OpenEditorBttnClick()
{
    // Only the fixed file beside this program is started, and only by an
    // absolute path.
    const std::string path = EditorProgramPath();
    if (!path.empty() && !ProgramRunning(EditorFileName) && StartProgram)
        StartProgram(path);
    ReloadLibraryBttn->setEnabled(true);
}

void TFreeGraficDLG::ReloadLibraryBttnClick()
{
    std::string path = MainSettingString(FreeGraficSettingLibrary, "");
    if (path.empty())
        path = (std::filesystem::path(UserDataFolder) / MacroLibraryFileName).string();
    (void)ReloadMacroLibrary(path);
    FillGroups();
    GroupListBoxClick();
}

void TFreeGraficDLG::FormMouseUp()
{
    if (y() < 0)
        move(x(), 10);
}

void TFreeGraficDLG::GroupListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    const TGraficLibrary* lib = GetMacroLibrary();
    if (!lib || index < 0 || index >= lib->Count())
        return;
    const TMacroGroup* g = lib->Items(index);
    drawFreeGraficEntry(c, r, index, selected, g->Empty() ? nullptr : g->First(), g->Name);
}

void TFreeGraficDLG::MacroListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    if (!m_group || index < 0 || index >= m_group->Count())
        return;
    const TMacroObject* m = m_group->Items(index);
    drawFreeGraficEntry(c, r, index, selected, m, m->Name);
}

void TFreeGraficDLG::mouseReleaseEvent(QMouseEvent* e)
{
    TToolFormBaseDlg::mouseReleaseEvent(e);
    FormMouseUp();
}

bool TFreeGraficDLG::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Wheel) {
        const auto* w = static_cast<QWheelEvent*>(e);
        const QPoint g = w->globalPosition().toPoint();
        FormMouseWheel(w->angleDelta().y(), g.x(), g.y());
        return true;
    }
    return TToolFormBaseDlg::eventFilter(watched, e);
}

std::unique_ptr<TMacroPicker> MakeMacroPicker(QWidget* owner, std::function<void()> closed,
                                              std::function<void(int, int)> insert)
{
    return std::make_unique<TPickerHolder>(owner, std::move(closed), std::move(insert));
}
