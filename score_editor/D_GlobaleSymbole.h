#pragma once
// TGlobalSymbDlg: the properties dialog of a free text, shown modally. This
// form offers the text and its font (face, size, bold, italic, underline);
// OK takes them, Cancel leaves everything as it was. The dialog itself
// changes nothing in the song: the caller reads the values back on OK.
//
// Sizes: a font setting holds six times the point size the size field
// shows (as the settings 3081 store it).

#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Form.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class TQx_BitBttn;

class TGlobalSymbDlg : public plat::Form {
public:
    static constexpr int CaptionText = 12200, TextLabel = 12201, FontLabel = 12202, SizeLabel = 12203;
    static constexpr int BoldText = 12204, ItalicText = 12205, UnderlineText = 12206;

    explicit TGlobalSymbDlg(QWidget* Owner = nullptr);
    ~TGlobalSymbDlg() override;

    // Loads the font setting into the font fields; compact has no other
    // effect on this form (it shows only the text and font fields).
    void SetupForFont(const TFontSetting& font, bool compact);
    // A font-coded text: its font into the fields (black, six times the
    // coded size), its plain text into the text box (all selected); a text
    // without a code keeps the font set up.
    void ApplyFontSettingText(const std::string& coded);
    // The font the fields give (colour, frame and alignment kept from the
    // font set up) and the text with its font code.
    [[nodiscard]] std::string GetFontSetting(TFontSetting& font) const;
    // The plain text of the text box and presetting it (all selected).
    [[nodiscard]] std::string Text() const;
    void SetText(const std::string& text);
    // Stores the fields as the free-text defaults (settings 3080-3087).
    void SaveDefaults() const;

    QPlainTextEdit* OutText;
    QComboBox* Schriften;
    QSpinBox* TextSizeSpin;
    QCheckBox* FettBtn;
    QCheckBox* KursivBtn;
    QCheckBox* UnterBtn;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;

private:
    [[nodiscard]] TFontSetting fieldsFont() const;
    TFontSetting m_font;
};
