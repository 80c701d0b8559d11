/*
 * Lays out the dialog, fills it from a score and the stored settings, and turns its radio buttons
 * back into a choice record. The constructor restores only the range setting; Prepare loads the
 * tables, the tracks and the other two settings, so it must run before GetChoice, which fails
 * while no score is held. One number codes the kind in both directions: 0 to 3 are fixed radio
 * buttons, 4 and up are entries of the harmonica box. The click handlers and Prepare both enable
 * the karaoke line only with the harmonica kind.
 */
#include "accordion/D_VentilTool.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int SettingVentilKind = 1312, SettingVentilLine = 1313, SettingVentilSection = 1396;
constexpr const char* VentilHelpTopic = "?1.7.4_2,a1,a1.7";

TQx_ZorGroupBox* ventilBox(QWidget* parent, int left, int top, int width, int height, int text)
{
    auto* b = new TQx_ZorGroupBox(parent);
    b->setGeometry(left, top, width, height);
    b->BorderColor = plat::clGroupBorder;
    b->SetCaption(GetLangTextE(text));
    return b;
}

// Buttons that exclude one another share a group number: 1 for the kind, 2 for the target line, 3
// for the range. The Qt parent deletes the button.
TQx_RadioBttn* ventilRadio(QWidget* parent, int left, int top, int group, const std::string& text)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(left, top, 230, 18);
    r->SetGroupIndex(group);
    r->SetCaption(text);
    return r;
}

} // namespace

TVentilToolDlg::TVentilToolDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(520, 420);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(8350));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 8, 504, 44);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QString::fromStdString(GetLangTextE(8351)));
    g5_aktspur = ventilBox(this, 8, 60, 250, 150, 8352);
    SpurNamen = new QListWidget(g5_aktspur);
    SpurNamen->setGeometry(10, 22, 230, 118);
    GroupBox2 = ventilBox(this, 266, 60, 246, 186, 8353);
    Ventil = ventilRadio(GroupBox2, 10, 22, 1, GetLangTextE(8354));
    Posaune = ventilRadio(GroupBox2, 10, 46, 1, GetLangTextE(8355));
    PosauneC = ventilRadio(GroupBox2, 10, 70, 1, GetLangTextE(8356));
    Notennamen = ventilRadio(GroupBox2, 10, 94, 1, GetLangTextE(8357));
    // The caption stays empty and the width shrinks to 20 pixels because the box beside it names
    // the table; at the usual 230 pixels the button would reach under the box.
    ChromMundharmonika = ventilRadio(GroupBox2, 10, 118, 1, "");
    ChromMundharmonika->setGeometry(10, 118, 20, 18);
    MundharmonikaBox = new QComboBox(GroupBox2);
    MundharmonikaBox->setGeometry(32, 116, 204, 22);
    GroupBox1 = ventilBox(this, 8, 218, 250, 150, 8358);
    for (int i = 0; i < 5; ++i)
        Lyrics[i] = ventilRadio(GroupBox1, 10, 22 + 20 * i, 2, GetLangTextE(8364) + " " + std::to_string(i + 1));
    Karaoke = ventilRadio(GroupBox1, 10, 122, 2, "Karaoke");
    GroupBox3 = ventilBox(this, 266, 254, 246, 114, 8359);
    TrackLabel = new QLabel(QString::fromStdString(GetLangTextE(8361)), GroupBox3);
    TrackLabel->setGeometry(10, 22, 226, 18);
    BarLabel = new QLabel(QString::fromStdString(GetLangTextE(8362)), GroupBox3);
    BarLabel->setGeometry(10, 42, 226, 18);
    AbschnittRadioButton = ventilRadio(GroupBox3, 10, 64, 3, GetLangTextE(8360));
    AllesRadioButton = ventilRadio(GroupBox3, 10, 86, 3, GetLangTextE(8363));

    OKBtn = CreateDialogButton(this, 212, 382, plat::mrOk, 7111);
    CancelBtn = CreateDialogButton(this, 312, 382, plat::mrCancel, 7101);
    HelpBtn = CreateDialogButton(this, 412, 382, plat::mrNone, 7106);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(VentilHelpTopic); };

    const bool section = MainSettingBool(SettingVentilSection, true);
    AbschnittRadioButton->SetChecked(section);
    AllesRadioButton->SetChecked(!section);
    for (TQx_RadioBttn* r : {Ventil, Posaune, PosauneC, Notennamen})
        r->OnClick = [this](QObject*) { VentilChange(); };
    ChromMundharmonika->OnClick = [this](QObject*) { ChromMundharmonikaChange(); };
    // Qt emits activated only for a pick by the user, not for setCurrentIndex, so Prepare can fill
    // the box without switching the kind.
    QObject::connect(MundharmonikaBox, &QComboBox::activated, this, [this](int) {
        ChromMundharmonika->SetChecked(true);
        ChromMundharmonikaChange();
    });
}

