#pragma once
// TGitiScanDlg: chooses the grip library (guitar or ukulele, settings 1451)
// before grips are set on every chord symbol of a song. OK (Start, or
// Enter) starts the setting; Escape ends with mrAbort, Cancel with
// mrCancel.

#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QLabel;
class TQx_BitBttn;
class TQx_ComboBox;
class TQx_ZorPanel;

// The paths of the guitar and the ukulele grip library (settings 1443 and
// 1447), each only when not empty, for a library choice box.
[[nodiscard]] std::vector<std::string> GripLibraryChoices();

class TGitiScanDlg : public plat::Form {
public:
    explicit TGitiScanDlg(QWidget* Owner = nullptr);
    ~TGitiScanDlg() override;

    TQx_ZorPanel* Panel1;
    QLabel* Label1;
    TQx_ComboBox* ActLibComboBox;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    void ActLibComboBoxChange();

protected:
    void FormKeyPress(char32_t& ch) override;
};
