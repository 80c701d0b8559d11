#pragma once
// TScanForFilesDlg: the disk search of the start window: a folder tree, one
// of four document kinds, a name mask; the search walks the folder and its
// subfolders (never through links to folders) and lists every file whose
// name matches, in any letter case. OK puts the selected files at the top
// of the recent files; the caller then stores the settings (1130-1134).

#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;

// The mask as searched: the text before its first "." followed by the
// kind's extension (".TSN", ".BSN", ".STY", ".MID" for 0..3, others 0).
[[nodiscard]] std::string ScanMaskOf(const std::string& maskText, int kind);
// Every file under the folder whose name matches the mask (any case).
[[nodiscard]] std::vector<std::string> ScanForFiles(const std::string& folder, const std::string& mask);

class TScanForFilesDlg : public plat::Form {
public:
    static constexpr int SettingPlacement = 1130, SettingTreeWidth = 1131, SettingMask = 1132,
                         SettingFolder = 1133, SettingKind = 1134;
    explicit TScanForFilesDlg(QWidget* Owner = nullptr);

    void ApplyTexts();
    // The chosen folder (the tree's selection) and the kind (0..3).
    void SetFolder(const std::string& folder);
    [[nodiscard]] const std::string& Folder() const { return m_folder; }
    void SetKind(int kind);
    [[nodiscard]] int Kind() const;
    void ScanBttnClick();
    void ListBoxClick();
    void AddSelectedToRecentFiles();
    void SaveSettings();
    [[nodiscard]] const std::vector<std::string>& Found() const { return m_found; }

    QTreeView* FileTreeView;
    QLineEdit* DirEdit;
    QRadioButton* TSN_RadioBttn;
    QRadioButton* BSN_RadioBttn;
    QRadioButton* STY_RadioBttn;
    QRadioButton* MID_RadioBttn;
    QLineEdit* MaskEdit;
    QPushButton* ScanBttn;
    QLabel* nFileFoundLabel;
    QListWidget* ListBox;
    QPushButton* OkBttn;
    QPushButton* AbortBttn;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeButtons();
    QFileSystemModel* m_model;
    std::string m_folder;
    std::vector<std::string> m_found;
    std::string m_searching, m_foundSuffix, m_nothing;
};
