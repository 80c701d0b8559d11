/*
 * Asks for a name and, depending on public flags, for a symbol and the source of a new item. The
 * caller sets ShowSymbols, DrumSymbols, ShowCopyChoice, SymbolIndex and the group names before
 * showing the form, since FormShow, run from the show event, builds the list and the form height
 * from them. Choosing a group or the copy option writes the group's name into the name field.
 * Afterwards Name, Choice, GroupText and SymbolIndex hold the answers.
 */
#include "midi_setup/D_LibInstrName.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/u_LibListDraw.h"

namespace {

// These give two client heights: 2 * 6 + 107 = 119 without the copy choice, and 121 + 96 + 6 = 223
// with it.
constexpr int NameDlgGroupTop = 6, NameDlgGroupHeight = 107, NameDlgChoiceTop = 121, NameDlgChoiceHeight = 96;
constexpr int NameDlgFamilySymbols = 17, NameDlgFamilySymbolHeight = 42, NameDlgDrumSymbols = 5,
              NameDlgDrumSymbolHeight = 22, NameDlgSymbolTop = 55;
constexpr const char* NameDlgHelpTopic = "?11.4.1,a11,a11.4";
// Indexed by mode, so the order must match the Mode constants: ModeRename (0) gives 7793 and
// ModeSysexByte (6) gives 8609.
constexpr int NameDlgCaptions[] = {7793, 8603, 8604, 8607, 8608, 8605, 8609};

TQx_RadioBttn* nameDlgRadio(QWidget* parent, int t)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(12, t, 160, 17);
    r->SetGroupIndex(1);
    return r;
}

TQx_BitBttn* nameDlgButton(QWidget* parent, int l, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, 0, 85, 25);
    b->ModalResult = result;
    return b;
}

} // namespace

TInsNameDlg::TInsNameDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(386, 2 * NameDlgGroupTop + NameDlgGroupHeight);
    SetColor(plat::clFormColor);
    GroupBox1 = new TQx_ZorGroupBox(this);
    GroupBox1->setGeometry(6, NameDlgGroupTop, 280, NameDlgGroupHeight);
    GroupBox1->BorderColor = plat::clGroupBorder;
    NameEdit = new QLineEdit(GroupBox1);
    NameEdit->setGeometry(10, 24, 260, 22);
    SymbolListBox = new QListWidget(GroupBox1);
    SymbolListBox->setFlow(QListView::LeftToRight);
    SymbolListBox->setWrapping(false);
    SymbolListBox->setGeometry(10, NameDlgSymbolTop, 260, 46);
    SymbolListBox->setItemDelegate(new TZorListDrawDelegate(
        SymbolListBox, NameDlgFamilySymbolHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { drawSymbol(c, r, row, sel); }));
    QObject::connect(SymbolListBox, &QListWidget::currentRowChanged, this, [this](int row) { SymbolListBoxClick(row); });
    CopyChoice = new TQx_ZorGroupBox(this);
    CopyChoice->setGeometry(6, NameDlgChoiceTop, 280, NameDlgChoiceHeight);
    CopyChoice->BorderColor = plat::clGroupBorder;
    leer = nameDlgRadio(CopyChoice, 18);
    leer->SetChecked(true);
    GMBasis = nameDlgRadio(CopyChoice, 40);
    CopyFrom = nameDlgRadio(CopyChoice, 62);
    CopyFrom->setGeometry(12, 62, 90, 17);
    // The test skips the change that unchecks the button, which must not overwrite the name.
    CopyFrom->OnChange = [this](QObject*) {
        if (CopyFrom->Checked)
            Ack();
    };
    ActGroup = new QComboBox(CopyChoice);
    ActGroup->setGeometry(104, 60, 166, 22);
    // Qt emits activated only for a choice by the user, so filling the box or setting its index in
    // code neither checks CopyFrom nor changes the name.
    QObject::connect(ActGroup, QOverload<int>::of(&QComboBox::activated), this, [this](int row) { ActGroupSelect(row); });
    OKBtn = nameDlgButton(this, 294, plat::mrOk);
    OKBtn->move(294, 12);
    CancelBtn = nameDlgButton(this, 294, plat::mrCancel);
    CancelBtn->move(294, 44);
    CancelBtn->Cancel = true;
    HelpBtn = nameDlgButton(this, 294, plat::mrNone);
    HelpBtn->move(294, 76);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(NameDlgHelpTopic); };
    applyLanguage();
}

TInsNameDlg::~TInsNameDlg() = default;

void TInsNameDlg::SetMode(int mode)
{
    Mode = mode;
    applyLanguage();
}

