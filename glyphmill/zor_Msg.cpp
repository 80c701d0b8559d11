/*
 * Builds and runs a small modal message dialog. ShowBtnBottomDlg creates it on the stack, fills in
 * Kind, captions and text, and then runs it, since the show event calls FormShow and the layout is
 * computed from those values at that moment. The constructor only sets provisional positions;
 * FormShow measures the text, resizes the form and reveals the buttons that belong to Kind. The
 * button handlers and Escape all end the dialog by setting a modal result, which becomes the
 * function's return value.
 */
#include "glyphmill/zor_Msg.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>

#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr plat::TColor MsgFormColor = 0xDBDDDF;
constexpr int MsgButtonWidth = 78;
constexpr int MsgButtonHeight = 24;
constexpr int MsgButtonTop = 56;

TQx_BitBttn* makeMsgButton(QWidget* parent, int left, const char* caption, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(left, MsgButtonTop, MsgButtonWidth, MsgButtonHeight);
    b->SetCaption(caption);
    b->ModalResult = result;
    return b;
}

// The form's font is bold and child widgets inherit it, so the label turns bold off for itself.
// FormShow measures with this same label font.
QLabel* makeMsgLabel(QWidget* parent, int left, int top)
{
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(false);
    l->setFont(f);
    l->move(left, top);
    return l;
}

} // namespace

TBtnBottomDlg::TBtnBottomDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(356, 87);
    SetCaption("_Warnung");
    Position = plat::FormPosition::OwnerFormCenter;
    KeyPreview = true;
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    TopPanel = new QWidget(this);
    TopPanel->setGeometry(0, 0, 356, 50);
    TopPanel->setAutoFillBackground(true);
    QPalette pal = TopPanel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::HighlightedText));
    TopPanel->setPalette(pal);
    Text1 = makeMsgLabel(TopPanel, 20, 14);
    Text2 = makeMsgLabel(TopPanel, 20, 27);

    OKBtn = makeMsgButton(this, 78, "_OK", plat::mrOk);
    NoBtn = makeMsgButton(this, 166, "_Nein", plat::mrNo);
    CancelBtn = makeMsgButton(this, 254, "_Abbruch", plat::mrCancel);
    OKBtn->OnChange = [this](QObject*) { OKBtn_nChange(); };
    NoBtn->OnClick = [this](QObject*) { NoBtnClick(); };
    NoBtn->OnChange = [this](QObject*) { NoBtn_nChange(); };
    CancelBtn->OnChange = [this](QObject*) { CancelBtn_nChange(); };
}

// Text 300 pixels wide gives 391. The lower bound comes from the Cancel button's current place,
// 254 + 78 + 20 = 352 on a first show, even when that button stays hidden.
void TBtnBottomDlg::FormShow()
{
    const int t = QFontMetrics(Text1->font()).horizontalAdvance(Text1->text());
    Text1->adjustSize();
    int w = t < 2 ? 92 : t + 91;
    w = std::max(w, CancelBtn->x() + CancelBtn->width() + 20);
    resize(w, height());
    TopPanel->resize(w, TopPanel->height());
    SetColor(MsgFormColor);
    OKBtn->hide();
    NoBtn->hide();
    CancelBtn->hide();
    if (Kind == 0) {
        OKBtn->move((w - 80) / 2, MsgButtonTop);
        OKBtn->show();
    } else if (Kind == 2) {
        const int f = (w - 200) / 2;
        OKBtn->move(f, MsgButtonTop);
        NoBtn->move(f + 120, MsgButtonTop);
        OKBtn->show();
        NoBtn->show();
    } else if (Kind == 3) {
        // At width 352, g is 50 and the buttons start at 50, 150 and 250.
        const int g = (w - 200) / 3;
        OKBtn->move(g, MsgButtonTop);
        NoBtn->move(g + 100, MsgButtonTop);
        CancelBtn->move(g + 200, MsgButtonTop);
        OKBtn->show();
        NoBtn->show();
        CancelBtn->show();
    }
}

void TBtnBottomDlg::showEvent(QShowEvent* e)
{
    FormShow();
    plat::Form::showEvent(e);
}

void TBtnBottomDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}

// The button captions are passed in the reverse of their left-to-right order on the dialog.
int ShowBtnBottomDlg(QWidget* Owner, const std::string& Caption, const std::string& Text, int Kind,
                     const std::string& CancelCaption, const std::string& NoCaption, const std::string& OKCaption)
{
    TBtnBottomDlg dlg(Owner);
    dlg.Kind = Kind;
    dlg.OKBtn->SetCaption(OKCaption);
    dlg.NoBtn->SetCaption(NoCaption);
    dlg.CancelBtn->SetCaption(CancelCaption);
    dlg.SetCaption(Caption);
    dlg.Text1->setText(QString::fromStdString(Text));
    return dlg.ShowModal();
}
