/*
 * Runs the main notation page: note spacing, bar numbers, bar division, scale and a summary of
 * display switches and line widths. It loads from and saves to either the settings or the print
 * section of a score, and the mode set by the last load decides which controls work. In score mode
 * the page keeps a pointer to the loaded data, through which the dialogs for pickup and final bar
 * write their lengths at once, while the other controls wait for SaveToScore. Line widths are only
 * displayed here and are not saved.
 */
#include "options/F_ScoreOption_Noten_Frame.h"

#include <cmath>
#include <cstdio>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/D_Optionen.h"
#include "options/D_SchlussTakt.h"
#include "options/u_OptionPageWidgets.h"
#include "options/u_ScoreOptionsApply.h"

namespace {

// Slider values for the entries of RastralComboBox, matched by index with the texts 13060 to
// 13068. Both lists need the same length and order. The values all lie within the slider's range
// of 30 to 200.
constexpr std::array<int, 9> NotenStaffSizes{136, 118, 107, 104, 94, 88, 80, 70, 53};
constexpr int NotenBarNumbers = 1643, NotenNumberFrame = 1644, NotenIdeal = 4000, NotenMinimum = 4001,
              NotenDensity = 2500, NotenFillLast = 4002, NotenFreeDivision = 4003, NotenBarsPerLine = 4004,
              NotenScale = 4005;

// Links a display switch to its settings id, its fallback and its print section member, so one
// loop serves either source.
struct TNotenDisplay {
    int Id;
    bool Default;
    bool TPrintSectionData::*Field;
};
// The local checks arrays in the load and save methods follow this order and are matched by index.
constexpr std::array<TNotenDisplay, 6> NotenDisplays{{{4050, true, &TPrintSectionData::NEasy},
                                                      {4060, true, &TPrintSectionData::NGroup},
                                                      {4071, true, &TPrintSectionData::NBInBeam},
                                                      {4080, false, &TPrintSectionData::NSplit3},
                                                      {4081, false, &TPrintSectionData::NDouble},
                                                      {4082, true, &TPrintSectionData::SwingOn}}};

// The five line widths in the order the page reads them: staff lines,
// stems, bar lines, beams, push/pull bars.
struct TNotenLine {
    // Default is used in settings mode when no width is stored; score mode reads Field instead.
    int Id;
    double Default;
    double TPrintSectionData::*Field;
};
constexpr std::array<TNotenLine, 5> NotenLines{{{4008, 1.5, &TPrintSectionData::LineW},
                                                {4010, 3.0, &TPrintSectionData::NeckLW},
                                                {4009, 2.0, &TPrintSectionData::BarLW},
                                                {4011, 10.0, &TPrintSectionData::BeamH},
                                                {4012, 7.0, &TPrintSectionData::PressH}}};

// One decimal is enough because the text is for display and is never read back: 1.52 appears as
// 1.5.
QString notenWidthText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return QString::fromLatin1(buf);
}

// Checks the radio of code (0-based among radios); another code leaves them.
template <std::size_t N>
void notenCheck(const std::array<TQx_RadioBttn*, N>& radios, int code)
{
    if (code >= 0 && code < static_cast<int>(N))
        radios[static_cast<std::size_t>(code)]->SetChecked(true);
}
// Counterpart of notenCheck: the index of the first checked radio.
template <std::size_t N>
int notenChecked(const std::array<TQx_RadioBttn*, N>& radios)
{
    for (std::size_t i = 0; i < N; ++i)
        if (radios[i]->Checked)
            return static_cast<int>(i);
    // No radio is checked. SaveToConfig tests for this and then leaves the stored setting alone.
    return -1;
}

} // namespace

