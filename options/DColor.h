#pragma once
// TDlg_Color: the small modal colour choice of the option pages. A grid of
// the 16 standard colours, three bars for red, green and blue, and a panel
// with the current colour, which the caller reads after OK. Colours are
// $00BBGGRR values.

#include <cstdint>

#include <QPoint>

#include "platform/plat_Form.h"

class QFrame;
class QLabel;
class QScrollBar;
class QTableWidget;
class TQx_BitBttn;
class TQx_ZorGroupBox;

// The colour of a standard grid cell (0..15); other indexes give black.
[[nodiscard]] plat::TColor GridIndexToColor(int index);

class TDlg_Color : public plat::Form {
public:
    explicit TDlg_Color(QWidget* owner = nullptr);
    ~TDlg_Color() override;

    // Paints the panel and moves the three bars to the colour's bytes.
    void SetColor(plat::TColor colour);
    // The chosen colour (the panel's).
    [[nodiscard]] plat::TColor PanelColor() const { return m_panelColor; }
    // The character set of the form's font, after the language (set when shown).
    std::uint8_t FontCharset = 1;

    void ColorGridChange();
    void ScrollRedChange();
    void ScrollGreenChange();
    void ScrollBlueChange();

    TQx_ZorGroupBox* BackColorFrame;
    QTableWidget* ColorGrid;
    QScrollBar* ScrollRed;
    QScrollBar* ScrollGreen;
    QScrollBar* ScrollBlue;
    QLabel* LabelRed;
    QLabel* LabelGreen;
    QLabel* LabelBlue;
    QLabel* CaptionRed;
    QLabel* CaptionGreen;
    QLabel* CaptionBlue;
    QFrame* ColorPanel;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void barChanged(QScrollBar* bar, QLabel* label);
    plat::TColor m_panelColor = 0;
};

// Fills the panel's background with the colour.
void PaintColorPanel(QWidget* panel, plat::TColor colour);
// A sunken panel of the pages that shows a colour (or a sample on one).
QLabel* CreateColorPanel(QWidget* parent, int left, int top, int width);

// Runs the colour dialog for colour with its bottom right corner at corner
// (screen coordinates); true and the new colour after OK, the colour left
// alone otherwise.
bool PickColorAt(QWidget* owner, const QPoint& corner, plat::TColor& colour);
