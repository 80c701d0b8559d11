/*
 * Finds song, style and MIDI files below a chosen folder and lists them for selection. The tree's
 * current row and SetFolder both write m_folder; ScanBttnClick joins it with the mask and the
 * checked radio button, and the hits go to m_found and, in the same order, into the list box.
 * Selecting rows there is what enables OK. The stored settings are read when the dialog is shown,
 * but nothing here calls SaveSettings or AddSelectedToRecentFiles: that is left to the caller once
 * the dialog has ended.
 */
#include "shell/D_ScanForFiles.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"

namespace {

// ScanKindTexts is the first of four consecutive text numbers, 9301 to 9304 for the kinds 0 to 3;
// ApplyTexts adds the kind to it.
constexpr int ScanCaption = 9300, ScanKindTexts = 9301, ScanMaskLabel = 9305, ScanOptionLabel = 9306;
constexpr int ScanSearching = 9307, ScanFound = 9308, ScanNothing = 9309, ScanButton = 9310, ScanOk = 9311;
constexpr int ScanMinWidth = 653, ScanMinHeight = 500;
// Indexed by the kind, so the order must stay that of the radio buttons in Kind(), SetKind() and
// ApplyTexts.
constexpr const char* ScanExtensions[] = {".TSN", ".BSN", ".STY", ".MID"};

// An unset or empty HOME gives the root folder, so the result is never empty.
std::string scanHomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

} // namespace

// Without a "." the whole text is the base, as find then returns npos and substr takes everything.
// "*" with kind 0 gives "*.TSN", "song.v2.mid" with kind 3 gives "song.MID".
std::string ScanMaskOf(const std::string& maskText, int kind)
{
    const std::string base = maskText.substr(0, maskText.find('.'));
    return base + ScanExtensions[kind >= 0 && kind <= 3 ? kind : 0];
}

std::vector<std::string> ScanForFiles(const std::string& folder, const std::string& mask)
{
    std::vector<TFoundFile> found;
    FindFiles(found, folder, mask, true, false, false);
    std::vector<std::string> paths;
    // Only entries whose own Kind is 0 are kept. This is a property of the search's entry, not the
    // document kind 0..3 of the dialog, which is already contained in the mask.
    for (const TFoundFile& f : found)
        if (f.Kind == 0)
            paths.push_back(f.Path);
    return paths;
}

TScanForFilesDlg::TScanForFilesDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TScanForFilesDlg"));
    SetClientSize(ScanMinWidth, ScanMinHeight);
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QStringLiteral("/"));
    FileTreeView = new QTreeView(this);
    FileTreeView->setObjectName(QStringLiteral("FileTreeView"));
    FileTreeView->setModel(m_model);
    // Column 0 holds the folder name; the model's other columns would not fit the narrow tree.
    for (int c = 1; c < m_model->columnCount(); ++c)
        FileTreeView->hideColumn(c);
    FileTreeView->header()->hide();
    FileTreeView->setGeometry(4, 4, 251, ScanMinHeight - 50);
    // Must come after setModel, which gives the view a new selection model. The slot uses DirEdit,
    // created just below; that works because no row becomes current before the constructor has
    // ended.
    QObject::connect(FileTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& index) {
                         m_folder = m_model->filePath(index).toStdString();
                         DirEdit->setText(QString::fromStdString(m_folder));
                     });
    DirEdit = new QLineEdit(this);
    DirEdit->setObjectName(QStringLiteral("DirEdit"));
    DirEdit->setReadOnly(true);
    DirEdit->setGeometry(262, 4, 384, 22);
    // All four buttons have the dialog as parent, so Qt lets only one of them be checked at a
    // time.
    auto radio = [this](const char* name, int top) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QString::fromLatin1(name));
        r->setGeometry(262, top, 180, 20);
        return r;
    };
    TSN_RadioBttn = radio("TSN_RadioBttn", 32);
    BSN_RadioBttn = radio("BSN_RadioBttn", 54);
    STY_RadioBttn = radio("STY_RadioBttn", 76);
    MID_RadioBttn = radio("MID_RadioBttn", 98);
    TSN_RadioBttn->setChecked(true);
    MaskEdit = new QLineEdit(QStringLiteral("*"), this);
    MaskEdit->setObjectName(QStringLiteral("MaskEdit"));
    MaskEdit->setGeometry(450, 32, 120, 22);
    ScanBttn = new QPushButton(this);
    ScanBttn->setObjectName(QStringLiteral("ScanBttn"));
    ScanBttn->setGeometry(450, 70, 120, 26);
    QObject::connect(ScanBttn, &QPushButton::clicked, this, [this] { ScanBttnClick(); });
    nFileFoundLabel = new QLabel(this);
    nFileFoundLabel->setObjectName(QStringLiteral("nFileFoundLabel"));
    nFileFoundLabel->setGeometry(262, 124, 384, 20);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox->setGeometry(262, 148, 384, ScanMinHeight - 196);
    QObject::connect(ListBox, &QListWidget::itemSelectionChanged, this, [this] { ListBoxClick(); });
    OkBttn = new QPushButton(this);
    OkBttn->setObjectName(QStringLiteral("OkBttn"));
    OkBttn->setEnabled(false);
    QObject::connect(OkBttn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrOk); });
    AbortBttn = new QPushButton(this);
    AbortBttn->setObjectName(QStringLiteral("AbortBttn"));
    QObject::connect(AbortBttn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrAbort); });
    ApplyTexts();
}

