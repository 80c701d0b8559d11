/*
 * Lets the user choose what an accompaniment is generated from: an instrument of a band style on
 * the first page or a guitar style on the second. The lists depend on each other: a directory
 * fills the styles, a style is loaded into m_style and fills the instruments, and a guitar style
 * fills its patterns. Choices are remembered in the main settings, some as soon as a list is used
 * and others when RunClick runs. The getters read the widgets themselves, so the dialog must still
 * exist when the caller asks for the result.
 */
#include "accompaniment/D_Generator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_Pattern.h"
#include "model/u_NotenMap.h"

namespace {

// Settings of the generator dialog.
constexpr int GenStyleDirSetting = 5001, GenStyleSetting = 5002, GenPageSetting = 5003, GenGuitarSetting = 5004,
              GenStaccatoSetting = 5005, GenEntrySetting = 5006, GenSectionSetting = 5007;
constexpr const char* GeneratorHelpTopic = "?7.6.2_1,a7,a7.6";

// The setting's index when it lies in the list, else 0 (written back when
// the list is not empty); -1 for an empty list.
int generatorIndexFromSetting(int id, int count)
{
    int i = MainSettingInt(id, 0);
    if (i < 0 || i >= count) {
        // An index left from a longer list falls back to 0: 7 with 5 entries is stored as 0. With
        // an empty list the setting is left alone, so it still counts once there are entries.
        i = 0;
        if (count > 0)
            SetMainSettingInt(id, 0);
    }
    return count > 0 ? i : -1;
}

QLabel* generatorLabel(QWidget* parent, const char* name, int text, int x, int y)
{
    auto* l = new QLabel(QString::fromStdString(GetLangTextE(text)), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    return l;
}

} // namespace

// m_style refers to the caller's own pointer, so a style loaded while browsing stays there after
// Cancel too. The two lists are borrowed and must outlive the dialog; either may be null, which
// leaves its combos empty. The widgets come first, then their contents, then the list connections.
TBegleitGeneratorDlg::TBegleitGeneratorDlg(QWidget* owner, std::unique_ptr<TStyleObject>& style,
                                           const TStyleList* styles, const TZorList<TGitiStyle>* guitarStyles)
    : plat::Form(owner), m_style(style), m_styles(styles), m_guitarStyles(guitarStyles)
{
    setObjectName(QStringLiteral("BegleitGeneratorDlg"));
    SetCaption(GetLangTextE(TextCaption));
    setFixedSize(330, 300);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(6, 6, 318, 250);
    BandStylePage = new QWidget;
    BandStylePage->setObjectName(QStringLiteral("BandStylePage"));
    GuitarPicksPage = new QWidget;
    GuitarPicksPage->setObjectName(QStringLiteral("GuitarPicksPage"));
    // The order counts: index 0 for the band and 1 for the guitar is what the page setting and the
    // getters test.
    PageControl->addTab(BandStylePage, QString::fromStdString(GetLangTextE(8825)));
    PageControl->addTab(GuitarPicksPage, QString::fromStdString(GetLangTextE(8820)));

    // The band page.
    generatorLabel(BandStylePage, "Label1", 8826, 6, 6);
    StyleDirCombo = new QComboBox(BandStylePage);
    StyleDirCombo->setObjectName(QStringLiteral("StyleDirCombo"));
    StyleDirCombo->setGeometry(6, 22, 140, 22);
    generatorLabel(BandStylePage, "Label2", 8821, 156, 6);
    StyleListCombo = new QComboBox(BandStylePage);
    StyleListCombo->setObjectName(QStringLiteral("StyleListCombo"));
    StyleListCombo->setGeometry(156, 22, 150, 22);
    generatorLabel(BandStylePage, "Label3", 8827, 6, 50);
    GeneratorListBox = new QListWidget(BandStylePage);
    GeneratorListBox->setObjectName(QStringLiteral("GeneratorListBox"));
    GeneratorListBox->setGeometry(6, 66, 140, 140);
    generatorLabel(BandStylePage, "Label4", 8828, 156, 50);
    // A button group is exclusive by default, so pressing one section releases the others.
    auto* sections = new QButtonGroup(this);
    const char* names[] = {"IntroButton", "FirstButton", "RepeatButton", "FineButton"};
    QPushButton* buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QPushButton(QString::fromStdString(GetLangTextE(8829 + i)), BandStylePage);
        buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        buttons[i]->setCheckable(true);
        buttons[i]->setGeometry(156, 66 + 26 * i, 150, 24);
        sections->addButton(buttons[i], i);
    }
    IntroButton = buttons[0], FirstButton = buttons[1], RepeatButton = buttons[2], FineButton = buttons[3];

