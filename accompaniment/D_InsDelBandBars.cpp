/*
 * Asks for a number of band bars in a small form and hands it back only once it reads as a whole
 * number. Init has to run before the form is shown, because the constructor leaves the bar number
 * and the count field blank. OkClick then sends the typed text through ReadBandBarCount and either
 * stores the count and closes the form or refuses the text and keeps it open.
 */
#include "accompaniment/D_InsDelBandBars.h"

#include <charconv>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"

namespace {
constexpr const char* BandBarsHelpTopic = "?9.1.1_0,a9,a9.1";
}

// The conversion must use up the whole cleaned text: digits followed by anything else, or a value
// beyond 32 bits, give false. The count is written only on success, so the caller's value survives
// a failure. Its size is not judged here, so 0 is accepted.
bool ReadBandBarCount(const std::string& text, std::int32_t& count)
{
    const std::string cleaned = CleanRealText(text);
    if (cleaned.empty())
        return false;
    std::int32_t v = 0;
    const char* end = cleaned.data() + cleaned.size();
    const auto r = std::from_chars(cleaned.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    count = v;
    return true;
}

TDeleteInsertBandBarsDlg::TDeleteInsertBandBarsDlg(QWidget* owner) : plat::Form(owner)
{
    setObjectName(QStringLiteral("DeleteInsertBandBarsDlg"));
    setFixedSize(260, 118);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 244, 64);
    VorTaktLabel = new QLabel(QString::fromStdString(GetLangTextE(TextBeforeBar)), panel);
    VorTaktLabel->setObjectName(QStringLiteral("VorTaktLabel"));
    VorTaktLabel->setGeometry(8, 8, 110, 20);
    TaktNrLabel = new QLabel(panel);
    TaktNrLabel->setObjectName(QStringLiteral("TaktNrLabel"));
    TaktNrLabel->setGeometry(120, 8, 60, 20);
    InsertLabel = new QLabel(panel);
    InsertLabel->setObjectName(QStringLiteral("InsertLabel"));
    InsertLabel->setGeometry(8, 34, 110, 20);
    nTakteEdit = new QLineEdit(panel);
    nTakteEdit->setObjectName(QStringLiteral("nTakteEdit"));
    nTakteEdit->setGeometry(120, 34, 60, 22);
    OKBtn = new QPushButton(QString::fromStdString(GetLangTextE(txt::Ok)), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(8, 82, 76, 26);
    CancelBtn = new QPushButton(QString::fromStdString(GetLangTextE(txt::Cancel)), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(92, 82, 76, 26);
    HelpBtn = new QPushButton(QString::fromStdString(GetLangTextE(txt::Help)), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(176, 82, 76, 26);
    Refuse = [this](int caption, int text) { (void)ShowMessageDlgById(this, caption, text, 0); };
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrCancel); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { (void)ShowHelpTopic(BandBarsHelpTopic); });
}

void TDeleteInsertBandBarsDlg::Init(int mode, std::int32_t firstBar, std::int32_t count)
{
    // Modes 27 to 30 become 1 to 4; anything else counts as 1. Each mode has two consecutive
    // texts, caption then label: mode 29 gives m_mode 3 and text 8880 + 2 * 2 = 8884, with the
    // label from 8885.
    m_mode = mode >= 27 && mode <= 30 ? mode - 26 : 1;
    const int text = TextFirstMode + 2 * (m_mode - 1);
    SetCaption(GetLangTextE(text));
    InsertLabel->setText(QString::fromStdString(GetLangTextE(text + 1)));
    TaktNrLabel->setText(QString::number(firstBar));
    nTakteEdit->setText(QString::number(count));
    m_count = count;
}

void TDeleteInsertBandBarsDlg::OkClick()
{
    std::int32_t count = 0;
    if (!ReadBandBarCount(nTakteEdit->text().toStdString(), count)) {
        if (Refuse)
            Refuse(txt::Info, TextNotAWholeNumber);
        // With the text selected, the next keystroke replaces the refused entry; m_count still
        // holds the earlier value.
        nTakteEdit->setFocus();
        nTakteEdit->selectAll();
        return;
    }
    m_count = count;
    SetModalResult(plat::mrOk);
}
