#pragma once
// TSchlusstaktDlg: asks for the length of a pickup bar or of a shortened
// final bar as a count of note units (0 sixteenth, 1 eighth triplet,
// 2 eighth, 3 quarter).

#include <cstdint>

#include "platform/plat_Form.h"

class QLineEdit;
class QListWidget;
class TQx_BitBttn;
class TQx_ZorGroupBox;

class TSchlusstaktDlg : public plat::Form {
public:
    explicit TSchlusstaktDlg(QWidget* Owner = nullptr);

    // Shows count (0 when negative) and selects the unit (the eighth for a
    // unit outside 0..3); the group caption names the pickup or the final bar.
    void Setup(std::int32_t count, std::int32_t unit, bool isPickup);
    // The selected unit and the count; only valid after OK.
    void GetChoice(std::int32_t& count, std::int32_t& unit) const;
    // Closes with OK only on a whole number of 0 or more; otherwise the edit
    // shows the cleaned text and the dialog stays open.
    void OKBtnClick();
    void HelpBtnClick();

    TQx_ZorGroupBox* AnzahlGroupBox;
    QLineEdit* Edit;
    QListWidget* ListBox;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

private:
    void ApplyTexts();
};
