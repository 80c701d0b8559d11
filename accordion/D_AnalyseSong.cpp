/*
 * Builds the song analyser dialog and runs the analysis from its Start button. The constructor
 * creates the controls and restores the naming depth and the folded state of the settings area
 * from the main settings; both handlers write those settings back. SetSong has to come before the
 * Start click, since without a song the click only stores the depth and switches the buttons.
 * Progress comes back from the analyser through a callback that moves the bar.
 */
#include "accordion/D_AnalyseSong.h"

#include <QLabel>
#include <QProgressBar>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int SettingAnalyserDepth = 1728;
constexpr int SettingAnalyserOptionsShown = 1231;
constexpr int AnalyserOptionsHeight = 107;
constexpr const char* AnalyserHelpTopic = "?1.7.4,a1,a1.7";

TQx_RadioBttn* analyserDepthRadio(QWidget* parent, int top, int text)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(12, top, 260, 18);
    r->SetGroupIndex(1);
    r->SetCaption(GetLangTextE(text));
    return r;
}

} // namespace

TAnalyseSongDlg::TAnalyseSongDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(420, 150);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(7570));

    Bevel1 = new TQx_ZorPanel(this);
    Bevel1->setGeometry(8, 8, 300, 96);
    Bevel1->BorderColor = plat::clGroupBorder;
    Label1 = new QLabel(QString::fromStdString(GetLangTextE(7571)), Bevel1);
    Label1->setGeometry(10, 10, 280, 36);
    Label1->setWordWrap(true);
    TonartCheckBox = new TQx_CheckBox(Bevel1);
    TonartCheckBox->setGeometry(10, 50, 200, 18);
    TonartCheckBox->SetCaption(GetLangTextE(7574));
    TonartCheckBox->SetChecked(true);
    ProgressBar = new QProgressBar(Bevel1);
    ProgressBar->setGeometry(10, 74, 280, 14);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    OKBtn = CreateDialogButton(this, 316, 8, plat::mrNone, 7572);
    CancelBtn = CreateDialogButton(this, 316, 40, plat::mrCancel, 7101);
    HelpBtn = CreateDialogButton(this, 316, 72, plat::mrNone, 7106);
    // Shares its place with OKBtn and stays hidden until OKBtnClick swaps the two, so only one of
    // them may be visible at a time.
    CloseBtn = CreateDialogButton(this, 316, 8, plat::mrOk, 7102);
    CloseBtn->setVisible(false);
    OptionenButton = CreateDialogButton(this, OKBtn->x(), 112, plat::mrNone, 7573);
    OptionenButton->SetCaption(GetLangTextE(7573) + "...");

    AnalyserGroupBox = new TQx_ZorGroupBox(this);
    // Top 150 equals the client height set above, so the box lies below the visible area until the
    // dialog grows by AnalyserOptionsHeight.
    AnalyserGroupBox->setGeometry(8, 150, 404, 96);
    AnalyserGroupBox->BorderColor = plat::clGroupBorder;
    AnalyserGroupBox->SetCaption(GetLangTextE(7575));
    Analyse3Button = analyserDepthRadio(AnalyserGroupBox, 22, 7576);
    Analyse4Button = analyserDepthRadio(AnalyserGroupBox, 44, 7577);
    AnalyseFullButton = analyserDepthRadio(AnalyserGroupBox, 66, 7578);
    switch (MainSettingInt(SettingAnalyserDepth, 1)) {
    case 0: Analyse3Button->SetChecked(true); break;
    case 1: Analyse4Button->SetChecked(true); break;
    default: AnalyseFullButton->SetChecked(true); break;
    }

    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(AnalyserHelpTopic); };
    OptionenButton->OnClick = [this](QObject*) { OptionenButtonClick(); };

    // Has to be taken before the resize below, because both fold states are computed from it.
    m_collapsedHeight = height();
    if (MainSettingBool(SettingAnalyserOptionsShown, false))
        resize(width(), m_collapsedHeight + AnalyserOptionsHeight);
}

TAnalyseSongDlg::~TAnalyseSongDlg() = default;

void TAnalyseSongDlg::OptionenButtonClick()
{
    // The stored setting is itself the fold state. Computing the height from m_collapsedHeight,
    // not the current height, keeps repeated clicks from adding up.
    const bool shown = !MainSettingBool(SettingAnalyserOptionsShown, false);
    SetMainSettingBool(SettingAnalyserOptionsShown, shown);
    resize(width(), m_collapsedHeight + (shown ? AnalyserOptionsHeight : 0));
}

void TAnalyseSongDlg::OKBtnClick()
{
    // Same coding as the constructor's switch: 0 three, 1 four, 2 full, which is also the result
    // when no button is checked.
    const int depth = Analyse3Button->Checked ? 0 : Analyse4Button->Checked ? 1 : 2;
    SetMainSettingInt(SettingAnalyserDepth, depth);
    if (m_hasSong && !m_started) {
        // The caller saves its undo state here, so this must run before AnalyseSong replaces
        // anything.
        if (OnStart)
            OnStart();
        m_started = true;
        AnalyseSong(m_song, [this](int value) { ProgressBar->setValue(value); }, depth, TonartCheckBox->Checked);
    }
    for (QWidget* w : {static_cast<QWidget*>(OKBtn), static_cast<QWidget*>(CancelBtn), static_cast<QWidget*>(HelpBtn),
                       static_cast<QWidget*>(OptionenButton)})
        w->setVisible(false);
    CloseBtn->setVisible(true);
}
