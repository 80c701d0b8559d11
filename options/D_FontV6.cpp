/*
 * Lets the user choose a face, a size and styles, and hands the result back through public fields.
 * The caller fills the fields before showing the dialog; showEvent turns them into a combo row and
 * a point value, and later edits redraw the sample text through UpdatePreview. A picked face goes
 * into FontName at once, while FontSize changes only in OKBtnClick, which then ends the dialog.
 * Sizes are stored as points times SizeFactor, so showEvent divides and OKBtnClick multiplies.
 */
#include "options/D_FontV6.h"

#include <algorithm>
#include <cmath>

#include <QLabel>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Fonts.h"

namespace {

// The point limits serve three places that must agree: the spin's range, the clamp in
// UpdatePreview and the test in showEvent that decides whether the shown points stand for the
// stored size.
constexpr int FontV6MinPoints = 1, FontV6MaxPoints = 60, FontV6MinSpacing = 20, FontV6MaxSpacing = 1000;
constexpr int FontV6PreviewWidth = 360;

// Faces the program's scores name that a system may not have installed:
// they stay choosable, and draw through the platform's stand-ins.
constexpr const char* FontV6OwnFaces[] = {"Arial", "Times New Roman", "Orv5a Chords", "Orv6 Harmonika", "Orv6 Tarvo"};

} // namespace

TFontV6Dlg::TFontV6Dlg(QWidget* owner) : plat::Form(owner)
{
    SetClientSize(400, 250);
    KeyPreview = true;
    SetColor(plat::clFormColor);
    GroupBox = new TQx_ZorGroupBox(this);
    GroupBox->setGeometry(8, 6, 384, 196);
    GroupBox->BorderColor = plat::clGroupBorder;
    FontComboBox2 = new TFontComboBox(GroupBox);
    // MatchExactly compares whole names, so "Arial" is still added on a system that only has
    // "Arial Black", and a face already listed does not appear twice.
    for (const char* face : FontV6OwnFaces)
        if (FontComboBox2->findText(QString::fromUtf8(face), Qt::MatchExactly) < 0)
            FontComboBox2->addItem(QString::fromUtf8(face));
    FontComboBox2->setGeometry(10, 20, 364, 22);
    // The activated signal comes only from a choice by the user, so setCurrentIndex in showEvent
    // does not run this handler and leaves FontName alone.
    QObject::connect(FontComboBox2, &QComboBox::activated, this, [this](int) { FontComboBox2Change(); });
    SizeLabel = new QLabel(GroupBox);
    SizeLabel->setGeometry(10, 52, 80, 17);
    ValueSpin = new TQx_SpinEdit(GroupBox);
    ValueSpin->setGeometry(90, 50, 60, 21);
    ValueSpin->SetMinValue(FontV6MinPoints);
    ValueSpin->SetMaxValue(FontV6MaxPoints);
    ValueSpin->OnChange = [this](QObject*) { UpdatePreview(); };
    StyleLabel = new QLabel(GroupBox);
    StyleLabel->setGeometry(170, 52, 60, 17);
    // Each toggle gets a group number of its own and may be released again, so bold, italic,
    // underline and frame combine freely instead of excluding each other.
    auto toggle = [this](int left, const char* caption, int group) {
        auto* b = new TQx_SpeedBttn(GroupBox);
        b->setGeometry(left, 48, 24, 24);
        b->SetCaption(caption);
        b->SetGroupIndex(group);
        b->SetAllowAllUp(true);
        b->OnClick = [this](QObject*) { UpdatePreview(); };
        return b;
    };
    FettBtn = toggle(234, "F", 1);
    KursivBtn = toggle(260, "K", 2);
    UnterBtn = toggle(286, "&U", 3);
    FrameBtn = toggle(312, "[ ]", 4);
    LAbstand = new QLabel(GroupBox);
    LAbstand->setGeometry(10, 80, 80, 17);
    AbstandSpin = new TQx_SpinEdit(GroupBox);
    AbstandSpin->setGeometry(90, 78, 60, 21);
    AbstandSpin->SetMinValue(FontV6MinSpacing);
    AbstandSpin->SetMaxValue(FontV6MaxSpacing);
    AbstandSpin->SetValue(100);
    TestText = new QLabel(QStringLiteral("abcdefg   ABCDEFG"), GroupBox);
    TestText->setGeometry(10, 110, FontV6PreviewWidth, 80);
    // With mrNone the button does not end the dialog by itself: OKBtnClick has to copy the values
    // out first and sets mrOk last.
    OKBtn = CreateDialogButton(this, 8, 214, plat::mrNone, txt::Ok);
    CancelBtn = CreateDialogButton(this, 152, 214, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 297, 214, plat::mrNone, txt::Help);
    OKBtn->SetDefault(true);
    CancelBtn->Cancel = true;
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    ApplyTexts();
}

TFontV6Dlg::~TFontV6Dlg() = default;

