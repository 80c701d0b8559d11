#pragma once
// TSortScoreLayoutDlg: puts the song's score extracts (its registers) in a
// new order and renames them. Notation attributes name an extract by its
// position, so the new order renumbers those references with it; numbers
// that name no extract keep their value. Undo records made before name
// extracts by position as well, so the new order clears the song's undo and
// redo lists (as deleting an extract does).

#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TQx_BitBttn;
class TQx_TextBttn;
class TRegisterObject;
class TTapeSong;
class TZorScrollListBox;

// One line of the dialog: the extract's name as edited and its position in
// the song when the dialog was filled.
struct TArrangeItem {
    std::string Name;
    TRegisterObject* Register = nullptr; // only while the order is applied
    int FormerIndex = 0;
};

class TSortScoreLayoutDlg : public plat::Form {
public:
    explicit TSortScoreLayoutDlg(QWidget* Owner = nullptr);
    ~TSortScoreLayoutDlg() override;

    void LoadFromSong(const TTapeSong& Song);
    void ApplyOrder(TTapeSong& Song);

    // Handlers.
    void FormShow();
    void ArrangeListBoxClick();
    void ArrangeListBoxItemMoved();
    void NameEditChange();
    void HelpBtnClick();

    [[nodiscard]] const TZorList<TArrangeItem>& Entries() const { return m_entries; }

    TZorScrollListBox* ArrangeListBox;
    QLabel* NameLabel;
    QLineEdit* NameEdit;
    TQx_TextBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TZorList<TArrangeItem> m_entries;
};
