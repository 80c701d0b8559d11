/*
 * Builds a modal message box and returns the button the user chose. The constructor creates every
 * picture, label and button once, and Prepare then picks the ones a kind needs, fits the width to
 * the text and places the buttons. The three ShowMessageDlg functions allocate a dialog, prepare
 * it and hand it to runDialog, which shows it, publishes it in CurrentMessageDlg meanwhile and
 * deletes it. Preparing has to come before runDialog, because nothing is laid out for the caller's
 * text after that.
 */
#include "Zor_Lib/D_Msg.h"

#include <algorithm>

#include <QLabel>
#include <QPixmap>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Fonts.h"

TZorMessageDlg* CurrentMessageDlg = nullptr;

namespace {

// Button caption texts.
constexpr int TextOk = 12160;
constexpr int TextNo = 12161;
constexpr int TextCancel = 12162;
constexpr int TextYes = 12163;

// The five pictures: a sign drawn in a colour on a transparent ground.
QLabel* makePicture(QWidget* parent, int left, int top, int w, int h, const char* sign, plat::TColor colour)
{
    plat::Bitmap b(w, h);
    plat::Canvas& c = b.GetCanvas();
    c.Brush.Color = plat::clFormColor;
    // The ground is painted in the form's colour, so the opaque pixmap blends into the dialog.
    c.FillRect({0, 0, w, h});
    c.Font.Name = "Times New Roman";
    c.Font.Style = plat::fsBold;
    // Twice the width caps the height, so a narrow picture does not clip its sign: 21 by 53 gives
    // 42, while 29 by 53 keeps the full 53.
    c.Font.SetHeight(-std::min(h, w * 2));
    c.Font.Color = colour;
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
    c.TextOut(w / 2, h - h / 8, sign);
    // The Qt parent owns the label, so the returned pointer must not be deleted separately.
    auto* l = new QLabel(parent);
    l->setGeometry(left, top, w, h);
    l->setPixmap(QPixmap::fromImage(b.Image()));
    l->hide();
    return l;
}

QLabel* makeText(QWidget* parent, const plat::TFont& font, int left, int top)
{
    auto* l = new QLabel(parent);
    l->setFont(plat::QtFont(font, true));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->move(left, top);
    return l;
}

TQx_BitBttn* makeButton(QWidget* parent, int left, int modalResult, bool isDefault, bool isCancel)
{
    auto* b = new TQx_BitBttn(parent);
    // Top and size are fixed here for all three buttons; Prepare changes only the left edge.
    b->setGeometry(left, 62, 80, 25);
    b->ModalResult = modalResult;
    b->SetDefault(isDefault);
    b->Cancel = isCancel;
    return b;
}

int lineWidth(const plat::TFont& font, const std::string& text) { return plat::FontTextExtent(font, text).cx; }

} // namespace

// The 91 is the text's left edge at 61 plus 30 pixels to its right. Lines of 350 and 200 pixels
// give 441; up to 289 the minimum of 380 holds.
int MessageDlgWidth(int w1, int w2) { return std::max(380, std::max(w1, w2) + 91); }

// The box goes above the point only if more than its own height stays free over it. With height
// 94, Y 300 gives 206, but Y 150 would leave 56 and so stays 150.
int MessageDlgTopAt(int Y, int Height) { return Y - Height > Height ? Y - Height : Y; }

TZorMessageDlg::TZorMessageDlg(QWidget* Owner) : plat::Form(Owner)
{
    TextFont.Name = "MS Sans Serif";
    TextFont.SetHeight(-12);
    TextFont.Color = plat::clBlack;
    Info = makePicture(this, 20, 12, 29, 53, "i", plat::RGB(0, 0, 200));
    Text1 = makeText(this, TextFont, 61, 14);
    Text2 = makeText(this, TextFont, 61, 33);
    Frage = makePicture(this, 17, 13, 32, 60, "?", plat::RGB(0, 150, 0));
    Ausrufe = makePicture(this, 20, 12, 21, 53, "!", plat::RGB(200, 0, 0));
    BandBMP = makePicture(this, 20, 12, 29, 31, "\u2229", plat::RGB(0, 130, 0));
    TapeBmp = makePicture(this, 20, 20, 37, 26, "\u25CE", plat::RGB(60, 60, 60));
    OKBtn = makeButton(this, 60, plat::mrOk, true, false);
    NoBtn = makeButton(this, 160, plat::mrNo, false, true);
    // Cancel carries mrAbort, so callers can tell it from a box closed without a button.
    CancelBtn = makeButton(this, 260, plat::mrAbort, false, true);
    OKBtn->SetCaption("_OK");
    NoBtn->SetCaption("_Nein");
    CancelBtn->SetCaption("_Abbruch");
    SetCaption("_Warnung");
    SetClientSize(356, 94);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    setFocusProxy(OKBtn);
    // Must stay last: it runs Prepare, which uses all the labels and buttons made above.
    FormCreate();
}

