/*
 * Shows one of three option pages in a shared dialog and passes their data on. The pages lie in
 * the same rectangle, and ShowKind decides which one is visible and which title and help topic
 * apply. The load and save methods move data between the notation page and the score options
 * dialog, or between the chord page and the main settings, and do nothing while these are absent.
 * A global pointer gives access to the dialog built last.
 */
#include "options/D_ExtendetFrames.h"

#include <QLabel>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/F_ScoreOption_Abstand_Frame.h"
#include "options/F_ScoreOption_Chords_Frame.h"
#include "options/F_ScoreOption_ExtNotation_Frame.h"
#include "options/D_ScoreOptions.h"
#include "options/F_OptionFrame.h"

TD_ExtendetOptions* D_ExtendetOptions = nullptr;

namespace {

constexpr int ExtendetFrameWidth = 540, ExtendetFrameHeight = 420;

} // namespace

TD_ExtendetOptions::TD_ExtendetOptions(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(ExtendetFrameWidth + 16, ExtendetFrameHeight + 36 + 48);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);
    PageTitel = new QLabel(this);
    PageTitel->setGeometry(8, 8, ExtendetFrameWidth, 22);
    QFont titleFont = PageTitel->font();
    titleFont.setBold(true);
    PageTitel->setFont(titleFont);
    // All three pages get this one place, so ShowKind has to be called to leave a single page
    // visible.
    const QRect place(8, 36, ExtendetFrameWidth, ExtendetFrameHeight);
    ScoreOption_Chords_Frame = makeOptionFrame<TScoreOption_Chords_Frame>(this, place);
    ScoreOption_ExtNotation_Frame = makeOptionFrame<TScoreOption_ExtNotation_Frame>(this, place);
    ScoreOption_Abstand_Frame = makeOptionFrame<TScoreOption_Abstand_Frame>(this, place);
    // The buttons start 10 pixels below the pages, at 466 of the 504 pixels of height.
    const int buttons = ExtendetFrameHeight + 36 + 10;
    OkBtn = CreateDialogButton(this, width() - 303, buttons, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, width() - 203, buttons, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, width() - 103, buttons, plat::mrNone, txt::Help);
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    ScoreOption_ExtNotation_Frame->ApplyTexts();
    ScoreOption_Abstand_Frame->ApplyTexts();
    ScoreOption_Chords_Frame->ApplyTexts();
    SetCaption("");
    D_ExtendetOptions = this;
}

TD_ExtendetOptions::~TD_ExtendetOptions()
{
    // Only the registered dialog clears the pointer; destroying an older one must not unregister
    // its successor.
    if (D_ExtendetOptions == this)
        D_ExtendetOptions = nullptr;
}

void TD_ExtendetOptions::ShowKind(int kind)
{
    // Hiding all pages first means the previous kind need not be known. An unknown kind leaves no
    // page visible and the old title in place.
    ScoreOption_Chords_Frame->hide();
    ScoreOption_ExtNotation_Frame->hide();
    ScoreOption_Abstand_Frame->hide();
    m_kind = kind;
    switch (kind) {
    case KindChords:
        ScoreOption_Chords_Frame->show();
        PageTitel->setText(QString::fromStdString(GetLangTextE(1831)));
        break;
    case KindExtNotation:
        ScoreOption_ExtNotation_Frame->show();
        PageTitel->setText(QString::fromStdString(GetLangTextE(1832)));
        break;
    case KindSpacing:
        ScoreOption_Abstand_Frame->show();
        PageTitel->setText(QString::fromStdString(GetLangTextE(1833)));
        break;
    default: break;
    }
}

void TD_ExtendetOptions::LoadExtNotationFromScore()
{
    // The page works on the data held by the score options dialog, so that dialog must exist
    // first.
    if (ScoreOptionsDlg)
        ScoreOption_ExtNotation_Frame->LoadFromScore(ScoreOptionsDlg->Data);
}

void TD_ExtendetOptions::SaveExtNotationToScore()
{
    if (ScoreOptionsDlg)
        ScoreOption_ExtNotation_Frame->SaveToScore(ScoreOptionsDlg->Data);
}

void TD_ExtendetOptions::LoadChordsFromConfig()
{
    if (ScoreOptionsDlg && MainSettings)
        ScoreOption_Chords_Frame->LoadFromConfig(*MainSettings);
}

void TD_ExtendetOptions::SaveChordsToConfig(bool& changed)
{
    changed = false;
    if (!ScoreOptionsDlg || !MainSettings)
        return;
    // The chord options are compared by the chord page itself, which
    // reports a difference through its own store operation.
    ScoreOption_Chords_Frame->SaveToConfig(*MainSettings);
}

// The topic follows the last ShowKind; every kind other than chords shares the second one.
void TD_ExtendetOptions::HelpBtnClick()
{
    (void)ShowHelpTopic(m_kind == KindChords ? "?13.1_2,a13,a13.1" : "?3.3.2,a3,a3.3");
}

void TD_ExtendetOptions::FormKeyPress(char32_t& ch)
{
    // Escape cancels the dialog, and the character is set to 0 to mark it as used.
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}
