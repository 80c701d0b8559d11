// The editor's main window: the group and macro lists, the working copy,
// the commands on groups and macros, the macro's fields, zoom, saving,
// loading and the timer.
#include "glyphmill/F_Main.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_scl_2.h"
#include "glyphmill/d_EditName.h"
#include "glyphmill/zor_Msg.h"
#include "platform/plat_Desktop.h"

namespace {

// Fill colour of the selected entry in both lists; the entry's text turns white along with it.
constexpr plat::TColor GroupsSelectedColor = 0x768383;
// The zoom commands move in steps of 0.5 and stop at these two limits.
constexpr double GroupsZoomMin = 0.5;
constexpr double GroupsZoomMax = 3.0;

// OK on an empty edit yields the name "x". A name made only of blanks passes unchanged.
std::string nameOrX(const std::string& name) { return name.empty() ? std::string("x") : name; }

} // namespace

// Builds the fields for one macro and wires them to the working copy m_copy. The field handlers do
// not touch the stored macro: they change m_copy and call MarkMacroChanged, and
// SaveWorkingCopyBack later carries the result into the group. showFieldsOfCopy fills the same
// fields, so the handlers need a way to tell a user's change from a loaded value.
void TMainForm::buildMacroPanel(QWidget* panel)
{
    MacroNameEdit = new QLineEdit(panel);
    MacroNameEdit->setGeometry(4, 4, 220, 22);
    // eventFilter watches the focus of this edit and keeps m_nameFocus, which the name handler
    // below depends on.
    MacroNameEdit->installEventFilter(this);
    SaveMacroObjectBttn = new TQx_BitBttn(panel);
    SaveMacroObjectBttn->setGeometry(230, 2, 110, 25);
    SaveMacroObjectBttn->setEnabled(false);
    SaveMacroObjectToClipboardBttn = new TQx_BitBttn(panel);
    SaveMacroObjectToClipboardBttn->setGeometry(346, 2, 110, 25);
    SaveMacroObjectToClipboardBttn->hide();
    PaintBox = new TMacroPreview(panel);
    PaintBox->setGeometry(4, 32, 360, 200);
    PaintBox->OnPaint = [this](plat::Canvas& c, int w, int h) { PaintPreview(c, w, h); };
    MacroRightPanel = new QWidget(panel);
    MacroRightPanel->setGeometry(370, 32, 190, 200);
    WidthLabel = new QLabel(MacroRightPanel);
    WidthLabel->setGeometry(4, 6, 80, 17);
    MacroWidthEdit = new QLineEdit(MacroRightPanel);
    MacroWidthEdit->setGeometry(90, 4, 50, 22);
    HeightLabel = new QLabel(MacroRightPanel);
    HeightLabel->setGeometry(4, 32, 80, 17);
    MacroHeightEdit = new QLineEdit(MacroRightPanel);
    MacroHeightEdit->setGeometry(90, 30, 50, 22);
    // The pattern admits digits only, so a negative size cannot be typed. It also admits the empty
    // text, which the size handler ignores.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    MacroWidthEdit->setValidator(new QRegularExpressionValidator(digits, MacroWidthEdit));
    MacroHeightEdit->setValidator(new QRegularExpressionValidator(digits, MacroHeightEdit));
    // Kept in step with the working copy, shown to nobody.
    MouseLabel = new QLabel(MacroRightPanel);
    MousePosComboBox = new QComboBox(MacroRightPanel);
    MousePosComboBox->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    FunctionLabel = new QLabel(MacroRightPanel);
    TextFunctionComboBox = new QComboBox(MacroRightPanel);
    TextSplitCheckBox = new QCheckBox(MacroRightPanel);
    FrameOnCheckBox = new QCheckBox(MacroRightPanel);
    FrameWidthLabel = new QLabel(MacroRightPanel);
    FrameLineWidthSpin = new QSpinBox(MacroRightPanel);
    FrameLineWidthSpin->setRange(0, 100);
    FrameColorLabel = new QLabel(MacroRightPanel);
    FrameColorBttn = new TColorBttn(MacroRightPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{MouseLabel, MousePosComboBox, FunctionLabel,
                                                      TextFunctionComboBox, TextSplitCheckBox, FrameOnCheckBox,
                                                      FrameWidthLabel, FrameLineWidthSpin, FrameColorLabel,
                                                      FrameColorBttn})
        w->hide();

    SaveMacroObjectBttn->OnClick = [this](QObject*) { SaveMacroObjectBttnClick(); };
    SaveMacroObjectToClipboardBttn->OnClick = [this](QObject*) { SaveMacroObjectToClipboardBttnClick(); };
    connect(MacroNameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // setText in showFieldsOfCopy emits textChanged too. While the edit lacks the focus, the
        // text is a loaded one and must not mark the macro as changed.
        if (!m_nameFocus || !m_copy)
            return;
        if (text.isEmpty()) {
            m_copy->Name += ' ';
            return;
        }
        m_copy->Name = text.toStdString();
        MarkMacroChanged();
    });
    const auto sizeEdit = [this](QLineEdit* edit, bool width) {
        connect(edit, &QLineEdit::textChanged, this, [this, width](const QString& text) {
            // An emptied edit leaves the old size in force while the next one is typed. Clearing
            // 20 and typing 35 gives the widths 20, 3 and 35 in turn.
            if (!m_copy || text.isEmpty())
                return;
            std::int32_t v = 0;
            // A number that does not fit into 32 bits makes ReadInt fail, and the last accepted
            // size stays.
            if (!macrotext::ReadInt(text.toStdString(), v))
                return;
            std::int32_t& field = width ? m_copy->Width : m_copy->Height;
            // showFieldsOfCopy writes the size the copy already has, so this test keeps a mere
            // selection from marking the macro as changed.
            if (v == field)
                return;
            field = v;
            RepaintPreview();
            MarkMacroChanged();
        });
    };
    sizeEdit(MacroWidthEdit, true);
    sizeEdit(MacroHeightEdit, false);
    // Common path of the hidden fields. m_ready is false while showFieldsOfCopy fills them;
    // without that test a value limited for display would be written back over the real one. The
    // slots below hold hiddenChanged by value, because this local ends with the method while the
    // connections live on.
    const auto hiddenChanged = [this](const std::function<void(TMacroObject&)>& set) {
        if (!m_ready || !m_copy)
            return;
        set(*m_copy);
        RepaintPreview();
        MarkMacroChanged();
    };
    connect(MousePosComboBox, &QComboBox::currentIndexChanged, this,
            [hiddenChanged](int i) { hiddenChanged([i](TMacroObject& m) { m.MouseAnchor = i; }); });
    connect(TextFunctionComboBox, &QComboBox::currentIndexChanged, this, [hiddenChanged](int i) {
        // A combo box with nothing selected reports -1, which is stored as 0 because PlayFunction
        // is an unsigned byte.
        hiddenChanged([i](TMacroObject& m) { m.PlayFunction = static_cast<std::uint8_t>(std::max(0, i)); });
    });
    connect(TextSplitCheckBox, &QCheckBox::toggled, this,
            [hiddenChanged](bool on) { hiddenChanged([on](TMacroObject& m) { m.TextSplit = on; }); });
    connect(FrameOnCheckBox, &QCheckBox::toggled, this,
            [hiddenChanged](bool on) { hiddenChanged([on](TMacroObject& m) { m.FrameOn = on; }); });
    connect(FrameLineWidthSpin, &QSpinBox::valueChanged, this,
            [hiddenChanged](int v) { hiddenChanged([v](TMacroObject& m) { m.FrameWidth = v; }); });
    FrameColorBttn->OnColorChanged = [this, hiddenChanged] {
        const TMacroColor c = FrameColorBttn->Color();
        hiddenChanged([c](TMacroObject& m) { m.FrameColor = c; });
    };
}

