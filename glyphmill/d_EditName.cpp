/*
 * Builds the small name dialog and ends it with a modal result. The buttons carry theirs in
 * ModalResult, and FormKeyPress gives the same results for Return and Escape.
 */
#include "glyphmill/d_EditName.h"

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/zor_scl_2.h"

TEditName_Dlg::TEditName_Dlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(300, 96);
    SetCaption("Glyphmill");
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(0xCAD5D3);
    // These texts are placeholders; PrepareNameDialog replaces them before the dialog is shown.
    GroupNameLabel = new QLabel(QStringLiteral("_Name"), this);
    GroupNameLabel->setGeometry(12, 10, 276, 17);
    GroupNameEdit = new QLineEdit(QStringLiteral("Noname"), this);
    GroupNameEdit->setGeometry(12, 30, 276, 22);
    OkBttn = new TQx_BitBttn(this);
    OkBttn->setGeometry(108, 62, 86, 25);
    OkBttn->SetCaption("_OK");
    OkBttn->ModalResult = plat::mrOk;
    AbortBttn = new TQx_BitBttn(this);
    AbortBttn->setGeometry(202, 62, 86, 25);
    AbortBttn->SetCaption("_Abbruch");
    AbortBttn->ModalResult = plat::mrAbort;
}

void TEditName_Dlg::FormKeyPress(char32_t& ch)
{
    // Code 27 is Escape and 13 is Return; a handled key is replaced by 0.
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    } else if (ch == 13) {
        ch = 0;
        SetModalResult(plat::mrOk);
    }
}