void TFontV6Dlg::ApplyTexts()
{
    SetCaption(GetLangTextE(7530));
    GroupBox->SetCaption(GetLangTextE(7531));
    SizeLabel->setText(QString::fromStdString(GetLangTextE(7533) + ":"));
    StyleLabel->setText(QString::fromStdString(GetLangTextE(7535) + ":"));
    LAbstand->setText(QString::fromStdString(GetLangTextE(7534) + ":"));
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
    // The spacing controls start hidden, so ShowSpacing has to be called after construction;
    // without it GetSpacing answers the 100 set in the constructor.
    LAbstand->hide();
    AbstandSpin->hide();
    if (MainSettings)
        SetFontCharsetForLanguage(FontCharset, *MainSettings);
}

void TFontV6Dlg::ShowSpacing(int percent)
{
    LAbstand->show();
    AbstandSpin->show();
    AbstandSpin->SetValue(percent);
}

void TFontV6Dlg::FaceOnly()
{
    for (QWidget* w : std::initializer_list<QWidget*>{SizeLabel, ValueSpin, StyleLabel, FettBtn, KursivBtn, UnterBtn,
                                                      FrameBtn})
        w->hide();
}

void TFontV6Dlg::SetToggles(bool bold, bool italic, bool underline, bool frame)
{
    FettBtn->SetDown(bold);
    KursivBtn->SetDown(italic);
    UnterBtn->SetDown(underline);
    FrameBtn->SetDown(frame);
}

// Draws with FontName, not with the combo's text, so the field must be current before the call.
// SubstituteFace affects only the sample and leaves FontName as it is. The frame toggle has no
// effect here, because a QFont carries no frame.
void TFontV6Dlg::UpdatePreview()
{
    QFont f(QString::fromStdString(plat::SubstituteFace(FontName)));
    f.setPointSize(std::clamp(static_cast<int>(std::lround(ValueSpin->Value)), FontV6MinPoints, FontV6MaxPoints));
    f.setBold(FettBtn->Down());
    f.setItalic(KursivBtn->Down());
    f.setUnderline(UnterBtn->Down());
    TestText->setFont(f);
    TestText->setMaximumWidth(FontV6PreviewWidth);
    TestText->update();
}

int TFontV6Dlg::GetSpacing() const { return static_cast<int>(std::lround(AbstandSpin->Value)); }

void TFontV6Dlg::showEvent(QShowEvent* e)
{
    // The last entry whose name occurs within the face, else the first.
    int found = -1;
    // The search looks for the entry inside the stored name, not the reverse. A stored "Arial
    // Black" contains both "Arial" and "Arial Black"; later matches overwrite earlier ones, so the
    // fuller name wins when it stands further down. An empty FontName matches nothing and ends at
    // row 0.
    for (int i = 0; i < FontComboBox2->count(); ++i)
        if (!FontComboBox2->itemText(i).isEmpty() &&
            FontName.find(FontComboBox2->itemText(i).toStdString()) != std::string::npos)
            found = i;
    // A stored face the system lacks stays a choice of its own, so that
    // confirming keeps it.
    if (found < 0 && !FontName.empty()) {
        FontComboBox2->addItem(QString::fromStdString(FontName));
        found = FontComboBox2->count() - 1;
    }
    FontComboBox2->setCurrentIndex(found >= 0 ? found : 0);
    const int factor = SizeFactor > 0 ? SizeFactor : 1;
    // Integer division drops the remainder: a stored 75 with factor 6 shows 12 points, although 12
    // points would be stored as 72. OKBtnClick keeps the 75 while the spin still reads 12.
    const int points = FontSize / factor;
    ValueSpin->SetValue(points);
    // A stored size of 0 gives 0 points, outside 1 to 60, so -1 is remembered. No value in the
    // spin's range equals -1, and confirming then writes the size from the spin.
    m_shownPoints = points >= FontV6MinPoints && points <= FontV6MaxPoints ? points : -1;
    UpdatePreview();
    FontComboBox2->update();
    plat::Form::showEvent(e);
}

void TFontV6Dlg::FontComboBox2Change()
{
    if (FontComboBox2->currentIndex() >= 0)
        FontName = FontComboBox2->currentText().toStdString();
    UpdatePreview();
}

void TFontV6Dlg::OKBtnClick()
{
    const int points = static_cast<int>(std::lround(ValueSpin->Value));
    // A size that is no multiple of the factor is kept as long as the shown
    // points were not changed: confirming must not round the stored size.
    if (points != m_shownPoints)
        FontSize = points * (SizeFactor > 0 ? SizeFactor : 1);
    // Read again here because showEvent can select a row without touching FontName, as with an
    // empty name and row 0.
    if (FontComboBox2->currentIndex() >= 0)
        FontName = FontComboBox2->currentText().toStdString();
    SetModalResult(plat::mrOk);
}

void TFontV6Dlg::HelpBtnClick() { (void)ShowHelpTopic("?13.1_1,a7,a71"); }

void TFontV6Dlg::FormKeyDown(int& key, Qt::KeyboardModifiers /*mods*/)
{
    // Escape is swallowed and closes with abort, which no caller takes
    // for OK.
    if (key == Qt::Key_Escape) {
        key = 0;
        SetModalResult(plat::mrAbort);
    }
}

void PlaceFontDialog(TFontV6Dlg& dlg, const QPoint& at, bool rightAligned)
{
    // With a width of 400, a right-aligned dialog at x 500 starts at x 100, so its right edge
    // meets the given point.
    dlg.move(rightAligned ? at.x() - dlg.width() : at.x(), at.y());
}
