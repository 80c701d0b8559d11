#pragma once
// TCtabChangeDlg: asks before every table of a list is converted to the
// other table kind ("Ctab" to "Ctb2", or "Ctb2" and mixed lists to "Ctab").
// OK confirms.

#include <cstdint>

#include "platform/plat_Form.h"

class QGroupBox;
class QLabel;
class QPushButton;

class TCtabChangeDlg : public plat::Form {
public:
    TCtabChangeDlg(QWidget* Owner, std::uint8_t listKind);
    QGroupBox* Group;
    QLabel* Memo;
    QPushButton* OkBttn;
    QPushButton* CancelBttn;
};