// ---------------------------------------------------------------- drawing

// The background and the edge lines of a list entry.
void TMainForm::PaintPreview(plat::Canvas& c, int width, int height) const
{
    // The white ground is painted before the test for a copy, so the preview goes blank when no
    // macro is open.
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clWhite;
    c.FillRect(plat::TRect{0, 0, width, height});
    if (!m_copy)
        return;
    TScreen_Canvas zc(c);
    // Draw takes the edges as bottom, right, top, so the height comes before the width here.
    m_copy->Draw(zc, 0, true, m_zoom, height, width, 0);
}

void TMainForm::DrawGroupEntry(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    if (!m_library || index < 0 || index >= m_library->Count())
        return;
    const TMacroGroup* g = m_library->Items(index);
    DrawListEntryFrame(c, r, selected ? GroupsSelectedColor : plat::clWhite);
    // A group is pictured by its first macro; an empty group shows only its frame and name.
    if (!g->Empty()) {
        TScreen_Canvas zc(c);
        g->First()->DrawThumbnail(zc, r.Left, r.Top, r.Right, r.Bottom);
    }
    DrawListEntryText(c, r, g->Name, selected ? plat::clWhite : plat::clBlack);
}

void TMainForm::DrawMacroEntry(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    if (!m_group || index < 0 || index >= m_group->Count())
        return;
    // Picture and name come from the stored macro and not from m_copy, so unsaved edits appear in
    // the list only after SaveWorkingCopyBack.
    const TMacroObject* m = m_group->Items(index);
    DrawListEntryFrame(c, r, selected ? GroupsSelectedColor : plat::clWhite);
    TScreen_Canvas zc(c);
    m->DrawThumbnail(zc, r.Left, r.Top, r.Right, r.Bottom);
    DrawListEntryText(c, r, m->Name, selected ? plat::clWhite : plat::clBlack);
}

