/*
 * Shows a fixed table of file names as a list with check boxes and puts the description of the
 * selected one into a read-only memo. The table is the common source: the list is filled from it
 * in order, so a row number is also the index of its entry, and the static lookups use the same
 * index. A change of selection leads to FileListClick, and the two closing buttons merely set the
 * modal result.
 */
#include "shell/D_SaveRestore.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int SaveRestoreCaption = 16340, SaveRestoreGroup = 16341, SaveRestoreClose = 16342;
constexpr int SaveRestoreSave = 16343, SaveRestorePath = 16344, SaveRestoreSetAll = 16345;

// Both texts are UTF-8 literals. The table below is sized by FileCount: too many entries do not
// compile, but too few would leave null pointers at its end, so the count and the table must
// change together.
struct TSaveRestoreEntry {
    const char* File;
    const char* Text;
};
// The settings file is the one in use ("Orv7.cfd").
constexpr TSaveRestoreEntry SaveRestoreEntries[TSaveRestoreDlg::FileCount] = {
    {"FirstLibrary.lbr", "Standard-Geräte-Bibliothek für MIDI-In/Out"},
    {"Orv7.cfd", "Einstellung-Daten des Programms Tessil"},
    {"Glyphmill.cfd", "Einstellung-Daten des Programms Glyphmill"},
    {"Folimar.cfd", "Einstellung-Daten des Programms Folimar"},
    {"Gitlib.glb", "Gitarren-Akkord-Symbol-Bibliothek"},
    {"Ukulele.glb", "Ukulelen-Akkord_Symbol-Bibliothek"},
    {"Favoriten.ini", "Benutzerdefinierte Favoriten-Auswahl"},
    {"FileHistory.ini", "Liste der zuletzt geöffneten Dateien"},
    {"Layout.ini", "Benutzer-Layout-Bibliothek"},
    {"MidiMap.ini", "Schlagzeug-Map-Bibliothek"},
    {"Macros.ini", "Benutzerdefinierte Grafic-Symbole erstellt mit Glyphmill"},
    {"HarmonicaMap.ini", "Harmonica-Map-Bibliothek"},
    {"Helplines.ini", "Benutzerdefinierte Hilfslinien-Layouts"},
    {"GuitarTAB.ini", "GuitarTAB-Bibliothek"},
    {"Styles.ini", "Style-Link-Liste aller installierten Styles"},
    {"Guitarpicks.ini", "Guitarpick-Bibliothek"},
    {"Guitar.ini", "Einstellungs-Daten des Programms Guitar (erstellen von Gitarren-Akkord-Symbole)"},
    {"Ventil.ini", "Definitions-Datei für den Ventil/Zug-Generator"},
    {"FreeTrackText.ini", "Freie-Spur-Text-Bibliothek"},
    {"Metas.ini", "Meta-Event-Bibliothek"},
    {"Keyboard.ini", "Definitions-Datei für die Tastatur-Eingabe von Noten"},
};

} // namespace

// An index outside the table, such as -1 or 21, gives an empty string instead of reading past the
// array. Description follows the same rule.
std::string TSaveRestoreDlg::FileName(int index)
{
    return index >= 0 && index < FileCount ? SaveRestoreEntries[index].File : "";
}

std::string TSaveRestoreDlg::Description(int index)
{
    return index >= 0 && index < FileCount ? SaveRestoreEntries[index].Text : "";
}

TSaveRestoreDlg::TSaveRestoreDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TSaveRestoreDlg"));
    SetClientSize(520, 420);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangTextE(SaveRestoreCaption));
    auto* group = new TQx_ZorGroupBox(this);
    group->BorderColor = plat::clGroupBorder;
    group->SetCaption(GetLangTextE(SaveRestoreGroup));
    group->setGeometry(8, 8, 504, 300);
    FileList = new QListWidget(group);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setGeometry(8, 20, 240, 272);
    // Giving the list as parent appends the item at once, so row i shows entry i. Sorting the list
    // would break this link, on which FileListClick relies.
    for (int i = 0; i < FileCount; ++i) {
        auto* item = new QListWidgetItem(QString::fromUtf8(SaveRestoreEntries[i].File), FileList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The starting state is needed for the box to appear: Qt draws no check box for an item
        // that has no check state, even if it is checkable.
        item->setCheckState(Qt::Unchecked);
    }
    // The handler writes to the memo, which is created just below. That is fine as long as nothing
    // selects a row before then.
    QObject::connect(FileList, &QListWidget::itemSelectionChanged, this, [this] { FileListClick(); });
    FileMemo = new QPlainTextEdit(group);
    FileMemo->setObjectName(QStringLiteral("FileMemo"));
    FileMemo->setReadOnly(true);
    FileMemo->setGeometry(256, 20, 240, 272);
    FileMemo->clear();
    auto* pathLabel = new QLabel(QString::fromStdString(GetLangTextE(SaveRestorePath) + ":"), this);
    pathLabel->setGeometry(8, 318, 60, 22);
    // The path field has no member of its own; the dialog owns it as its parent, and it can be
    // found by its object name.
    auto* path = new QLineEdit(this);
    path->setObjectName(QStringLiteral("PathEdit"));
    path->setGeometry(70, 318, 400, 22);
    BrowseBtn = new QPushButton(QStringLiteral(".."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    BrowseBtn->setGeometry(476, 318, 36, 22);
    // Places a button in the bottom row; the four differ just in name, text and left edge.
    auto button = [this](const char* name, const QString& text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 380, 118, 28);
        return b;
    };
    SetAllBtn = button("SetAllBtn", QString::fromStdString(GetLangTextE(SaveRestoreSetAll)), 8);
    HelpBtn = button("HelpBtn", QString::fromStdString(GetLangTextE(txt::Help)), 140);
    SaveBtn = button("SaveBtn", QString::fromStdString(GetLangTextE(SaveRestoreSave)), 264);
    CloseBtn = button("CloseBtn", QString::fromStdString(GetLangTextE(SaveRestoreClose)), 394);
    SaveBtn->setDefault(true);
    // The handlers set the modal result and do nothing else, so what OK means is up to the caller.
    QObject::connect(SaveBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrOk); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrCancel); });
}

void TSaveRestoreDlg::FileListClick()
{
    // The current row is -1 when there is none, and testing it first keeps the next call from
    // using a null item. A row can also be current without being selected, for instance after it
    // was deselected; then the memo keeps its text.
    const int row = FileList->currentRow();
    if (row < 0 || !FileList->currentItem()->isSelected())
        return;
    FileMemo->setPlainText(QString::fromUtf8(SaveRestoreEntries[row].Text));
}