    // The guitar page.
    generatorLabel(GuitarPicksPage, "Label5", 8821, 6, 6);
    GitiComboBox = new QComboBox(GuitarPicksPage);
    GitiComboBox->setObjectName(QStringLiteral("GitiComboBox"));
    GitiComboBox->setGeometry(6, 22, 150, 22);
    generatorLabel(GuitarPicksPage, "Label6", 8822, 166, 6);
    PatternComboBox = new QComboBox(GuitarPicksPage);
    PatternComboBox->setObjectName(QStringLiteral("PatternComboBox"));
    PatternComboBox->setGeometry(166, 22, 140, 22);
    GuitarDisplay = new TGuitarDisplay(GuitarPicksPage);
    GuitarDisplay->setObjectName(QStringLiteral("GuitarDisplay"));
    GuitarDisplay->setGeometry(6, 52, 300, 120);
    generatorLabel(GuitarPicksPage, "Label7", 8823, 6, 178);
    DoStaccatoCheck = new QCheckBox(QString::fromStdString(GetLangTextE(8824)), GuitarPicksPage);
    DoStaccatoCheck->setObjectName(QStringLiteral("DoStaccatoCheck"));
    DoStaccatoCheck->setGeometry(6, 196, 200, 20);

    Button1 = new QPushButton(QString::fromStdString(GetLangTextE(TextRun)), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(6, 264, 100, 26);
    Button2 = new QPushButton(QString::fromStdString(GetLangTextE(txt::Cancel)), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(114, 264, 100, 26);
    Button3 = new QPushButton(QString::fromStdString(GetLangTextE(txt::Help)), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(222, 264, 100, 26);
    connect(Button1, &QPushButton::clicked, this, [this] { RunClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrCancel); });
    connect(Button3, &QPushButton::clicked, this, [] { (void)ShowHelpTopic(GeneratorHelpTopic); });

    // Creation: the lists from the settings.
    if (m_styles)
        for (const auto& d : *m_styles)
            StyleDirCombo->addItem(QString::fromStdString(d->Name));
    StyleDirCombo->setCurrentIndex(generatorIndexFromSetting(GenStyleDirSetting, StyleDirCombo->count()));
    // Needs the directory index set above; it loads the style and fills the instruments as well.
    fillStyles(true);
    const int section = MainSettingInt(GenSectionSetting, 0);
    // A stored section outside 0..3 becomes the intro, so one button is down from the start.
    buttons[section >= 0 && section < 4 ? section : 0]->setChecked(true);
    if (m_guitarStyles)
        for (const auto& g : *m_guitarStyles)
            GitiComboBox->addItem(QString::fromStdString(g->Name));
    if (GitiComboBox->count() > 0) {
        GitiComboBox->setCurrentIndex(0);
        // Unlike the lists above, an index out of range is simply passed over: the first guitar
        // style stays and the setting is not rewritten.
        const int g = MainSettingInt(GenGuitarSetting, 0);
        if (g >= 0 && g < GitiComboBox->count())
            GitiComboBox->setCurrentIndex(g);
    }
    DoStaccatoCheck->setChecked(MainSettingBool(GenStaccatoSetting, false));
    fillPatterns();
    PageControl->setCurrentIndex(MainSettingInt(GenPageSetting, 0) != 0 ? 1 : 0);

    // activated comes from the user's choices and not from setCurrentIndex, so the fill methods
    // can set the combos without setting off these handlers.
    connect(StyleDirCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        SetMainSettingInt(GenStyleDirSetting, i);
        fillStyles(false);
    });
    connect(StyleListCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        SetMainSettingInt(GenStyleSetting, i);
        loadStyle();
        fillGenerators(false);
    });
    connect(GitiComboBox, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        SetMainSettingInt(GenGuitarSetting, i);
        fillPatterns();
    });
    connect(PatternComboBox, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        const int g = GitiComboBox->currentIndex();
        if (!m_guitarStyles || g < 0 || g >= m_guitarStyles->Count())
            return;
        const TGitiStyle& s = *(*m_guitarStyles)[g];
        GuitarDisplay->SetPattern(i >= 0 && i < s.Patterns.Count() ? s.Patterns[i] : nullptr);
    });
}

// fromSetting is true at creation, when the stored index is wanted; after a directory change that
// index would belong to another list, so the first style is taken and written back.
void TBegleitGeneratorDlg::fillStyles(bool fromSetting)
{
    StyleListCombo->clear();
    const int dir = StyleDirCombo->currentIndex();
    if (m_styles && dir >= 0 && dir < m_styles->Count() && (*m_styles)[dir]->Files)
        for (const auto& f : *(*m_styles)[dir]->Files)
            StyleListCombo->addItem(QString::fromStdString(f->Name));
    const int i = fromSetting ? generatorIndexFromSetting(GenStyleSetting, StyleListCombo->count())
                              : (StyleListCombo->count() > 0 ? 0 : -1);
    StyleListCombo->setCurrentIndex(i);
    if (!fromSetting && i >= 0)
        SetMainSettingInt(GenStyleSetting, i);
    // The load must come first, since the instrument list is read from m_style.
    loadStyle();
    fillGenerators(fromSetting);
}