void TMainForm::RepaintPreview() { PaintBox->Invalidate(); }

// ---------------------------------------------------------------- working copy

void TMainForm::ReleaseWorkingCopy(bool ask)
{
    // Nothing can be pending without a copy, so a second call in a row asks nothing.
    // RefreshGroupList can therefore follow a method that has already released the copy.
    if (!m_copy) {
        m_copyIndex = -1;
        return;
    }
    if (ask && m_copy->Changed) {
        // The result 7 discards the edits, and any other result writes them back. The save relies
        // on m_group and m_copyIndex still naming the old place, so callers release the copy
        // before they change either.
        if (question(501, 502) == 7) {
            m_copy->Changed = false;
            SaveMacroObjectBttn->setEnabled(false);
        } else {
            SaveWorkingCopyBack();
        }
    }
    // SaveWorkingCopyBack leaves a fresh copy behind, so the reset is needed after a save as well.
    m_copy.reset();
    m_copyIndex = -1;
    m_element = nullptr;
}

void TMainForm::SaveWorkingCopyBack()
{
    if (!m_group || !m_copy || m_copyIndex < 0 || m_copyIndex >= m_group->Count())
        return;
    // Read before the element list is refreshed, because RefreshElementList is given this row.
    const int selected = GraficItemBox->currentRow();
    m_copy->Changed = false;
    // The group receives a copy of its own, so later edits of m_copy do not reach the stored macro
    // until the next save.
    m_group->PutItem(m_copyIndex, TMacroObject::CreateCopy(*m_copy));
    m_library->Modified = true;
    m_copy = TMacroObject::CreateCopy(*m_group->Items(m_copyIndex));
    // The replaced copy took its elements with it, so the selected element and its properties are
    // dropped too.
    m_element = nullptr;
    ClearPropertyPanel();
    RefreshElementList(selected);
    MacroListBox->viewport()->update();
    // A group's entry shows the picture of its first macro, which may be the one just stored.
    GroupListBox->viewport()->update();
}

void TMainForm::MarkMacroChanged()
{
    if (!m_copy)
        return;
    // The flag makes ReleaseWorkingCopy ask before the copy is dropped.
    m_copy->Changed = true;
    SaveMacroObjectBttn->setEnabled(true);
}

