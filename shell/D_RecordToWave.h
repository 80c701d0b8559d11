#pragma once
// TRecordDlg: the dialog for recording to a wave file. It is created at
// start and kept hidden for the whole run; no command shows it, and its
// Record and Stop buttons do nothing.

#include "platform/plat_Form.h"

class TQx_BitBttn;

class TRecordDlg : public plat::Form {
public:
    explicit TRecordDlg(QWidget* Owner = nullptr);

    TQx_BitBttn* StartBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    TQx_BitBttn* RecordBtn;
    TQx_BitBttn* StopBtn;
};
