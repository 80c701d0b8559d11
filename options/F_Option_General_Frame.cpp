/*
 * Shows the general program settings and writes them back to the config they came from.
 * LoadFromConfig fills the controls and keeps the config in ConfigRef, which SaveToConfig and the
 * handlers then use. Most values wait in the controls until SaveToConfig, but the undo depth and
 * the language are written as soon as they change. The language and the background picture also go
 * straight to MainSettings when it is set. LayoutControls measures captions, so it has to run
 * after ApplyTexts.
 */
#include "options/F_Option_General_Frame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"

namespace {

// Keys into the config. Renumbering one would leave values saved under the old number unread.
constexpr int GeneralLanguage = 1007, GeneralToolbarLabels = 1115, GeneralUndoDepth = 1013,
              GeneralPathLength = 1029, GeneralShortenPaths = 1230, GeneralAnalyserDepth = 1728,
              GeneralBackground = 1310, GeneralBackgroundFile = 1311, GeneralBackupMinutes = 1360,
              GeneralBackupFolder = 1361;
constexpr int GeneralRadioGroup = 1;

TQx_ZorGroupBox* generalGroup(QWidget* parent, int l, int t, int w, int h)
{
    auto* g = new TQx_ZorGroupBox(parent);
    g->setGeometry(l, t, w, h);
    return g;
}
// A framed label serves as a read-only value field: the folder and picture paths live in its text,
// and SaveToConfig reads them from there.
QLabel* generalLabel(QWidget* parent, int l, int t, int w, bool framed = false)
{
    auto* label = new QLabel(parent);
    label->setGeometry(l, t, w, framed ? 21 : 17);
    if (framed) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
    }
    return label;
}
QPushButton* generalDots(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    // Only the size is set here; LayoutControls puts the button at the right end of its panel.
    b->resize(24, 21);
    return b;
}
std::string generalBackupDefault()
{
    std::string folder = SettingsFolder;
    // "/home/u/set/" becomes "/home/u/set". The size test keeps a lone "/" as the root folder and
    // stops before back() could meet an empty string.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}
std::string text(const QLabel* l) { return l->text().toStdString(); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The parts are joined without a separator, so ProgramFolder has to end in one.
std::string DefaultBackgroundPicture() { return ProgramFolder + "Layout/Papier-Light.bmp"; }

TOption_General_Frame::TOption_General_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    LanguageGroupBox = generalGroup(this, 8, 8, 250, 170);
    SprachenListBox = new QListWidget(LanguageGroupBox);
    SprachenListBox->setGeometry(10, 20, 230, 90);
    AktiveSpracheLabel = generalLabel(LanguageGroupBox, 10, 114, 230, true);
    SetActiveSpracheButton = new QPushButton(LanguageGroupBox);
    SetActiveSpracheButton->setGeometry(10, 140, 230, 24);
    QObject::connect(SetActiveSpracheButton, &QPushButton::clicked, this, [this] { SetActiveSpracheButtonClick(); });

    AnalyserGroupBox = generalGroup(this, 266, 8, 246, 100);
    auto radio = [this](int top) {
        auto* r = new TQx_RadioBttn(AnalyserGroupBox);
        r->setGeometry(10, top, 226, 17);
        r->SetGroupIndex(GeneralRadioGroup);
        return r;
    };
    Analyse3Button = radio(22);
    Analyse4Button = radio(46);
    AnalyseFullButton = radio(70);

    UndoGroupBox = generalGroup(this, 8, 186, 504, 226);
    UndoLabel = generalLabel(UndoGroupBox, 10, 22, 200);
    UndoSpin = new TQx_SpinEdit(UndoGroupBox);
    UndoSpin->setGeometry(220, 20, 60, 21);
    UndoSpin->SetMinValue(1);
    UndoSpin->SetMaxValue(36);
    UndoSpin->OnChange = [this](QObject*) { UndoSpinChange(); };
    BeschriftungCheckBox = new TQx_CheckBox(UndoGroupBox);
    BeschriftungCheckBox->setGeometry(10, 48, 300, 17);
    AutoSaveLabel = generalLabel(UndoGroupBox, 10, 76, 150);
    AutoSaveComboBox = new TQx_ComboBox(UndoGroupBox);
    AutoSaveComboBox->setGeometry(170, 74, 50, 21);
    std::vector<std::string> minutes;
    // Index 0 shows "1" and index 15 shows "16". The config stores the index, not the number
    // shown.
    for (int i = 1; i <= 16; ++i)
        minutes.push_back(std::to_string(i));
    AutoSaveComboBox->SetItems(minutes);
    AutoSaveMinLabel = generalLabel(UndoGroupBox, 228, 76, 80);
    SaveLocationLabel = generalLabel(UndoGroupBox, 10, 104, 150);
    AutoSaveLocationPanel = generalLabel(UndoGroupBox, 170, 102, 300, true);
    AutoSaveLocationBttn = generalDots(UndoGroupBox);
    QObject::connect(AutoSaveLocationBttn, &QPushButton::clicked, this, [this] { AutoSaveLocationBttnClick(); });
    BackGroundCheckBox = new TQx_CheckBox(UndoGroupBox);
    BackGroundCheckBox->setGeometry(10, 132, 150, 17);
    BackGroundBmpPanel = generalLabel(UndoGroupBox, 170, 130, 300, true);
    BackGroundLoadBttn = generalDots(UndoGroupBox);
    QObject::connect(BackGroundLoadBttn, &QPushButton::clicked, this, [this] { BackGroundLoadBttnClick(); });
    ShortenStartWinFilePathCheck = new TQx_CheckBox(UndoGroupBox);
    ShortenStartWinFilePathCheck->setGeometry(10, 162, 300, 17);
    PathLengthSpin = new TQx_SpinEdit(UndoGroupBox);
    PathLengthSpin->setGeometry(320, 160, 60, 21);
    PathLengthSpin->SetMinValue(40);
    PathLengthSpin->SetMaxValue(100);
    // Comes last because it sets captions on controls from all three groups, which must exist by
    // then.
    ApplyTexts();
}

void TOption_General_Frame::ApplyTexts()
{
    for (TQx_ZorGroupBox* g : {LanguageGroupBox, UndoGroupBox, AnalyserGroupBox})
        g->BorderColor = plat::clGroupBorder;
    LanguageGroupBox->SetCaption(GetLangTextE(1530));
    SetActiveSpracheButton->setText(qs(GetLangTextE(1531)));
    UndoGroupBox->SetCaption(GetLangTextE(1532));
    UndoLabel->setText(qs(GetLangTextE(1533)));
    BeschriftungCheckBox->SetCaption(GetLangTextE(1535));
    AnalyserGroupBox->SetCaption(GetLangTextE(1537));
    Analyse3Button->SetCaption(GetLangTextE(1538));
    Analyse4Button->SetCaption(GetLangTextE(1539));
    AnalyseFullButton->SetCaption(GetLangTextE(1540));
    ShortenStartWinFilePathCheck->SetCaption(GetLangTextE(1546));
    AutoSaveLabel->setText(qs(GetLangTextE(1542) + ":"));
    AutoSaveMinLabel->setText(qs(GetLangText(1543, ".E..")));
    SaveLocationLabel->setText(qs(GetLangTextE(1544) + ":"));
    BackGroundCheckBox->SetCaption(GetLangTextE(1536) + ":");
}

void TOption_General_Frame::LayoutControls()
{
    const QFontMetrics fm(font());
    int w = std::max(fm.horizontalAdvance(AutoSaveLabel->text()), fm.horizontalAdvance(SaveLocationLabel->text()));
    // The 20 pixels make room for the box in front of the caption.
    const int boxWidth = fm.horizontalAdvance(qs(BackGroundCheckBox->Caption)) + 20;
    // With labels 100 wide and a box caption of 90, boxWidth is 110, so w becomes 130 and the
    // column starts at x = 146. The panels are then min(504 - 130 - 64, 320) = 310 wide.
    if (boxWidth > w)
        w = boxWidth + 20;
    const int x = w + 16;
    AutoSaveComboBox->move(x, AutoSaveComboBox->y());
    AutoSaveMinLabel->move(x + AutoSaveComboBox->width() + 8, AutoSaveMinLabel->y());
    const int panelWidth = std::min(UndoGroupBox->width() - w - 64, 320);
    // Very long captions can make panelWidth zero or negative; the panels then keep a width of 1.
    for (QLabel* panel : {AutoSaveLocationPanel, BackGroundBmpPanel})
        panel->setGeometry(x, panel->y(), std::max(panelWidth, 1), panel->height());
    // The buttons follow the panels' new widths, so they are moved after the loop.
    AutoSaveLocationBttn->move(x + AutoSaveLocationPanel->width(), AutoSaveLocationPanel->y());
    BackGroundLoadBttn->move(x + BackGroundBmpPanel->width(), BackGroundBmpPanel->y());
}

void TOption_General_Frame::LoadFromConfig(TConfigFile& config)
{
    TOptionFrame::LoadFromConfig(config);
    // Only the address is kept, so the config has to outlive the page's use of it. It is set
    // before the spins are filled, as UndoSpinChange writes through it.
    ConfigRef = &config;
    std::vector<std::string> languages;
    ListInstalledLanguages(ProgramFolder, languages);
    SprachenListBox->clear();
    for (const std::string& name : languages)
        SprachenListBox->addItem(qs(name));
    AktiveSpracheLabel->setText(qs(LanguageDisplayName(config.GetString(GeneralLanguage, "d"))));
    BeschriftungCheckBox->SetChecked(config.GetBoolean(GeneralToolbarLabels, true));
    UndoSpin->SetValue(config.GetInteger(GeneralUndoDepth, 9));
    PathLengthSpin->SetValue(config.GetInteger(GeneralPathLength, 60));
    ShortenStartWinFilePathCheck->SetChecked(config.GetBoolean(GeneralShortenPaths, false));
    // 0 and 1 choose the first two buttons and any other number the third. A stored 5 thus shows
    // as full analysis and is saved back as 2.
    const int depth = config.GetInteger(GeneralAnalyserDepth, 1);
    Analyse3Button->SetChecked(depth == 0);
    Analyse4Button->SetChecked(depth == 1);
    AnalyseFullButton->SetChecked(depth != 0 && depth != 1);
    BackGroundCheckBox->SetChecked(config.GetBoolean(GeneralBackground, true));
    BackGroundBmpPanel->setText(qs(config.GetString(GeneralBackgroundFile, DefaultBackgroundPicture())));
    // The value is an index, so the default 2 shows "3". A stored 20 is limited to 15 and shows
    // "16".
    AutoSaveComboBox->SetItemIndex(std::clamp(config.GetInteger(GeneralBackupMinutes, 2), 0, 15));
    AutoSaveLocationPanel->setText(qs(config.GetString(GeneralBackupFolder, generalBackupDefault())));
}

void TOption_General_Frame::SaveToConfig(TConfigFile& /*config*/)
{
    // Saving goes to the config kept by LoadFromConfig and not to the argument; a page that was
    // never loaded stores nothing.
    if (!ConfigRef)
        return;
    TConfigFile& c = *ConfigRef;
    c.SetBoolean(GeneralToolbarLabels, BeschriftungCheckBox->Checked);
    c.SetInteger(GeneralAnalyserDepth, Analyse3Button->Checked ? 0 : Analyse4Button->Checked ? 1 : 2);
    c.SetBoolean(GeneralBackground, BackGroundCheckBox->Checked);
    c.SetString(GeneralBackgroundFile, text(BackGroundBmpPanel));
    // A negative ItemIndex, with no item chosen, is stored as 0.
    c.SetInteger(GeneralBackupMinutes, std::max(AutoSaveComboBox->ItemIndex, 0));
    c.SetString(GeneralBackupFolder, text(AutoSaveLocationPanel));
    c.SetBoolean(GeneralShortenPaths, ShortenStartWinFilePathCheck->Checked);
    // Rounded to the nearest whole number, where a plain cast would cut 59.9 to 59.
    c.SetInteger(GeneralPathLength, static_cast<int>(std::lround(PathLengthSpin->Value)));
}

void TOption_General_Frame::SetActiveSpracheButtonClick()
{
    if (!ConfigRef)
        return;
    // Read before the new letter is written, or the comparison below would always find them equal.
    const std::string current = ConfigRef->GetString(GeneralLanguage, "d");
    const int row = SprachenListBox->currentRow();
    if (row < 0 || row >= SprachenListBox->count())
        return;
    const std::string code = LanguageCodeOfName(SprachenListBox->item(row)->text().toStdString());
    // Only the first letter of the code is stored, in the same form as the default "d".
    const std::string letter = code.substr(0, 1);
    // Written even when the language stays the same, so a choice equal to the default still
    // becomes an entry in the config.
    ConfigRef->SetString(GeneralLanguage, letter);
    if (letter == current)
        return;
    AktiveSpracheLabel->setText(qs(LanguageDisplayName(letter)));
    // Done before the reload, so that the switch does not wait for the page to be saved.
    if (MainSettings)
        MainSettings->SetString(GeneralLanguage, letter);
    ReloadLanguage();
    // Set before the callback, which can then already see the flag.
    LanguageSwitched = true;
    if (OnLanguageSwitched)
        OnLanguageSwitched();
}

void TOption_General_Frame::UndoSpinChange()
{
    // SaveToConfig leaves the undo depth out, so this is where it is stored. The handler is
    // connected in the constructor, before a config is known, hence the test.
    if (ConfigRef)
        ConfigRef->SetInteger(GeneralUndoDepth, static_cast<int>(std::lround(UndoSpin->Value)));
}

void TOption_General_Frame::AutoSaveLocationBttnClick()
{
    std::error_code ec;
    const std::string folder = BrowseForFolder(window(), GetLangTextE(1545), text(AutoSaveLocationPanel));
    // An empty result or a path that is not a folder leaves the panel as it was. With the error
    // code passed in, a failed lookup counts as no folder and throws nothing.
    if (!folder.empty() && std::filesystem::is_directory(folder, ec))
        AutoSaveLocationPanel->setText(qs(folder));
}

void TOption_General_Frame::BackGroundLoadBttnClick()
{
    std::string fileName;
    int filterIndex = 0;
    if (!ExecFileDialog(window(), "", GetLangTextE(1541) + " |*.bmp", "bmp", ProgramFolder + "Layout", fileName,
                        filterIndex, true, false, true, true))
        return;
    std::error_code ec;
    // A name that is not an existing regular file is dropped before either the settings or the
    // panel change.
    if (!std::filesystem::is_regular_file(fileName, ec))
        return;
    // MainSettings gets the picture at once; ConfigRef gets it from the panel's text in
    // SaveToConfig.
    if (MainSettings)
        MainSettings->SetString(GeneralBackgroundFile, fileName);
    BackGroundBmpPanel->setText(qs(fileName));
}
