#pragma once
// TZorMessageDlg: the program's own modal message box. One caption, one or
// two text lines ("#" separates them), one of five pictures and up to three
// buttons, laid out from the length of the text. Nearly every caller uses
// ShowMessageDlgById with language text numbers.
//
// Kinds: 0 OK (information), 1 OK and Cancel (exclamation), 3 Yes, No and
// Cancel, 4 Yes and No (question), 127 Yes and No (band picture), 255 Yes
// and No (tape picture). Results: 1 OK or Yes, 7 No, 3 Cancel, 2 closed
// without a button (close box, or Escape when no cancel button shows).

#include <cstdint>
#include <string>

#include "platform/plat_Canvas.h"
#include "platform/plat_Form.h"

class QLabel;
class TQx_BitBttn;

class TZorMessageDlg : public plat::Form {
public:
    explicit TZorMessageDlg(QWidget* Owner = nullptr);

    QLabel* Info;
    QLabel* Text1;
    QLabel* Text2;
    QLabel* Frage;
    QLabel* Ausrufe;
    QLabel* BandBMP;
    QLabel* TapeBmp;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* NoBtn;
    TQx_BitBttn* CancelBtn;

    // The labels' font: "MS Sans Serif", 12 pixels high.
    plat::TFont TextFont;

    void Prepare(const std::string& Caption, const std::string& Message, std::uint8_t Kind);
    void PrepareById(int CaptionId, int MessageId, std::uint8_t Kind);

protected:
    void FormCreate();
    void FormKeyPress(char32_t& Key) override;
};

// The dialog being shown, null otherwise.
extern TZorMessageDlg* CurrentMessageDlg;

int ShowMessageDlg(QWidget* Owner, const std::string& Caption, const std::string& Message, std::uint8_t Kind);
int ShowMessageDlgById(QWidget* Owner, int CaptionId, int MessageId, std::uint8_t Kind);
// Placed at a screen point (the caller passes the mouse position) instead
// of centred: left edge at X, top edge by MessageDlgTopAt.
int ShowMessageDlgAt(QWidget* Owner, const std::string& Caption, const std::string& Message, std::uint8_t Kind,
                     int X, int Y);

// The layout rules, by themselves: the dialog's width for the pixel widths
// of its two lines, and its top edge when placed at a point.
[[nodiscard]] int MessageDlgWidth(int w1, int w2);
[[nodiscard]] int MessageDlgTopAt(int Y, int Height);
