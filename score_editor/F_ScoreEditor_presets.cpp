// The score editor window's free text presets: the menu beside the symbol
// palettes that chooses the preset the view inserts next, and makes, edits
// and deletes presets in the free text dialog. The list itself belongs to
// the program, which writes its file at shutdown when it changed.
#include "score_editor/F_ScoreEditor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_NotenMap.h"
#include "score_editor/D_GlobaleSymbole.h"

namespace {

constexpr int PresetsNewText = 5666, PresetsEditText = 5667, PresetsDeleteText = 5668;
constexpr int PresetsQuestionCaption = 12152, PresetsQuestionText = 5665, PresetsDeleteWord = 5615;
// A new preset's font size.
constexpr double PresetsNewSize = 6;

} // namespace

std::function<TScoreEditorForm::TFreeTextPresets()>& TScoreEditorForm::FreeTextPresetsHook()
{
    static std::function<TFreeTextPresets()> hook;
    return hook;
}

void TScoreEditorPanel::SetCaption(const std::string& caption)
{
    m_caption = caption;
    update();
}

void TScoreEditorPanel::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    if (m_caption.empty())
        return;
    QPainter p(this);
    p.drawText(rect().adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_caption));
}

void TScoreEditorForm::BuildFreeTextMenu()
{
    FreeSpurTextMenu->clear();
    const TFreeTextPresets presets = FreeTextPresetsHook() ? FreeTextPresetsHook()() : TFreeTextPresets{};
    const int count = presets.List ? presets.List->Count() : 0;
    for (int i = 0; i < count; ++i)
        connect(FreeSpurTextMenu->addAction(QString::fromStdString((*presets.List)[i]->Name)), &QAction::triggered,
                this, [this, i] { ChooseFreeTextPreset(i); });
    if (count > 0)
        SpurTextPanel->SetCaption((*presets.List)[0]->Name);
    FreeSpurTextMenu->addSeparator();
    QAction* add = FreeSpurTextMenu->addAction(QString::fromStdString(GetLangTextE(PresetsNewText) + "..."));
    add->setObjectName(QStringLiteral("FreeTextNewMenu"));
    connect(add, &QAction::triggered, this, [this] { NewFreeTextPreset(); });
    // The two submenus live as long as the window; their items anew.
    if (!m_freeTextEditMenu) {
        m_freeTextEditMenu = new QMenu(FreeSpurTextMenu);
        m_freeTextEditMenu->setObjectName(QStringLiteral("FreeTextEditMenu"));
        m_freeTextDeleteMenu = new QMenu(FreeSpurTextMenu);
        m_freeTextDeleteMenu->setObjectName(QStringLiteral("FreeTextDeleteMenu"));
    }
    QMenu* edit = m_freeTextEditMenu;
    QMenu* remove = m_freeTextDeleteMenu;
    edit->clear();
    remove->clear();
    edit->setTitle(QString::fromStdString(GetLangTextE(PresetsEditText)));
    remove->setTitle(QString::fromStdString(GetLangTextE(PresetsDeleteText)));
    FreeSpurTextMenu->addMenu(edit);
    FreeSpurTextMenu->addMenu(remove);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromStdString((*presets.List)[i]->Name);
        connect(edit->addAction(name), &QAction::triggered, this, [this, i] { EditFreeTextPreset(i); });
        connect(remove->addAction(name), &QAction::triggered, this, [this, i] { DeleteFreeTextPreset(i); });
    }
    const QList<QAction*> items = FreeSpurTextMenu->actions();
    m_freeTextEditPos = static_cast<int>(items.indexOf(edit->menuAction()));
    m_freeTextDeletePos = static_cast<int>(items.indexOf(remove->menuAction()));
}

void TScoreEditorForm::SpurTextOpenBttnClick()
{
    // Another window may have changed the program's presets meanwhile.
    BuildFreeTextMenu();
    FreeSpurTextMenu->popup(SpurTextOpenBttn->mapToGlobal(QPoint(0, SpurTextOpenBttn->height() + 2)));
}

