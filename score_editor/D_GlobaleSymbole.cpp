#include "score_editor/D_GlobaleSymbole.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "Zor_Lib/zor_prt.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_NoteFont.h"
#include "model/u_StrCounter.h"

namespace {

constexpr int SizeFactor = 6;
// Texts of the groups and colour controls.
constexpr int GlobalSymbFontGroup = 8702, GlobalSymbRectGroup = 8703, GlobalSymbFillText = 8704;
constexpr int GlobalSymbGradientText = 8705, GlobalSymbFrameColourText = 8706, GlobalSymbValueGroup = 8707;
constexpr int GlobalSymbLeftText = 8708, GlobalSymbTopText = 8709, GlobalSymbWidthText = 8710;
constexpr int GlobalSymbHeightText = 8711, GlobalSymbFrameText = 8712, GlobalSymbColourGroup = 8713;
constexpr int GlobalSymbBlueText = 8714, GlobalSymbGreenText = 8715, GlobalSymbRedText = 8716;
constexpr int GlobalSymbStandardText = 8717, GlobalSymbFillCaption = 8718, GlobalSymbTextCaption = 8719;
constexpr int GlobalSymbGradientCaption = 8720, GlobalSymbFrameCaption = 8721;
constexpr int GlobalSymbNameText = 17700;
// The line-break code of a stored text.
constexpr const char* GlobalSymbLineBreak = "\\#";

QColor globalSymbQColor(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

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

std::int32_t GlobalSymbGridColour(int index)
{
    static constexpr std::int32_t colours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                 0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return index >= 0 && index < 16 ? colours[index] : 0;
}

TGlobalSymbDlg::TGlobalSymbDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TGlobalSymbDlg"));
    SetClientSize(620, 330);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangText(CaptionText, "Eigenschaften"));
    auto group = [this](const char* name, int text, int left, int top, int w, int h) {
        auto* g = new TQx_ZorGroupBox(this);
        g->setObjectName(QString::fromLatin1(name));
        g->BorderColor = plat::clGroupBorder;
        g->SetCaption(GetLangTextE(text));
        g->setGeometry(left, top, w, h);
        return g;
    };
    // The text and its font.
    auto* fontBox = group("FontBox", GlobalSymbFontGroup, 4, 4, 372, 240);
    makeLabel(fontBox, TextLabel, 8, 16);
    OutText = new QPlainTextEdit(fontBox);
    OutText->setObjectName(QStringLiteral("OutText"));
    OutText->setGeometry(8, 38, 356, 80);
    makeLabel(fontBox, FontLabel, 8, 126);
    Schriften = new QComboBox(fontBox);
    Schriften->setObjectName(QStringLiteral("Schriften"));
    Schriften->addItems(QFontDatabase::families());
    Schriften->setGeometry(92, 124, 180, 22);
    QObject::connect(Schriften, &QComboBox::currentTextChanged, this, [this](const QString& face) {
        QFont f = OutText->font();
        f.setFamily(face);
        OutText->setFont(f);
    });
    makeLabel(fontBox, SizeLabel, 8, 152);
    TextSizeSpin = new QSpinBox(fontBox);
    TextSizeSpin->setObjectName(QStringLiteral("TextSizeSpin"));
    TextSizeSpin->setRange(1, 999);
    TextSizeSpin->setGeometry(92, 150, 70, 22);
    FettBtn = makeCheck(fontBox, "FettBtn", BoldText, 8, 180);
    KursivBtn = makeCheck(fontBox, "KursivBtn", ItalicText, 126, 180);
    UnterBtn = makeCheck(fontBox, "UnterBtn", UnderlineText, 244, 180);
    auto alignButton = [fontBox](const char* name, const char* text, int left) {
        auto* b = new QToolButton(fontBox);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setGeometry(left, 208, 26, 24);
        return b;
    };
    LeftBtn = alignButton("LeftBtn", "<", 8);
    CenterBtn = alignButton("CenterBtn", "=", 36);
    RightBtn = alignButton("RightBtn", ">", 64);
    LeftBtn->setChecked(true);
    TextRahmenCheck = makeCheck(fontBox, "TextRahmenCheck", GlobalSymbFrameText, 126, 210);
    QObject::connect(TextRahmenCheck, &QCheckBox::clicked, this, [this] { frameClicked(); });

