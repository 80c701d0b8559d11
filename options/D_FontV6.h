#pragma once
// TFontV6Dlg: the font choice of the option pages: a face, a size in points,
// bold, italic, underline and frame, and for lyric lines a line spacing.
// Sizes are handed over in stored units (points times SizeFactor).
//
// Caller protocol: set FontName, FontSize, SizeFactor and the toggles,
// optionally show the spacing (ShowSpacing) or reduce the dialog to the face
// (FaceOnly), set the group caption, UpdatePreview, ShowModal; after OK read
// FontName, FontSize, the toggles and GetSpacing.

#include <cstdint>
#include <string>

#include <QPoint>

#include "platform/plat_Form.h"

class QLabel;
class TFontComboBox;
class TQx_BitBttn;
class TQx_SpeedBttn;
class TQx_SpinEdit;
class TQx_ZorGroupBox;

class TFontV6Dlg : public plat::Form {
public:
    explicit TFontV6Dlg(QWidget* owner = nullptr);
    ~TFontV6Dlg() override;

    void UpdatePreview();
    [[nodiscard]] int GetSpacing() const;
    void ShowSpacing(int percent);
    // Only the face can be chosen: the size and the toggles are hidden.
    void FaceOnly();
    void SetToggles(bool bold, bool italic, bool underline, bool frame);
    void FontComboBox2Change();
    void OKBtnClick();
    void HelpBtnClick();

    std::string FontName = "Arial";
    int FontSize = 0;
    int SizeFactor = 6;
    // The character set of the dialog's font, after the language.
    std::uint8_t FontCharset = 1;

    TQx_ZorGroupBox* GroupBox;
    TFontComboBox* FontComboBox2;
    QLabel* SizeLabel;
    TQx_SpinEdit* ValueSpin;
    QLabel* StyleLabel;
    TQx_SpeedBttn* FettBtn;
    TQx_SpeedBttn* KursivBtn;
    TQx_SpeedBttn* UnterBtn;
    TQx_SpeedBttn* FrameBtn;
    QLabel* LAbstand;
    TQx_SpinEdit* AbstandSpin;
    QLabel* TestText;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

protected:
    void showEvent(QShowEvent* e) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

private:
    void ApplyTexts();
    // The points shown when the dialog opened, when they stood for the
    // stored size within the spin's range; -1 otherwise.
    int m_shownPoints = -1;
};

// The font dialog placed with its top left corner at topLeft, moved left by
// its width when rightAligned (screen coordinates).
void PlaceFontDialog(TFontV6Dlg& dlg, const QPoint& at, bool rightAligned);