void TScanForFilesDlg::ApplyTexts()
{
    SetCaption(GetLangTextE(ScanCaption));
    const std::pair<QRadioButton*, int> kinds[] = {{TSN_RadioBttn, 0}, {BSN_RadioBttn, 1}, {STY_RadioBttn, 2},
                                                   {MID_RadioBttn, 3}};
    for (const auto& [r, i] : kinds)
        r->setText(QString::fromStdString(GetLangTextE(ScanKindTexts + i)));
    MaskEdit->setToolTip(QString::fromStdString(GetLangTextE(ScanMaskLabel) + " " + GetLangTextE(ScanOptionLabel)));
    ScanBttn->setText(QString::fromStdString(GetLangTextE(ScanButton)));
    OkBttn->setText(QString::fromStdString(GetLangTextE(ScanOk)));
    AbortBttn->setText(QString::fromStdString(GetLangTextE(txt::Cancel)));
    // These three texts are kept for ScanBttnClick, which puts the number of hits directly before
    // m_foundSuffix; hence the suffix starts with a space.
    m_searching = GetLangTextE(ScanSearching) + "...";
    m_foundSuffix = " " + GetLangTextE(ScanFound);
    m_nothing = GetLangTextE(ScanNothing);
}

// The folder is taken over even if the model does not know it; then only the tree stays where it
// was. With a valid index the selection slot writes m_folder once more, as the model spells the
// path. If the row is already current no signal comes, and the direct assignment is the one that
// counts.
void TScanForFilesDlg::SetFolder(const std::string& folder)
{
    const QModelIndex index = m_model->index(QString::fromStdString(folder));
    m_folder = folder;
    DirEdit->setText(QString::fromStdString(folder));
    if (index.isValid())
        FileTreeView->setCurrentIndex(index);
}

void TScanForFilesDlg::SetKind(int kind)
{
    QRadioButton* buttons[] = {TSN_RadioBttn, BSN_RadioBttn, STY_RadioBttn, MID_RadioBttn};
    buttons[kind >= 0 && kind <= 3 ? kind : 0]->setChecked(true);
}

// TSN is the answer when none of the other three is checked, matching the fallback to 0 in
// SetKind.
int TScanForFilesDlg::Kind() const
{
    return BSN_RadioBttn->isChecked() ? 1 : STY_RadioBttn->isChecked() ? 2 : MID_RadioBttn->isChecked() ? 3 : 0;
}