void TMainForm::showFieldsOfCopy()
{
    // The former value is put back at the end instead of true, so a call made while m_ready is
    // already false does not switch the hidden handlers on.
    const bool ready = m_ready;
    m_ready = false;
    MacroNameEdit->setText(QString::fromStdString(m_copy->Name));
    MacroWidthEdit->setText(QString::number(m_copy->Width));
    MacroHeightEdit->setText(QString::number(m_copy->Height));
    // The two indexes are limited for display only, and m_copy keeps its own values. A
    // PlayFunction of 200 asks for entry 12, and an anchor of -1 selects nothing.
    MousePosComboBox->setCurrentIndex(std::clamp(m_copy->MouseAnchor, -1, 2));
    TextFunctionComboBox->setCurrentIndex(std::min<int>(m_copy->PlayFunction, MacroPlayFunctionMax));
    TextSplitCheckBox->setChecked(m_copy->TextSplit);
    FrameOnCheckBox->setChecked(m_copy->FrameOn);
    // The spin box shows 0 to 100 only; a frame width outside that range stays in m_copy because
    // m_ready is false.
    FrameLineWidthSpin->setValue(m_copy->FrameWidth);
    FrameColorBttn->SetColor(m_copy->FrameColor);
    m_ready = ready;
}

// ---------------------------------------------------------------- selection

void TMainForm::GroupListBoxClick()
{
    ClearPropertyPanel();
    MacroListBox->clear();
    // Pending edits belong to the old group, so this must come before m_group changes. The macro
    // list is already empty by now, but the save goes by m_copyIndex and not by a list row.
    ReleaseWorkingCopy(true);
    m_group = nullptr;
    m_element = nullptr;
    const int i = GroupListBox->currentRow();
    if (!m_library || i < 0 || i >= m_library->Count())
        return;
    m_group = m_library->Items(i);
    for (const auto& m : *m_group)
        MacroListBox->addItem(QString::fromStdString(m->Name));
    // Choosing a group opens its first macro at once. An empty group leaves no working copy.
    if (MacroListBox->count() > 0) {
        MacroListBox->setCurrentRow(0);
        MacroListBoxClick();
    }
}

void TMainForm::MacroListBoxClick()
{
    ClearPropertyPanel();
    GraficItemBox->clear();
    // The old copy goes back to m_copyIndex and not to the row now selected, so its edits land in
    // the macro they were made in.
    ReleaseWorkingCopy(true);
    m_element = nullptr;
    const int i = MacroListBox->currentRow();
    if (!m_group || GroupListBox->currentRow() < 0 || i < 0 || i >= m_group->Count()) {
        // Without a copy PaintPreview only fills the ground, which removes the former macro's
        // picture.
        RepaintPreview();
        return;
    }
    // m_copy and m_copyIndex are set together: the index is the place in m_group to which the copy
    // is written back.
    m_copy = TMacroObject::CreateCopy(*m_group->Items(i));
    m_copyIndex = i;
    FillElementList();
    showFieldsOfCopy();
    RepaintPreview();
}

void TMainForm::FillGroupList()
{
    // The rows are rebuilt in library order, so a row number serves as the group index in the
    // other methods.
    GroupListBox->clear();
    if (!m_library)
        return;
    for (const auto& g : *m_library)
        GroupListBox->addItem(QString::fromStdString(g->Name));
    if (GroupListBox->count() > 0)
        GroupListBox->setCurrentRow(0);
}

void TMainForm::RefreshGroupList(int index)
{
    ReleaseWorkingCopy(true);
    m_group = nullptr;
    m_element = nullptr;
    FillGroupList();
    // FillGroupList has selected row 0; this moves on to the wanted row. The clamp covers a
    // deleted last group: with three groups left, index 3 becomes 2.
    if (GroupListBox->count() > 0)
        GroupListBox->setCurrentRow(std::clamp(index, 0, GroupListBox->count() - 1));
    MacroListBox->clear();
    GroupListBoxClick();
}

void TMainForm::RefreshMacroList(int index)
{
    // The inserting commands append to the group before they call this, which leaves m_copyIndex
    // valid, so pending edits still reach their own macro.
    ReleaseWorkingCopy(true);
    m_element = nullptr;
    MacroListBox->clear();
    if (m_group)
        for (const auto& m : *m_group)
            MacroListBox->addItem(QString::fromStdString(m->Name));
    // An index of -1 fills the list without opening a macro. Others are clamped: deleting the last
    // of three macros passes 2 and opens index 1.
    if (index != -1 && MacroListBox->count() > 0) {
        MacroListBox->setCurrentRow(std::clamp(index, 0, MacroListBox->count() - 1));
        MacroListBoxClick();
    }
}

