#pragma once
// TD_xyStringList: the point list of a polyline or form element, one
// "x,y" line per point. OK reads the lines into the dialog's table of points;
// fewer than three lines, more lines than the table holds, or a part that is
// not a whole number make the input invalid: the dialog beeps, shows its
// warnings and stays open. The abort button gives 2, Escape 3.

#include <array>

#include "glyphmill/u_GraficLibrary.h"
#include "platform/plat_Form.h"

class QLabel;
class QPlainTextEdit;
class TQx_BitBttn;

class TD_xyStringList : public plat::Form {
public:
    explicit TD_xyStringList(QWidget* Owner = nullptr);

    QPlainTextEdit* xyMemoList;
    TQx_BitBttn* OKBttn;
    TQx_BitBttn* AbortBttn;
    QLabel* WarningLabel1;
    QLabel* WarningLabel2;

    std::array<TMacroPoint, MacroMaxPoints> Points{};
    int Count = 0;

    void OKBttnClick();

protected:
    void FormKeyPress(char32_t& ch) override;
};

// One part of a point line ("12", "-3"): characters other than digits are
// dropped, a "-" in first place is kept. False when nothing numeric is left
// or the number leaves the 32-bit range.
[[nodiscard]] bool ReadPointPart(const std::string& part, std::int32_t& value);
