#pragma once
// TAuswahlForm: the start window, shown in the main window's client area
// while no song is shown. Four large buttons (new song, open, the last file,
// a template or layout), the recent-file list with its search marks, the
// check for missing files and their removal, the open songs, and the news
// page. The window acts on no document itself: every command goes to the
// main window as message 1035 with a code (0 new, 1 open dialog, 2 the
// last file, 3 template or layout, 5 the open song of lParam).
//
// The news page is fetched at most once a run, in the background, through
// a replaceable fetcher (NewsFetcher). Only a successful answer of text is
// kept; anything else shows the local page of the program folder, or "No
// File Found". The page is shown as rich text without scripts and without
// loading anything from elsewhere.

#include <cstdint>
#include <functional>
#include <string>

#include <QWidget>

class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class TQx_ZorGroupBox;

// What a news fetch gave: success only for a 2xx answer of text.
struct TNewsAnswer {
    bool Ok = false;
    std::string Body;
};
// (address, done): done is called once on the user-interface thread.
using TNewsFetcher = std::function<void(const std::string& url, std::function<void(const TNewsAnswer&)> done)>;
// The fetcher the start window uses: an asynchronous GET with verified TLS
// and a 10 s timeout unless replaced (tests give a fake).
TNewsFetcher& NewsFetcher();
// The program's own fetcher (what NewsFetcher holds at start).
[[nodiscard]] TNewsFetcher DefaultNewsFetcher();
// The news address (settings id 16300) and the cache file in the settings
// folder ("news7" + the language's suffix).
inline constexpr int SettingNewsAddress = 16300;
[[nodiscard]] std::string NewsAddress();
[[nodiscard]] std::string NewsCacheFile();

// The recent path as the list shows it with n characters at most (settings
// 1230 on): the folder's first 6 characters, "...", the folder without its
// first d + 6 characters and the name, d = name + folder - n - 3; unchanged
// when d is not above 3 or not below the folder's length - 4.
[[nodiscard]] std::string ShortenedRecentPath(const std::string& path, int n);
// Whether a file name (upper-cased) carries the search mark: a search of
// more than two characters anywhere, a shorter one at the start.
[[nodiscard]] bool RecentNameMatches(const std::string& path, const std::string& search);

class TAuswahlForm : public QWidget {
public:
    static constexpr unsigned StartCommandMessage = 1035;

    // parent: the main window's client panel; target: the main window that
    // receives message 1035.
    TAuswahlForm(QWidget* parent, QObject* target);
    ~TAuswahlForm() override;

    void FillLists();
    void ArrangeControls();
    void ApplyTexts();
    void SetLastFile(bool enabled, const std::string& path);
    // Keys handed over by the main window (virtual-key code).
    void KeyDown(std::uint16_t key, int shift);
    // A wheel turn at a global point: the recent list or the news page.
    void MouseWheel(int delta, const QPoint& global);
    // The news page: fetched on the first showing of the run, else the
    // cached file.
    void ShowNews();
    // Writes the answer, or the local page ("localnews" + suffix in the
    // program folder, else "No File Found") when it failed, to the cache.
    static void CacheNews(const TNewsAnswer& answer);

    void NeuBttnClick();
    void LoadBttnClick();
    void LastBttnClick();
    void LayoutBttnClick();
    void LastFileListBoxClick();
    void LastFileListBoxDblClick();
    void OpenSongListBoxDblClick();
    void DeleteFilesBttnClick();
    void CheckAllFilesClick();
    void SearchEditKeyUp();
    void ScanForTSNBttnClick();

    [[nodiscard]] const std::string& SearchText() const { return m_search; }
    [[nodiscard]] int MissingCount() const { return m_missing; }
    [[nodiscard]] std::string LastFilePath() const;

    // The program's questions (caption, text, kind) -> result; the message
    // box unless replaced.
    std::function<int(const std::string&, const std::string&, int)> Ask;
    // Runs the disk search; true when files were added to the recent list.
    std::function<bool()> RunDiskSearch;

    QPushButton* NeuBttn;
    QPushButton* LoadBttn;
    QPushButton* LastBttn;
    QPushButton* LayoutBttn;
    QLabel* NeuLabel;
    QLabel* LoadLabel;
    QLabel* LastLabel;
    QLabel* LayoutLabel;
    QLabel* VersionLabel;
    QWidget* PanelLeft;
    QWidget* PanelRight;
    QWidget* PanelMid;
    TQx_ZorGroupBox* LastFileGroupBox;
    QLabel* LastDateLabel;
    QLabel* FileDateLabel;
    QLabel* FileNameLabel;
    QListWidget* LastFileListBox;
    QPushButton* CheckAllFiles;
    QPushButton* DeleteFilesBttn;
    QLineEdit* SearchEdit;
    QLabel* SearchLabel;
    QPushButton* ScanForTSNBttn;
    TQx_ZorGroupBox* OpenSongGroupBox;
    QListWidget* OpenSongListBox;
    TQx_ZorGroupBox* InfoGroupBox;
    QTextBrowser* InfoListBox;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void post(int code, std::intptr_t lParam = 0);
    void showCachedNews();
    void takeNews(const TNewsAnswer& answer);

    QObject* m_target;
    std::string m_search;
    int m_missing = 0;
    bool m_shown = false;
};
