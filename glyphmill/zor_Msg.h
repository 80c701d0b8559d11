#pragma once
// TBtnBottomDlg: the editor's one small modal dialog for messages and
// questions. A caption, one line of text on a light top band and one, two or
// three buttons along the bottom whose captions the caller supplies. The
// dialog is as wide as its text needs (at least 352 pixels) and centres the
// buttons of its kind.
//
// Kinds: 0 OK only; 2 OK and No; 3 OK, No and Cancel.
// Results: 1 OK, 7 No, 2 Cancel, Escape or the close box.

#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QWidget;
class TQx_BitBttn;

class TBtnBottomDlg : public plat::Form {
public:
    explicit TBtnBottomDlg(QWidget* Owner = nullptr);

    QWidget* TopPanel;
    QLabel* Text1;
    QLabel* Text2;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* NoBtn;
    TQx_BitBttn* CancelBtn;

    int Kind = 0;

    // Sizes the dialog by its text and places the buttons of the kind.
    void FormShow();
    void NoBtnClick() { SetModalResult(plat::mrNo); }
    void OKBtn_nChange() { SetModalResult(plat::mrOk); }
    void NoBtn_nChange() { SetModalResult(plat::mrNo); }
    void CancelBtn_nChange() { SetModalResult(plat::mrCancel); }

protected:
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;
};

// Shows the dialog modally for the owner and returns its result.
int ShowBtnBottomDlg(QWidget* Owner, const std::string& Caption, const std::string& Text, int Kind,
                     const std::string& CancelCaption, const std::string& NoCaption, const std::string& OKCaption);
