/*
 * Shows for each kind of file which program opens it and lets a button change that. The row number
 * ties everything together: row i, its label, its button name and entry i of FileKinds() must stay
 * in the same order. ShowAssociations has to run before a button is used, since it stores the
 * program path that CreateBttnClick registers.
 */
#include "shell/D_Registry.h"

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int TextRegistryCaption = 7840, TextRegistryButton = 7841, TextRegistryStatus = 7842,
              TextRegistryCommand = 7843, TextRegistryNone = 7844;
constexpr const char* RegistryHelpTopic = "?13.2,a13,a13.2";
// The rows' labels as the design writes them.
constexpr const char* RegistryRowLabels[] = {"*.TSN", "*.MID", "*.BSN", "*.UST", "*:LBR"};
constexpr const char* RegistryButtonNames[] = {"CreateTSNBttn", "CreateMIDBttn", "CreateBSNBttn", "CreateSTLBttn",
                                               "CreateLIBBttn"};

} // namespace

TRegistryDlg::TRegistryDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(600, 330);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    for (int i = 0; i < 5; ++i) {
        TRow& r = Rows[static_cast<std::size_t>(i)];
        // Rows are 56 pixels apart: the last starts at 12 + 4 * 56 = 236 and its command line ends
        // at 278, above the dialog buttons at 294.
        const int top = 12 + i * 56;
        r.ExtLabel = new QLabel(QString::fromLatin1(RegistryRowLabels[i]), this);
        r.ExtLabel->setGeometry(12, top, 60, 20);
        r.StatusLabel = new QLabel(this);
        r.StatusLabel->setGeometry(80, top, 380, 20);
        r.CommandLabel = new QLabel(this);
        r.CommandLabel->setGeometry(80, top + 22, 500, 20);
        r.Button = new TQx_BitBttn(this);
        r.Button->setObjectName(QString::fromLatin1(RegistryButtonNames[i]));
        r.Button->setGeometry(470, top - 2, 118, 24);
        // The row is captured by value, because the loop variable is gone when the button is
        // clicked.
        r.Button->OnClick = [this, i](QObject*) { CreateBttnClick(i); };
    }
    OKBtn = CreateDialogButton(this, 12, 294, plat::mrOk, 7100);
    OKBtn->SetDefault(true);
    CancelBtn = CreateDialogButton(this, 120, 294, plat::mrCancel, 7101);
    CancelBtn->Cancel = true;
    HelpBtn = CreateDialogButton(this, 488, 294, plat::mrNone, 7106);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(RegistryHelpTopic); };
    // Comes last, as it sets captions on widgets that must all exist.
    LoadTexts();
}

void TRegistryDlg::LoadTexts()
{
    SetCaption(GetLangTextE(TextRegistryCaption));
    for (TRow& r : Rows)
        r.Button->SetCaption(GetLangTextE(TextRegistryButton));
    OKBtn->SetCaption(GetLangTextE(7100));
    CancelBtn->SetCaption(GetLangTextE(7101));
    HelpBtn->SetCaption(GetLangTextE(7106));
}

void TRegistryDlg::ShowAssociations(const std::string& programPath)
{
    m_programPath = programPath;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        // Read anew at each call, so the rows show the present state of the desktop.
        const TAssociation a = ReadAssociation(FileKinds()[i]);
        TRow& r = Rows[i];
        if (a.Registered) {
            r.StatusLabel->setText(QString::fromStdString(GetLangTextE(TextRegistryStatus) + ": " + a.Name));
            r.CommandLabel->setText(QString::fromStdString(GetLangTextE(TextRegistryCommand) + ": " + a.Command));
        } else {
            r.StatusLabel->setText(QString::fromStdString(GetLangTextE(TextRegistryNone)));
            r.CommandLabel->setText(QStringLiteral("--"));
        }
    }
}

void TRegistryDlg::CreateBttnClick(int row)
{
    // Checked while still signed; a negative row would become a huge index once converted.
    if (row < 0 || row >= static_cast<int>(Rows.size()))
        return;
    RegisterFileType(FileKinds()[static_cast<std::size_t>(row)], m_programPath);
    // RegisterFileType returns no result, so reading the associations again is what shows its
    // effect. The path is assigned to itself on the way, which a std::string allows.
    ShowAssociations(m_programPath);
}
