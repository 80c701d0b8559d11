/*
 * Lets the user pick the grip library and remembers the pick as an index in the settings.
 * GripLibraryChoices supplies the paths for the combo box here and in the grip chooser, and the
 * stored index selects the entry shown at opening. A new pick is written from the combo box's
 * change handler, while the buttons and keys only end the dialog with a result.
 */
#include "accordion/D_GitiScan.h"

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int SettingGuitarGrips = 1443, SettingUkuleleGrips = 1447, SettingGripLibrary = 1451;
constexpr const char* GitiScanHelpTopic = "?1.7.4_0,a1,a1.7";

} // namespace

std::vector<std::string> GripLibraryChoices()
{
    std::vector<std::string> paths;
    // Guitar comes before ukulele because the list position is what gets stored, and the grip
    // chooser reads a stored 1 as ukulele.
    for (const std::string& p : {MainSettingString(SettingGuitarGrips, UserDataFolder + "GitLib.glb"),
                                 MainSettingString(SettingUkuleleGrips, UserDataFolder + "Ukulele.glb")})
        if (!p.empty())
            paths.push_back(p);
    return paths;
}

TGitiScanDlg::TGitiScanDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(330, 164);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(7580));
    Panel1 = new TQx_ZorPanel(this);
    Panel1->setGeometry(8, 8, 314, 110);
    Panel1->BorderColor = plat::clGroupBorder;
    Label1 = new QLabel(QString::fromStdString(GetLangTextE(7581)), Panel1);
    Label1->setGeometry(10, 10, 294, 50);
    Label1->setWordWrap(true);
    ActLibComboBox = new TQx_ComboBox(Panel1);
    ActLibComboBox->setGeometry(10, 74, 294, 21);
    ActLibComboBox->SetItems(GripLibraryChoices());
    const int chosen = MainSettingInt(SettingGripLibrary, 0);
    if (chosen >= 0 && chosen < static_cast<int>(ActLibComboBox->Items.size()))
        ActLibComboBox->SetItemIndex(chosen);
    ActLibComboBox->OnChange = [this](QObject*) { ActLibComboBoxChange(); };
    OKBtn = CreateDialogButton(this, 25, 128, plat::mrOk, 7582);
    CancelBtn = CreateDialogButton(this, 125, 128, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 225, 128, plat::mrNone, txt::Help);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(GitiScanHelpTopic); };
}

TGitiScanDlg::~TGitiScanDlg() = default;

// Saved at the moment of choosing, so the new library stays in the settings however the dialog
// ends.
void TGitiScanDlg::ActLibComboBoxChange() { SetMainSettingInt(SettingGripLibrary, ActLibComboBox->ItemIndex); }

void TGitiScanDlg::FormKeyPress(char32_t& ch)
{
    (void)EndModalByKey(ch, plat::mrOk, plat::mrAbort);
}
