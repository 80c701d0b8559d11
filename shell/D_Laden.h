#pragma once
// TLoadDlg: the program's own file-open dialog, behind the main window's
// Load command. A folder tree on the left; on the right six favourite
// folders, a sortable, owner-drawn list of the sub-folders and the
// song-related files of the tree's folder, and an information box with a
// preview of the selected file. The list's menu creates folders, renames
// and deletes (to the desktop's trash, after our own question) and makes
// the tree's folder a favourite.
//
// The caller creates the dialog, gives it the start folder (SetStartFolder),
// shows it modally and, on OK, opens Folder + FileName by its kind; then it
// stores the placement (StorePlacement).
//
// Folders are listed by path; the process's current folder is never
// changed. Entries whose names begin with a dot are not listed.
//
// Sources: D_Laden.cpp (the form and its handlers), D_Laden_rows.cpp (rows,
// listing, sorting, previews and the checks of typed names; no Qt).

#include <cstdint>
#include <functional>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Form.h"

class QFileSystemModel;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPainter;
class QTreeView;
class TQx_BitBttn;
class TQx_ListBoxHeader;
class TQx_SpeedBttn;
class TQx_ZorGroupBox;

// One row of the file list.
struct TMyShellItem {
    std::int64_t Date = 0;      // last change, seconds since the epoch
    std::int64_t Size = 0;      // bytes
    int Attributes = 0;         // 16 folder, +1 read-only, 2 hidden, 32 file
    std::string Name;
    std::string Path;           // folder + "/" + name
    std::string Extension;      // upper case, dot included, at most 4 characters
    int Kind = 0;               // 0 folder, 1 band song, 2 MIDI-type file, 3 song
};

// Row kinds.
inline constexpr int ShellFolder = 0, ShellBandSong = 1, ShellMidiFile = 2, ShellSong = 3;

// The rows of a folder: sub-folders and the files of the listed kinds, in
// directory order (sort them with SortShellItems). Nothing for a folder
// that cannot be read.
void ListShellItems(const std::string& folder, TZorList<TMyShellItem>& rows);
// Folders first, A to Z whatever the column; then the files by the column:
// 1 name, 2 size, 4 date (each reversed by descending), 3 kind and within
// a kind the name (never reversed), 5 directory order. Stable.
void SortShellItems(TZorList<TMyShellItem>& rows, int column, bool descending);

// A typed name for a new folder or a rename: not empty, not "." or "..",
// and without a path separator, so it stays inside its folder.
[[nodiscard]] bool IsPlainEntryName(const std::string& name);
// The new name of a file renamed to typed: the typed name with the
// extension of its document kind; a typed name without a known extension
// keeps the old name's extension.
[[nodiscard]] std::string RenamedFileName(const std::string& oldName, const std::string& typed);
// The size column: whole kilobytes (rounded up), grouped, " KB".
[[nodiscard]] std::string ShellSizeText(std::int64_t bytes);

// What the information box shows for a file.
struct TShellPreview {
    std::string FileLabel, TypeLabel, Comment;
    bool Known = false; // a kind the dialog previews: rename and delete allowed
};
[[nodiscard]] TShellPreview ShellPreviewOf(const std::string& path, const std::string& prefix);

class TLoadDlg : public plat::Form {
public:
    explicit TLoadDlg(QWidget* Owner = nullptr);
    ~TLoadDlg() override;

    QTreeView* FileTreeView;
    QFileSystemModel* FileTreeModel;
    QWidget* SplitterPanel;
    TQx_ListBoxHeader* ListBoxHeader;
    QListWidget* ZorFileList;
    TQx_ZorGroupBox* FavoritenGroup;
    TQx_SpeedBttn* FavoritButtons[6];
    TQx_ZorGroupBox* InfoGroup;
    QLabel* FileLabel;
    QLabel* TypeLabel;
    QLabel* CommentLabel;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    QMenu* PopupMenu;
    QAction* neuerOrdner;
    QMenu* zudenFavoritenMenu;
    QAction* FavoritNr[6];
    QAction* umbenennenMenu;
    QAction* DeleteMenu;

    std::string Folder;
    std::string FileName;
    int SortColumn = 1;
    bool SortDescending = true;
    int ColumnBorder[4] = {180, 250, 430, 550};

    void SetStartFolder(const std::string& StartFolder);
    [[nodiscard]] int SelectedFileType() const;
    // Stores the placement (setting 1109).
    void StorePlacement();

    [[nodiscard]] const TZorList<TMyShellItem>& Rows() const { return m_rows; }
    // The folder the list shows.
    [[nodiscard]] const std::string& ListedFolder() const { return m_listed; }

    void OkBtnClick();
    void HelpBtnClick();
    void SelectFavourite(int n);
    void FavoritNrClick(int n);
    void neuerOrdnerClick();
    void umbenennenMenuClick();
    void DeleteMenuClick();
    void FileTreeViewChange();
    void ZorFileListClick();
    void ZorFileListDblClick();
    void ZorFileListKeyUp(int key);
    void ListBoxHeaderMouseUp();
    void ShowPreview();
    // Makes the tree show the folder (and list it).
    void ShowFolder(const std::string& path);
    void ArrangeControls();
    [[nodiscard]] std::string ShortenFavouriteCaption(int buttonWidth, const std::string& text) const;
    void ZorFileListDrawItem(QPainter& p, int index, const QRect& r, bool selected) const;

    // Questions and messages (caption, text, kind as ShowMessageDlg): the
    // program's message box unless replaced.
    std::function<int(const std::string&, const std::string&, int)> Ask;
    // The name dialog's run: mode, label, preset name; returns the typed name
    // or nothing on Cancel. Runs the name dialog unless replaced.
    std::function<bool(int, const std::string&, std::string&)> AskName;

protected:
    void FormCreate();
    void FormShow();
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fillList();
    void refreshRows();
    void selectRowNamed(const std::string& name);
    [[nodiscard]] TMyShellItem* selectedRow() const;
    void setFavouriteButton(int n);
    void message(int caption, int text);

    TZorList<TMyShellItem> m_rows;
    std::string m_listed;
    std::string m_prefix;
    int m_splitter = 248;
};

// The folder setting of favourite n (1 to 6).
[[nodiscard]] int FavouriteSetting(int n);