    // The box: fill, gradient and frame, with its preview (in the font
    // group's place; shown for boxes only).
    RectBox = group("RectBox", GlobalSymbRectGroup, 4, 4, 372, 240);
    RectBox->hide();
    ZorFarbverlauf = new QLabel(RectBox);
    ZorFarbverlauf->setObjectName(QStringLiteral("ZorFarbverlauf"));
    ZorFarbverlauf->setGeometry(8, 20, 356, 100);
    auto targetButton = [this](const char* name, int text, int top, int target) {
        auto* b = new QToolButton(RectBox);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromStdString(GetLangTextE(text)));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setGeometry(8, top, 170, 24);
        QObject::connect(b, &QToolButton::clicked, this, [this, target] { SelectTarget(target); });
        return b;
    };
    FuellSpeedBttn = targetButton("FuellSpeedBttn", GlobalSymbFillText, 128, TargetFill);
    VerlaufSpeedBttn = targetButton("VerlaufSpeedBttn", GlobalSymbGradientText, 156, TargetGradient);
    RahmenSpeedBttn = targetButton("RahmenSpeedBttn", GlobalSymbFrameColourText, 184, TargetFrame);
    FillCheck = makeCheck(RectBox, "FillCheck", GlobalSymbFillText, 190, 130);
    VerlaufCheck = makeCheck(RectBox, "VerlaufCheck", GlobalSymbGradientText, 190, 158);
    FrameCheck = makeCheck(RectBox, "FrameCheck", GlobalSymbFrameText, 190, 186);
    QObject::connect(VerlaufCheck, &QCheckBox::clicked, this, [this] { verlaufClicked(); });
    QObject::connect(FrameCheck, &QCheckBox::clicked, this, [this] { frameClicked(); });

    // The place in millimetres and the frame width.
    WerteBox = group("WerteBox", GlobalSymbValueGroup, 384, 4, 232, 140);
    auto place = [this](const char* name, int text, int top) {
        makeLabel(WerteBox, text, 8, top);
        auto* e = new QLineEdit(WerteBox);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(96, top, 80, 20);
        return e;
    };
    LeftEdit = place("LeftEdit", GlobalSymbLeftText, 18);
    TopEdit = place("TopEdit", GlobalSymbTopText, 42);
    WidthEdit = place("WidthEdit", GlobalSymbWidthText, 66);
    HeightEdit = place("HeightEdit", GlobalSymbHeightText, 90);
    makeLabel(WerteBox, GlobalSymbFrameText, 8, 114);
    LineSpin = new QSpinBox(WerteBox);
    LineSpin->setObjectName(QStringLiteral("LineSpin"));
    LineSpin->setRange(0, 9999);
    LineSpin->setGeometry(96, 114, 80, 20);

    // The colour of the current target.
    BackColorFrame = group("BackColorFrame", GlobalSymbColourGroup, 384, 148, 232, 140);
    auto bar = [this](const char* name, QLabel*& label, int text, int top) {
        auto* caption = new QLabel(QString::fromStdString(GetLangTextE(text) + ":"), BackColorFrame);
        caption->setGeometry(8, top, 50, 18);
        auto* b = new QScrollBar(Qt::Horizontal, BackColorFrame);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(0, 255);
        b->setGeometry(60, top, 130, 18);
        label = new QLabel(QStringLiteral("  0"), BackColorFrame);
        label->setGeometry(194, top, 30, 18);
        QObject::connect(b, &QScrollBar::valueChanged, this, [this] { scrollChanged(); });
        return b;
    };
    ScrollRed = bar("ScrollRed", LabelRed, GlobalSymbRedText, 18);
    ScrollGreen = bar("ScrollGreen", LabelGreen, GlobalSymbGreenText, 40);
    ScrollBlue = bar("ScrollBlue", LabelBlue, GlobalSymbBlueText, 62);
    for (int i = 0; i < 16; ++i) {
        auto* cell = new QToolButton(BackColorFrame);
        cell->setObjectName(QStringLiteral("ColorGrid%1").arg(i));
        cell->setGeometry(8 + (i % 8) * 26, 88 + (i / 8) * 24, 24, 22);
        const QColor c = globalSymbQColor(GlobalSymbGridColour(i));
        cell->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
        QObject::connect(cell, &QToolButton::clicked, this, [this, i] { SetColour(GlobalSymbGridColour(i)); });
        ColorGrid.push_back(cell);
    }

    // A preset's name (beside the compact form's font group).
    BezeichnungsLabel = makeLabel(this, GlobalSymbNameText, 392, 12);
    BezeichnungsEdit = new QLineEdit(this);
    BezeichnungsEdit->setObjectName(QStringLiteral("BezeichnungsEdit"));
    BezeichnungsEdit->setGeometry(392, 34, 220, 22);
    BezeichnungsLabel->hide();
    BezeichnungsEdit->hide();

    StandardButton = new TQx_BitBttn(this);
    StandardButton->setObjectName(QStringLiteral("StandardButton"));
    StandardButton->setGeometry(8, 296, 170, 25);
    StandardButton->SetCaption(GetLangTextE(GlobalSymbStandardText));
    QObject::connect(StandardButton, &QAbstractButton::clicked, this, [this] { standardClicked(); });
    OKBtn = makeButton(this, "OKBtn", 424, 296, txt::Ok, plat::mrOk);
    CancelBtn = makeButton(this, "CancelBtn", 522, 296, txt::Cancel, plat::mrCancel);
    SetupForFont(m_font, true);
}

