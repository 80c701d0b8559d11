/*
 * Lets the user enter a bar length as a number and a note unit, and closes with OK only on a
 * usable number. Setup fills the controls before the dialog runs and GetChoice reads them
 * afterwards; in between the edit and the list hold the whole state. The list row is the unit
 * itself, so the order of the rows must not change.
 */
#include "options/D_SchlussTakt.h"

#include <string>

#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/u_OptionPageWidgets.h"
#include "platform/plat_PainterCanvas.h"

namespace {
constexpr int SchlussTaktEighth = 2;
}

TSchlusstaktDlg::TSchlusstaktDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(300, 200);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    AnzahlGroupBox = optw::Group(this, 8, 8, 284, 140);
    Edit = optw::Edit(AnzahlGroupBox, 10, 24, 60);
    ListBox = new QListWidget(AnzahlGroupBox);
    ListBox->setGeometry(80, 24, 194, 104);
    ListBox->setStyleSheet(QStringLiteral("QListWidget { background: %1; }")
                               .arg(plat::toQColor(0xC3CCD0).name()));
    // Carries mrNone because OKBtnClick decides about closing; Cancel needs no check and brings
    // its own result.
    OKBtn = CreateDialogButton(this, 8, 160, plat::mrNone, txt::Ok);
    CancelBtn = CreateDialogButton(this, 104, 160, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 200, 160, plat::mrNone, txt::Help);
    OKBtn->setDefault(true);
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    ApplyTexts();
}

void TSchlusstaktDlg::ApplyTexts()
{
    SetCaption(GetLangTextE(8860));
    ListBox->clear();
    // The text ids run downwards so that the rows come out as units 0 to 3.
    for (int t : {8865, 8864, 8863, 8862})
        ListBox->addItem(QString::fromStdString(GetLangTextE(t)));
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
}

void TSchlusstaktDlg::Setup(std::int32_t count, std::int32_t unit, bool isPickup)
{
    AnzahlGroupBox->SetCaption(GetLangTextE(isPickup ? 8866 : 8861));
    ListBox->setCurrentRow(unit >= 0 && unit <= 3 ? unit : SchlussTaktEighth);
    Edit->setText(QString::number(count < 0 ? 0 : count));
}

void TSchlusstaktDlg::GetChoice(std::int32_t& count, std::int32_t& unit) const
{
    unit = ListBox->currentRow();
    bool ok = false;
    const int v = Edit->text().toInt(&ok);
    // Text that is no number of 0 or more leaves the caller's count as it was.
    if (ok && v >= 0)
        count = v;
}

void TSchlusstaktDlg::OKBtnClick()
{
    const std::string text = Edit->text().toStdString();
    const std::string clean = CleanRealText(text);
    bool whole = !clean.empty();
    for (char c : clean)
        whole = whole && c >= '0' && c <= '9';
    // Digits alone are not enough: 3000000000 passes the loop but exceeds int, so the dialog stays
    // open.
    bool fits = false;
    (void)QString::fromStdString(clean).toInt(&fits);
    if (clean != text || !whole || !fits) {
        Edit->setText(QString::fromStdString(clean));
        SetModalResult(plat::mrNone);
        return;
    }
    SetModalResult(plat::mrOk);
}

void TSchlusstaktDlg::HelpBtnClick() { (void)ShowHelpTopic("?3.3.2_0,a3,a3.3"); }
