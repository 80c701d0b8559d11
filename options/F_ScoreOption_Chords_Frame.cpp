/*
 * Lets the user choose how chord symbols are written, one row of buttons for each kind of chord.
 * The table ChordsGroups drives the page: it gives each row its button texts, its examples and the
 * number its setting is stored under. A button's position in its row is the code that is saved.
 * PressButton serves both clicks and loading, so the example always follows the pressed button,
 * and PressedCode reads the choice back for saving.
 */
#include "options/F_ScoreOption_Chords_Frame.h"

#include <algorithm>

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/D_TempoEingabe.h"
#include "options/u_OptionPageWidgets.h"
#include "platform/plat_Form.h"

namespace {

// Setting numbers of the two check boxes. They fall between the group numbers, so a group's number
// has to come from its table row and cannot be computed from the index.
constexpr int ChordsOwnFont = 1726, ChordsShowH = 1727;

// One row of the page. Buttons and Examples run in parallel, and the constructor stops at the
// first null button, so codes must fill the row from the left without a gap.
struct TChordsGroup {
    int Id;
    const char* Label;
    const char* Start;                  // the example shown until a page is loaded
    std::array<const char*, 4> Buttons; // nullptr: no such code
    std::array<const char*, 4> Examples;
};
// Saved codes are positions in these rows: code 2 in the "Moll:" row means "min" and shows "Gmin".
// Reordering the buttons would change the meaning of settings already stored.
const std::array<TChordsGroup, TScoreOption_Chords_Frame::GroupCount> ChordsGroups{{
    {1720, "Maj7:", "Gj7", {"j7", "maj7", ",7", nullptr}, {"Gj7", "Gmaj7", "G,7", nullptr}},
    {1721, "Moll:", "Gm", {"m", "moll", "min", "-"}, {"Gm", "Gmoll", "Gmin", "G*"}},
    {1722, "sus4:", "Gsus4", {"sus", "sus4", nullptr, nullptr}, {"Gsus", "Gsus4", nullptr, nullptr}},
    {1723, "dim:", "G0", {"o", "dim", "o7", nullptr}, {"G'", "Gdim", "G'7", nullptr}},
    {1724, "#5:", "G#5", {"#5", "+", "aug", nullptr}, {"G#", "G+", "Gaug", nullptr}},
    {1725, "9:", "G9", {"9", "add9", nullptr, nullptr}, {"G9", "Gadd9", nullptr, nullptr}},
    {1729, "Power:", "G5", {"5", "", nullptr, nullptr}, {"G5", "G", nullptr, nullptr}},
}};

QFont chordsFace(QFont f)
{
    f.setFamily(QString::fromLatin1(TempoChordFace));
    return f;
}

} // namespace

TScoreOption_Chords_Frame::TScoreOption_Chords_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    AkkordeGroupBox = optw::Group(this, 8, 8, 504, 404);
    ChordOptionsLabel = optw::Label(AkkordeGroupBox, 10, 16, 300);
    ChordExampleLabel = optw::Label(AkkordeGroupBox, 380, 16, 110);
    for (int g = 0; g < GroupCount; ++g) {
        const TChordsGroup& d = ChordsGroups[static_cast<std::size_t>(g)];
        // Rows are 36 pixels apart; the last, g = 6, starts at 40 + 216 = 256 and stays clear of
        // the check box at 300.
        const int top = 40 + 36 * g;
        GroupLabels[static_cast<std::size_t>(g)] = optw::Label(AkkordeGroupBox, 10, top + 4, 60);
        GroupLabels[static_cast<std::size_t>(g)]->setText(QString::fromLatin1(d.Label));
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        Groups[static_cast<std::size_t>(g)] = group;
        for (int c = 0; c < 4 && d.Buttons[static_cast<std::size_t>(c)]; ++c) {
            QPushButton* b = optw::Button(AkkordeGroupBox, 74 + 74 * c, top, 70, d.Buttons[static_cast<std::size_t>(c)]);
            b->setCheckable(true);
            if (g == 0 && c == 2)
                b->setFont(chordsFace(b->font()));
            // The code is given as the button id, so checkedId and idClicked deliver it directly.
            group->addButton(b, c);
        }
        group->button(0)->setChecked(true);
        auto* example = new optw::FaceLabel(AkkordeGroupBox, TempoChordFace, 14);
        example->setGeometry(380, top, 110, 26);
        example->SetText(d.Start);
        Examples[static_cast<std::size_t>(g)] = example;
        // idClicked comes from the user's clicks and not from setChecked, so PressButton can check
        // a button without calling itself again.
        QObject::connect(group, &QButtonGroup::idClicked, this, [this, g](int code) { PressButton(g, code); });
    }
    OrvFontCheck = optw::Check(AkkordeGroupBox, 10, 300, 400);
    OrvFontCheck->SetChecked(true);
    hCheck = optw::Check(AkkordeGroupBox, 10, 324, 400);
    ApplyTexts();
}