// ---------------------------------------------------------------- groups

void TMainForm::PrepareNameDialog()
{
    // The group commands share one dialog object, so its texts are set again before each use.
    EditNameDlg->SetColor(0xD8DEE0);
    EditNameDlg->GroupNameLabel->setText(QString::fromStdString(GetEditorLangText(152, "..") + ":"));
    EditNameDlg->OkBttn->SetCaption(GetEditorLangText(700, ".."));
    EditNameDlg->AbortBttn->SetCaption(GetEditorLangText(701, ".."));
}

void TMainForm::InsGroupBttnClick()
{
    if (!m_library)
        return;
    if (GroupListBox->count() > 0) {
        // The entries are rebuilt when the menu opens, because each carries its group index by
        // value and a move or deletion would make that index stale.
        InsCopyGroupMenuItem->clear();
        for (int i = 0; i < m_library->Count(); ++i) {
            QAction* a = InsCopyGroupMenuItem->addAction(QString::fromStdString(m_library->Items(i)->Name));
            connect(a, &QAction::triggered, this, [this, i] { InsCopyGroupClick(i); });
        }
        InsCopyGroupMenuItem->setEnabled(true);
        m_library->Modified = true;
    }
    GroupInsMenu->popup(InsGroupBttn->mapToGlobal(QPoint(0, InsGroupBttn->height())));
}

void TMainForm::InsCopyGroupClick(int groupIndex)
{
    if (!m_group || groupIndex < 0 || groupIndex >= m_library->Count())
        return;
    PrepareNameDialog();
    EditNameDlg->GroupNameEdit->setText(QString::fromStdString(m_group->Name));
    if (EditNameDlg->ShowModal() != 1)
        return;
    const std::string name = nameOrX(EditNameDlg->GroupNameEdit->text().toStdString());
    // The copy is taken from the stored group before the working copy is released, so it does not
    // hold edits still pending there.
    auto copy = TMacroGroup::CreateCopy(*m_library->Items(groupIndex));
    copy->Name = name;
    ReleaseWorkingCopy(true);
    m_library->Add(std::move(copy));
    m_group = nullptr;
    m_element = nullptr;
    RefreshGroupList(m_library->Count() - 1);
    m_library->Modified = true;
}

void TMainForm::InsEmptyGroupMenuItemClick()
{
    if (!m_library)
        return;
    // The name edit is left alone here, so the dialog offers the text of its last use.
    PrepareNameDialog();
    if (EditNameDlg->ShowModal() != 1)
        return;
    auto group = std::make_unique<TMacroGroup>(nameOrX(EditNameDlg->GroupNameEdit->text().toStdString()));
    // A new group starts with one macro. A group without macros gives no working copy, and
    // commands such as DelGroupBttnClick do nothing without one.
    group->Add(std::make_unique<TMacroObject>("Noname"));
    ReleaseWorkingCopy(true);
    m_library->Add(std::move(group));
    m_group = nullptr;
    m_element = nullptr;
    RefreshGroupList(m_library->Count() - 1);
    m_library->Modified = true;
}

void TMainForm::EditGroupBttnClick()
{
    if (!m_group)
        return;
    PrepareNameDialog();
    EditNameDlg->GroupNameEdit->setText(QString::fromStdString(m_group->Name));
    if (EditNameDlg->ShowModal() != 1)
        return;
    m_group->Name = nameOrX(EditNameDlg->GroupNameEdit->text().toStdString());
    // The entry is renamed in place, so the selection and the working copy stay as they are.
    // item() gives null for a row outside the list.
    if (QListWidgetItem* item = GroupListBox->item(m_library->IndexOf(m_group)))
        item->setText(QString::fromStdString(m_group->Name));
    GroupListBox->viewport()->update();
    m_library->Modified = true;
}