void TZorMessageDlg::FormCreate()
{
    PrepareById(0, 0, 0);
    SetColor(plat::clFormColor);
}

void TZorMessageDlg::FormKeyPress(char32_t& Key)
{
    // Kind 0 hides both buttons marked as Cancel, so this lets Escape close a plain OK box.
    if (Key == 27)
        Close();
}

void TZorMessageDlg::PrepareById(int CaptionId, int MessageId, std::uint8_t Kind)
{
    SetCaption(GetLangText(CaptionId, ".E."));
    const std::string message = GetLangText(MessageId, ".E.");
    Prepare(Caption(), message, Kind);
}

void TZorMessageDlg::Prepare(const std::string& Caption, const std::string& Message, std::uint8_t Kind)
{
    SetCaption(Caption);
    int w2 = 0;
    // Only the first "#" splits: "A#B#C" shows "A" above "B#C".
    const std::size_t hash = Message.find('#');
    if (hash == std::string::npos) {
        Text1->setText(QString::fromStdString(Message));
        Text1->move(Text1->x(), 19);
        Text2->hide();
    } else {
        const std::string second = Message.substr(hash + 1);
        Text1->setText(QString::fromStdString(Message.substr(0, hash)));
        Text1->move(Text1->x(), 17);
        Text2->setText(QString::fromStdString(second));
        Text2->show();
        // For a single line w2 stays 0, so text left in the hidden label cannot widen the box.
        w2 = lineWidth(TextFont, second);
    }
    Text1->adjustSize();
    Text2->adjustSize();
    const int w1 = lineWidth(TextFont, Text1->text().toStdString());
    const int W = MessageDlgWidth(w1, w2);
    resize(W, height());

    // Undoes the previous layout. The constructor has already prepared kind 0, which hid these two
    // buttons and showed Info.
    NoBtn->show();
    CancelBtn->show();
    for (QLabel* p : {Info, Frage, Ausrufe, BandBMP, TapeBmp})
        p->hide();
    // Left edges for two buttons (h) and three (t). At W 380, h is 90, giving 90 and 230; t is 60,
    // giving 60, 165 and 270.
    const int h = (W - 200) >> 1;
    const int t = (W - 200) / 3;
    auto place = [](TQx_BitBttn* b, int textId, int left) {
        b->SetCaption(GetLangText(textId, ".E."));
        b->move(left, b->y());
    };
    switch (Kind) {
    case 0:
        place(OKBtn, TextOk, (W - 80) / 2);
        NoBtn->hide();
        CancelBtn->hide();
        Info->show();
        break;
    case 1:
        place(OKBtn, TextOk, h);
        place(CancelBtn, TextCancel, h + 140);
        NoBtn->hide();
        Ausrufe->show();
        break;
    case 3:
        place(OKBtn, TextYes, t);
        place(NoBtn, TextNo, t + 105);
        place(CancelBtn, TextCancel, t + 210);
        Frage->show();
        break;
    case 4:
    case 127:
    case 255:
        place(OKBtn, TextYes, h);
        place(NoBtn, TextNo, h + 140);
        CancelBtn->hide();
        (Kind == 4 ? Frage : Kind == 127 ? BandBMP : TapeBmp)->show();
        break;
    default:
        break;
    }
    std::uint8_t charset = 1;
    // Without settings the charset stays 1; the check is needed because the pointer is
    // dereferenced.
    if (MainSettings)
        SetFontCharsetForLanguage(charset, *MainSettings);
    TextFont.Charset = charset;
}

namespace {

// Takes ownership of the dialog; the caller must not touch it afterwards.
int runDialog(TZorMessageDlg* dlg)
{
    CurrentMessageDlg = dlg;
    dlg->OKBtn->setFocus();
    const int result = dlg->ShowModal();
    // Cleared before the delete, so the global does not point at a destroyed dialog.
    CurrentMessageDlg = nullptr;
    delete dlg;
    return result;
}

} // namespace

int ShowMessageDlg(QWidget* Owner, const std::string& Caption, const std::string& Message, std::uint8_t Kind)
{
    auto* dlg = new TZorMessageDlg(Owner);
    dlg->Prepare(Caption, Message, Kind);
    return runDialog(dlg);
}

int ShowMessageDlgById(QWidget* Owner, int CaptionId, int MessageId, std::uint8_t Kind)
{
    auto* dlg = new TZorMessageDlg(Owner);
    dlg->PrepareById(CaptionId, MessageId, Kind);
    return runDialog(dlg);
}

int ShowMessageDlgAt(QWidget* Owner, const std::string& Caption, const std::string& Message, std::uint8_t Kind,
                     int X, int Y)
{
    auto* dlg = new TZorMessageDlg(Owner);
    dlg->Prepare(Caption, Message, Kind);
    // Replaces the centring set in the constructor, so that the position given by move is kept.
    dlg->Position = plat::FormPosition::Designed;
    dlg->move(X, MessageDlgTopAt(Y, dlg->height()));
    return runDialog(dlg);
}
