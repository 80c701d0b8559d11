/*
 * Lets the user edit a name and, if the caller wants it, a file path, and hands both back as plain
 * strings. The caller fills the form with Prepare, sets FileKind before the browse button can be
 * used, and reads EnteredName and EnteredPath afterwards. The OK button starts disabled and is
 * released through EnableOk, which typing in the path field, a successful browse or the caller can
 * trigger. Nothing here checks that the path exists.
 */
#include "accompaniment/D_StVerwChngName.h"

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {
constexpr const char* StVerwChngNameHelpTopic = "?1.7.9_0,a1,a1.7";
constexpr const char* StVerwChngNameFilters[2] = {"Styles (*.STL ,*.STY)|*.STL;*.STY",
                                                  "Songs (*.TSN ,*.BSN ,*.MID)|*.TSN;*.BSN;*.MID"};
} // namespace

TStVerwChngNameDlg::TStVerwChngNameDlg(QWidget* owner) : plat::Form(owner)
{
    setObjectName(QStringLiteral("StVerwChngNameDlg"));
    setFixedSize(420, 150);
    Position = plat::FormPosition::OwnerFormCenter;
    LabelName = new QLabel(this);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    LabelName->setGeometry(10, 10, 400, 16);
    StyName = new QLineEdit(this);
    StyName->setObjectName(QStringLiteral("StyName"));
    StyName->setGeometry(10, 28, 400, 22);
    LabelPfad = new QLabel(this);
    LabelPfad->setObjectName(QStringLiteral("LabelPfad"));
    LabelPfad->setGeometry(10, 58, 400, 16);
    StyPfad = new QLineEdit(this);
    StyPfad->setObjectName(QStringLiteral("StyPfad"));
    StyPfad->setGeometry(10, 76, 366, 22);
    LoadBmp = new TQx_BitBttn(this);
    LoadBmp->setObjectName(QStringLiteral("LoadBmp"));
    LoadBmp->setGeometry(382, 75, 28, 24);
    LoadBmp->SetCaption("...");
    OKBtn = CreateDialogButton(this, 10, 114, plat::mrOk, txt::Ok);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->SetDefault(true);
    // Typing a new name alone does not release this button, so a caller that hides the path row
    // has to call EnableOk itself.
    OKBtn->setEnabled(false);
    CancelBtn = CreateDialogButton(this, 112, 114, plat::mrCancel, txt::Cancel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->Cancel = true;
    Help = CreateDialogButton(this, 315, 114, plat::mrNone, txt::Help);
    Help->setObjectName(QStringLiteral("Help"));
    Help->OnClick = [](QObject*) { (void)ShowHelpTopic(StVerwChngNameHelpTopic); };
    LoadBmp->OnClick = [this](QObject*) { LoadBmpClick(); };
    // A path typed by hand enables OK.
    connect(StyPfad, &QLineEdit::textEdited, this, [this] { EnableOk(); });
    // The default file question turns a cancelled dialog into an empty string, which LoadBmpClick
    // takes as no choice. As a replaceable member it can be swapped for another source of paths
    // without touching the click handler.
    AskFile = [this](const std::string& filter, const std::string& folder) {
        std::string path;
        int index = 1;
        return ExecFileDialog(this, Caption(), filter, std::string(), folder, path, index, true, false, false, true)
                   ? path
                   : std::string();
    };
}

// Filling the fields leaves the OK button as it was, since setText does not emit textEdited. The
// path is stored even when its row is hidden, so EnteredPath then returns the path passed in here.
void TStVerwChngNameDlg::Prepare(const std::string& caption, const std::string& nameLabel, const std::string& name,
                                 bool showPath, const std::string& pathLabel, const std::string& path)
{
    SetCaption(caption);
    LabelName->setText(QString::fromStdString(nameLabel));
    StyName->setText(QString::fromStdString(name));
    LabelPfad->setText(QString::fromStdString(pathLabel));
    StyPfad->setText(QString::fromStdString(path));
    for (QWidget* w : {static_cast<QWidget*>(LabelPfad), static_cast<QWidget*>(StyPfad),
                       static_cast<QWidget*>(LoadBmp)})
        w->setVisible(showPath);
}

void TStVerwChngNameDlg::EnableOk() { OKBtn->setEnabled(true); }

std::string TStVerwChngNameDlg::EnteredName() const { return StyName->text().toStdString(); }

std::string TStVerwChngNameDlg::EnteredPath() const { return StyPfad->text().toStdString(); }

// Any FileKind other than 1 falls back to the style filter, which keeps the index inside the two
// entries. An empty answer leaves both the path and the OK button untouched. EnableOk is called
// explicitly because setting the text from code does not count as typing.
void TStVerwChngNameDlg::LoadBmpClick()
{
    if (!AskFile)
        return;
    // The path is kept as chosen: on this system file names differ by case.
    const std::string path = AskFile(StVerwChngNameFilters[FileKind == 1 ? 1 : 0], ProgramFolder);
    if (path.empty())
        return;
    StyPfad->setText(QString::fromStdString(path));
    EnableOk();
}
