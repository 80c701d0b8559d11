/*
 * Shows the song marks of one bar as a column of eight checkable buttons and reports clicks on
 * them. A button is known by its number 1 to 8, which gives its place in m_buttons (number - 1)
 * and is what OnBttnMessage receives. ShowBar turns the two mark bytes of a bar into pressed
 * buttons through SetDown, which keeps the signals quiet, so filling the window reports nothing.
 */
#include "accompaniment/D_BandTool.h"

#include <QPushButton>

#include "Zor_Lib/u_global.h"
#include "accompaniment/K_BandEditor.h"
#include "styles/u_Chorddat.h"

namespace {
constexpr int BandToolButtonWidth = 84, BandToolButtonHeight = 22, BandToolTop = 18;
// The language texts of the buttons in button order.
constexpr std::array<int, 8> BandToolTexts = {5416, 5417, 5418, 5419, 5450, 5451, 5452, 5453};
} // namespace

TBandToolDlg::TBandToolDlg(QWidget* owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("BandTool"));
    setWindowTitle(QStringLiteral("BandTool"));
    const char* names[] = {"PTool_IntroButton",       "PTool_PartButton", "PTool_RepeatBeginButton",
                           "PTool_RepeatEndButton",   "PTool_HausButton", "PTool_AlCodaButton",
                           "PTool_CodaButton",        "PTool_FineButton"};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(QString::fromStdString(GetLangTextE(BandToolTexts[static_cast<std::size_t>(i)])),
                                  this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setCheckable(true);
        b->setGeometry(4, BandToolTop + i * BandToolButtonHeight, BandToolButtonWidth, BandToolButtonHeight);
        const int number = i + 1;
        connect(b, &QPushButton::clicked, this, [this, number] {
            if (OnBttnMessage)
                OnBttnMessage(this, 0, number);
        });
        m_buttons[static_cast<std::size_t>(i)] = b;
    }
    PTool_IntroButton = m_buttons[0];
    PTool_PartButton = m_buttons[1];
    PTool_RepeatBeginButton = m_buttons[2];
    PTool_RepeatEndButton = m_buttons[3];
    PTool_HausButton = m_buttons[4];
    PTool_AlCodaButton = m_buttons[5];
    PTool_CodaButton = m_buttons[6];
    PTool_FineButton = m_buttons[7];
    // Ends 2 pixels right of and below the Fine button.
    const QRect fine = PTool_FineButton->geometry();
    // QRect's right() and bottom() are one pixel short of the edge, hence the + 1: 4 + 84 + 2
    // gives a width of 90, 18 + 8 * 22 + 2 a height of 196.
    setFixedSize(fine.right() + 1 + 2, fine.bottom() + 1 + 2);
    ShowBar(-1, 0, 0);
}

void TBandToolDlg::SetDown(int number, bool down)
{
    QPushButton* b = Button(number);
    // The earlier blocking state is put back afterwards, so a caller that already blocks the
    // button keeps it blocked.
    const bool blocked = b->blockSignals(true);
    b->setChecked(down);
    b->blockSignals(blocked);
}

void TBandToolDlg::ShowBar(int bar, std::uint8_t marks, std::uint8_t endMarks)
{
    // Every button is released first, so no mark of the bar shown before remains; with no bar that
    // is also the final state.
    for (int n = 1; n <= 8; ++n) {
        SetDown(n, false);
        Button(n)->setEnabled(bar >= 0);
    }
    if (bar < 0)
        return;
    SetDown(bandtool::PartStart, (marks & bandmark::PartStart) != 0);
    SetDown(bandtool::RepeatBegin, (marks & bandmark::RepeatBegin) != 0);
    SetDown(bandtool::FirstEnding, (marks & bandmark::FirstEnding) != 0);
    SetDown(bandtool::Coda, (marks & bandmark::Coda) != 0);
    SetDown(bandtool::RepeatEnd, (endMarks & bandendmark::RepeatEnd) != 0);
    SetDown(bandtool::AlCoda, (endMarks & bandendmark::AlCoda) != 0);
    SetDown(bandtool::Fine, (endMarks & bandendmark::Fine) != 0);
    // Undoes the loop's enabling for later bars, since the intro mark is offered on bar 0 alone.
    PTool_IntroButton->setEnabled(bar == 0);
    SetDown(bandtool::Intro, bar == 0 && (marks & bandmark::Intro) != 0);
}