void TMainForm::DelGroupBttnClick()
{
    if (!m_group || !m_copy)
        return;
    // One group has to remain, so the last one is refused before the question is asked.
    if (m_library->Count() < 2) {
        message(505);
        return;
    }
    if (question(501, 508) != 1)
        return;
    const int i = GroupListBox->currentRow();
    if (i < 0 || i >= m_library->Count()) {
        message(507);
        return;
    }
    // The copy is dropped before RefreshGroupList, which would otherwise ask about unsaved edits
    // of a macro that is gone. m_group is cleared before DeleteAndFree so that it does not point
    // at a freed group.
    m_copy.reset();
    m_copyIndex = -1;
    m_element = nullptr;
    m_group = nullptr;
    m_library->DeleteAndFree(i);
    RefreshGroupList(i);
    m_library->Modified = true;
}

// ---------------------------------------------------------------- macros

void TMainForm::InsMacroBttnClick()
{
    if (!m_library)
        return;
    if (MacroListBox->count() > 0) {
        InsCopyMacroMenuItem->clear();
        // One submenu for each group lets a macro be copied from another group into the current
        // one.
        for (int g = 0; g < m_library->Count(); ++g) {
            const TMacroGroup* group = m_library->Items(g);
            QMenu* sub = InsCopyMacroMenuItem->addMenu(QString::fromStdString(group->Name));
            for (int m = 0; m < group->Count(); ++m) {
                QAction* a = sub->addAction(QString::fromStdString(group->Items(m)->Name));
                // The entry carries the group index in x and the macro index in y, which
                // InsCopyMacroClick hands to GetMacro.
                a->setData(QPoint(g, m));
                connect(a, &QAction::triggered, this, [this, a] { InsCopyMacroClick(a); });
            }
        }
        InsCopyMacroMenuItem->setEnabled(true);
    }
    MacroInsMenu->popup(InsMarcroBttn->mapToGlobal(QPoint(0, InsMarcroBttn->height())));
}

void TMainForm::InsCopyMacroClick(QAction* entry)
{
    if (!m_group)
        return;
    const QPoint at = entry->data().toPoint();
    const TMacroObject* source = m_library->GetMacro(at.x(), at.y());
    // An entry made before the macro was renamed no longer names it.
    if (!source || source->Name != entry->text().toStdString())
        return;
    m_group->Add(TMacroObject::CreateCopy(*source));
    // The library gains a macro: saving must not be forgotten.
    m_library->Modified = true;
    RefreshMacroList(m_group->Count() - 1);
    // RefreshMacroList has just opened the new macro, so the mark falls on its working copy and
    // not on the one open before.
    MarkMacroChanged();
}

void TMainForm::InsEmptyMacroMenuItemClick()
{
    if (!m_group)
        return;
    // The new macro has the default box of 20 by 20 and no elements.
    m_group->Add(std::make_unique<TMacroObject>("New"));
    m_library->Modified = true;
    RefreshMacroList(m_group->Count() - 1);
}

void TMainForm::InsCopySelectedMacroMenuItemClick()
{
    if (!m_group || !m_copy)
        return;
    // Duplicates the working copy with its unsaved edits. The source macro still has them pending,
    // so RefreshMacroList asks about them.
    m_group->Add(TMacroObject::CreateCopy(*m_copy));
    m_library->Modified = true;
    RefreshMacroList(m_group->Count() - 1);
}

void TMainForm::DeleteMacroBttnClick()
{
    if (!m_group || !m_copy)
        return;
    // A group keeps at least one macro, so there is one left to open after the deletion.
    if (m_group->Count() < 2) {
        message(511);
        return;
    }
    if (question(501, 509) != 1)
        return;
    const int i = MacroListBox->currentRow();
    if (i < 0 || i >= m_group->Count()) {
        message(510);
        return;
    }
    // The copy goes first: writing it back after the deletion would put it over the macro that has
    // moved up to this index.
    m_copy.reset();
    m_copyIndex = -1;
    m_element = nullptr;
    m_group->DeleteAndFree(i);
    RefreshMacroList(i);
    m_library->Modified = true;
}

