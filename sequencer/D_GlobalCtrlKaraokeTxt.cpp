/*
 * Shows lines of text in an unwrapped, fixed-width editor and passes the button clicks on to
 * others. The chord and save buttons raise the base's message with 0 or 1 as the last argument, so
 * the work behind them is done by whoever handles it. Closing by button goes through the owner
 * window, while Escape in the text closes the window directly.
 */
#include "sequencer/D_GlobalCtrlKaraokeTxt.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_TextLines.h"
#include "sequencer/F_GlobalCtrl.h"

TGlobalCtrlKaraokeTXT::TGlobalCtrlKaraokeTXT(QWidget* owner) : TToolFormBaseDlg(owner)
{
    setObjectName("GlobalCtrlKaraokeTXT");
    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName("TextMemo");
    TextMemo->setFont(QFont(QStringLiteral("Courier New"), 9));
    TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setGeometry(6, 26, 520, 300);
    // While the text has the focus, key presses go to it and not to the form, so Escape has to be
    // caught by this filter.
    TextMemo->installEventFilter(this);
    auto button = [this](const char* name, int x, void (TGlobalCtrlKaraokeTXT::*click)()) {
        auto* b = new TQx_SpeedBttn(this);
        b->setObjectName(name);
        b->setGeometry(x, 332, 120, 24);
        // click is copied into the handler because the parameter ends with this call, long before
        // a click.
        b->OnClick = [this, click](QObject*) { (this->*click)(); };
        return b;
    };
    WriteChordsBttn = button("WriteChordsBttn", 6, &TGlobalCtrlKaraokeTXT::WriteChordsBttnClick);
    WriteChordsBttn->SetGroupIndex(1);
    // A group normally keeps one button down; allowing all up lets this one work as an on/off
    // switch, which starts on.
    WriteChordsBttn->SetAllowAllUp(true);
    WriteChordsBttn->SetDown(true);
    SaveTxtBtn = button("SaveTxtBtn", 132, &TGlobalCtrlKaraokeTXT::SaveTxtBtnClick);
    CloseBtn = button("CloseBtn", 406, &TGlobalCtrlKaraokeTXT::CloseBtnClick);
}

TGlobalCtrlKaraokeTXT::~TGlobalCtrlKaraokeTXT() = default;

void TGlobalCtrlKaraokeTXT::FitToButtons()
{
    resize(CloseBtn->geometry().right() + 1 + 2, CloseBtn->geometry().bottom() + 1 + 2);
}

void TGlobalCtrlKaraokeTXT::SetLines(const std::vector<std::string>& lines) { plat::SetTextLines(*TextMemo, lines); }

std::vector<std::string> TGlobalCtrlKaraokeTXT::Lines() const { return plat::TextLines(*TextMemo); }

void TGlobalCtrlKaraokeTXT::WriteChordsBttnClick()
{
    if (OnBttnMessage)
        OnBttnMessage(this, 0, 0);
}

void TGlobalCtrlKaraokeTXT::SaveTxtBtnClick()
{
    if (OnBttnMessage)
        OnBttnMessage(this, 0, 1);
}

void TGlobalCtrlKaraokeTXT::CloseBtnClick()
{
    // The tool is freed by its owner once this handler has returned.
    QPointer<TGlobalCtrlForm> owner = OwnerWindow;
    // The zero timer runs from the event loop. Qt drops the call if the owner is destroyed first,
    // and the guarded pointer is tested again before use.
    QTimer::singleShot(0, owner, [owner] {
        if (owner)
            owner->CloseKaraokeTool();
    });
}

bool TGlobalCtrlKaraokeTXT::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must precede the cast, since only key events may be read as QKeyEvent.
    if (watched == TextMemo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return TToolFormBaseDlg::eventFilter(watched, event);
}
