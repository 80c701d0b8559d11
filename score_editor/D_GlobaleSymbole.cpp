#include "score_editor/D_GlobaleSymbole.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_NoteFont.h"
#include "model/u_StrCounter.h"

namespace {

constexpr int SizeFactor = 6;

QLabel* makeLabel(QWidget* parent, int number, int left, int top)
{
    auto* l = new QLabel(QString::fromStdString(GetLangText(number, "") + ":"), parent);
    l->setGeometry(left, top, 80, 20);
    return l;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, int number, int left, int top)
{
    auto* c = new QCheckBox(QString::fromStdString(GetLangText(number, "")), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(left, top, 110, 20);
    return c;
}

TQx_BitBttn* makeButton(QWidget* parent, const char* name, int left, int top, int number, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, 90, 25);
    b->SetCaption(GetLangTextE(number));
    b->ModalResult = result;
    return b;
}

} // namespace

TGlobalSymbDlg::TGlobalSymbDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TGlobalSymbDlg"));
    SetClientSize(380, 250);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangText(CaptionText, "Eigenschaften"));
    makeLabel(this, TextLabel, 8, 8);
    OutText = new QPlainTextEdit(this);
    OutText->setObjectName(QStringLiteral("OutText"));
    OutText->setGeometry(8, 30, 364, 80);
    makeLabel(this, FontLabel, 8, 120);
    Schriften = new QComboBox(this);
    Schriften->setObjectName(QStringLiteral("Schriften"));
    Schriften->setEditable(true);
    Schriften->addItems(QFontDatabase::families());
    Schriften->setGeometry(92, 118, 180, 22);
    makeLabel(this, SizeLabel, 8, 148);
    TextSizeSpin = new QSpinBox(this);
    TextSizeSpin->setObjectName(QStringLiteral("TextSizeSpin"));
    TextSizeSpin->setRange(1, 999);
    TextSizeSpin->setGeometry(92, 146, 70, 22);
    FettBtn = makeCheck(this, "FettBtn", BoldText, 8, 178);
    KursivBtn = makeCheck(this, "KursivBtn", ItalicText, 126, 178);
    UnterBtn = makeCheck(this, "UnterBtn", UnderlineText, 244, 178);
    OKBtn = makeButton(this, "OKBtn", 184, 216, txt::Ok, plat::mrOk);
    CancelBtn = makeButton(this, "CancelBtn", 282, 216, txt::Cancel, plat::mrCancel);
    SetupForFont(m_font, true);
}

TGlobalSymbDlg::~TGlobalSymbDlg() = default;

void TGlobalSymbDlg::SetupForFont(const TFontSetting& font, bool /*compact*/)
{
    m_font = font;
    Schriften->setCurrentText(QString::fromStdString(font.Name));
    TextSizeSpin->setValue(std::max(1, font.Size / SizeFactor));
    FettBtn->setChecked((font.Style & plat::fsBold) != 0);
    KursivBtn->setChecked((font.Style & plat::fsItalic) != 0);
    UnterBtn->setChecked((font.Style & plat::fsUnderline) != 0);
}

void TGlobalSymbDlg::ApplyFontSettingText(const std::string& coded)
{
    const TDecodedText d = DecodeTextCode(coded);
    if (d.Decoded) {
        TFontSetting f;
        f.Color = 0;
        f.Name = d.FontName;
        f.Size = d.Size * SizeFactor;
        f.Style = DecodedTextStyle(d);
        f.Frame = d.Framed;
        f.Adjust = static_cast<std::uint8_t>(d.Alignment);
        SetupForFont(f, true);
    }
    SetText(d.Text);
}

TFontSetting TGlobalSymbDlg::fieldsFont() const
{
    TFontSetting f = m_font;
    f.Name = Schriften->currentText().toStdString();
    f.Size = TextSizeSpin->value() * SizeFactor;
    f.Style = 0;
    if (FettBtn->isChecked())
        f.Style |= plat::fsBold;
    if (KursivBtn->isChecked())
        f.Style |= plat::fsItalic;
    if (UnterBtn->isChecked())
        f.Style |= plat::fsUnderline;
    return f;
}

std::string TGlobalSymbDlg::GetFontSetting(TFontSetting& font) const
{
    font = fieldsFont();
    const int alignment = font.Adjust == 2 ? 2 : font.Adjust == 1 ? 1 : 0;
    return EncodeFontText(Text(), alignment, 0, FettBtn->isChecked(), KursivBtn->isChecked(), UnterBtn->isChecked(),
                          font.Frame, TextSizeSpin->value(), font.Name);
}

std::string TGlobalSymbDlg::Text() const { return OutText->toPlainText().toStdString(); }

void TGlobalSymbDlg::SetText(const std::string& text)
{
    OutText->setPlainText(QString::fromStdString(text));
    OutText->selectAll();
}

void TGlobalSymbDlg::SaveDefaults() const
{
    if (!MainSettings)
        return;
    const TFontSetting f = fieldsFont();
    TConfigFile& c = *MainSettings;
    c.SetString(3080, f.Name);
    c.SetInteger(3087, f.Color);
    c.SetInteger(3081, f.Size);
    c.SetBoolean(3082, (f.Style & plat::fsBold) != 0);
    c.SetBoolean(3083, (f.Style & plat::fsItalic) != 0);
    c.SetBoolean(3084, (f.Style & plat::fsUnderline) != 0);
    c.SetBoolean(3085, f.Frame);
    c.SetInteger(3086, f.Adjust);
}
