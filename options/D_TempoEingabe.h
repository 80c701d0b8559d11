#pragma once
// TTempoEingabeDlg: edits a comment line that may carry a tempo mark. A
// strip of note symbols inserts characters that the chord font draws as
// notes; a check tells whether the text is shown and printed in that font.

#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_MultiToolBttn;
class TQx_ZorPanel;

// The face in which the chord font's note symbols are written.
inline constexpr const char* TempoChordFace = "Orv5a Chords";

class TTempoEingabeDlg : public plat::Form {
public:
    explicit TTempoEingabeDlg(QWidget* Owner = nullptr);

    // Ticks the chord-font check exactly for the chord face, applies the
    // font and shows the text.
    void SetText(const std::string& text, const std::string& faceName);
    // The edit's text and its face name.
    void GetText(std::string& text, std::string& faceName) const;
    void ApplyFont();
    // Inserts the character of cell (1-11) at the caret.
    void MultiToolBttnBttnChecked(int cell);
    void FontCheckBoxClick();
    void HelpBtnClick();
    [[nodiscard]] static char CellCharacter(int cell);

    QLineEdit* Edit;
    TQx_CheckBox* FontCheckBox;
    TQx_ZorPanel* SymbolPanel;
    QLabel* Label1;
    TQx_MultiToolBttn* MultiToolBttn;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

private:
    void ApplyTexts();
    std::string m_face;
};