void TScanForFilesDlg::showEvent(QShowEvent* e)
{
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    // 326.5 is half of the minimum width 653. On a screen of 1920 by 1080 the default place is 634
    // (633.5 rounded up) and 290; max keeps it from going negative on a small screen.
    const int left = std::max(0, static_cast<int>(std::lround(screen.width() / 2.0 - 326.5)));
    const int top = std::max(0, screen.height() / 2 - 250);
    if (MainSettings) {
        if (TConfigWindow* w = MainSettings->GetWindow(SettingPlacement, left, top, ScanMinWidth, ScanMinHeight, false)) {
            if (w->Maximised)
                setWindowState(windowState() | Qt::WindowMaximized);
            else
                setGeometry(w->Left, w->Top, w->Width, w->Height);
        }
    }
    FileTreeView->resize(MainSettingInt(SettingTreeWidth, 251), FileTreeView->height());
    MaskEdit->setText(QString::fromStdString(MainSettingString(SettingMask, "*")));
    // "c:" is the default when no folder is stored; both drive forms are replaced by the home
    // folder.
    std::string folder = MainSettingString(SettingFolder, "c:");
    if (folder == "c:" || folder == "c:\\")
        folder = scanHomeFolder();
    SetFolder(folder);
    SetKind(MainSettingInt(SettingKind, 0));
    plat::Form::showEvent(e);
    placeButtons();
}

void TScanForFilesDlg::resizeEvent(QResizeEvent* e)
{
    // resize() brings a further resize event, but its size already meets both minimums, so this
    // does not repeat. 600 by 520 becomes 653 by 520.
    if (width() < ScanMinWidth || height() < ScanMinHeight)
        resize(std::max(width(), ScanMinWidth), std::max(height(), ScanMinHeight));
    plat::Form::resizeEvent(e);
    placeButtons();
}

// Works from the right edge inwards, so Abort must be placed before OK, which takes its position
// from it. At width 653 Abort starts at 548 and OK at 441.
void TScanForFilesDlg::placeButtons()
{
    AbortBttn->setGeometry(width() - 5 - 100, height() - 36, 100, 28);
    OkBttn->setGeometry(AbortBttn->x() - 7 - 100, height() - 36, 100, 28);
}

void TScanForFilesDlg::ScanBttnClick()
{
    nFileFoundLabel->setText(QString::fromStdString(m_searching));
    // The search runs in this handler and blocks the event loop; without the immediate repaint the
    // "searching" text would not appear before the result replaces it.
    nFileFoundLabel->repaint();
    ListBox->clear();
    m_found.clear();
    if (m_folder.empty()) {
        nFileFoundLabel->setText(QString::fromStdString(m_nothing));
    } else {
        const std::string text = MaskEdit->text().toStdString();
        // The field keeps only the part before the first ".", while the search uses the text read
        // before: "song.*" is shown as "song" afterwards.
        MaskEdit->setText(QString::fromStdString(text.substr(0, text.find('.'))));
        m_found = ScanForFiles(m_folder, ScanMaskOf(text, Kind()));
        nFileFoundLabel->setText(QString::fromStdString(std::to_string(m_found.size()) + m_foundSuffix));
        for (const std::string& p : m_found)
            ListBox->addItem(QString::fromStdString(p));
    }
    // A new result starts without a selection, so OK is switched off here whether or not clearing
    // the list reported a change.
    OkBttn->setEnabled(false);
}

void TScanForFilesDlg::ListBoxClick() { OkBttn->setEnabled(!ListBox->selectedItems().isEmpty()); }

void TScanForFilesDlg::AddSelectedToRecentFiles()
{
    if (!FileHistory)
        return;
    // Goes through the rows from top to bottom, so the files are added in list order and not in
    // the order they were clicked.
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->isSelected())
            FileHistory->AddRecent(ListBox->item(i)->text().toStdString());
}

void TScanForFilesDlg::SaveSettings()
{
    if (!MainSettings)
        return;
    // For a maximised window normalGeometry is the size it returns to, which is what has to be
    // stored beside the maximised flag. If it is not valid the current geometry is used.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    MainSettings->SetWindow(SettingPlacement, g.left(), g.top(), g.width(), g.height(), isMaximized());
    MainSettings->SetInteger(SettingTreeWidth, FileTreeView->width());
    MainSettings->SetString(SettingMask, MaskEdit->text().toStdString());
    MainSettings->SetString(SettingFolder, m_folder);
    MainSettings->SetInteger(SettingKind, Kind());
}
