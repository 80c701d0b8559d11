/*
 * Edits the order and names of a song's extracts on a copy and changes the song only in
 * ApplyOrder. LoadFromSong fills m_entries and the list box row for row, and the handlers index
 * both by the same row, so a move or a rename has to reach both. The caller runs LoadFromSong
 * before the dialog is shown and ApplyOrder once it has been accepted; nothing in the class calls
 * either.
 */
#include "shell/D_SortScoreLayouts.h"

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int TextSortCaption = 8445;
// Numbers of extracts being moved stand this far above every real one.
constexpr std::int32_t MovedOffset = 1000;

} // namespace

TSortScoreLayoutDlg::TSortScoreLayoutDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("SortScoreLayoutDlg"));
    SetClientSize(330, 330);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangText(TextSortCaption, "Notenauszüge sortieren"));
    ArrangeListBox = new TZorScrollListBox(this);
    ArrangeListBox->setObjectName(QStringLiteral("ArrangeListBox"));
    ArrangeListBox->setGeometry(8, 8, 314, 220);
    ArrangeListBox->OnItemMoved = [this](QObject*) { ArrangeListBoxItemMoved(); };
    QObject::connect(ArrangeListBox, &QListWidget::currentRowChanged, this, [this] { ArrangeListBoxClick(); });
    NameLabel = new QLabel(QStringLiteral("Name:"), this);
    NameLabel->setGeometry(8, 240, 50, 17);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setGeometry(60, 238, 262, 21);
    // textEdited fires for typing but not for setText, so showing a selected row's name does not
    // run NameEditChange.
    QObject::connect(NameEdit, &QLineEdit::textEdited, this, [this] { NameEditChange(); });
    OKBtn = new TQx_TextBttn(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(8, 292, 100, 27);
    OKBtn->SetCaption(GetLangText(txt::Ok, "OK"));
    OKBtn->ModalResult = plat::mrOk;
    OKBtn->SetDefault(true);
    CancelBtn = new TQx_BitBttn(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(115, 292, 100, 27);
    CancelBtn->SetCaption(GetLangText(txt::Cancel, "E.."));
    CancelBtn->ModalResult = plat::mrCancel;
    CancelBtn->Cancel = true;
    HelpBtn = new TQx_BitBttn(this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(222, 292, 100, 27);
    HelpBtn->SetCaption(GetLangText(txt::Help, "E.."));
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
}

TSortScoreLayoutDlg::~TSortScoreLayoutDlg() = default;

void TSortScoreLayoutDlg::LoadFromSong(const TTapeSong& Song)
{
    m_entries.ClearAndFree();
    ArrangeListBox->clear();
    // With one extract the list stays empty, and ApplyOrder then returns early because 0 entries
    // do not match 1 extract.
    if (Song.ArrangeList.Count() < 2)
        return;
    for (int i = 0; i < Song.ArrangeList.Count(); ++i) {
        auto e = std::make_unique<TArrangeItem>();
        e->Name = Song.ArrangeList[i]->Name;
        e->FormerIndex = i;
        ArrangeListBox->addItem(QString::fromStdString(e->Name));
        m_entries.Add(std::move(e));
    }
}

void TSortScoreLayoutDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

void TSortScoreLayoutDlg::FormShow()
{
    if (ArrangeListBox->count() == 0)
        return;
    ArrangeListBox->setCurrentRow(0);
    // currentRowChanged stays silent when row 0 is already current, so the edit is filled
    // directly.
    NameEdit->setText(ArrangeListBox->item(0)->text());
}

void TSortScoreLayoutDlg::ArrangeListBoxClick()
{
    if (QListWidgetItem* item = ArrangeListBox->currentItem())
        NameEdit->setText(item->text());
}

void TSortScoreLayoutDlg::NameEditChange()
{
    const int row = ArrangeListBox->currentRow();
    if (row < 0 || row >= m_entries.Count())
        return;
    m_entries[row]->Name = NameEdit->text().toStdString();
    ArrangeListBox->item(row)->setText(NameEdit->text());
}

void TSortScoreLayoutDlg::ArrangeListBoxItemMoved()
{
    if (!ArrangeListBox->Moved())
        return;
    const int from = ArrangeListBox->GetFromItem(), to = ArrangeListBox->GetToItem();
    if (from < 0 || from >= m_entries.Count() || to < 0 || to >= m_entries.Count())
        return;
    // Extract runs first, so `to` counts in the shortened list: moving 0 to 2 in A B C D leaves B
    // C D and gives B C A D.
    m_entries.Insert(to, m_entries.Extract(from));
    ArrangeListBox->MoveItems();
}

// FormerIndex is not updated here, so another run needs a fresh LoadFromSong.
void TSortScoreLayoutDlg::ApplyOrder(TTapeSong& Song)
{
    const int n = m_entries.Count();
    if (n != Song.ArrangeList.Count())
        return; // the song changed under the dialog: its order no longer fits
    std::vector<std::unique_ptr<TRegisterObject>> moved;
    for (int k = 0; k < n; ++k) {
        TArrangeItem& e = *m_entries[k];
        // The offset keeps new numbers apart from old ones still to be replaced. Swapping two
        // extracts turns 1 into 1000 and 0 into 1001, and the final shift gives 0 and 1; without
        // it, 1 would become 0 and then 1 again.
        Song.RenumberScorePartAttributes(e.FormerIndex, k + MovedOffset);
        // The slot is left null rather than removed, so the FormerIndex of later entries still
        // fits. `moved` owns the registers until the second loop.
        moved.push_back(Song.ArrangeList.PutItem(e.FormerIndex, nullptr));
        e.Register = moved.back().get();
    }
    for (int k = 0; k < n; ++k) {
        moved[static_cast<std::size_t>(k)]->Name = m_entries[k]->Name;
        (void)Song.ArrangeList.PutItem(k, std::move(moved[static_cast<std::size_t>(k)]));
        m_entries[k]->Register = nullptr;
    }
    Song.ShiftScorePartNumbers(-MovedOffset);
    Song.Modified = true;
    if (Song.Undo)
        Song.Undo->Clear();
}

void TSortScoreLayoutDlg::HelpBtnClick() { (void)ShowHelpTopic("?3.3.13,a3,a3.3"); }
