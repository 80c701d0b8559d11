#pragma once
// TStVerwChngNameDlg: the small dialog of the style and favourite manager
// that edits one entry's name and file path (or only a folder's name, with
// the path row hidden). The browse button picks a style file (FileKind 0)
// or a song file (FileKind 1) from the program folder; the chosen path is
// taken in lower case. OK stays disabled until a path is chosen or typed,
// unless the caller enables it (EnableOk).

#include <functional>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TQx_BitBttn;

class TStVerwChngNameDlg : public plat::Form {
public:
    explicit TStVerwChngNameDlg(QWidget* owner = nullptr);

    // Caption, the name row's label and text; with showPath the path row's
    // label and text, otherwise the path row is hidden.
    void Prepare(const std::string& caption, const std::string& nameLabel, const std::string& name, bool showPath,
                 const std::string& pathLabel, const std::string& path);
    void EnableOk();
    [[nodiscard]] std::string EnteredName() const;
    [[nodiscard]] std::string EnteredPath() const;
    void LoadBmpClick();

    // 0 style files, 1 songs.
    int FileKind = 0;
    // Asks for a file with the filter, starting in the folder; empty on
    // Cancel. The program's open dialog by default.
    std::function<std::string(const std::string& filter, const std::string& folder)> AskFile;

    QLabel* LabelName = nullptr;
    QLineEdit* StyName = nullptr;
    QLabel* LabelPfad = nullptr;
    QLineEdit* StyPfad = nullptr;
    TQx_BitBttn* LoadBmp = nullptr;
    TQx_BitBttn* OKBtn = nullptr;
    TQx_BitBttn* CancelBtn = nullptr;
    TQx_BitBttn* Help = nullptr;
};