// Creates the controls with fixed positions and connects them. ApplyTexts has to come last because
// it reaches into all the boxes and also fills the combo box.
TScoreOption_Noten_Frame::TScoreOption_Noten_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    IdealeBox = optw::Group(this, 8, 8, 160, 118);
    ideal4telCheck = optw::Radio(IdealeBox, 10, 20, 140, 1);
    ideal8telCheck = optw::Radio(IdealeBox, 10, 44, 140, 1);
    ideal16telCheck = optw::Radio(IdealeBox, 10, 68, 140, 1);
    ideal32telCheck = optw::Radio(IdealeBox, 10, 92, 140, 1);
    MinimaleBox = optw::Group(this, 8, 132, 160, 70);
    min16telCheck = optw::Radio(MinimaleBox, 10, 20, 140, 1);
    min32telCheck = optw::Radio(MinimaleBox, 10, 44, 140, 1);
    NummernBox = optw::Group(this, 8, 208, 160, 150);
    keineNrCheck = optw::Radio(NummernBox, 10, 20, 140, 1);
    nur4teCheck = optw::Radio(NummernBox, 10, 44, 140, 1);
    nurLinieCheck = optw::Radio(NummernBox, 10, 68, 140, 1);
    immerNrCheck = optw::Radio(NummernBox, 10, 92, 140, 1);
    RahmenCheck = optw::Check(NummernBox, 10, 122, 140);

    TaktaufteilungBox = optw::Group(this, 176, 8, 336, 130);
    auftaktCheck = optw::Check(TaktaufteilungBox, 10, 20, 220);
    DetailAufBttn = optw::Button(TaktaufteilungBox, 236, 16, 90);
    SchlusstaktCheck = optw::Check(TaktaufteilungBox, 10, 44, 220);
    DetailAbBttn = optw::Button(TaktaufteilungBox, 236, 40, 90);
    SchlussfuellCheck = optw::Check(TaktaufteilungBox, 10, 68, 310);
    freieCheck = optw::Check(TaktaufteilungBox, 10, 92, 180);
    takte_pro = optw::Label(TaktaufteilungBox, 194, 94, 100);
    BarPerLinie = optw::Edit(TaktaufteilungBox, 294, 90, 34);
    // Changing either of these two switches opens the same length dialog as the button beside it.
    auftaktCheck->OnChange = [this](QObject*) { auftaktCheckChange(); };
    SchlusstaktCheck->OnChange = [this](QObject*) { SchlusstaktCheckChange(); };
    QObject::connect(DetailAufBttn, &QPushButton::clicked, this, [this] { DetailAufBttnClick(); });
    QObject::connect(DetailAbBttn, &QPushButton::clicked, this, [this] { DetailAbBttnClick(); });
    QObject::connect(BarPerLinie, &QLineEdit::textChanged, this, [this] { BarPerLinieChange(); });
    // Leaving the field empty puts back m_barsShown, the number from the last load and not the
    // last one typed: with 4 loaded, typing 8 and then clearing the field brings back 4.
    QObject::connect(BarPerLinie, &QLineEdit::editingFinished, this, [this] {
        if (BarPerLinie->text().isEmpty())
            BarPerLinie->setText(QString::number(m_barsShown));
    });

    DichteBox = optw::Group(this, 176, 144, 336, 70);
    engCheck = optw::Radio(DichteBox, 10, 20, 100, 1);
    standardCheck = optw::Radio(DichteBox, 110, 20, 100, 1);
    weiteCheck = optw::Radio(DichteBox, 10, 44, 100, 1);
    benutzerCheck = optw::Radio(DichteBox, 110, 44, 100, 1);
    DetailDichteBttn = optw::Button(DichteBox, 236, 40, 90);
    QObject::connect(DetailDichteBttn, &QPushButton::clicked, this, [this] { DetailDichteBttnClick(); });

    SkalierBox = optw::Group(this, 176, 220, 336, 56);
    NoteScroll = new QSlider(Qt::Horizontal, SkalierBox);
    NoteScroll->setGeometry(10, 22, 180, 21);
    // The range limits what a load can show and a save can store. In score mode 30 to 200 stands
    // for a NotSize of 0.6 to 4.0.
    NoteScroll->setRange(30, 200);
    NoteScroll->setValue(100);
    RastralComboBox = new QComboBox(SkalierBox);
    RastralComboBox->setGeometry(200, 22, 126, 21);
    // Qt sends activated for a choice by the user and not for index changes from code, so
    // refilling the list in ApplyTexts does not move the slider.
    QObject::connect(RastralComboBox, &QComboBox::activated, this, [this] { RastralComboBoxChange(); });

    DarstellungsBox = optw::Group(this, 176, 282, 336, 130);
    TQx_CheckBox** checks[6] = {&VereinfachtCheck,     &VerbalkungsCheck, &PausenInBalkenCheck,
                                &PausenInTriolenCheck, &DoppelpunktCheck, &SingNotationCheck};
    for (int i = 0; i < 6; ++i)
        *checks[i] = optw::Check(DarstellungsBox, 10, 18 + 17 * i, 170);
    NotationExtendetBttn = optw::Button(DarstellungsBox, 236, 98, 90);
    QObject::connect(NotationExtendetBttn, &QPushButton::clicked, this, [this] { NoationExtendeBttnChange(); });
    LinienDickeLabel = optw::Label(DarstellungsBox, 190, 14, 140);
    // Screen order, matching the text ids 13036 to 13040 set in ApplyTexts: bar lines come before
    // stems. The arrays that fill in the values use the order of NotenLines, with stems before bar
    // lines.
    QLabel** values[5] = {&LineEdit, &TaktEdit, &HalsEdit, &BalkenEdit, &ZugEdit};
    for (int i = 0; i < 5; ++i) {
        LinienLabel[static_cast<std::size_t>(i)] = optw::Label(DarstellungsBox, 186, 30 + 13 * i, 114);
        *values[i] = optw::Label(DarstellungsBox, 300, 30 + 13 * i, 32);
    }
    ApplyTexts();
}