void TInsNameDlg::applyLanguage()
{
    // Mode is public and may hold any number; one outside the table, such as 9, gets the rename
    // caption while Mode itself stays unchanged.
    const int m = Mode >= 0 && Mode <= ModeSysexByte ? Mode : ModeRename;
    SetCaption(GetLangTextE(NameDlgCaptions[m]));
    GroupBox1->SetCaption(GetLangTextE(7792));
    CopyChoice->SetCaption(GetLangTextE(7794));
    leer->SetCaption(GetLangTextE(7795));
    GMBasis->SetCaption(GetLangTextE(7796));
    CopyFrom->SetCaption(GetLangTextE(7797) + ":");
    OKBtn->SetCaption(GetLangTextE(7100));
    CancelBtn->SetCaption(GetLangTextE(7101));
    HelpBtn->SetCaption(GetLangTextE(7106));
}

// QLineEdit::setText clears the modified flag, so a name put in by SetName, also through a group
// choice, does not count as typed.
bool TInsNameDlg::NameChanged() const { return NameEdit->isModified(); }
std::string TInsNameDlg::Name() const { return NameEdit->text().toStdString(); }
void TInsNameDlg::SetName(const std::string& name) { NameEdit->setText(QString::fromStdString(name)); }

void TInsNameDlg::SetGroups(const std::vector<std::string>& names)
{
    ActGroup->clear();
    for (const std::string& n : names)
        ActGroup->addItem(QString::fromStdString(n));
}

std::string TInsNameDlg::GroupText() const { return ActGroup->currentText().toStdString(); }

int TInsNameDlg::Choice() const
{
    if (CopyFrom->Checked)
        return 2;
    return GMBasis->Checked ? 1 : 0;
}

void TInsNameDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

void TInsNameDlg::FormShow()
{
    if (ShowSymbols) {
        const int count = DrumSymbols ? NameDlgDrumSymbols : NameDlgFamilySymbols;
        const int h = DrumSymbols ? NameDlgDrumSymbolHeight : NameDlgFamilySymbolHeight;
        // Blocked so that clearing and refilling cannot reach SymbolListBoxClick and replace the
        // SymbolIndex set by the caller.
        SymbolListBox->blockSignals(true);
        SymbolListBox->clear();
        // The row height is fixed when the delegate is made, so a new one is needed once
        // DrumSymbols is known: 22 for drum sets, 42 for families, with the list 4 higher.
        SymbolListBox->setItemDelegate(new TZorListDrawDelegate(
            SymbolListBox, h, [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { drawSymbol(c, r, row, sel); }));
        for (int i = 0; i < count; ++i)
            SymbolListBox->addItem(QString());
        SymbolListBox->setGeometry(10, NameDlgSymbolTop, 260, h + 4);
        // An index out of range selects no row and is left as it is.
        if (SymbolIndex >= 0 && SymbolIndex < count)
            SymbolListBox->setCurrentRow(SymbolIndex);
        SymbolListBox->blockSignals(false);
        SymbolListBox->show();
    } else {
        SymbolListBox->hide();
    }
    if (ShowCopyChoice) {
        CopyChoice->show();
        SetClientSize(width(), NameDlgChoiceTop + NameDlgChoiceHeight + NameDlgGroupTop);
    } else {
        CopyChoice->hide();
        SetClientSize(width(), 2 * NameDlgGroupTop + NameDlgGroupHeight);
    }
    if (ActGroup->count() > 0)
        ActGroup->setCurrentIndex(0);
    NameEdit->setFocus();
    // Comes last so that NameChanged reports only typing done after this point.
    NameEdit->setModified(false);
}

void TInsNameDlg::SymbolListBoxClick(int row)
{
    // Qt reports row -1 when no row is current; the last valid choice is kept then.
    if (row >= 0)
        SymbolIndex = row;
}

void TInsNameDlg::ActGroupSelect(int row)
{
    if (row < 0)
        return;
    CopyFrom->SetChecked(true);
    // Needed even though checking CopyFrom can set the name through Ack: if it was already
    // checked, nothing changes there and only this line updates the name.
    SetName(ActGroup->itemText(row).toStdString());
}

void TInsNameDlg::Ack() { SetName(GroupText()); }

void TInsNameDlg::drawSymbol(plat::Canvas& c, const plat::TRect& r, int row, bool selected) const
{
    // The items carry no text; the row number picks the picture, so row 3 is "DrumSymb3" or
    // "FamSymb3".
    DrawSymbolCell(c, r, selected, (DrumSymbols ? "DrumSymb" : "FamSymb") + std::to_string(row));
}
