/*
 * Lays out 16 channel buttons in two rows of eight and keeps the choice in their down state alone,
 * with no separate channel variable. Every click passes through SpeedButtonClick, which either
 * ends a modal popup or calls OnChange. A host that embeds the picker calls EmbedIn, which
 * switches off the popup behaviour and the height fitting before showing it.
 */
#include "midi_setup/F_Channel.h"

#include <QShowEvent>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {
constexpr int TextChannelCaption = 5600;
constexpr int ButtonSize = 18;
} // namespace

TMIDIChannel::TMIDIChannel(QWidget* Owner) : plat::Form(Owner)
{
    KeyPreview = true;
    for (int n = 0; n < 16; ++n) {
        auto* b = new TQx_SpeedBttn(this);
        // Button 10 (n = 9) lands in column 1 of row 1, at 22, 22.
        b->setGeometry(4 + (n % 8) * ButtonSize, 4 + (n / 8) * ButtonSize, ButtonSize, ButtonSize);
        b->SetCaption(std::to_string(n + 1));
        b->SetGroupIndex(1);
        b->OnClick = [this](QObject*) { SpeedButtonClick(); };
        SpeedButton[n] = b;
    }
    SpeedButton[0]->SetDown(true);
    SetCaption(GetLangTextE(TextChannelCaption));
    SetColor(plat::clFormColor);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(152, 63);
}

TMIDIChannel::~TMIDIChannel() = default;

int TMIDIChannel::GetChannel() const
{
    // Stops at button 2, since 0 is the answer both for button 1 and for no button down.
    for (int n = 16; n >= 2; --n)
        if (SpeedButton[n - 1]->Down())
            return n - 1;
    return 0;
}

void TMIDIChannel::SetChannel(int Channel)
{
    if (Channel < 0 || Channel > 15)
        return;
    for (int n = 0; n < 16; ++n)
        SpeedButton[n]->SetDown(n == Channel);
}

void TMIDIChannel::EnableChannels(std::uint16_t Mask)
{
    // A mask of 0x0200 leaves only button 10 enabled; a button that is down stays down even when
    // disabled here.
    for (int n = 0; n < 16; ++n)
        SpeedButton[n]->setEnabled(((Mask >> n) & 1) != 0);
}

void TMIDIChannel::SetFlat(bool Flat)
{
    for (TQx_SpeedBttn* b : SpeedButton)
        b->SetFlat(Flat);
}

void TMIDIChannel::SetPopup(bool Popup) { m_popup = Popup; }

void TMIDIChannel::EmbedIn(QWidget* Parent, int Left, int Top)
{
    Fit = false;
    m_popup = false;
    setParent(Parent);
    setWindowFlags(Qt::Widget);
    setGeometry(Left, Top, 8 * ButtonSize + 8, 2 * ButtonSize + 8);
    // Needed because setParent hides a widget.
    show();
}

void TMIDIChannel::SpeedButtonClick()
{
    if (m_popup)
        SetModalResult(plat::mrOk);
    else if (OnChange)
        OnChange(this);
}

void TMIDIChannel::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        Close();
    }
}

void TMIDIChannel::showEvent(QShowEvent* e)
{
    const int width = SpeedButton[7]->geometry().right() + 1 + 7;
    const int height = Fit ? SpeedButton[8]->geometry().bottom() + 1 + 7 : this->height();
    resize(width, height);
    plat::Form::showEvent(e);
}
