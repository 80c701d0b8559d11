/*
 * Lets the user type one line of text and add note characters from a strip of cells. The caller
 * fills the dialog with SetText and reads it back with GetText. The face handed back is m_face,
 * which is written in ApplyFont alone, so each change of the check has to be followed by a call to
 * it. A click on the strip runs through CellCharacter, ticks the check if needed and inserts at
 * the caret.
 */
#include "options/D_TempoEingabe.h"

#include <array>

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/u_OptionPageWidgets.h"
#include "platform/plat_Bitmap.h"

namespace {

// The order is that of the cells on the strip, so cell 4 stands for the backslash at index 3.
// Drawing, cell count, strip width and lookup all take their size from this array.
constexpr std::array<char, 11> TempoCellChars{'_', '^', ']', '\\', '[', '@', '?', '<', ';', '{', '|'};
constexpr int TempoCellSize = 24;

// The glyph strip of the note-symbol cells, drawn in the chord face.
plat::Bitmap tempoStrip()
{
    plat::Bitmap b(TempoCellSize * static_cast<int>(TempoCellChars.size()), TempoCellSize);
    plat::Canvas& c = b.GetCanvas();
    c.Brush.Color = plat::clSilver;
    c.FillRect({0, 0, b.Width(), b.Height()});
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Font.Name = TempoChordFace;
    c.Font.SetSize(14);
    c.Font.Color = plat::clBlack;
    // Each character starts 6 pixels into its cell: index 3 is drawn at 3 * 24 + 6 = 78.
    for (std::size_t i = 0; i < TempoCellChars.size(); ++i)
        c.TextOut(static_cast<int>(i) * TempoCellSize + 6, 2, std::string(1, TempoCellChars[i]));
    return b;
}

} // namespace

TTempoEingabeDlg::TTempoEingabeDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(340, 170);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    Edit = optw::Edit(this, 8, 8, 324);
    Edit->setFixedHeight(34);
    FontCheckBox = optw::Check(this, 8, 48, 300);
    FontCheckBox->OnChange = [this](QObject*) { FontCheckBoxClick(); };
    SymbolPanel = new TQx_ZorPanel(this);
    SymbolPanel->setGeometry(8, 72, 324, 52);
    SymbolPanel->BorderColor = plat::clGroupBorder;
    Label1 = optw::Label(SymbolPanel, 8, 4, 300);
    MultiToolBttn = new TQx_MultiToolBttn(SymbolPanel);
    MultiToolBttn->SetnBttn(static_cast<int>(TempoCellChars.size()));
    MultiToolBttn->SetnColl(static_cast<int>(TempoCellChars.size()));
    MultiToolBttn->SetBitmap(tempoStrip());
    MultiToolBttn->setGeometry(8, 22, TempoCellSize * static_cast<int>(TempoCellChars.size()), TempoCellSize);
    MultiToolBttn->Loaded();
    MultiToolBttn->OnBttnChecked = [this](QObject*, int cell) { MultiToolBttnBttnChecked(cell); };
    OkBtn = CreateDialogButton(this, 8, 134, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 120, 134, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 232, 134, plat::mrNone, txt::Help);
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    Edit->clear();
    ApplyTexts();
    // Sets m_face for the unticked or ticked check, so GetText has a face to return even if
    // SetText was never called.
    ApplyFont();
}

void TTempoEingabeDlg::ApplyTexts()
{
    SetCaption(GetLangTextE(7310));
    FontCheckBox->SetCaption(GetLangTextE(7311));
    Label1->setText(QString::fromStdString(GetLangTextE(7312) + ":"));
    OkBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
}

char TTempoEingabeDlg::CellCharacter(int cell)
{
    // Cells count from 1. Cell 0 or cell 12 gives '\0', which the click handler takes as nothing
    // to insert.
    return cell >= 1 && cell <= static_cast<int>(TempoCellChars.size()) ? TempoCellChars[static_cast<std::size_t>(cell - 1)]
                                                                         : '\0';
}

void TTempoEingabeDlg::SetText(const std::string& text, const std::string& faceName)
{
    // A face other than the chord face is not remembered: GetText then returns the plain face that
    // ApplyFont chooses.
    FontCheckBox->SetChecked(faceName == TempoChordFace);
    ApplyFont();
    Edit->setText(QString::fromStdString(text));
}

void TTempoEingabeDlg::GetText(std::string& text, std::string& faceName) const
{
    text = Edit->text().toStdString();
    faceName = m_face;
}

void TTempoEingabeDlg::ApplyFont()
{
    m_face = FontCheckBox->Checked ? TempoChordFace : "MS Sans Serif";
    QFont f = Edit->font();
    f.setFamily(QString::fromLatin1(m_face.c_str()));
    f.setPointSize(FontCheckBox->Checked ? 20 : 10);
    Edit->setFont(f);
}

void TTempoEingabeDlg::MultiToolBttnBttnChecked(int cell)
{
    const char ch = CellCharacter(cell);
    if (ch == '\0')
        return;
    // The inserted characters look like notes only in the chord face, so the check is ticked
    // first.
    if (!FontCheckBox->Checked) {
        FontCheckBox->SetChecked(true);
        ApplyFont();
    }
    QString text = Edit->text();
    // The caret is read before setText, which moves it to the end of the line. With "ab" and the
    // caret at 1, "[" gives "a[b" and the caret goes to 2.
    const int p = Edit->cursorPosition();
    if (p < text.size())
        text.insert(p, QChar::fromLatin1(ch));
    else
        text.append(QChar::fromLatin1(ch));
    Edit->setText(text);
    Edit->setCursorPosition(p + 1);
}

void TTempoEingabeDlg::FontCheckBoxClick() { ApplyFont(); }

void TTempoEingabeDlg::HelpBtnClick() { (void)ShowHelpTopic("?3.3.6_0,a3,a3.3"); }
