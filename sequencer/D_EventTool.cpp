/*
 * Builds a column of eleven buttons from parallel tables and reports each click through one shared
 * callback, telling the buttons apart by code alone. The array serves loops and lookup by code,
 * while the named members point to the same buttons. Translate can run again to reload the
 * captions, and EnableFor adjusts which buttons respond.
 */
#include "sequencer/D_EventTool.h"

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int EventButtonWidth = 118, EventButtonHeight = 20;
constexpr int Tops[] = {18, 38, 58, 78, 102, 122, 146, 171, 191, 211, 231};
// Entry i of Tops, Texts and Names describes one button, so the three must keep the same order:
// index 3 is PitchBendSpeed at top 78 with text 6031 and code 4.
constexpr int Texts[] = {6025, 6026, 6027, 6031, 6033, 6032, 6034, 6028, 6029, 6035, 6036};
constexpr const char* Names[] = {"NotenSpeed",   "CtrlSpeed",  "PrgChgSpeed", "PitchBendSpeed",
                                 "ChannelPressSpeed", "KeyPressSpeed", "SysexSpeed", "LyricsSpeed",
                                 "ChordsSpeed",  "MetaSpeed",  "TempoSpeed"};

} // namespace

TEventToolDlg::TEventToolDlg(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TEventToolDlg"));
    BandColor = plat::clToolBand;
    for (int i = 0; i < 11; ++i) {
        auto* b = new TQx_SpeedBttn(this);
        b->setObjectName(Names[i]);
        b->SetFlat(true);
        b->setGeometry(0, Tops[i], EventButtonWidth, EventButtonHeight);
        // The buttons of a part's events wait for the list to enable them.
        b->setEnabled(i >= 7);
        const int code = i + 1;
        // The code is captured by value, as the loop variable is gone by the time of a click. The
        // callback is tested on each click, so it may be assigned after construction.
        b->OnClick = [this, code](QObject*) {
            if (OnBttnMessage)
                OnBttnMessage(this, 0, code);
        };
        m_buttons[static_cast<std::size_t>(i)] = b;
    }
    NotenSpeed = m_buttons[0];
    CtrlSpeed = m_buttons[1];
    PrgChgSpeed = m_buttons[2];
    PitchBendSpeed = m_buttons[3];
    ChannelPressSpeed = m_buttons[4];
    KeyPressSpeed = m_buttons[5];
    SysexSpeed = m_buttons[6];
    LyricsSpeed = m_buttons[7];
    ChordsSpeed = m_buttons[8];
    MetaSpeed = m_buttons[9];
    TempoSpeed = m_buttons[10];
    Translate();
}

TQx_SpeedBttn* TEventToolDlg::Button(int code) const
{
    return code >= 1 && code <= 11 ? m_buttons[static_cast<std::size_t>(code - 1)] : nullptr;
}

void TEventToolDlg::FitToButtons()
{
    // QRect::right() is left + width - 1, hence the extra 1: 117 + 1 + 2 gives a width of 120, and
    // 250 + 1 + 2 a height of 253.
    const QRect r = TempoSpeed->geometry();
    resize(r.right() + 1 + 2, r.bottom() + 1 + 2);
}

void TEventToolDlg::Translate()
{
    SetCaption(GetLangText(6087, ".EventTool."));
    for (int i = 0; i < 11; ++i)
        m_buttons[static_cast<std::size_t>(i)]->SetCaption(GetLangTextE(Texts[i]));
}

void TEventToolDlg::EnableFor(int selectedParts, bool styleMode)
{
    // SysexSpeed is also set below, where the number of parts decides; the other four keep their
    // state outside style mode.
    if (styleMode)
        for (TQx_SpeedBttn* b : {SysexSpeed, LyricsSpeed, ChordsSpeed, MetaSpeed, TempoSpeed})
            b->setEnabled(false);
    if (selectedParts == 1) {
        for (TQx_SpeedBttn* b : {NotenSpeed, CtrlSpeed, PitchBendSpeed})
            b->setEnabled(true);
        for (TQx_SpeedBttn* b : {PrgChgSpeed, SysexSpeed, KeyPressSpeed, ChannelPressSpeed})
            b->setEnabled(!styleMode);
    } else {
        for (TQx_SpeedBttn* b :
             {NotenSpeed, CtrlSpeed, PrgChgSpeed, PitchBendSpeed, SysexSpeed, KeyPressSpeed, ChannelPressSpeed})
            b->setEnabled(false);
    }
}