// Sets the texts again from scratch and can be called repeatedly. The plain captions of the pickup
// and final bar switches are set first and get their lengths added again at the end.
void TScoreOption_Noten_Frame::ApplyTexts()
{
    const std::pair<TQx_ZorGroupBox*, int> boxes[7] = {{IdealeBox, 13001},  {MinimaleBox, 13006},
                                                       {TaktaufteilungBox, 13009}, {DichteBox, 13015},
                                                       {NummernBox, 13019}, {SkalierBox, 13025},
                                                       {DarstellungsBox, 13028}};
    for (const auto& [box, text] : boxes)
        optw::Caption(box, text);
    const std::pair<TQx_BasicControl*, int> captions[] = {
        {ideal4telCheck, 13002}, {ideal8telCheck, 13003}, {ideal16telCheck, 13005}, {ideal32telCheck, 13008},
        {min16telCheck, 13005},  {min32telCheck, 13008},  {auftaktCheck, 13010},    {SchlusstaktCheck, 13011},
        {SchlussfuellCheck, 13012}, {freieCheck, 13013},  {engCheck, 13016},        {standardCheck, 13017},
        {weiteCheck, 13007},     {benutzerCheck, 13018},  {keineNrCheck, 13020},    {nur4teCheck, 13021},
        {nurLinieCheck, 13022},  {immerNrCheck, 13023},   {RahmenCheck, 13024},     {VereinfachtCheck, 13029},
        {VerbalkungsCheck, 13030}, {PausenInBalkenCheck, 13031}, {PausenInTriolenCheck, 13032},
        {DoppelpunktCheck, 13033}, {SingNotationCheck, 13034}};
    for (const auto& [control, text] : captions)
        control->SetCaption(optw::Text(text));
    takte_pro->setText(QString::fromStdString(optw::Text(13014)));
    const QString details = QString::fromStdString(" " + optw::Text(13027, "..."));
    for (QPushButton* b : {DetailAufBttn, DetailAbBttn, DetailDichteBttn, NotationExtendetBttn})
        b->setText(details);
    LinienDickeLabel->setText(QString::fromStdString(optw::Text(13035, ":")));
    for (int i = 0; i < 5; ++i)
        LinienLabel[static_cast<std::size_t>(i)]->setText(QString::fromStdString(optw::Text(13036 + i)));
    // Cleared first, since a second call would otherwise append the nine entries again.
    RastralComboBox->clear();
    for (int t = 13060; t <= 13068; ++t)
        RastralComboBox->addItem(QString::fromStdString(optw::Text(t)));
    // Adding items to an empty combo box selects the first one. With the index back at -1 the
    // placeholder is shown, and the list claims no staff size the slider may not have.
    RastralComboBox->setCurrentIndex(-1);
    RastralComboBox->setPlaceholderText(QString::fromStdString(optw::Text(13063)));
    m_pickupCaption = optw::Text(13010);
    m_finalCaption = optw::Text(13011);
    // Indexed by the unit code of a bar length. lengthCaption uses the last entry, the quarter
    // note text, for codes outside 0 to 2.
    m_unitNames = {optw::Text(13005), optw::Text(13004), optw::Text(13003), optw::Text(13002)};
    UpdatePickupCaption();
    UpdateFinalBarCaption();
}

