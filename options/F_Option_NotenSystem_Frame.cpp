/*
 * Builds the page from fixed pixel positions and moves its values between the widgets and a
 * TConfigFile. Two constant tables pair setting numbers with defaults, and distanceEdits() and
 * checks() return the widgets in the same order, so loading and saving walk table and widgets with
 * one shared index. The part label kind, VoltenCheck, GitarrenCheck and the two spin boxes are
 * handled singly after those loops. m_distances holds the last usable number of each distance
 * edit: loading and saving update it, and an edit left empty is refilled from it. User input
 * reaches the settings only through SaveToConfig.
 */
#include "options/F_Option_NotenSystem_Frame.h"

#include <cmath>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/D_Optionen.h"

namespace {
// Setting number and default of one distance, matched by position with distanceEdits(). Entry 5,
// for instance, is setting 1608 with default 100 and belongs to SystemAbstandEdit. Reordering one
// list without the other would store a distance under the wrong setting.
struct TNotenSystemDistance {
    int Id, Default;
};
constexpr std::array<TNotenSystemDistance, 6> NotenSystemDistances{
    {{1630, 85}, {1631, 140}, {1632, 160}, {1633, 45}, {1634, 120}, {1608, 100}}};
// Setting number and default of one check box, matched by position with checks(): entry 4, setting
// 1640, belongs to ersteSeiteCheck and defaults to unticked.
struct TNotenSystemCheck {
    int Id;
    bool Default;
};
// In the order of the check boxes (checks()).
constexpr std::array<TNotenSystemCheck, 11> NotenSystemChecks{{{1635, true},
                                                              {1636, false},
                                                              {1637, true},
                                                              {1638, false},
                                                              {1640, false},
                                                              {1641, false},
                                                              {1642, false},
                                                              {1670, false},
                                                              {1671, false},
                                                              {1672, false},
                                                              {1673, false}}};
// NotenSystemMax is the upper limit of the distance edits; the other constants are setting numbers
// that loading and saving use outside their two loops.
constexpr int NotenSystemMarkerId = 1674, NotenSystemVoltenId = 1675, NotenSystemGuitarId = 1676,
              NotenSystemPushBarId = 1645, NotenSystemChordBassId = 1646, NotenSystemMax = 500;
} // namespace

