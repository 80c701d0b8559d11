/*
 * Small factories that create a control under the given parent, place it and set the look the
 * dialogs share, so a caller passes position, width and text while most heights are fixed here.
 * The form helpers complete the set: dialogForm turns key preview on, and closeOnEscape expects
 * the form's key character by reference.
 */
#include "midi_setup/setup_controls.h"

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"

namespace setupctl {

TQx_ZorGroupBox* group(QWidget* parent, int left, int top, int width, int height, const std::string& caption)
{
    auto* g = new TQx_ZorGroupBox(parent);
    g->setGeometry(left, top, width, height);
    g->BorderColor = plat::clGroupBorder;
    g->SetCaption(caption);
    return g;
}

TQx_CheckBox* check(QWidget* parent, int left, int top, int width, const std::string& caption)
{
    auto* c = new TQx_CheckBox(parent);
    c->setGeometry(left, top, width, 17);
    c->SetCaption(caption);
    return c;
}

QLabel* label(QWidget* parent, int left, int top, int width, const std::string& text)
{
    auto* q = new QLabel(QString::fromStdString(text), parent);
    q->setGeometry(left, top, width, 17);
    return q;
}

QLabel* namePanel(QWidget* parent, int left, int top, int width)
{
    auto* q = new QLabel(parent);
    q->setGeometry(left, top, width, 19);
    q->setFrameShape(QFrame::Box);
    return q;
}

TQx_BitBttn* button(QWidget* parent, int left, int top, int width, const std::string& caption, int modalResult)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(left, top, width, 25);
    b->SetCaption(caption);
    b->ModalResult = modalResult;
    return b;
}

// The buttons start 103 pixels apart, so a left of 10 puts them at 10, 113 and 216. Cancel's
// result is the caller's choice, and Help carries mrNone because it opens a topic instead of
// answering the dialog.
TDialogButtons dialogButtons(QWidget* parent, int left, int top, const char* helpTopic, int cancelResult)
{
    TDialogButtons b;
    b.Ok = CreateDialogButton(parent, left, top, plat::mrOk, txt::Ok);
    b.Cancel = CreateDialogButton(parent, left + 103, top, cancelResult, txt::Cancel);
    b.Help = CreateDialogButton(parent, left + 206, top, plat::mrNone, txt::Help);
    // The handler keeps its own copy of the topic, so helpTopic need not outlive this call.
    const std::string topic = helpTopic;
    b.Help->OnClick = [topic](QObject*) { (void)ShowHelpTopic(topic); };
    return b;
}

void dialogForm(plat::Form& form, int width, int height, int captionText)
{
    form.SetClientSize(width, height);
    form.SetColor(plat::clFormColor);
    form.Position = plat::FormPosition::MainFormCenter;
    form.KeyPreview = true;
    form.SetCaption(GetLangTextE(captionText));
}

bool closeOnEscape(plat::Form& form, char32_t& ch)
{
    if (ch != 27)
        return false;
    // Zeroing the character through the reference tells the caller that the key is used up.
    ch = 0;
    form.Close();
    return true;
}

} // namespace setupctl