void TScoreOption_Noten_Frame::HideDetails()
{
    for (TQx_ZorGroupBox* box : {TaktaufteilungBox, DichteBox, SkalierBox, NummernBox})
        box->HideControls();
}

// Enters settings mode. Pickup and final bar lengths belong to a score, so their buttons are
// hidden and their switches disabled, and Data is cleared so nothing can reach a score loaded
// earlier.
void TScoreOption_Noten_Frame::LoadFromConfig(TConfigFile& config)
{
    ScoreMode = false;
    Data = nullptr;
    DetailAufBttn->hide();
    DetailAbBttn->hide();
    auftaktCheck->SetEnabled(false);
    SchlusstaktCheck->SetEnabled(false);
    TQx_CheckBox* checks[6] = {VereinfachtCheck,     VerbalkungsCheck, PausenInBalkenCheck,
                               PausenInTriolenCheck, DoppelpunktCheck, SingNotationCheck};
    for (std::size_t i = 0; i < NotenDisplays.size(); ++i)
        checks[i]->SetChecked(config.GetBoolean(NotenDisplays[i].Id, NotenDisplays[i].Default));
    // In the order of NotenLines, which differs from the order on screen.
    QLabel* lines[5] = {LineEdit, HalsEdit, TaktEdit, BalkenEdit, ZugEdit};
    for (std::size_t i = 0; i < NotenLines.size(); ++i)
        lines[i]->setText(notenWidthText(config.GetReal(NotenLines[i].Id, NotenLines[i].Default)));
    // The array order gives the stored code: 0 none, 1 always, 2 per line, 3 every fourth. It
    // differs from the order on screen, and SaveToConfig must use the same array.
    notenCheck(std::array{keineNrCheck, immerNrCheck, nurLinieCheck, nur4teCheck},
               config.GetInteger(NotenBarNumbers, 1));
    RahmenCheck->SetChecked(config.GetBoolean(NotenNumberFrame, false));
    // Stored from 1 upwards, hence the subtraction: the fallback 2 becomes index 1 and checks the
    // eighth note radio. A stored 0 becomes -1, which leaves the radios as they are.
    notenCheck(std::array{ideal4telCheck, ideal8telCheck, ideal16telCheck, ideal32telCheck},
               config.GetInteger(NotenIdeal, 2) - 1);
    notenCheck(std::array{min16telCheck, min32telCheck}, config.GetInteger(NotenMinimum, 1) - 1);
    // Density is stored from 0, unlike the two note values above, so no shift is needed; the
    // fallback 1 is the standard radio.
    notenCheck(std::array{engCheck, standardCheck, weiteCheck, benutzerCheck}, config.GetInteger(NotenDensity, 1));
    SchlussfuellCheck->SetChecked(config.GetBoolean(NotenFillLast, true));
    freieCheck->SetChecked(config.GetBoolean(NotenFreeDivision, true));
    m_barsShown = config.GetInteger(NotenBarsPerLine, 4);
    BarPerLinie->setText(QString::number(m_barsShown));
    NoteScroll->setValue(config.GetInteger(NotenScale, 100));
}