void TBegleitGeneratorDlg::loadStyle()
{
    (void)LoadListedStyle(m_styles, StyleDirCombo->currentIndex(), StyleListCombo->currentIndex(), m_style);
}

// Inactive instruments are left out, so a row is not an instrument index; GetGeneratorIndex turns
// one into the other. With no style the list stays empty and the row is -1.
void TBegleitGeneratorDlg::fillGenerators(bool fromSetting)
{
    GeneratorListBox->clear();
    if (m_style)
        for (const auto& instr : m_style->Instruments)
            if (instr->Active)
                GeneratorListBox->addItem(QString::fromStdString(instr->Name));
    const int i = fromSetting ? generatorIndexFromSetting(GenEntrySetting, GeneratorListBox->count())
                              : (GeneratorListBox->count() > 0 ? 0 : -1);
    GeneratorListBox->setCurrentRow(i);
}

void TBegleitGeneratorDlg::fillPatterns()
{
    PatternComboBox->clear();
    // Cleared before the checks, so no pattern of the previous guitar style stays on show when
    // there is nothing to fill in.
    GuitarDisplay->SetPattern(nullptr);
    const int g = GitiComboBox->currentIndex();
    if (!m_guitarStyles || g < 0 || g >= m_guitarStyles->Count())
        return;
    const TGitiStyle& s = *(*m_guitarStyles)[g];
    for (const auto& p : s.Patterns)
        PatternComboBox->addItem(QString::fromStdString(p->Name));
    if (PatternComboBox->count() > 0) {
        PatternComboBox->setCurrentIndex(0);
        GuitarDisplay->SetPattern(s.Patterns[0]);
    }
}

// The row is tested here because GetGeneratorIndex answers 0 for no selection too, which would
// pass for the first instrument.
bool TBegleitGeneratorDlg::IsDrumGenerator() const
{
    if (!m_style || PageControl->currentIndex() != 0 || GeneratorListBox->currentRow() < 0)
        return false;
    const int i = GetGeneratorIndex();
    return i >= 0 && i < m_style->Instruments.Count() && m_style->Instruments[i]->Kind == stylekind::Drums;
}

// The result tells that the guitar page is open, not that a style was found: it can be true with
// style null. The pointer still belongs to the list.
bool TBegleitGeneratorDlg::GetGuitarPattern(const TGitiStyle*& style) const
{
    style = nullptr;
    if (PageControl->currentIndex() != 1)
        return false;
    const int g = GitiComboBox->currentIndex();
    if (m_guitarStyles && g >= 0 && g < m_guitarStyles->Count())
        style = (*m_guitarStyles)[g];
    return true;
}

// Counts active instruments up to the chosen row. With instruments active, inactive, active, row 1
// gives n = 0 at index 0, skips index 1 and reaches n = 1 at index 2, which is returned.
int TBegleitGeneratorDlg::GetGeneratorIndex() const
{
    const int entry = GeneratorListBox->currentRow();
    if (!m_style || entry < 0)
        return 0;
    int n = -1;
    for (int i = 0; i < m_style->Instruments.Count(); ++i)
        if (m_style->Instruments[i]->Active && ++n == entry)
            return i;
    return 0;
}

// The numbers match the group's ids and the stored section; with no button down it counts as the
// intro.
int TBegleitGeneratorDlg::GetSectionType() const
{
    if (FineButton->isChecked())
        return 3;
    if (RepeatButton->isChecked())
        return 2;
    return FirstButton->isChecked() ? 1 : 0;
}

bool TBegleitGeneratorDlg::Staccato() const { return DoStaccatoCheck->isChecked(); }

// Staccato, section and page are stored even if the run is then refused for want of a selected
// instrument. The refusal beeps, selects the remembered row if the list has it, and leaves the
// dialog open for another press.
void TBegleitGeneratorDlg::RunClick()
{
    SetMainSettingBool(GenStaccatoSetting, DoStaccatoCheck->isChecked());
    SetMainSettingInt(GenSectionSetting, GetSectionType());
    SetMainSettingInt(GenPageSetting, PageControl->currentIndex() == 1 ? 1 : 0);
    if (GeneratorListBox->currentRow() < 0) {
        ++Beeps;
        Beep();
        const int kept = MainSettingInt(GenEntrySetting, 0);
        if (kept >= 0 && kept < GeneratorListBox->count())
            GeneratorListBox->setCurrentRow(kept);
        return;
    }
    SetMainSettingInt(GenEntrySetting, GeneratorListBox->currentRow());
    SetModalResult(plat::mrOk);
}

// Zeroing the key swallows it. Enter thus does nothing further, and Escape ends the dialog with
// mrAbort, while the Cancel button gives mrCancel.
void TBegleitGeneratorDlg::FormKeyPress(char32_t& key)
{
    if (key == 13)
        key = 0;
    else if (key == 27) {
        key = 0;
        SetModalResult(plat::mrAbort);
    }
}
