/*
 * Offers seven harmonising presets both as a list and as a voice count with voicing options. The
 * list row is the preset number: 0 and 1 belong to Harmonise1, 2 and 3 to Harmonise3, and 4 to 6
 * to Harmonise4. A row chosen in the list goes through HarmoniseListClick, which sets the buttons,
 * while a click on a button goes through selectPreset, which moves the list row silently so that
 * the two paths do not call each other. OKBtnClick turns the marked buttons into the voice count
 * and variant that the caller reads, and done stores the range choice and the row.
 */
#include "accordion/D_Harmoniser.h"

#include <QLabel>
#include <QListWidget>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int SettingHarmoniseSection = 1390, SettingHarmonisePreset = 1391;
constexpr const char* HarmoniseHelpTopic = "?2.3.4,a2,a2.3";

TQx_RadioBttn* harmoniseRadio(QWidget* parent, int left, int top, int group, int text)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(left, top, 150, 18);
    r->SetGroupIndex(group);
    r->SetCaption(GetLangTextE(text));
    return r;
}

TQx_ZorPanel* harmonisePanel(QWidget* parent, int top, int height)
{
    auto* p = new TQx_ZorPanel(parent);
    p->setGeometry(200, top, 170, height);
    p->BorderColor = plat::clGroupBorder;
    return p;
}

} // namespace

THarmoniseDlg::THarmoniseDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(380, 366);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(7601));

    HarmoniseList = new QListWidget(this);
    HarmoniseList->setGeometry(8, 8, 184, 140);
    // Seven texts give rows 0 to 6. Their order has to match the preset numbers in
    // HarmoniseListClick and in the option table below.
    for (int t = 7613; t <= 7619; ++t)
        HarmoniseList->addItem(QString::fromStdString(GetLangTextE(t)));
    Harmonise1 = harmoniseRadio(this, 8, 156, 1, 7602);
    Harmonise3 = harmoniseRadio(this, 8, 180, 1, 7603);
    Harmonise4 = harmoniseRadio(this, 8, 204, 1, 7604);
    ZweiRahmen = harmonisePanel(this, 8, 56);
    ZweiTerz = harmoniseRadio(ZweiRahmen, 8, 8, 2, 7605);
    ZweiTerzSext = harmoniseRadio(ZweiRahmen, 8, 30, 2, 7606);
    DreiRahmen = harmonisePanel(this, 70, 34);
    dreiOktave = new TQx_CheckBox(DreiRahmen);
    dreiOktave->setGeometry(8, 8, 150, 18);
    dreiOktave->SetCaption(GetLangTextE(7608));
    VierRahmen = harmonisePanel(this, 110, 78);
    VierBlock = harmoniseRadio(VierRahmen, 8, 8, 4, 7609);
    VierDrop2 = harmoniseRadio(VierRahmen, 8, 30, 4, 7610);
    VierDrop24 = harmoniseRadio(VierRahmen, 8, 52, 4, 7611);

    OptionenBox = new TQx_ZorGroupBox(this);
    OptionenBox->setGeometry(8, 230, 184, 90);
    OptionenBox->BorderColor = plat::clGroupBorder;
    OptionenBox->SetCaption(GetLangTextE(7622));
    AktuellerAbschnittRadioButton = harmoniseRadio(OptionenBox, 10, 24, 5, 7623);
    AllesRadioButton = harmoniseRadio(OptionenBox, 10, 50, 5, 7624);
    Panel1 = harmonisePanel(this, 230, 90);
    TrackLabel = new QLabel(Panel1);
    TrackLabel->setGeometry(8, 12, 156, 18);
    BarLabel = new QLabel(Panel1);
    BarLabel->setGeometry(8, 40, 156, 18);

    OKBtn = CreateDialogButton(this, 75, 330, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 175, 330, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 275, 330, plat::mrNone, txt::Help);
    // The voices and variant are worked out on OK and not on each click, so until then the getters
    // return their initial 1 and 1.
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(HarmoniseHelpTopic); };

    const bool section = MainSettingBool(SettingHarmoniseSection, true);
    AktuellerAbschnittRadioButton->SetChecked(section);
    AllesRadioButton->SetChecked(!section);
    // A stored number outside the seven rows falls back to preset 0, so the list starts with a
    // valid row.
    int preset = MainSettingInt(SettingHarmonisePreset, 0);
    if (preset < 0 || preset > 6)
        preset = 0;
    // selectPreset blocks the list's signal, so the buttons have to be set by a direct call.
    selectPreset(preset);
    HarmoniseListClick(preset);

    QObject::connect(HarmoniseList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current. HarmoniseListClick would take it for a two-voice
        // preset, because it tests preset <= 1.
        if (row >= 0)
            HarmoniseListClick(row);
    });
    Harmonise1->OnClick = [this](QObject*) { Harmonise1Click(); };
    Harmonise3->OnClick = [this](QObject*) { Harmonise3Click(); };
    Harmonise4->OnClick = [this](QObject*) { Harmonise4Click(); };
    // Each option is paired with its list row. The handler copies the number, since this table is
    // gone by the time a click arrives.
    const std::pair<TQx_RadioBttn*, int> options[] = {
        {ZweiTerz, 0}, {ZweiTerzSext, 1}, {VierBlock, 4}, {VierDrop2, 5}, {VierDrop24, 6}};
    for (const auto& [option, p] : options)
        option->OnClick = [this, p](QObject*) { selectPreset(p); };
    dreiOktave->OnClick = [this](QObject*) { selectPreset(3); };
}