TVentilToolDlg::~TVentilToolDlg() = default;

// A karaoke selection moves to the first lyrics line before the button is disabled; otherwise
// GetChoice would still find a target that this kind does not offer.
void TVentilToolDlg::VentilChange()
{
    if (Karaoke->Checked)
        Lyrics[0]->SetChecked(true);
    Karaoke->setEnabled(false);
}

void TVentilToolDlg::ChromMundharmonikaChange() { Karaoke->setEnabled(true); }

// Mind the argument order: lastBar comes before firstBar here, the reverse of GetChoice. Bars and
// printTrack count from 0 and are shown plus 1, so bars 0 and 7 read as 1 - 8. Only the pointer to
// the score is kept, so the score must outlive the last GetChoice.
void TVentilToolDlg::Prepare(const TVentilToolScore* score, const std::vector<std::string>& tableNames,
                             int printTrack, std::int32_t lastBar, std::int32_t firstBar,
                             const std::string& trackName)
{
    MundharmonikaBox->clear();
    // The first four names belong to the fixed radio buttons, so a box index is the kind less 4.
    // With 7 names and a stored kind of 5 the box holds three entries and shows index 1.
    for (std::size_t i = 4; i < tableNames.size(); ++i)
        MundharmonikaBox->addItem(QString::fromStdString(tableNames[i]));
    if (MundharmonikaBox->count() > 0)
        MundharmonikaBox->setCurrentIndex(0);
    const int kind = MainSettingInt(SettingVentilKind, 0);
    TQx_RadioBttn* fixed[4] = {Ventil, Posaune, PosauneC, Notennamen};
    if (kind >= 0 && kind <= 3) {
        fixed[kind]->SetChecked(true);
    } else if (kind < 0 || static_cast<std::size_t>(kind) >= tableNames.size()) {
        Notennamen->SetChecked(true);
        ChromMundharmonika->setEnabled(false);
        MundharmonikaBox->setEnabled(false);
    } else {
        ChromMundharmonika->SetChecked(true);
        MundharmonikaBox->setCurrentIndex(kind - 4);
    }
    // Has to follow the selection of the kind, whose checked state it reads.
    Karaoke->setEnabled(ChromMundharmonika->Checked);
    const int line = MainSettingInt(SettingVentilLine, 1);
    if (line >= 1 && line <= 5)
        Lyrics[line - 1]->SetChecked(true);
    else
        Karaoke->SetChecked(true);

    m_score = score;
    SpurNamen->clear();
    if (score)
        for (const auto& [number, name] : score->Tracks)
            SpurNamen->addItem(QString::fromStdString(std::to_string(number) + ". " + name));
    // With a printTrack outside the list no row is selected here, and GetChoice returns false
    // until one is.
    if (printTrack >= 0 && printTrack < SpurNamen->count())
        SpurNamen->setCurrentRow(printTrack);
    TrackLabel->setText(QString::fromStdString(GetLangTextE(8361) + ": " + std::to_string(printTrack + 1) + "/" +
                                               trackName));
    BarLabel->setText(QString::fromStdString(GetLangTextE(8362) + ": " + std::to_string(firstBar + 1) + " - " +
                                             std::to_string(lastBar + 1)));
}

bool TVentilToolDlg::GetChoice(TVentilChoice& choice, std::int32_t& firstBar, std::int32_t& lastBar)
{
    choice = TVentilChoice{};
    const int row = SpurNamen->currentRow();
    if (!m_score || row < 0 || row >= static_cast<int>(m_score->Tracks.size()))
        return false;
    // Rows were added in the order of Tracks, so the row is an index; the track number stored
    // there may differ from it.
    choice.Track = m_score->Tracks[static_cast<std::size_t>(row)].first;
    for (int i = 0; i < 5; ++i)
        if (Lyrics[i]->Checked)
            choice.TargetLine = i + 1;
    // Ventil has no branch here and karaoke none above: both keep the value of a fresh
    // TVentilChoice. An empty box reports index -1, which is raised to 0 and gives kind 4.
    if (Posaune->Checked)
        choice.Kind = 1;
    else if (PosauneC->Checked)
        choice.Kind = 2;
    else if (Notennamen->Checked)
        choice.Kind = 3;
    else if (ChromMundharmonika->Checked)
        choice.Kind = std::max(MundharmonikaBox->currentIndex(), 0) + 4;
    SetMainSettingInt(SettingVentilLine, choice.TargetLine);
    SetMainSettingInt(SettingVentilKind, choice.Kind);
    // For a section the two bars stay as passed in, so the caller must fill them beforehand.
    const bool whole = AllesRadioButton->Checked;
    if (whole) {
        firstBar = m_score->StartBar;
        lastBar = m_score->EndBar;
    }
    SetMainSettingBool(SettingVentilSection, !whole);
    return true;
}
