#pragma once
// TGlobalCtrlKaraokeTXT: the karaoke text tool of the global track window, a
// small floating tool that shows the song's lyrics as plain text (with a
// chord line above each lyric line while WriteChordsBttn is down), lets the
// user edit it and saves it as a text file. Its buttons report to the owner
// window through OnBttnMessage (tool 0: button 0 rebuild, 1 save); the
// close button asks the owner to free the tool once its handler has ended.

#include <string>
#include <vector>

#include "editing/D_ToolFormBase.h"

class TQx_SpeedBttn;
class TGlobalCtrlForm;
class QPlainTextEdit;

class TGlobalCtrlKaraokeTXT : public TToolFormBaseDlg {
public:
    explicit TGlobalCtrlKaraokeTXT(QWidget* owner = nullptr);
    ~TGlobalCtrlKaraokeTXT() override;

    QPlainTextEdit* TextMemo;
    TQx_SpeedBttn* WriteChordsBttn;
    TQx_SpeedBttn* SaveTxtBtn;
    TQx_SpeedBttn* CloseBtn;
    TGlobalCtrlForm* OwnerWindow = nullptr;

    // Width and height end 2 pixels beyond the close button.
    void FitToButtons();
    void SetLines(const std::vector<std::string>& lines);
    [[nodiscard]] std::vector<std::string> Lines() const;

    void WriteChordsBttnClick();
    void SaveTxtBtnClick();
    void CloseBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