THarmoniseDlg::~THarmoniseDlg() = default;

// The track number is shown as passed, while the bars, counted from 0, are raised by 1: bars 8 to
// 11 appear as "9 - 12". The last bar comes before the first in the parameters.
void THarmoniseDlg::SetRange(int track, const std::string& name, int lastBar, int firstBar)
{
    TrackLabel->setText(
        QString::fromStdString(GetLangTextE(7620) + ": " + std::to_string(track) + "/" + name));
    BarLabel->setText(QString::fromStdString(GetLangTextE(7621) + ": " + std::to_string(firstBar + 1) + " - " +
                                             std::to_string(lastBar + 1)));
}

bool THarmoniseDlg::WholeTrack() const { return AllesRadioButton->Checked; }

// Disabling leaves the check marks alone, so a voicing chosen earlier is still marked when its
// voice count is picked again.
void THarmoniseDlg::disableOptions()
{
    for (QWidget* o : std::initializer_list<QWidget*>{ZweiTerz, ZweiTerzSext, dreiOktave, VierBlock, VierDrop2,
                                                      VierDrop24})
        o->setEnabled(false);
}

void THarmoniseDlg::selectPreset(int preset)
{
    // Without the blocker the row change would run HarmoniseListClick, which would set the buttons
    // again in the middle of a button's own click.
    const QSignalBlocker block(HarmoniseList);
    HarmoniseList->setCurrentRow(preset);
}

// Makes the buttons follow a preset. All options are disabled first, then those of the matching
// voice count are enabled; preset 5, for example, marks Harmonise4 and VierDrop2 and leaves the
// options for two and three voices disabled.
void THarmoniseDlg::HarmoniseListClick(int preset)
{
    disableOptions();
    if (preset <= 1) {
        Harmonise1->SetChecked(true);
        ZweiTerz->setEnabled(true);
        ZweiTerzSext->setEnabled(true);
        ZweiTerz->SetChecked(preset == 0);
        ZweiTerzSext->SetChecked(preset == 1);
    } else if (preset <= 3) {
        Harmonise3->SetChecked(true);
        dreiOktave->setEnabled(true);
        dreiOktave->SetChecked(preset == 3);
    } else {
        Harmonise4->SetChecked(true);
        for (TQx_RadioBttn* o : {VierBlock, VierDrop2, VierDrop24})
            o->setEnabled(true);
        VierBlock->SetChecked(preset == 4);
        VierDrop2->SetChecked(preset == 5);
        VierDrop24->SetChecked(preset == 6);
    }
}

void THarmoniseDlg::Harmonise1Click()
{
    disableOptions();
    ZweiTerz->setEnabled(true);
    ZweiTerzSext->setEnabled(true);
    selectPreset(ZweiTerz->Checked ? 0 : 1);
}

void THarmoniseDlg::Harmonise3Click()
{
    disableOptions();
    dreiOktave->setEnabled(true);
    // The octave box decides between the two three-voice rows, so its earlier mark is taken up
    // again.
    selectPreset(dreiOktave->Checked ? 3 : 2);
}

void THarmoniseDlg::Harmonise4Click()
{
    disableOptions();
    for (TQx_RadioBttn* o : {VierBlock, VierDrop2, VierDrop24})
        o->setEnabled(true);
    // With neither drop voicing marked, the row is 4, which is also the case when no four-voice
    // option has been marked yet.
    selectPreset(VierDrop2->Checked ? 5 : VierDrop24->Checked ? 6 : 4);
}

// Reads just the options of the marked voice count, so marks left in the disabled groups have no
// effect. Preset 1 gives voices 1 and variant 2, and preset 6 gives voices 3 and variant 3. Three
// voices use variants 1 and 3, never 2.
void THarmoniseDlg::OKBtnClick()
{
    m_voices = 1;
    m_variant = 1;
    if (Harmonise1->Checked) {
        m_variant = ZweiTerzSext->Checked ? 2 : 1;
    } else if (Harmonise3->Checked) {
        m_voices = 2;
        m_variant = dreiOktave->Checked ? 3 : 1;
    } else if (Harmonise4->Checked) {
        m_voices = 3;
        m_variant = VierDrop2->Checked ? 2 : VierDrop24->Checked ? 3 : 1;
    }
}

// Enter does not pass through the OK button, so the result is worked out here before the dialog
// closes. Esc closes with mrAbort while the Cancel button gives mrCancel, so a caller should test
// for mrOk.
void THarmoniseDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 13) {
        ch = 0;
        OKBtnClick();
        SetModalResult(plat::mrOk);
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}

void THarmoniseDlg::done(int r)
{
    SetMainSettingBool(SettingHarmoniseSection, AktuellerAbschnittRadioButton->Checked);
    // Without a current row the stored preset is kept, so -1 is not written.
    if (HarmoniseList->currentRow() >= 0)
        SetMainSettingInt(SettingHarmonisePreset, HarmoniseList->currentRow());
    plat::Form::done(r);
}
