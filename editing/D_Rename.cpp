/*
 * Builds a small modal form around one line edit, with a caption chosen by mode and a label that
 * falls back to a default text. The constructor creates the controls and fills in the language
 * texts, and Setup later replaces mode and label and applies the texts again. The OK button and
 * the Enter key both end in the modal result mrOk, which the close query accepts only if the edit
 * holds text.
 */
#include "editing/D_Rename.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int TextNewName = 9555;
constexpr plat::TColor PanelBorder = 9739680;  // $949DA0

// The caption text of each mode; 0 keeps the caption.
int captionTextOfMode(std::uint8_t mode)
{
    switch (mode) {
    case TRenameDlg::ModeCopyExtract: return 9554;
    case TRenameDlg::ModeNewLayout: return 9551;
    case TRenameDlg::ModeLayout3: return 9552;
    case TRenameDlg::ModeRenameLayout: return 9553;
    case TRenameDlg::ModeNewFolder: return 9556;
    case TRenameDlg::ModeRenameFolder: return 9557;
    case TRenameDlg::ModeRenameFile: return 9558;
    case TRenameDlg::ModeNewTabSet: return 9559;
    default: return 0;
    }
}

TQx_BitBttn* makeButton(QWidget* parent, int left, int top, const char* caption, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(left, top, 90, 25);
    b->SetCaption(caption);
    b->ModalResult = result;
    return b;
}

} // namespace

TRenameDlg::TRenameDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(306, 112);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    // Stays visible for mode 0, for which no caption text is looked up.
    SetCaption("Umbenennen");

    Qx_ZorPanel1 = new TQx_ZorPanel(this);
    Qx_ZorPanel1->setGeometry(8, 8, 290, 60);
    Label1 = new QLabel(QStringLiteral("_Name"), Qx_ZorPanel1);
    Label1->setGeometry(10, 6, 270, 17);
    Edit = new QLineEdit(Qx_ZorPanel1);
    Edit->setGeometry(10, 26, 270, 22);

    // The right edge of Cancel, 208 + 90 = 298, lines up with that of the panel, 8 + 290.
    OkBtn = makeButton(this, 112, 78, "_OK", plat::mrOk);
    CancelBtn = makeButton(this, 208, 78, "_Abbrechen", plat::mrCancel);
    OkBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    // Must come last, because it writes to the label, buttons and panel created above.
    FormCreate();
}

TRenameDlg::~TRenameDlg() = default;

void TRenameDlg::FormCreate()
{
    m_mode = ModeUnchanged;
    m_labelText.clear();
    ApplyTexts();
    SetColor(plat::clFormColor);
    Qx_ZorPanel1->BorderColor = PanelBorder;
    Qx_ZorPanel1->Invalidate();
}

void TRenameDlg::Setup(std::uint8_t Mode, const std::string& LabelText)
{
    m_mode = Mode;
    m_labelText = LabelText;
    ApplyTexts();
}

void TRenameDlg::ApplyTexts()
{
    if (const int caption = captionTextOfMode(m_mode); caption != 0)
        SetCaption(GetLangText(caption, ""));
    // The default is stored in the member, so LabelText() returns it too; a later Setup with an
    // empty label builds it anew.
    if (m_labelText.empty())
        m_labelText = GetLangText(TextNewName, "") + ":";
    Label1->setText(QString::fromStdString(m_labelText));
    OkBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
}

std::string TRenameDlg::Name() const { return Edit->text().toStdString(); }

void TRenameDlg::SetName(const std::string& Value)
{
    Edit->setText(QString::fromStdString(Value));
    // With everything selected, the first key typed replaces the preset name.
    Edit->selectAll();
}

void TRenameDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

void TRenameDlg::FormShow() { Edit->setFocus(Qt::OtherFocusReason); }

void TRenameDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        Close();
    } else if (ch == 13) {
        ch = 0;
        SetModalResult(plat::mrOk);
    }
}

bool TRenameDlg::FormCloseQuery()
{
    // Text is not trimmed, so a single blank counts as a name; results other than mrOk close even
    // with an empty edit.
    if (ModalResult() == plat::mrOk && Edit->text().isEmpty()) {
        Beep();
        return false;
    }
    return true;
}
