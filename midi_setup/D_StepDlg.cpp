/*
 * Lets the user assign five remote command keys by striking them on a MIDI keyboard. The
 * constructor fills the number fields from the settings, LearnKey puts a struck key into the
 * focused field, and StoreKeys writes all five back. Nothing reaches the settings before OK or
 * Enter, so leaving with Abort keeps the old keys.
 */
#include "midi_setup/D_StepDlg.h"

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/setup_controls.h"

namespace {

// Texts of the labels in the order of the fields (play first).
constexpr int StepDlgFieldTexts[5] = {8504, 8503, 8502, 8501, 8500};
constexpr int StepDlgTextCaption = 8505, StepDlgTextColumn = 8506;
constexpr const char* StepDlgHelpTopic = "?7.4.4,a7,a7.4";
constexpr std::uint8_t StepDlgNoteOn = 0x90;

} // namespace


TStepDlg::TStepDlg(QWidget* Owner) : plat::Form(Owner)
{
    setupctl::dialogForm(*this, 300, 230, StepDlgTextCaption);

    Panel1 = new TQx_ZorPanel(this);
    Panel1->setGeometry(8, 8, 284, 176);
    Panel1->BorderColor = plat::clGroupBorder;
    TasteLabel = setupctl::label(Panel1, 150, 8, 120, GetLangTextE(StepDlgTextColumn));
    // Both arrays, the texts, KeySettings and KeyDefaults share one order, and Fields must return
    // it too. Index 2, for example, is the record field at top 88 with setting 7082 and default
    // 91.
    QLabel** labels[5] = {&PlayLabel, &ContinueLabel, &RecordLabel, &ForwardLabel, &BackwardLabel};
    TLEDNumComponent** fields[5] = {&PlayNum, &ContinueNum, &RecordNum, &ForwardNum, &BackwardNum};
    for (int i = 0; i < 5; ++i) {
        const int top = 32 + i * 28;
        *labels[i] = setupctl::label(Panel1, 10, top + 2, 130, GetLangTextE(StepDlgFieldTexts[i]) + ":");
        (*labels[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* f = new TLEDNumComponent(Panel1);
        f->setGeometry(150, top, 60, 22);
        f->MinValue = 0;
        f->MaxValue = 127;
        // The field must be able to take the focus by click or Tab, since LearnKey finds its
        // target that way.
        f->setFocusPolicy(Qt::StrongFocus);
        f->SetValue(MainSettingInt(KeySettings[static_cast<std::size_t>(i)], KeyDefaults[static_cast<std::size_t>(i)]));
        *fields[i] = f;
    }

    const setupctl::TDialogButtons buttons = setupctl::dialogButtons(this, 0, 194, StepDlgHelpTopic, plat::mrAbort);
    Button1 = buttons.Ok;
    Button1->OnClick = [this](QObject*) { StoreKeys(); };
    Button2 = buttons.Cancel;
    Button3 = buttons.Help;
}

TStepDlg::~TStepDlg() = default;

std::array<TLEDNumComponent*, 5> TStepDlg::Fields() const
{
    return {PlayNum, ContinueNum, RecordNum, ForwardNum, BackwardNum};
}

// The mask drops the channel, so a note-on of any channel counts. 0x643C90 splits into status
// 0x90, key 60 and velocity 100, and puts 60 into the focused field; with no field focused it
// changes nothing.
void TStepDlg::LearnKey(std::uint32_t Packed)
{
    const std::uint8_t status = Packed & 0xFF;
    const std::uint32_t key = (Packed >> 8) & 0xFF;
    const std::uint32_t velocity = (Packed >> 16) & 0xFF;
    // Only a struck key: a controller or a pitch bend also carries two data
    // bytes, and a note-on of velocity 0 is a released key.
    if ((status & 0xF0) != StepDlgNoteOn || key >= 128 || velocity == 0)
        return;
    for (TLEDNumComponent* f : Fields())
        if (f->hasFocus())
            f->SetValue(static_cast<int>(key));
}

void TStepDlg::StoreKeys() const
{
    const auto fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        SetMainSettingInt(KeySettings[i], fields[i]->GetValue());
}

void TStepDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 13) {
        ch = 0;
        // Enter sets the result without a click on the OK button, so it has to store the keys
        // itself.
        StoreKeys();
        SetModalResult(plat::mrOk);
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}