void TScoreOption_Chords_Frame::ApplyTexts()
{
    AkkordeGroupBox->BorderColor = plat::clGroupBorder;
    ChordExampleLabel->setText(QString::fromStdString(optw::Text(1602)));
    ChordOptionsLabel->setText(QString::fromStdString(optw::Text(1610)));
    OrvFontCheck->SetCaption(optw::Text(1611));
    hCheck->SetCaption(optw::Text(1612));
}

// Ignores a code that has no button, such as a stored 3 in the "sus4:" row, and keeps the earlier
// choice. Past that test the code is a valid index into Examples.
void TScoreOption_Chords_Frame::PressButton(int group, int code)
{
    const TChordsGroup& d = ChordsGroups.at(static_cast<std::size_t>(group));
    QAbstractButton* b = Groups[static_cast<std::size_t>(group)]->button(code);
    if (!b)
        return;
    b->setChecked(true);
    Examples[static_cast<std::size_t>(group)]->SetText(d.Examples[static_cast<std::size_t>(code)]);
}

int TScoreOption_Chords_Frame::PressedCode(int group) const
{
    // checkedId gives -1 when no button is pressed; that counts as code 0.
    return std::max(0, Groups.at(static_cast<std::size_t>(group))->checkedId());
}

// A missing setting loads as the first button or a ticked box. SaveChangesToConfig compares
// against the same defaults, so they must be changed together.
void TScoreOption_Chords_Frame::LoadFromConfig(TConfigFile& config)
{
    ScoreMode = false;
    for (int g = 0; g < GroupCount; ++g)
        PressButton(g, config.GetInteger(ChordsGroups[static_cast<std::size_t>(g)].Id, 0));
    OrvFontCheck->SetChecked(config.GetBoolean(ChordsOwnFont, true));
    hCheck->SetChecked(config.GetBoolean(ChordsShowH, true));
}

void TScoreOption_Chords_Frame::SaveToConfig(TConfigFile& config)
{
    bool changed = false;
    SaveChangesToConfig(config, changed);
}

// Writes the whole page and reports whether a value differs from the stored one. The flag is reset
// first, so a caller's earlier true is lost.
void TScoreOption_Chords_Frame::SaveChangesToConfig(TConfigFile& config, bool& changed)
{
    changed = false;
    for (int g = 0; g < GroupCount; ++g) {
        const int id = ChordsGroups[static_cast<std::size_t>(g)].Id;
        const int code = PressedCode(g);
        // Compared before the write, as afterwards both values would be equal.
        changed = changed || config.GetInteger(id, 0) != code;
        config.SetInteger(id, code);
    }
    changed = changed || config.GetBoolean(ChordsOwnFont, true) != OrvFontCheck->Checked;
    config.SetBoolean(ChordsOwnFont, OrvFontCheck->Checked);
    changed = changed || config.GetBoolean(ChordsShowH, true) != hCheck->Checked;
    config.SetBoolean(ChordsShowH, hCheck->Checked);
}