TGlobalSymbDlg::~TGlobalSymbDlg() = default;

void TGlobalSymbDlg::SetupForFont(const TFontSetting& font, bool compact)
{
    m_kind = 1;
    for (QLineEdit* e : {LeftEdit, TopEdit, WidthEdit, HeightEdit}) {
        e->setText(QStringLiteral("10"));
        e->setEnabled(false);
    }
    m_leftText = m_topText = m_widthText = m_heightText = "10";
    loadTextSettings(font, Text());
    WerteBox->setVisible(!compact);
    StandardButton->setVisible(!compact);
    BackColorFrame->setVisible(!compact);
}

void TGlobalSymbDlg::loadTextSettings(const TFontSetting& font, const std::string& text)
{
    m_font = font;
    // A face that is not installed selects the first of the list.
    const int face = Schriften->findText(QString::fromStdString(font.Name));
    Schriften->setCurrentIndex(face >= 0 ? face : (Schriften->count() > 0 ? 0 : -1));
    TextSizeSpin->setValue(std::max(1, font.Size / SizeFactor));
    FettBtn->setChecked((font.Style & plat::fsBold) != 0);
    KursivBtn->setChecked((font.Style & plat::fsItalic) != 0);
    UnterBtn->setChecked((font.Style & plat::fsUnderline) != 0);
    TextRahmenCheck->setChecked(font.Frame);
    (font.Adjust == 2 ? RightBtn : font.Adjust == 1 ? CenterBtn : LeftBtn)->setChecked(true);
    QPalette pal = OutText->palette();
    pal.setColor(QPalette::Text, globalSymbQColor(font.Color));
    OutText->setPalette(pal);
    m_text = font.Color;
    m_target = TargetText;
    BackColorFrame->SetCaption(GetLangTextE(GlobalSymbTextCaption));
    showColourOnBars(m_text);
    // The stored text breaks its lines at "\#".
    std::string rest = text, lines;
    bool more = true;
    bool first = true;
    while (more) {
        const std::string line = TakeTextLine(rest, more);
        lines += (first ? "" : "\n") + line;
        first = false;
    }
    OutText->setPlainText(QString::fromStdString(lines));
}

