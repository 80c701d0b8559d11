#pragma once
// TEditName_Dlg: asks for the name of a group. One instance lives as long as
// the editor's main window, so the edit keeps the last text entered. OK
// gives 1, the abort button and Escape give 3.

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TQx_BitBttn;

class TEditName_Dlg : public plat::Form {
public:
    explicit TEditName_Dlg(QWidget* Owner = nullptr);

    QLineEdit* GroupNameEdit;
    QLabel* GroupNameLabel;
    TQx_BitBttn* OkBttn;
    TQx_BitBttn* AbortBttn;

protected:
    void FormKeyPress(char32_t& ch) override;
};
