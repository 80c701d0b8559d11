#pragma once
// TExportPageDlg: the choice of the page a page export writes. The caller
// fills ListBox1 with one line per page, preselects one and, after
// ShowModal returned mrOk, reads the chosen line (currentRow). "Save" gives
// mrOk, "Cancel" mrAbort; Escape closes the dialog without a page.

#include "platform/plat_Form.h"

class QListWidget;
class TQx_TextBttn;
class TQx_ZorGroupBox;

class TExportPageDlg : public plat::Form {
public:
    static constexpr int CaptionText = 12968, PanelText = 12956, SaveText = 12966;

    explicit TExportPageDlg(QWidget* Owner = nullptr);
    ~TExportPageDlg() override;

    void FormCreate();

    TQx_TextBttn* PrintBtn;
    TQx_TextBttn* AbortBttn;
    TQx_ZorGroupBox* PrintPanel;
    QListWidget* ListBox1;

protected:
    void FormKeyPress(char32_t& ch) override;
};