// Mirrors LoadFromConfig with the same arrays and shifts. The pickup and final bar switches and
// the line widths are not written.
void TScoreOption_Noten_Frame::SaveToConfig(TConfigFile& config)
{
    const TQx_CheckBox* checks[6] = {VereinfachtCheck,     VerbalkungsCheck, PausenInBalkenCheck,
                                     PausenInTriolenCheck, DoppelpunktCheck, SingNotationCheck};
    for (std::size_t i = 0; i < NotenDisplays.size(); ++i)
        config.SetBoolean(NotenDisplays[i].Id, checks[i]->Checked);
    if (const int c = notenChecked(std::array{keineNrCheck, immerNrCheck, nurLinieCheck, nur4teCheck}); c >= 0)
        config.SetInteger(NotenBarNumbers, c);
    config.SetBoolean(NotenNumberFrame, RahmenCheck->Checked);
    if (const int c = notenChecked(std::array{ideal4telCheck, ideal8telCheck, ideal16telCheck, ideal32telCheck});
        c >= 0)
        config.SetInteger(NotenIdeal, c + 1);
    if (const int c = notenChecked(std::array{min16telCheck, min32telCheck}); c >= 0)
        config.SetInteger(NotenMinimum, c + 1);
    if (const int c = notenChecked(std::array{engCheck, standardCheck, weiteCheck, benutzerCheck}); c >= 0)
        config.SetInteger(NotenDensity, c);
    config.SetBoolean(NotenFillLast, SchlussfuellCheck->Checked);
    config.SetBoolean(NotenFreeDivision, freieCheck->Checked);
    // An emptied edit stores nothing.
    bool ok = false;
    if (const int bars = BarPerLinie->text().toInt(&ok); ok)
        config.SetInteger(NotenBarsPerLine, bars);
    config.SetInteger(NotenScale, NoteScroll->value());
}

// Needs Data with a print section and does not check for it; LoadFromScore calls it after its own
// test.
void TScoreOption_Noten_Frame::readDisplayFromScore()
{
    const TPrintSectionData& s = *Data->PrintSection;
    TQx_CheckBox* checks[6] = {VereinfachtCheck,     VerbalkungsCheck, PausenInBalkenCheck,
                               PausenInTriolenCheck, DoppelpunktCheck, SingNotationCheck};
    for (std::size_t i = 0; i < NotenDisplays.size(); ++i)
        checks[i]->SetChecked(s.*NotenDisplays[i].Field);
    QLabel* lines[5] = {LineEdit, HalsEdit, TaktEdit, BalkenEdit, ZugEdit};
    for (std::size_t i = 0; i < NotenLines.size(); ++i)
        lines[i]->setText(notenWidthText(s.*NotenLines[i].Field));
}

