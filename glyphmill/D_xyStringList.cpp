/*
 * Builds a small dialog with a text field and turns its lines into a table of points. OKBttnClick
 * splits the text, hands the two halves of each line to ReadPointPart and fills Points and Count.
 * Callers may use both only after mrOk, because a refused input empties them again. The warning
 * labels start hidden and appear with the first refused input.
 */
#include "glyphmill/D_xyStringList.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_scl_2.h"

bool ReadPointPart(const std::string& part, std::int32_t& value)
{
    const std::string digits = macrotext::CleanInteger(part);
    // A lone minus sign survives the cleaning but holds no number, so it needs its own test.
    if (digits.empty() || digits == "-")
        return false;
    return macrotext::ReadInt(digits, value);
}

TD_xyStringList::TD_xyStringList(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(260, 380);
    SetCaption("x,y");
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    xyMemoList = new QPlainTextEdit(this);
    xyMemoList->setGeometry(10, 10, 240, 260);
    WarningLabel1 = new QLabel(this);
    WarningLabel1->setGeometry(10, 276, 240, 17);
    WarningLabel2 = new QLabel(this);
    WarningLabel2->setGeometry(10, 294, 240, 17);
    WarningLabel1->hide();
    WarningLabel2->hide();
    OKBttn = new TQx_BitBttn(this);
    OKBttn->setGeometry(70, 340, 86, 25);
    OKBttn->SetCaption("_OK");
    OKBttn->OnClick = [this](QObject*) { OKBttnClick(); };
    AbortBttn = new TQx_BitBttn(this);
    AbortBttn->setGeometry(164, 340, 86, 25);
    AbortBttn->SetCaption("_Abbruch");
    AbortBttn->ModalResult = plat::mrCancel;
}

void TD_xyStringList::OKBttnClick()
{
    Points.fill(TMacroPoint{});
    Count = 0;
    QStringList lines = xyMemoList->toPlainText().split(QLatin1Char('\n'));
    // A line break after the last line ends it; it opens no further line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool valid = lines.size() >= 3 && lines.size() <= MacroMaxPoints;
    for (int i = 0; valid && i < lines.size(); ++i) {
        const std::string line = lines[i].toStdString();
        // Only the first comma splits the line. Without one the y part is empty, which
        // ReadPointPart refuses.
        const std::size_t comma = line.find(',');
        const std::string xPart = comma == std::string::npos ? line : line.substr(0, comma);
        const std::string yPart = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        TMacroPoint p;
        valid = ReadPointPart(xPart, p.x) && ReadPointPart(yPart, p.y);
        if (valid)
            Points[static_cast<std::size_t>(Count++)] = p;
    }
    if (valid) {
        SetModalResult(plat::mrOk);
        return;
    }
    // Lines before the bad one are already stored, so the table is wiped to leave no partial list
    // behind.
    Points.fill(TMacroPoint{});
    Count = 0;
    Beep();
    WarningLabel1->show();
    WarningLabel2->show();
    SetModalResult(plat::mrNone);
}

void TD_xyStringList::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}
