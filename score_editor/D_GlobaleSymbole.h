#pragma once
// TGlobalSymbDlg: the properties dialog of a free text, a filled box or a
// text symbol's font, shown modally: the text and its font (face, size,
// bold, italic, underline, alignment, frame), the colours (fill, gradient,
// frame, text) and the place in millimetres. OK takes them, Cancel leaves
// everything as it was. The dialog itself changes nothing in the song: the
// caller reads the values back on OK.
//
// Colours are RGB values with red in the low byte. A place field is
// written back only when its text was edited, so an unchanged object keeps
// its exact units (the fields show one decimal of a millimetre).
//
// Sizes: a font setting holds six times the point size the size field
// shows (as the settings 3081 store it).

#include <cstdint>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QSpinBox;
class QToolButton;
class TFreeDrawMainObject;
class TQx_BitBttn;
class TQx_ZorGroupBox;

// The colour of a field of the 16-colour grid (black for any other index).
[[nodiscard]] std::int32_t GlobalSymbGridColour(int index);

class TGlobalSymbDlg : public plat::Form {
public:
    static constexpr int CaptionText = 12200, TextLabel = 12201, FontLabel = 12202, SizeLabel = 12203;
    static constexpr int BoldText = 12204, ItalicText = 12205, UnderlineText = 12206;

    // Colour targets of the colour controls.
    static constexpr int TargetFill = 0, TargetGradient = 1, TargetFrame = 2, TargetText = 3;

    explicit TGlobalSymbDlg(QWidget* Owner = nullptr);
    ~TGlobalSymbDlg() override;

    // A free text (kind 1) or a filled box (kind 2): its place and its text
    // or box settings into the fields.
    void LoadFromTextObject(const TFreeDrawMainObject& object);
    // The fields back into the object: a place field only when its text
    // changed; kind 1 font, colour, size, style, alignment and text; kind 2
    // fill, gradient (the fill without VerlaufCheck), frame colour, fill flag
    // and frame width (0 without FrameCheck). Width or height made positive.
    void StoreToTextObject(TFreeDrawMainObject& object) const;
    // The colour controls' target and its working colour.
    void SelectTarget(int target);
    [[nodiscard]] int Target() const { return m_target; }
    // Sets the target's working colour (the scroll bars follow).
    void SetColour(std::int32_t colour);
    [[nodiscard]] std::int32_t WorkingColour(int target) const;
    // The preview's two colours.
    [[nodiscard]] std::int32_t PreviewColour() const { return m_preview1; }
    [[nodiscard]] std::int32_t PreviewColour2() const { return m_preview2; }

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
    // A free text preset: its encoded text as ApplyFontSettingText, its
    // name into the name field, which is shown from then on.
    void LoadFontSettingText(const std::string& coded, const std::string& name);
    [[nodiscard]] std::string PresetName() const;
    // The plain text of the text box and presetting it (all selected).
    [[nodiscard]] std::string Text() const;
    void SetText(const std::string& text);
    // Stores the fields as the free-text defaults (settings 3080-3087).
    void SaveDefaults() const;

    QPlainTextEdit* OutText;
    QLabel* BezeichnungsLabel;
    QLineEdit* BezeichnungsEdit;
    QComboBox* Schriften;
    QSpinBox* TextSizeSpin;
    QCheckBox* FettBtn;
    QCheckBox* KursivBtn;
    QCheckBox* UnterBtn;
    QToolButton* LeftBtn;
    QToolButton* CenterBtn;
    QToolButton* RightBtn;
    QCheckBox* TextRahmenCheck;
    TQx_ZorGroupBox* WerteBox;
    QLineEdit* LeftEdit;
    QLineEdit* TopEdit;
    QLineEdit* WidthEdit;
    QLineEdit* HeightEdit;
    QSpinBox* LineSpin;
    TQx_ZorGroupBox* BackColorFrame;
    QScrollBar* ScrollRed;
    QScrollBar* ScrollGreen;
    QScrollBar* ScrollBlue;
    QLabel* LabelRed;
    QLabel* LabelGreen;
    QLabel* LabelBlue;
    std::vector<QToolButton*> ColorGrid;
    TQx_ZorGroupBox* RectBox;
    QWidget* ZorFarbverlauf;
    QToolButton* FuellSpeedBttn;
    QToolButton* VerlaufSpeedBttn;
    QToolButton* RahmenSpeedBttn;
    QCheckBox* FillCheck;
    QCheckBox* VerlaufCheck;
    QCheckBox* FrameCheck;
    TQx_BitBttn* StandardButton;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;

private:
    [[nodiscard]] TFontSetting fieldsFont() const;
    void loadTextSettings(const TFontSetting& font, const std::string& text);
    void scrollChanged();
    void verlaufClicked();
    void frameClicked();
    void standardClicked();
    // The font fields as the free-text defaults 3080-3084 and 3087, with
    // the frame (3085) and alignment (3086) when asked.
    void storeFontDefaults(bool withFrameAndAlignment) const;
    void showColourOnBars(std::int32_t colour);
    void setPreview(std::int32_t c1, std::int32_t c2);

    TFontSetting m_font;
    int m_kind = 1;
    int m_target = TargetFill;
    std::int32_t m_fill = 0, m_gradient = 0, m_frame = 0, m_text = 0;
    std::int32_t m_preview1 = 0, m_preview2 = 0;
    bool m_settingBars = false;
    // The place texts as loaded: a field is written back only when changed.
    std::string m_leftText, m_topText, m_widthText, m_heightText;
};
