/*
 * Lets the user set a stretch ratio and choose between stretching from the marker or only the
 * marked range. m_from and m_to hold the ratio: a change in either combo box updates its number
 * and calls UpdateFactor, which writes both back to the boxes and renews the factor text.
 * SetPositions supplies the position texts and decides whether the range can be chosen. GetChoice
 * hands the result to the caller; nothing is stretched here.
 */
#include "accordion/D_Stretch.h"

#include <QLabel>

#include <cstdio>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int StretchFactorTextNumber = 11004;

QLabel* stretchLabel(QWidget* parent, int left, int top, int width, const std::string& text)
{
    auto* l = new QLabel(QString::fromStdString(text), parent);
    l->setGeometry(left, top, width, 18);
    return l;
}

// Entry i shows the number i + 1, and the change handlers and UpdateFactor convert by that rule; a
// list not starting at 1 or with gaps would break them.
TQx_ComboBox* stretchCombo(QWidget* parent, int left)
{
    auto* c = new TQx_ComboBox(parent);
    c->setGeometry(left, 44, 60, 21);
    std::vector<std::string> items;
    for (int i = 1; i <= 16; ++i)
        items.push_back(std::to_string(i));
    c->SetItems(items);
    return c;
}

} // namespace

std::string StretchFactorString(std::int32_t from, std::int32_t to)
{
    char buf[64];
    // A from of 0 is taken as 1 to avoid dividing by zero. From 2 to 3 gives "1.5".
    std::snprintf(buf, sizeof buf, "%.15g", static_cast<double>(to) / static_cast<double>(from == 0 ? 1 : from));
    std::string s = buf;
    // From 3 to 5 gives "1.66666666666667", 16 characters; its first seven, "1.66666", and the
    // last "7" make "1.666667".
    if (s.size() > 8)
        s = s.substr(0, 7) + s.back();
    return s;
}

TStretchDlg::TStretchDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(330, 254);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(11000));

    BereichBox = new TQx_ZorGroupBox(this);
    BereichBox->setGeometry(8, 8, 314, 92);
    BereichBox->BorderColor = plat::clGroupBorder;
    BereichBox->SetCaption(GetLangTextE(11001));
    FromMarkerRadio = new TQx_RadioBttn(BereichBox);
    FromMarkerRadio->setGeometry(12, 20, 150, 18);
    FromMarkerRadio->SetGroupIndex(1);
    FromMarkerRadio->SetCaption(GetLangTextE(11002));
    // Stretching from the marker is the starting choice; the range option stays disabled until
    // SetPositions receives two different texts.
    FromMarkerRadio->SetChecked(true);
    LoopRadio = new TQx_RadioBttn(BereichBox);
    LoopRadio->setGeometry(12, 52, 150, 18);
    LoopRadio->SetGroupIndex(1);
    LoopRadio->SetCaption(GetLangTextE(11003));
    LoopRadio->setEnabled(false);
    MarkerPosText = stretchLabel(BereichBox, 166, 20, 140, "");
    LoopPosText = stretchLabel(BereichBox, 30, 70, 276, "");
    LoopPosText->setEnabled(false);

    Stretchbox = new TQx_ZorGroupBox(this);
    Stretchbox->setGeometry(8, 108, 314, 100);
    Stretchbox->BorderColor = plat::clGroupBorder;
    Stretchbox->SetCaption(GetLangTextE(StretchFactorTextNumber));
    FromLabel = stretchLabel(Stretchbox, 12, 22, 60, GetLangTextE(11005));
    ToLabel = stretchLabel(Stretchbox, 100, 22, 60, GetLangTextE(11006));
    FromComboBox = stretchCombo(Stretchbox, 12);
    ToComboBox = stretchCombo(Stretchbox, 100);
    StretchFactorText = stretchLabel(Stretchbox, 12, 74, 290, "");
    FromComboBox->OnChange = [this](QObject*) { FromComboBoxChange(); };
    ToComboBox->OnChange = [this](QObject*) { ToComboBoxChange(); };

    OKBtn = CreateDialogButton(this, 25, 218, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 125, 218, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 225, 218, plat::mrNone, txt::Help);
    // Brings the boxes and the factor text in line with the starting ratio of 1 to 2, so the
    // dialog opens showing a factor of 2.
    UpdateFactor();
}

TStretchDlg::~TStretchDlg() = default;

// Compares the formatted texts, not positions: two positions that read the same count as no range.
void TStretchDlg::SetPositions(const std::string& marker, const std::string& rangeEnd)
{
    MarkerPosText->setText(QString::fromStdString(marker));
    if (marker != rangeEnd) {
        LoopRadio->setEnabled(true);
        LoopPosText->setEnabled(true);
        // Reuses the captions of the two combo box labels as the words around the positions, so
        // the line follows the interface language.
        LoopPosText->setText(QString::fromStdString(FromLabel->text().toStdString() + ": " + marker + " " +
                                                    ToLabel->text().toStdString() + " " + rangeEnd));
        LoopRadio->SetChecked(true);
        FromMarkerRadio->SetChecked(false);
    } else {
        // The radio buttons are left alone here, so on a new dialog the marker choice from the
        // constructor stands.
        LoopPosText->clear();
    }
}

// A range of false means from the marker; the two numbers are filled in either way.
void TStretchDlg::GetChoice(bool& range, std::int32_t& from, std::int32_t& to) const
{
    range = LoopRadio->Checked;
    from = m_from;
    to = m_to;
}

// Call this after any change to m_from or m_to, as the boxes and the text are not updated
// otherwise.
void TStretchDlg::UpdateFactor()
{
    // A box without a selection has ItemIndex -1, which the handlers turn into 0; raising it to 1
    // selects the first entry and keeps the ratio defined.
    if (m_from == 0)
        m_from = 1;
    if (m_to == 0)
        m_to = 1;
    FromComboBox->SetItemIndex(m_from - 1);
    ToComboBox->SetItemIndex(m_to - 1);
    StretchFactorText->setText(
        QString::fromStdString(GetLangTextE(StretchFactorTextNumber) + " : " + StretchFactorString(m_from, m_to)));
}

void TStretchDlg::FromComboBoxChange()
{
    m_from = FromComboBox->ItemIndex + 1;
    UpdateFactor();
}

void TStretchDlg::ToComboBoxChange()
{
    m_to = ToComboBox->ItemIndex + 1;
    UpdateFactor();
}
