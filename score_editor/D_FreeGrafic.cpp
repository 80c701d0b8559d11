#include "score_editor/D_FreeGrafic.h"

#include <QListWidget>
#include <QScrollBar>

#include "Zor_Lib/zor_scl_2.h"
#include "Zor_Lib/u_global.h"
#include "model/u_MacroLibrary.h"

namespace {

constexpr int TextOpenEditor = 1214, TextReloadLibrary = 1215;
constexpr int WheelStep = 120, RowsPerStep = 3;

class TPickerHolder : public TToolWindowHolder<TMacroPicker, TFreeGraficDLG> {
public:
    TPickerHolder(QWidget* owner, std::function<void()> closed, std::function<void(int, int)> insert)
        : TToolWindowHolder(owner, std::move(closed))
    {
        window()->OnInsertMacro = std::move(insert);
    }
    void HandleShortcut(char key, bool ctrl) override
    {
        if (window())
            window()->HandleShortcut(key, !ctrl);
    }
    void ClosePicker() override { release(); }
    void FormMouseWheel(int delta, int, int, int) override
    {
        if (window())
            window()->FormMouseWheel(delta);
    }
};

} // namespace

TFreeGraficDLG::TFreeGraficDLG(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TFreeGraficDLG"));
    SetCaption("GraficLibrary");
    resize(DesignWidth, DesignHeight);
    GroupList = new QListWidget(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->setGeometry(4, 24, 96, DesignHeight - 70);
    MacroList = new QListWidget(this);
    MacroList->setObjectName(QStringLiteral("MacroList"));
    MacroList->setGeometry(104, 24, DesignWidth - 108, DesignHeight - 70);
    OpenEditorBttn = new TQx_TextBttn(this);
    OpenEditorBttn->setObjectName(QStringLiteral("OpenEditorBttn"));
    OpenEditorBttn->setGeometry(4, DesignHeight - 42, 126, 22);
    OpenEditorBttn->SetCaption(GetLangTextE(TextOpenEditor) + "..");
    ReloadLibraryBttn = new TQx_TextBttn(this);
    ReloadLibraryBttn->setObjectName(QStringLiteral("ReloadLibraryBttn"));
    ReloadLibraryBttn->setGeometry(134, DesignHeight - 42, 126, 22);
    ReloadLibraryBttn->SetCaption(GetLangTextE(TextReloadLibrary) + "..");
    ReloadLibraryBttn->OnClick = [this](QObject*) { ReloadLibraryBttnClick(); };
    QObject::connect(GroupList, &QListWidget::itemClicked, this, [this] { GroupListClick(); });
    QObject::connect(MacroList, &QListWidget::itemClicked, this, [this] { MacroListClick(); });
    FillLists();
}

void TFreeGraficDLG::FillLists()
{
    GroupList->clear();
    if (const TGraficLibrary* lib = GetMacroLibrary())
        for (int i = 0; i < lib->Count(); ++i)
            GroupList->addItem(QString::fromStdString(lib->Items(i)->Name));
    if (GroupList->count() > 0)
        GroupList->setCurrentRow(0);
    fillMacros();
}

void TFreeGraficDLG::fillMacros()
{
    MacroList->clear();
    const TGraficLibrary* lib = GetMacroLibrary();
    const int group = GroupList->currentRow();
    if (!lib || group < 0 || group >= lib->Count())
        return;
    const TMacroGroup& g = *lib->Items(group);
    for (int i = 0; i < g.Count(); ++i)
        MacroList->addItem(QString::fromStdString(g.Items(i)->Name));
}

void TFreeGraficDLG::HandleShortcut(char key, bool shift)
{
    const int index = key - 'A';
    if (index < 0)
        return;
    if (shift) {
        if (index < GroupList->count()) {
            GroupList->setCurrentRow(index);
            fillMacros();
        }
        return;
    }
    if (index < MacroList->count()) {
        MacroList->setCurrentRow(index);
        MacroListClick();
    }
}

void TFreeGraficDLG::FormMouseWheel(int delta)
{
    QScrollBar* bar = MacroList->verticalScrollBar();
    bar->setValue(bar->value() - delta / WheelStep * RowsPerStep);
}

void TFreeGraficDLG::GroupListClick() { fillMacros(); }

void TFreeGraficDLG::MacroListClick()
{
    if (OnInsertMacro && GroupList->currentRow() >= 0 && MacroList->currentRow() >= 0)
        OnInsertMacro(GroupList->currentRow(), MacroList->currentRow());
}

void TFreeGraficDLG::ReloadLibraryBttnClick()
{
    (void)LoadMacroLibrary(UserDataFolder);
    FillLists();
}

std::unique_ptr<TMacroPicker> MakeMacroPicker(QWidget* owner, std::function<void()> closed,
                                              std::function<void(int, int)> insert)
{
    return std::make_unique<TPickerHolder>(owner, std::move(closed), std::move(insert));
}
