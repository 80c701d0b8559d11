/*
 * Lays out the recording dialog in its constructor, where one local helper makes the five buttons
 * with their place, caption and modal result.
 */
#include "shell/D_RecordToWave.h"

#include "Zor_Lib/zor_scl_2.h"

TRecordDlg::TRecordDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(340, 120);
    SetCaption("Record");
    // The dialog is the parent of each button and deletes it, so the members are plain pointers.
    auto button = [this](int left, int top, const char* caption, int result) {
        auto* b = new TQx_BitBttn(this);
        b->setGeometry(left, top, 100, 27);
        b->SetCaption(caption);
        b->ModalResult = result;
        return b;
    };
    RecordBtn = button(12, 12, "Record", plat::mrNone);
    StopBtn = button(120, 12, "Stopp", plat::mrNone);
    StartBtn = button(12, 80, "Start", plat::mrOk);
    CancelBtn = button(120, 80, "Abbruch", plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = button(228, 80, "Hilfe", plat::mrNone);
}
