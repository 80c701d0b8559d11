#pragma once
// TRenameDlg: the small modal dialog that asks for one name (a new folder or
// a new file name in the open dialog, a new, renamed or copied score layout,
// a new tablature set). The caller creates it, prepares it with Setup (mode
// and label), shows it modally and reads Edit on OK.
//
// OK with an empty name is refused with a beep and the dialog stays open;
// Enter in the edit acts as OK, Escape closes with Cancel.

#include <cstdint>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TQx_BitBttn;
class TQx_ZorPanel;

class TRenameDlg : public plat::Form {
public:
    // The modes and what they are used for; each picks the caption.
    enum : std::uint8_t {
        ModeUnchanged = 0,
        ModeCopyExtract = 1,
        ModeNewLayout = 2,
        ModeLayout3 = 3,
        ModeRenameLayout = 4,
        ModeNewFolder = 5,
        ModeRenameFolder = 6,
        ModeRenameFile = 7,
        ModeNewTabSet = 8,
    };

    explicit TRenameDlg(QWidget* Owner = nullptr);
    ~TRenameDlg() override;

    TQx_ZorPanel* Qx_ZorPanel1;
    QLabel* Label1;
    QLineEdit* Edit;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;

    // Stores the mode and the label text (empty: language text 9555 and a
    // colon) and applies the texts.
    void Setup(std::uint8_t Mode, const std::string& LabelText);
    void ApplyTexts();
    void OKBtnClick() {}

    // The name typed (UTF-8) and presetting it with all selected.
    [[nodiscard]] std::string Name() const;
    void SetName(const std::string& Value);

    [[nodiscard]] std::uint8_t Mode() const { return m_mode; }
    [[nodiscard]] const std::string& LabelText() const { return m_labelText; }

protected:
    void FormCreate();
    void FormShow();
    void FormKeyPress(char32_t& ch) override;
    [[nodiscard]] bool FormCloseQuery() override;
    void showEvent(QShowEvent* e) override;

private:
    std::uint8_t m_mode = 0;
    std::string m_labelText;
};
