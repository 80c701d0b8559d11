#pragma once
// TSplitKeyDlg: asks for the split key of a piano system of two staves, the
// MIDI key (0 to 127) below which notes go to the lower staff.

#include "platform/plat_Form.h"

class TQx_BitBttn;
class TQx_ZorGroupBox;
class TScrollComponent;

class TSplitKeyDlg : public plat::Form {
public:
    explicit TSplitKeyDlg(QWidget* Owner = nullptr);

    void ApplyTexts();
    // The key the slider shows (kept within 0 to 127).
    void SetSplitKey(int key);
    [[nodiscard]] int GetSplitKey() const;
    void HelpBtnClick();

    TQx_ZorGroupBox* SplitKeyGroup;
    TScrollComponent* SplitKeyScroller;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
};