void TScoreEditorForm::ChooseFreeTextPreset(int index)
{
    const TFreeTextPresets presets = FreeTextPresetsHook() ? FreeTextPresetsHook()() : TFreeTextPresets{};
    TScoreEditorBase* view = ActiveView();
    if (!view || !presets.List || index < 0 || index >= presets.List->Count())
        return;
    TFreeTextObject* preset = (*presets.List)[index];
    view->SelectFreeTextPreset(preset);
    SpurTextPanel->SetCaption(preset->Name);
}

namespace {

// The preset's text and name edited in the free text dialog; false on
// Cancel (the preset unchanged).
bool editFreeTextPresetInDialog(QWidget* owner, TFreeTextObject& preset)
{
    preset.BuildCode();
    TGlobalSymbDlg dialog(owner);
    dialog.LoadFontSettingText(preset.Code, preset.Name);
    if (dialog.ShowModal() != plat::mrOk)
        return false;
    TFontSetting font;
    preset.Code = dialog.GetFontSetting(font);
    preset.ParseCode();
    // Without a name the preset is listed by its text.
    if (const std::string name = dialog.PresetName(); !name.empty())
        preset.Name = name;
    return true;
}

} // namespace

void TScoreEditorForm::NewFreeTextPreset()
{
    const TFreeTextPresets presets = FreeTextPresetsHook() ? FreeTextPresetsHook()() : TFreeTextPresets{};
    if (!presets.List)
        return;
    auto preset = std::make_unique<TFreeTextObject>("");
    preset->FontSize = PresetsNewSize;
    if (!editFreeTextPresetInDialog(this, *preset))
        return;
    presets.List->Add(std::move(preset));
    if (presets.Changed)
        *presets.Changed = true;
}

void TScoreEditorForm::EditFreeTextPreset(int index)
{
    const TFreeTextPresets presets = FreeTextPresetsHook() ? FreeTextPresetsHook()() : TFreeTextPresets{};
    if (!presets.List || index < 0 || index >= presets.List->Count())
        return;
    TFreeTextObject& preset = *(*presets.List)[index];
    const bool shown = SpurTextPanel->Caption() == preset.Name;
    if (!editFreeTextPresetInDialog(this, preset))
        return;
    if (presets.Changed)
        *presets.Changed = true;
    if (shown)
        SpurTextPanel->SetCaption(preset.Name);
}

void TScoreEditorForm::DeleteFreeTextPreset(int index)
{
    const TFreeTextPresets presets = FreeTextPresetsHook() ? FreeTextPresetsHook()() : TFreeTextPresets{};
    if (!presets.List || index < 0 || index >= presets.List->Count())
        return;
    TFreeTextObject* preset = (*presets.List)[index];
    const std::string question = GetLangTextE(PresetsQuestionText) + " \"" + preset->Name + "\" " +
                                 GetLangTextE(PresetsDeleteWord) + "?";
    if (ShowMessageDlg(this, GetLangTextE(PresetsQuestionCaption), question, 4) != 1)
        return;
    // No view of any score editor window (the notation pane's and the one
    // under the sequencer share the list) keeps the preset it would insert
    // next: a click then places nothing.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* form = dynamic_cast<TScoreEditorForm*>(widget))
            for (TScoreEditorBase* view : {static_cast<TScoreEditorBase*>(form->m_pageView), form->m_lineBase})
                if (view && view->FFreeTextPreset == preset)
                    view->FFreeTextPreset = nullptr;
    const std::unique_ptr<TFreeTextObject> removed = presets.List->Extract(index);
    if (presets.Changed)
        *presets.Changed = true;
    if (SpurTextPanel->Caption() == removed->Name)
        SpurTextPanel->SetCaption("");
}
