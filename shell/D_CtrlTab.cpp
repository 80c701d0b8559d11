/*
 * Asks in a modal dialog which of the given recovery lines to use and returns their positions.
 * Choose drives it all: it builds the dialog on the stack, fills it through SetFiles, runs it and,
 * after OK, reads the selection with ChosenLines. The static Current marks that a dialog is open,
 * so a nested call returns at once.
 */
#include "shell/D_CtrlTab.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"

// Set by Choose just for the time its dialog runs. It points to a local object there, so it must
// not be deleted or kept.
TCtrlTabDlg* TCtrlTabDlg::Current = nullptr;

namespace {

// One recovery line: the date at 4 pixels, the path at 120; a chosen line
// filled with $949DA0 and written in white; the baseline 4 pixels above the
// line's bottom.
class TRecoveryLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool chosen = (option.state & QStyle::State_Selected) != 0;
        p->save();
        p->fillRect(option.rect, chosen ? plat::toQColor(0x949DA0) : option.palette.base().color());
        p->setPen(chosen ? Qt::white : option.palette.text().color());
        std::string text = index.data().toString().toStdString();
        const std::string date = CutTokenAtChar(text, '%');
        const int y = option.rect.bottom() - 4;
        p->drawText(option.rect.left() + 4, y, QString::fromStdString(date));
        p->drawText(option.rect.left() + 120, y, QString::fromStdString(text));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 20};
    }
};

} // namespace

TCtrlTabDlg::TCtrlTabDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(560, 300);
    Position = plat::FormPosition::MainFormCenter;
    InfoLabel = new QLabel(this);
    InfoLabel->setGeometry(12, 10, 536, 20);
    SongListBox = new QListWidget(this);
    SongListBox->setGeometry(12, 36, 536, 212);
    // Each click switches one line on or off without a modifier key.
    SongListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    SongListBox->setItemDelegate(new TRecoveryLineDelegate(SongListBox));
    OKBtn = CreateDialogButton(this, 12, 260, plat::mrOk, 7100);
    OKBtn->SetDefault(true);
    CancelBtn = CreateDialogButton(this, 120, 260, plat::mrCancel, 7101);
    CancelBtn->Cancel = true;
    HelpBtn = CreateDialogButton(this, 448, 260, plat::mrNone, 7106);
    // Comes last because it writes to the label and the buttons created above.
    FormCreate();
}

void TCtrlTabDlg::FormCreate()
{
    SetCaption(GetLangText(1000, "Korvane"));
    InfoLabel->setText(QString::fromStdString(
        GetLangText(7107, "Programm wurde nicht korrekt beendet, Dateien rekonstruieren?")));
    OKBtn->SetCaption(GetLangTextE(7100));
    CancelBtn->SetCaption(GetLangTextE(7101));
    HelpBtn->SetCaption(GetLangTextE(7106));
}

void TCtrlTabDlg::SetFiles(const std::vector<std::string>& Lines)
{
    SongListBox->clear();
    for (const std::string& l : Lines)
        SongListBox->addItem(QString::fromStdString(l));
    // Everything starts selected, so pressing OK at once takes all lines and the user only
    // deselects.
    SongListBox->selectAll();
}

std::vector<int> TCtrlTabDlg::ChosenLines() const
{
    std::vector<int> v;
    // Gives row numbers in rising order. SetFiles adds one row per line, so they are also indexes
    // into its Lines.
    for (int i = 0; i < SongListBox->count(); ++i)
        if (SongListBox->item(i)->isSelected())
            v.push_back(i);
    return v;
}

std::vector<int> TCtrlTabDlg::Choose(QWidget* Owner, const std::vector<std::string>& Lines)
{
    if (Current)
        return {};
    TCtrlTabDlg d(Owner);
    Current = &d;
    d.SetFiles(Lines);
    const int r = d.ShowModal();
    Current = nullptr;
    // Read while the dialog still exists. An empty result can mean cancelled, nothing selected or
    // a dialog already open; the caller cannot tell these apart.
    return r == plat::mrOk ? d.ChosenLines() : std::vector<int>{};
}