void TMainForm::MacroListBoxItemMoved()
{
    // A drag passes several entries: the copy goes at the first step, the
    // later steps move on without one.
    if (!m_group || !MacroListBox->Moved())
        return;
    const int from = MacroListBox->GetFromItem();
    const int to = MacroListBox->GetToItem();
    if (from < 0 || to < 0 || from >= m_group->Count() || to >= m_group->Count())
        return;
    ClearPropertyPanel();
    GraficItemBox->clear();
    // This must precede the move, because m_copyIndex refers to the old order and a later save
    // would overwrite another macro.
    ReleaseWorkingCopy(true);
    // The dragged macro moves to the drop place, as its entry does.
    m_group->Move(from, to);
    MacroListBox->MoveItems();
    RepaintPreview();
    m_library->Modified = true;
}

void TMainForm::GroupListBoxItemMoved()
{
    if (!m_group || !GroupListBox->Moved())
        return;
    const int from = GroupListBox->GetFromItem();
    const int to = GroupListBox->GetToItem();
    if (from < 0 || to < 0 || from >= m_library->Count() || to >= m_library->Count())
        return;
    // The working copy can stay open: m_copyIndex counts within its group, which the order of the
    // groups does not affect.
    m_library->Move(from, to);
    GroupListBox->MoveItems();
    m_library->Modified = true;
}

// ---------------------------------------------------------------- other commands

void TMainForm::ZoomInClick()
{
    // At 3.0 the sum is 3.5, and the zoom stays at 3.0.
    m_zoom = std::min(GroupsZoomMax, m_zoom + 0.5);
    RepaintPreview();
}

void TMainForm::ZoomOutClick()
{
    // Without the lower limit a step down from 0.5 would give 0, and the points of the drawing
    // would collapse onto the origin.
    m_zoom = std::max(GroupsZoomMin, m_zoom - 0.5);
    RepaintPreview();
}

void TMainForm::SaveBttnClick()
{
    if (m_library)
        saveLibrary();
}

// The save button follows the Modified flag from here, so a command that changes the library only
// has to set the flag.
void TMainForm::TimerTimer() { SaveBttn->setEnabled(m_library && m_library->Modified); }

void TMainForm::LoadBttnClick()
{
    std::string path;
    int filterIndex = 1;
    // Cancelling the file dialog ends the command before ConfirmCloseLibrary, so the open library
    // is left alone.
    if (!ExecFileDialog(this, "", "Grafic-Library|*.ini", "ini", GlyphmillDataFolder(), path, filterIndex, true, false,
                        true, true))
        return;
    // Unsaved changes of the open library are asked about first.
    if (ConfirmCloseLibrary())
        OpenRecentFile(path);
}

void TMainForm::SaveMacroObjectBttnClick()
{
    SaveWorkingCopyBack();
    // The copy now matches the stored macro; MarkMacroChanged enables the button again at the next
    // edit.
    SaveMacroObjectBttn->setEnabled(false);
}

void TMainForm::SaveMacroObjectToClipboardBttnClick()
{
    // The text is made from the working copy, so it includes edits not yet saved to the group.
    if (m_copy)
        plat::SetClipboardText(m_copy->ToCompactText());
}

void TMainForm::testButtonClick()
{
    if (!plat::ClipboardHasText() || !m_group)
        return;
    m_group->Add(TMacroObject::CreateFromCompactText(plat::ClipboardText()));
    RefreshMacroList(m_group->Count() - 1);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == MacroNameEdit) {
        if (e->type() == QEvent::FocusIn)
            m_nameFocus = true;
        else if (e->type() == QEvent::FocusOut)
            m_nameFocus = false;
    } else if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter in one of the four number edits runs its command, and only while a working copy
        // exists. MoveSelected takes false for x and true for y.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_copy) {
            if (watched == ScaleEdit)
                ScaleSelected();
            else if (watched == xMoveEdit)
                MoveSelected(false);
            else if (watched == yMoveEdit)
                MoveSelected(true);
            else if (watched == rotateEdit)
                RotateSelected();
        }
    }
    // The event is passed on in each case, so the watched edits still handle their own keys and
    // focus.
    return QWidget::eventFilter(watched, e);
}
