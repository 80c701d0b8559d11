#pragma once
// TSaveRestoreDlg: the list of the program's library, definition and
// settings files, each with a line describing it. It saves and restores
// nothing: its two closing buttons end it, the others do nothing.

#include <string>

#include "platform/plat_Form.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TSaveRestoreDlg : public plat::Form {
public:
    static constexpr int FileCount = 21;
    explicit TSaveRestoreDlg(QWidget* Owner = nullptr);

    // The file name and the description of an entry (0..20).
    [[nodiscard]] static std::string FileName(int index);
    [[nodiscard]] static std::string Description(int index);
    // The selected entry's description into the memo; none selected keeps it.
    void FileListClick();

    QListWidget* FileList;
    QPlainTextEdit* FileMemo;
    QPushButton* CloseBtn; // "schliessen": Cancel
    QPushButton* SaveBtn;  // "sichern": OK
    QPushButton* HelpBtn;
    QPushButton* SetAllBtn;
    QPushButton* BrowseBtn;
};