// Enters score mode and keeps the address of data, which must therefore stay valid as long as the
// page is used with it. Note values and spacing are chosen by code with a fallback: an unknown
// NoteBest or NoteMin gives sixteenths, an unknown NotSpace the wide radio.
void TScoreOption_Noten_Frame::LoadFromScore(TScoreOptionsData& data)
{
    ScoreMode = true;
    Data = &data;
    // ScoreMode and Data are set even so; the length methods test for the print section
    // themselves.
    if (!data.PrintSection)
        return;
    const TPrintSectionData& s = *data.PrintSection;
    DetailAufBttn->show();
    DetailAbBttn->show();
    auftaktCheck->SetEnabled(true);
    SchlusstaktCheck->SetEnabled(true);
    auftaktCheck->SetChecked(s.Auft);
    SchlusstaktCheck->SetChecked(s.Schluss);
    SchlussfuellCheck->SetChecked(s.Schlussl);
    freieCheck->SetChecked(s.FreeLDiv);
    m_barsShown = s.BarsPLine;
    BarPerLinie->setText(QString::number(s.BarsPLine));
    // NumTyp uses the same codes as the bar number setting.
    notenCheck(std::array{keineNrCheck, immerNrCheck, nurLinieCheck, nur4teCheck}, s.NumTyp);
    RahmenCheck->SetChecked(s.NumFrame);
    (s.NoteBest == 0 ? ideal4telCheck : s.NoteBest == 1 ? ideal8telCheck : s.NoteBest == 3 ? ideal32telCheck
                                                                                           : ideal16telCheck)
        ->SetChecked(true);
    (s.NoteMin == 3 ? min32telCheck : min16telCheck)->SetChecked(true);
    (s.NotSpace == 0 ? engCheck : s.NotSpace == 1 ? standardCheck : s.NotSpace == 3 ? benutzerCheck : weiteCheck)
        ->SetChecked(true);
    // A NotSize of 2.0 stands at 100. Rounding loses detail: 1.75 gives 87.5 and shows as 88,
    // which would come back as 1.76. SaveToScore therefore compares with this same rounded value
    // before it writes.
    NoteScroll->setValue(static_cast<int>(std::lround(s.NotSize * 50)));
    readDisplayFromScore();
    // The captions need the print section just loaded, as they show its bar lengths.
    UpdatePickupCaption();
    UpdateFinalBarCaption();
}

// Writes the controls into the print section, or nothing if there is none. The pickup and final
// bar lengths are not touched here, as lengthDialog has already stored them through Data.
void TScoreOption_Noten_Frame::SaveToScore(TScoreOptionsData& data)
{
    if (!data.PrintSection)
        return;
    TPrintSectionData& s = *data.PrintSection;
    s.Auft = auftaktCheck->Checked;
    s.Schluss = SchlusstaktCheck->Checked;
    s.Schlussl = SchlussfuellCheck->Checked;
    s.FreeLDiv = freieCheck->Checked;
    // An empty or unreadable number leaves BarsPLine as it was.
    bool ok = false;
    if (const int bars = BarPerLinie->text().toInt(&ok); ok)
        s.BarsPLine = bars;
    // Gives the same codes as the array in LoadFromScore; 3 is also the result if none of the
    // first three radios is checked.
    s.NumTyp = keineNrCheck->Checked ? 0 : immerNrCheck->Checked ? 1 : nurLinieCheck->Checked ? 2 : 3;
    s.NumFrame = RahmenCheck->Checked;
    // Codes start at 0 here but at 1 in the settings: an eighth note is 1 in the score and 2 in
    // the settings. The sixteenth, code 2, is the fallback.
    s.NoteBest = ideal4telCheck->Checked ? 0 : ideal8telCheck->Checked ? 1 : ideal32telCheck->Checked ? 3 : 2;
    // The minimum uses the same codes as NoteBest, so a sixteenth is 2 and a thirty-second 3.
    s.NoteMin = min16telCheck->Checked ? 2 : 3;
    s.NotSpace = standardCheck->Checked ? 1 : engCheck->Checked ? 0 : benutzerCheck->Checked ? 3 : 2;
    // The slider shows NotSize x 50 rounded: a size the slider did not move
    // keeps its exact value.
    if (NoteScroll->value() != static_cast<int>(std::lround(s.NotSize * 50)))
        s.NotSize = NoteScroll->value() / 50.0;
    const TQx_CheckBox* checks[6] = {VereinfachtCheck,     VerbalkungsCheck, PausenInBalkenCheck,
                                     PausenInTriolenCheck, DoppelpunktCheck, SingNotationCheck};
    for (std::size_t i = 0; i < NotenDisplays.size(); ++i)
        s.*NotenDisplays[i].Field = checks[i]->Checked;
}

// Runs on each text change, so also when a load sets the number.
void TScoreOption_Noten_Frame::BarPerLinieChange()
{
    // An emptied edit is left alone until it is left.
    if (BarPerLinie->text().isEmpty())
        return;
    TOptionenDialog::ClampNumberEdit(BarPerLinie, 1, 40);
}