void TGlobalSymbDlg::LoadFromTextObject(const TFreeDrawMainObject& object)
{
    m_kind = object.Kind == fdk::PaintBox ? 2 : 1;
    m_leftText = UnitsToMmText(object.X);
    m_topText = UnitsToMmText(object.Y);
    m_widthText = UnitsToMmText(object.Width);
    m_heightText = UnitsToMmText(object.Height);
    LeftEdit->setText(QString::fromStdString(m_leftText));
    TopEdit->setText(QString::fromStdString(m_topText));
    WidthEdit->setText(QString::fromStdString(m_widthText));
    HeightEdit->setText(QString::fromStdString(m_heightText));
    for (QLineEdit* e : {LeftEdit, TopEdit, WidthEdit, HeightEdit})
        e->setEnabled(true);
    WerteBox->show();
    BackColorFrame->show();
    StandardButton->show();
    if (const auto* text = dynamic_cast<const TFreeDrawTextObject*>(&object)) {
        loadTextSettings(text->Font, text->Name);
        TextRahmenCheck->hide();
        return;
    }
    const auto* box = dynamic_cast<const TFreeDrawPaintBoxObject*>(&object);
    if (!box)
        return;
    findChild<QWidget*>(QStringLiteral("FontBox"))->hide();
    RectBox->show();
    m_fill = box->FillColor;
    m_gradient = box->FillColor2;
    m_frame = box->FrameColor;
    VerlaufCheck->setChecked(m_fill != m_gradient);
    setPreview(m_fill, m_gradient);
    FillCheck->setChecked(box->FillBox);
    FrameCheck->setChecked(box->FrameLine > 0);
    LineSpin->setValue(std::max(0, box->FrameLine));
    LineSpin->setEnabled(box->FrameLine > 0);
    FuellSpeedBttn->setChecked(true);
    m_target = TargetFill;
    BackColorFrame->SetCaption(GetLangTextE(GlobalSymbFillCaption));
    showColourOnBars(m_fill);
}

void TGlobalSymbDlg::StoreToTextObject(TFreeDrawMainObject& object) const
{
    // Each place field only when its text was edited: the one-decimal text
    // of an unchanged field would move the object by its rounding.
    auto take = [](const QLineEdit* edit, const std::string& loaded, std::int32_t& value) {
        const std::string now = edit->text().toStdString();
        if (now == loaded)
            return;
        try {
            value = MmTextToUnits(now);
        } catch (const std::exception&) {
            // A text that is no length keeps the value.
        }
    };
    take(LeftEdit, m_leftText, object.X);
    take(TopEdit, m_topText, object.Y);
    take(WidthEdit, m_widthText, object.Width);
    take(HeightEdit, m_heightText, object.Height);
    if (auto* text = dynamic_cast<TFreeDrawTextObject*>(&object)) {
        text->Font = fieldsFont();
        std::string stored;
        const QStringList lines = OutText->toPlainText().split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            stored += (i ? GlobalSymbLineBreak : "") + lines[i].toStdString();
        text->Name = stored;
    } else if (auto* box = dynamic_cast<TFreeDrawPaintBoxObject*>(&object)) {
        box->FillColor = m_fill;
        box->FillColor2 = VerlaufCheck->isChecked() ? m_gradient : m_fill;
        box->FrameColor = m_frame;
        box->FillBox = FillCheck->isChecked();
        box->FrameLine = FrameCheck->isChecked() ? LineSpin->value() : 0;
    }
    object.NormalizeRect();
}

std::int32_t TGlobalSymbDlg::WorkingColour(int target) const
{
    switch (target) {
    case TargetFill:
        return m_fill;
    case TargetGradient:
        return m_gradient;
    case TargetFrame:
        return m_frame;
    default:
        return m_text;
    }
}

void TGlobalSymbDlg::SelectTarget(int target)
{
    static constexpr int captions[] = {GlobalSymbFillCaption, GlobalSymbGradientCaption, GlobalSymbFrameCaption,
                                       GlobalSymbTextCaption};
    m_target = std::clamp(target, 0, 3);
    BackColorFrame->SetCaption(GetLangTextE(captions[m_target]));
    if (m_target == TargetFill)
        FuellSpeedBttn->setChecked(true);
    else if (m_target == TargetGradient)
        VerlaufSpeedBttn->setChecked(true);
    else if (m_target == TargetFrame)
        RahmenSpeedBttn->setChecked(true);
    SetColour(WorkingColour(m_target));
}

