#pragma once
// TCtrlTabDlg: the recovery dialog shown at start when backups of the last
// run are left (the program did not end normally). It lists one line per
// backup, the date and time and the song's path, every line chosen at
// first; OK reopens the chosen ones, Cancel none.

#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TQx_BitBttn;

class TCtrlTabDlg : public plat::Form {
public:
    explicit TCtrlTabDlg(QWidget* Owner = nullptr);

    QLabel* InfoLabel;
    QListWidget* SongListBox;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // The recovery lines: date and time, "%", the path.
    void SetFiles(const std::vector<std::string>& Lines);
    // Indexes of the chosen lines.
    [[nodiscard]] std::vector<int> ChosenLines() const;

    // Shows the dialog for the lines; the chosen indexes on OK, else none.
    static std::vector<int> Choose(QWidget* Owner, const std::vector<std::string>& Lines);

    // The one dialog open, null otherwise.
    static TCtrlTabDlg* Current;

protected:
    void FormCreate();
};
