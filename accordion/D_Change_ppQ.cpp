/*
 * Lets the user pick a new ticks-per-quarter resolution and hands it to a setter supplied by the
 * caller. SetSong stores the current value and the setter and preselects the matching button;
 * OkBtnClick then calls the setter only for a real change. A setter that refuses by throwing
 * ZorError ends the dialog with mrAbort.
 */
#include "accordion/D_Change_ppQ.h"

#include <QLabel>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr const char* ResolutionHelpTopic = "?1.7.4_4,a1,a1.7";
constexpr int TextResolutionRefused = 15701;

} // namespace

TChange_ppQ_Dlg::TChange_ppQ_Dlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(330, 196);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);
    SetCaption(GetLangText(14000, "Change ppQ"));

    MainGroupBox = new TQx_ZorGroupBox(this);
    MainGroupBox->setGeometry(8, 8, 314, 142);
    MainGroupBox->BorderColor = plat::clGroupBorder;
    MainGroupBox->SetCaption(GetLangTextE(14001));
    Label1 = new QLabel(QStringLiteral("ppQ Res."), MainGroupBox);
    Label1->setGeometry(12, 22, 70, 18);
    FormatOut = new QLabel(MainGroupBox);
    FormatOut->setGeometry(86, 22, 60, 18);
    ppQLabel = new QLabel(QString::fromStdString(GetLangTextE(14002)), MainGroupBox);
    ppQLabel->setGeometry(12, 48, 290, 18);
    for (std::size_t i = 0; i < Radios.size(); ++i) {
        auto* r = new TQx_RadioBttn(MainGroupBox);
        // Four buttons to a row, 74 apart, rows 30 apart: index 4 starts the second row at left
        // 12, top 104.
        r->setGeometry(12 + static_cast<int>(i % 4) * 74, 74 + static_cast<int>(i / 4) * 30, 70, 18);
        r->SetGroupIndex(1);
        r->SetCaption(std::to_string(ResolutionChoices[i]));
        r->setObjectName(QStringLiteral("Radio_%1").arg(ResolutionChoices[i]));
        Radios[i] = r;
    }
    OkBtn = CreateDialogButton(this, 25, 160, plat::mrNone, txt::Ok);
    CancelBtn = CreateDialogButton(this, 125, 160, plat::mrAbort, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 225, 160, plat::mrNone, txt::Help);
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(ResolutionHelpTopic); };
}

TChange_ppQ_Dlg::~TChange_ppQ_Dlg() = default;

void TChange_ppQ_Dlg::SetSong(std::int32_t ticksPerQuarter, std::function<void(std::int32_t)> setResolution)
{
    m_current = ticksPerQuarter;
    m_set = std::move(setResolution);
    FormatOut->setText(QString::number(ticksPerQuarter));
    // A resolution outside ResolutionChoices gives null here, and no button is checked for it.
    if (TQx_RadioBttn* r = Radio(ticksPerQuarter))
        r->SetChecked(true);
}

// Radios and ResolutionChoices run in parallel, so the index of the value found is also the index
// of its button.
TQx_RadioBttn* TChange_ppQ_Dlg::Radio(std::int32_t ticksPerQuarter) const
{
    for (std::size_t i = 0; i < Radios.size(); ++i)
        if (ResolutionChoices[i] == ticksPerQuarter)
            return Radios[i];
    return nullptr;
}

void TChange_ppQ_Dlg::OkBtnClick()
{
    std::int32_t value = 0;
    for (std::size_t i = 0; i < Radios.size(); ++i)
        if (Radios[i]->Checked)
            value = ResolutionChoices[i];
    // None checked (a song at another resolution, nothing picked): no change.
    if (value != 0 && m_set && value != m_current) {
        try {
            // The setter may throw, so m_changed and m_current are updated only after it returns;
            // a refusal leaves both as they were.
            m_set(value);
            m_changed = true;
            m_current = value;
        } catch (const zor::ZorError&) {
            (void)ShowMessageDlg(this, GetLangTextE(txt::Info), GetLangTextE(TextResolutionRefused), 0);
            // Returning here keeps the mrOk below from overwriting the abort result.
            SetModalResult(plat::mrAbort);
            return;
        }
    }
    SetModalResult(plat::mrOk);
}

void TChange_ppQ_Dlg::FormKeyPress(char32_t& ch)
{
    // 27 is Escape. It ends the dialog with the same result as the Cancel button, and zeroing ch
    // tells the caller that the key is used up.
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}