TOption_NotenSystem_Frame::TOption_NotenSystem_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    auto group = [this](int l, int t, int w, int h) {
        auto* g = new TQx_ZorGroupBox(this);
        g->setGeometry(l, t, w, h);
        return g;
    };
    auto check = [](QWidget* box, int l, int t, int w = 230) {
        auto* c = new TQx_CheckBox(box);
        c->setGeometry(l, t, w, 17);
        return c;
    };
    AbstandBox = group(8, 8, 250, 180);
    // Addresses of the member pointers, so that the loop can create each edit and store it in its
    // own member. The order has to equal distanceEdits(), because the handler below uses i as the
    // index into m_distances and the labels take their texts by the same i.
    QLineEdit** edits[] = {&SystemOben, &SystemUnten, &SystemSplitabstand,
                           &SystemAkkordabstand, &SystemTextabstand, &SystemAbstandEdit};
    for (std::size_t i = 0; i < 6; ++i) {
        // Rows are 26 pixels apart: the first edit is at 20, the sixth at 20 + 26 * 5 = 150, which
        // still fits the box height of 180.
        const int top = 20 + 26 * static_cast<int>(i);
        DistanceLabels[i] = new QLabel(AbstandBox);
        DistanceLabels[i]->setGeometry(10, top + 2, 160, 17);
        auto* e = new QLineEdit(AbstandBox);
        e->setGeometry(176, top, 60, 21);
        QObject::connect(e, &QLineEdit::textChanged, this,
                         [e] {
                             // An empty text is left alone, so the user can delete the old number
                             // before typing a new one.
                             if (!e->text().isEmpty())
                                 TOptionenDialog::ClampNumberEdit(e, 0, NotenSystemMax);
                         });
        // An emptied edit stores nothing and shows its value again when left.
        QObject::connect(e, &QLineEdit::editingFinished, this, [this, e, i] {
            if (e->text().isEmpty())
                e->setText(QString::number(m_distances[i]));
        });
        *edits[i] = e;
    }
    SpurBox = group(266, 8, 246, 96);
    ersteSeiteCheck = check(SpurBox, 10, 22);
    weitereSeitenCheck = check(SpurBox, 10, 46);
    immerCheck = check(SpurBox, 10, 70);
    GruppenBox = group(266, 112, 246, 120);
    VerbindenCheck = check(GruppenBox, 10, 22);
    SchweifteCheck = check(GruppenBox, 10, 46);
    LinienEndeimmerCheck = check(GruppenBox, 10, 70);
    LinienAnfangCheck = check(GruppenBox, 10, 94);
    ShowBox = group(8, 196, 250, 212);
    SongtextCheck = check(ShowBox, 10, 22);
    ChordCheck = check(ShowBox, 10, 46);
    StrophenCheck = check(ShowBox, 10, 70);
    // Only 24 pixels wide and given no caption: the combo box that starts at 36 in the same row
    // names the label.
    PartCheck = check(ShowBox, 10, 94, 24);
    PartLabelTypeComboBox = new TQx_ComboBox(ShowBox);
    PartLabelTypeComboBox->setGeometry(36, 92, 200, 21);
    PartLabelTypeComboBox->OnChange = [this](QObject*) { PartLabelTypePanelClick(); };
    VoltenCheck = check(ShowBox, 10, 122);
    GitarrenCheck = check(ShowBox, 10, 146);
    HarmonikaBox = group(266, 240, 246, 100);
    DruckBalkenLabel = new QLabel(HarmonikaBox);
    DruckBalkenLabel->setGeometry(10, 24, 150, 17);
    DruckBalkenDeltaSpinEdit = new TQx_SpinEdit(HarmonikaBox);
    DruckBalkenDeltaSpinEdit->setGeometry(170, 22, 60, 21);
    DruckBalkenDeltaSpinEdit->SetMinValue(-50);
    DruckBalkenDeltaSpinEdit->SetMaxValue(50);
    ChordBassLabel = new QLabel(HarmonikaBox);
    ChordBassLabel->setGeometry(10, 56, 150, 17);
    AkkordBassSpin = new TQx_SpinEdit(HarmonikaBox);
    AkkordBassSpin->setGeometry(170, 54, 60, 21);
    AkkordBassSpin->SetMinValue(50);
    AkkordBassSpin->SetMaxValue(200);
    // Has to come after the widgets are created, because it writes to them through the members set
    // above.
    ApplyTexts();
}

std::array<QLineEdit*, 6> TOption_NotenSystem_Frame::distanceEdits() const
{
    return {SystemOben, SystemUnten, SystemSplitabstand, SystemAkkordabstand, SystemTextabstand, SystemAbstandEdit};
}

std::array<TQx_CheckBox*, 11> TOption_NotenSystem_Frame::checks() const
{
    return {VerbindenCheck, SchweifteCheck, LinienEndeimmerCheck, LinienAnfangCheck, ersteSeiteCheck, weitereSeitenCheck,
            immerCheck,     SongtextCheck,  ChordCheck,           StrophenCheck,     PartCheck};
}

void TOption_NotenSystem_Frame::ApplyTexts()
{
    for (TQx_ZorGroupBox* g : {SpurBox, AbstandBox, GruppenBox, ShowBox, HarmonikaBox})
        g->BorderColor = plat::clGroupBorder;
    SpurBox->SetCaption(GetLangTextE(13101));
    ersteSeiteCheck->SetCaption(GetLangTextE(13102));
    weitereSeitenCheck->SetCaption(GetLangTextE(13103));
    immerCheck->SetCaption(GetLangTextE(13104));
    AbstandBox->SetCaption(GetLangTextE(13112));
    // The text numbers run on from 13113, so the last label, index 5, takes 13118.
    for (std::size_t i = 0; i < DistanceLabels.size(); ++i)
        DistanceLabels[i]->setText(QString::fromStdString(GetLangTextE(13113 + static_cast<int>(i)) + ":"));
    GruppenBox->SetCaption(GetLangTextE(13105));
    VerbindenCheck->SetCaption(GetLangTextE(13133));
    SchweifteCheck->SetCaption(GetLangTextE(13109));
    LinienEndeimmerCheck->SetCaption(GetLangTextE(13111));
    LinienAnfangCheck->SetCaption(GetLangTextE(13134));
    ShowBox->SetCaption(GetLangTextE(13119));
    SongtextCheck->SetCaption(GetLangTextE(13120));
    ChordCheck->SetCaption(GetLangTextE(13121));
    StrophenCheck->SetCaption(GetLangTextE(13122));
    // The index is read before the items are replaced and set again afterwards, so that a change
    // of texts keeps the selection.
    const int chosen = PartLabelTypeComboBox->ItemIndex;
    PartLabelTypeComboBox->SetItems({GetLangTextE(13123) + " (Part)", GetLangTextE(13123) + " (Marker)"});
    PartLabelTypeComboBox->SetItemIndex(chosen);
    VoltenCheck->SetCaption(GetLangTextE(13124));
    GitarrenCheck->SetCaption(GetLangTextE(13125));
    HarmonikaBox->SetCaption(GetLangTextE(13138));
    DruckBalkenLabel->setText(QString::fromStdString(GetLangTextE(13136)));
    ChordBassLabel->setText(QString::fromStdString(GetLangTextE(13137)));
}

