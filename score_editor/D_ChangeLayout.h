#pragma once
// TChangeLayoutDlg: applies a stored layout style (a section of
// "Layout.ini") to the score layout shown. The chosen style is loaded into
// a scratch layout; every value in which it differs from the current layout
// is listed as "label: current -> style", checked. OK copies the values of
// the checked lines into the current layout (staff values into its first
// staff), after checking each one: a value the layout cannot take (a page
// or font size of zero or less, a real that is not a positive number, ...)
// is named in a message and nothing is copied. No undo: the caller marks
// the song changed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/u_ScoreLayouts.h"
#include "platform/plat_Form.h"

class QGroupBox;
class QListWidget;
class TQx_BitBttn;
class TQx_ComboBox;
class TScoreData;

class TChangeLayoutDlg : public plat::Form {
public:
    explicit TChangeLayoutDlg(QWidget* Owner = nullptr);
    ~TChangeLayoutDlg() override;

    QGroupBox* LayoutGroupBox;
    TQx_ComboBox* LayoutComboBox;
    QGroupBox* ListGroupBox;
    QListWidget* LayoutDataCheckList;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // How a refused value is reported (caption, text); a message dialog
    // unless set.
    std::function<void(const std::string&, const std::string&)> OnRefused;

    void Setup(TScoreData* layout);
    // Chooses style index as the user does in the box and compares.
    void SelectStyle(int index);
    void LayoutComboBoxChange();
    // Copies the checked values; false (nothing copied, the dialog stays
    // open) when one of them is refused.
    bool OKBtnClick();
    void HelpBtnClick();

    // The value ids listed, one per line of the check list.
    [[nodiscard]] const std::vector<int>& ListedIds() const { return m_ids; }
    // The label of a value id (text 6300 + id).
    [[nodiscard]] static std::string ValueLabel(int id);

private:
    TScoreData* m_layout = nullptr;
    std::unique_ptr<TScoreData> m_style;
    TStaffDefaults m_defaults;
    std::vector<int> m_ids;
};