void TGlobalSymbDlg::SetColour(std::int32_t colour)
{
    const bool gradient = VerlaufCheck->isChecked();
    switch (m_target) {
    case TargetFill:
        m_fill = colour;
        setPreview(colour, gradient ? m_gradient : m_fill);
        break;
    case TargetGradient:
        m_gradient = colour;
        setPreview(gradient ? m_fill : m_gradient, colour);
        break;
    case TargetFrame:
        m_frame = colour;
        setPreview(colour, colour);
        break;
    default: {
        m_text = colour;
        QPalette pal = OutText->palette();
        pal.setColor(QPalette::Text, globalSymbQColor(colour));
        OutText->setPalette(pal);
        break;
    }
    }
    showColourOnBars(colour);
}

void TGlobalSymbDlg::showColourOnBars(std::int32_t colour)
{
    m_settingBars = true;
    ScrollRed->setValue(colour & 0xFF);
    ScrollGreen->setValue((colour >> 8) & 0xFF);
    ScrollBlue->setValue((colour >> 16) & 0xFF);
    m_settingBars = false;
    scrollChanged();
}

void TGlobalSymbDlg::scrollChanged()
{
    LabelRed->setText(QStringLiteral("%1").arg(ScrollRed->value(), 3));
    LabelGreen->setText(QStringLiteral("%1").arg(ScrollGreen->value(), 3));
    LabelBlue->setText(QStringLiteral("%1").arg(ScrollBlue->value(), 3));
    if (m_settingBars)
        return;
    const std::int32_t c = ScrollRed->value() | (ScrollGreen->value() << 8) | (ScrollBlue->value() << 16);
    if (c != WorkingColour(m_target))
        SetColour(c);
}

void TGlobalSymbDlg::setPreview(std::int32_t c1, std::int32_t c2)
{
    m_preview1 = c1;
    m_preview2 = c2;
    QPixmap pm(ZorFarbverlauf->size());
    QPainter p(&pm);
    QLinearGradient g(0, 0, pm.width(), 0);
    g.setColorAt(0, globalSymbQColor(c1));
    g.setColorAt(1, globalSymbQColor(c2));
    p.fillRect(pm.rect(), g);
    p.end();
    static_cast<QLabel*>(ZorFarbverlauf)->setPixmap(pm);
}

void TGlobalSymbDlg::verlaufClicked()
{
    if (VerlaufCheck->isChecked()) {
        const std::int32_t c = WorkingColour(m_target);
        setPreview(c, c);
    } else {
        setPreview(m_fill, m_gradient);
    }
}

void TGlobalSymbDlg::frameClicked() { LineSpin->setEnabled(FrameCheck->isChecked()); }

void TGlobalSymbDlg::standardClicked()
{
    if (!MainSettings)
        return;
    TConfigFile& c = *MainSettings;
    if (!RectBox->isVisible()) {
        storeFontDefaults(false);
        return;
    }
    c.SetInteger(1425, m_preview1);
    c.SetInteger(1426, m_preview2);
    c.SetBoolean(1427, FillCheck->isChecked());
    c.SetInteger(1428, m_frame);
    c.SetInteger(1429, FrameCheck->isChecked() ? LineSpin->value() : 0);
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

void TGlobalSymbDlg::LoadFontSettingText(const std::string& coded, const std::string& name)
{
    ApplyFontSettingText(coded);
    BezeichnungsEdit->setText(QString::fromStdString(name));
    BezeichnungsLabel->show();
    BezeichnungsEdit->show();
}

std::string TGlobalSymbDlg::PresetName() const { return BezeichnungsEdit->text().toStdString(); }

TFontSetting TGlobalSymbDlg::fieldsFont() const
{
    TFontSetting f = m_font;
    f.Name = Schriften->currentText().toStdString();
    f.Color = m_text;
    f.Frame = TextRahmenCheck->isChecked();
    f.Adjust = RightBtn->isChecked() ? 2 : CenterBtn->isChecked() ? 1 : 0;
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
    storeFontDefaults(true);
}

void TGlobalSymbDlg::storeFontDefaults(bool withFrameAndAlignment) const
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
    if (!withFrameAndAlignment)
        return;
    c.SetBoolean(3085, f.Frame);
    c.SetInteger(3086, f.Adjust);
}