void TOption_NotenSystem_Frame::LoadFromConfig(TConfigFile& config)
{
    TOptionFrame::LoadFromConfig(config);
    const auto edits = distanceEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // The edit's change handler clamps the text; its value is what shows.
        edits[i]->setText(QString::number(config.GetInteger(NotenSystemDistances[i].Id, NotenSystemDistances[i].Default)));
        // Read back from the edit and not from the settings: setText has already run the change
        // handler, so a stored 700 is remembered as the clamped 500, the number the user sees.
        m_distances[i] = edits[i]->text().toInt();
    }
    const auto boxes = checks();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->SetChecked(config.GetBoolean(NotenSystemChecks[i].Id, NotenSystemChecks[i].Default));
    PartLabelFromMarker = config.GetBoolean(NotenSystemMarkerId, false);
    // The flag is shown as a combo index: 0 is the "(Part)" item, 1 the "(Marker)" item.
    PartLabelTypeComboBox->SetItemIndex(PartLabelFromMarker ? 1 : 0);
    VoltenCheck->SetChecked(config.GetBoolean(NotenSystemVoltenId, false));
    GitarrenCheck->SetChecked(config.GetBoolean(NotenSystemGuitarId, false));
    DruckBalkenDeltaSpinEdit->SetValue(config.GetInteger(NotenSystemPushBarId, 0));
    AkkordBassSpin->SetValue(config.GetInteger(NotenSystemChordBassId, 80));
}

void TOption_NotenSystem_Frame::SaveToConfig(TConfigFile& config)
{
    const auto edits = distanceEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // An emptied edit holds no number: it stores nothing.
        bool ok = false;
        const int value = edits[i]->text().toInt(&ok);
        if (!ok)
            continue;
        // Remembered too, so an edit emptied after this save gets back the number just stored and
        // not the one loaded earlier.
        m_distances[i] = value;
        config.SetInteger(NotenSystemDistances[i].Id, value);
    }
    const auto boxes = checks();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        config.SetBoolean(NotenSystemChecks[i].Id, boxes[i]->Checked);
    config.SetBoolean(NotenSystemMarkerId, PartLabelFromMarker);
    config.SetBoolean(NotenSystemVoltenId, VoltenCheck->Checked);
    config.SetBoolean(NotenSystemGuitarId, GitarrenCheck->Checked);
    // The setting is an integer, so the spin value is rounded to the nearest one, halves away from
    // zero: 2.5 would become 3 and -2.5 would become -3.
    config.SetInteger(NotenSystemPushBarId, static_cast<int>(std::lround(DruckBalkenDeltaSpinEdit->Value)));
    config.SetInteger(NotenSystemChordBassId, static_cast<int>(std::lround(AkkordBassSpin->Value)));
}

// Turns the combo index into the flag that SaveToConfig stores. Index 1 alone means marker, so an
// index of -1 would count as part. Picking a kind also ticks PartCheck.
void TOption_NotenSystem_Frame::PartLabelTypePanelClick()
{
    PartLabelFromMarker = PartLabelTypeComboBox->ItemIndex == 1;
    PartCheck->SetChecked(true);
}