// Shows the bar length behind the switch's caption. A count of 3 with unit 2 adds " (3x", the
// eighth note text and ")"; a count of 0 leaves the plain caption. It starts from the stored plain
// caption each time, so lengths never pile up. Without a score it returns and changes nothing.
void TScoreOption_Noten_Frame::lengthCaption(bool pickup)
{
    if (!ScoreMode || !Data || !Data->PrintSection)
        return;
    const TPrintSectionData& s = *Data->PrintSection;
    const std::int32_t count = pickup ? s.Auftn : s.Schlussn;
    const std::int32_t unit = pickup ? s.Aufte : s.Schlusse;
    std::string caption = pickup ? m_pickupCaption : m_finalCaption;
    if (count > 0)
        caption += " (" + std::to_string(count) + "x" +
                   m_unitNames[static_cast<std::size_t>(unit >= 0 && unit <= 2 ? unit : 3)] + ")";
    (pickup ? auftaktCheck : SchlusstaktCheck)->SetCaption(caption);
}

void TScoreOption_Noten_Frame::UpdatePickupCaption() { lengthCaption(true); }
void TScoreOption_Noten_Frame::UpdateFinalBarCaption() { lengthCaption(false); }

// Asks for the length of the pickup or final bar. Both the detail buttons and the switches lead
// here, so a switch cannot stay on without a length.
void TScoreOption_Noten_Frame::lengthDialog(bool pickup)
{
    if (!ScoreMode || !Data || !Data->PrintSection)
        return;
    TPrintSectionData& s = *Data->PrintSection;
    // References into the score: GetChoice writes straight into the print section after OK,
    // without waiting for SaveToScore. Cancelling keeps the old length.
    std::int32_t& count = pickup ? s.Auftn : s.Schlussn;
    std::int32_t& unit = pickup ? s.Aufte : s.Schlusse;
    TSchlusstaktDlg d(this);
    if (pickup)
        d.SetCaption(m_pickupCaption);
    d.Setup(count, unit, pickup);
    // The caption is rebuilt after the new values are stored because lengthCaption reads them from
    // the score. After either result the switch follows the count: turned on and then cancelled
    // with a count of 0, it goes off again.
    if (d.ShowModal() == plat::mrOk) {
        d.GetChoice(count, unit);
        lengthCaption(pickup);
    }
    (pickup ? auftaktCheck : SchlusstaktCheck)->SetChecked(count > 0);
}

void TScoreOption_Noten_Frame::DetailAufBttnClick() { lengthDialog(true); }
void TScoreOption_Noten_Frame::DetailAbBttnClick() { lengthDialog(false); }
void TScoreOption_Noten_Frame::auftaktCheckChange() { lengthDialog(true); }
void TScoreOption_Noten_Frame::SchlusstaktCheckChange() { lengthDialog(false); }

// Leads to another page of the options dialog in settings mode. The cast gives null when the page
// sits in a different window, and the click then does nothing.
void TScoreOption_Noten_Frame::NoationExtendeBttnChange()
{
    if (!ScoreMode) {
        if (auto* d = dynamic_cast<TOptionenDialog*>(window()))
            d->ShowPage(26);
    }
}

// Same pattern as the extended notation button, with a different page.
void TScoreOption_Noten_Frame::DetailDichteBttnClick()
{
    if (!ScoreMode) {
        if (auto* d = dynamic_cast<TOptionenDialog*>(window()))
            d->ShowPage(29);
    }
}

// Puts the chosen staff size on the slider, which is what gets saved; the choice itself is not
// stored. The fourth entry sets 104, saved to a score as 2.08 and to the settings as 104. The test
// skips index -1, which means no choice.
void TScoreOption_Noten_Frame::RastralComboBoxChange()
{
    const int entry = RastralComboBox->currentIndex();
    if (entry >= 0 && entry < static_cast<int>(NotenStaffSizes.size()))
        NoteScroll->setValue(NotenStaffSizes[static_cast<std::size_t>(entry)]);
}
