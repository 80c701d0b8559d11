// The start window in the real main window: its layout at two widths, the
// recent files (shortened paths, search marks, pruning of missing files),
// its commands to the main window (message 1035), the keys the main window
// hands it, and the news page: fetched once a run in the background, kept
// only when it is text that came with success, else the local page.
#include "tests/shell/main_window_fixture.h"

#include <fstream>

#include <QHostAddress>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>

#include "Zor_Lib/Zor_Config.h"
#include "shell/D_Auswahl.h"
#include "shell/D_ScanForFiles.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_start_window {

class StartWindowTest : public MainWindowTest {
protected:
    TAuswahlForm& start()
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        TAuswahlForm* s = orv->StartWindow();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The messages the start window posted reach the main window.
    static void deliver()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

TEST(StartWindowRows, ALongPathLosesTheMiddleOfItsFolder)
{
    const std::string folder = "/home/user/Musik/Noten/Lieder/Sammlung1/"; // 40
    const std::string name = "Ein_sehr_langer_Liedname_1.tsn";           // 30
    ASSERT_EQ(folder.size(), 40u);
    ASSERT_EQ(name.size(), 30u);
    const std::string shown = ShortenedRecentPath(folder + name, 60);
    EXPECT_EQ(shown, folder.substr(0, 6) + "..." + folder.substr(13) + name);
    EXPECT_EQ(shown.size(), 66u);
    // Short enough, or a short folder: unchanged.
    EXPECT_EQ(ShortenedRecentPath("/a/b.tsn", 60), "/a/b.tsn");
    EXPECT_EQ(ShortenedRecentPath("/ab/" + std::string(70, 'x'), 60), "/ab/" + std::string(70, 'x'));
}

TEST(StartWindowRows, TwoLettersMarkTheStartThreeAnywhere)
{
    struct Case {
        const char* Search;
        const char* Path;
        bool Marked;
    };
    const Case cases[] = {
        {"LI", "/x/Lied.tsn", true}, {"IE", "/x/Lied.tsn", false}, {"IED", "/x/Lied.tsn", true},
        {"LIE", "/LIE/abc.tsn", false}, {"", "/x/Lied.tsn", false}, {"L", "/x/lied.tsn", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentNameMatches(c.Path, c.Search), c.Marked) << c.Search << " " << c.Path;
}

TEST_F(StartWindowTest, TheSidePanelsFollowTheWidth)
{
    TAuswahlForm& s = start();
    s.resize(1000, 700);
    EXPECT_EQ(s.PanelLeft->width(), 1);
    EXPECT_EQ(s.PanelRight->width(), 1);
    s.resize(1400, 700);
    EXPECT_EQ(s.PanelLeft->width(), 76);
    EXPECT_EQ(s.PanelRight->width(), 76);
    EXPECT_EQ(s.PanelMid->width(), 1248);
    // A = 1248 - 23; the recent files take 52 % of it.
    EXPECT_EQ(s.LastFileGroupBox->width(), 637);
    EXPECT_EQ(s.LastFileGroupBox->height(), 700 - 227);
    EXPECT_EQ(s.InfoGroupBox->height(), 700 - 355);
    EXPECT_EQ(s.CheckAllFiles->y(), 700 - 33);
}

// A recent file chosen in the list opens by the last-file command; an open
// song by its row; New runs the wizard; each replaces the start window.
TEST_F(StartWindowTest, ItsCommandsReachTheMainWindow)
{
    const std::string a = songFile("A.tsn"), b = songFile("B.tsn");
    FileHistory->AddRecent(b);
    FileHistory->AddRecent(a);
    TAuswahlForm& s = start();
    ASSERT_EQ(s.LastFileListBox->count(), 2);
    s.LastFileListBox->setCurrentRow(1);
    EXPECT_TRUE(s.LastBttn->isEnabled());
    EXPECT_EQ(s.LastFilePath(), b);
    QTest::mouseClick(s.LastBttn, Qt::LeftButton);
    deliver();
    ASSERT_NE(orv->ShownSong(), nullptr);
    EXPECT_EQ(orv->ShownSong()->SongName, b);
    EXPECT_EQ(orv->StartWindow(), nullptr);

    orv->OpenFile(a, false, false);
    ASSERT_EQ(songCount(), 2);
    orv->ShowStartWindow();
    ASSERT_NE(orv->StartWindow(), nullptr);
    EXPECT_EQ(orv->SongWindow(), nullptr);
    TAuswahlForm& again = *orv->StartWindow();
    ASSERT_EQ(again.OpenSongListBox->count(), 2);
    // Past the open songs: nothing.
    plat::postMessage(orv.get(), TAuswahlForm::StartCommandMessage, 5, 2);
    plat::postMessage(orv.get(), TAuswahlForm::StartCommandMessage, 4, 0);
    deliver();
    EXPECT_NE(orv->StartWindow(), nullptr);
    again.OpenSongListBox->setCurrentRow(0);
    again.OpenSongListBoxDblClick();
    deliver();
    ASSERT_NE(orv->ShownSong(), nullptr);
    EXPECT_EQ(orv->ShownSong(), OpenSongs().Items(0));

    orv->ShowStartWindow();
    QTest::mouseClick(orv->StartWindow()->NeuBttn, Qt::LeftButton);
    deliver();
    EXPECT_EQ(songCount(), 3);
    EXPECT_EQ(orv->StartWindow(), nullptr);
}

// A template chosen through the template command opens as a song.
TEST_F(StartWindowTest, TheTemplateCommandOpensTheChosenTemplate)
{
    const std::string templ = songFile("Vorlage.tsnv", true);
    std::string askedFolder;
    orv->AskTemplateFile = [&](const std::string& folder) {
        askedFolder = folder;
        return templ;
    };
    TAuswahlForm& s = start();
    QTest::mouseClick(s.LayoutBttn, Qt::LeftButton);
    deliver();
    EXPECT_EQ(askedFolder, UserDataFolder + "Layout");
    ASSERT_NE(orv->ShownSong(), nullptr);
    EXPECT_EQ(MainSettings->GetString(1058, ""), home.path().string() + "/");
}

// Keys typed anywhere in the window go to the search; Ctrl+Tab never.
TEST_F(StartWindowTest, KeysFillTheSearchAndCtrlTabReachesNeitherWindow)
{
    TAuswahlForm& s = start();
    s.LastFileListBox->setFocus();
    QTest::keyClick(s.LastFileListBox, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(s.SearchEdit->text().isEmpty());
    QTest::keyClick(s.LastFileListBox, Qt::Key_L);
    EXPECT_EQ(s.SearchEdit->text(), QStringLiteral("L"));
    EXPECT_EQ(s.SearchText(), "L");
}

// Missing files are counted; Yes to the question takes them out of the
// recent files.
TEST_F(StartWindowTest, MissingFilesArePrunedOnYes)
{
    const std::string a = songFile("A.tsn");
    FileHistory->AddRecent(home.file("weg1.tsn"));
    FileHistory->AddRecent(a);
    FileHistory->AddRecent(home.file("weg2.tsn"));
    TAuswahlForm& s = start();
    QTest::mouseClick(s.CheckAllFiles, Qt::LeftButton);
    EXPECT_EQ(s.MissingCount(), 2);
    EXPECT_TRUE(s.DeleteFilesBttn->isVisible());
    answers = {7};
    QTest::mouseClick(s.DeleteFilesBttn, Qt::LeftButton);
    EXPECT_EQ(FileHistory->Count(), 3);
    answers = {1};
    asked.clear();
    QTest::mouseClick(s.DeleteFilesBttn, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, "2 " + GetLangTextE(12232));
    ASSERT_EQ(FileHistory->Count(), 1);
    EXPECT_EQ(FileHistory->GetFileName(0), a);
    EXPECT_EQ(s.LastFileListBox->count(), 1);
    EXPECT_FALSE(s.DeleteFilesBttn->isVisible());
}

// The news page: fetched on the first start window of the run only; a
// failure shows the local page, or "No File Found" without one.
TEST_F(StartWindowTest, TheNewsIsFetchedOnceARunWithTheLocalPageOnFailure)
{
    NewsPageDue = true;
    int fetches = 0;
    std::string url;
    NewsFetcher() = [&](const std::string& u, std::function<void(const TNewsAnswer&)> done) {
        ++fetches;
        url = u;
        done({true, "<p>Neuigkeiten</p><img src=\"https://elsewhere.example/x.png\">"});
    };
    TAuswahlForm& s = start();
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(url, "https://www.korvane.example/news7_d.htm");
    EXPECT_TRUE(s.InfoListBox->toPlainText().contains(QStringLiteral("Neuigkeiten")));
    EXPECT_TRUE(FileIsPresent(SettingsFolder + "news7_d.htm"));
    orv->NewBttnClick();
    orv->ShowStartWindow();
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(orv->StartWindow()->InfoListBox->toPlainText().contains(QStringLiteral("Neuigkeiten")));

    // Another run whose fetch fails: the local page, else the line.
    NewsPageDue = true;
    NewsFetcher() = [](const std::string&, std::function<void(const TNewsAnswer&)> done) { done({}); };
    orv->NewBttnClick();
    orv->ShowStartWindow();
    EXPECT_EQ(orv->StartWindow()->InfoListBox->toPlainText(), QStringLiteral("No File Found"));
    {
        std::ofstream local(ProgramFolder + "localnews_d.htm", std::ios::binary);
        local << "<b>Lokal</b>";
    }
    NewsPageDue = true;
    orv->NewBttnClick();
    orv->ShowStartWindow();
    EXPECT_EQ(orv->StartWindow()->InfoListBox->toPlainText(), QStringLiteral("Lokal"));
    std::filesystem::remove(ProgramFolder + "localnews_d.htm");
}

// The real fetcher against a local server: only a 2xx answer of text is
// taken; a 404 page or an answer that is no text is not.
TEST_F(StartWindowTest, TheFetcherTakesOnlyASuccessfulTextAnswer)
{
    struct Reply {
        const char* Head;
        bool Ok;
    };
    const Reply replies[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", true},
        {"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n", false},
        {"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n", false},
    };
    for (const Reply& r : replies) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        const std::string body = "<p>Seite</p>";
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &r, &body] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &r, &body] {
                socket->readAll();
                const std::string answer = std::string(r.Head) + "Content-Length: " + std::to_string(body.size()) +
                                           "\r\nConnection: close\r\n\r\n" + body;
                socket->write(answer.data(), static_cast<qint64>(answer.size()));
                socket->disconnectFromHost();
            });
        });
        bool called = false;
        TNewsAnswer got;
        DefaultNewsFetcher()("http://127.0.0.1:" + std::to_string(server.serverPort()) + "/news7_d.htm",
                             [&](const TNewsAnswer& a) {
                                 called = true;
                                 got = a;
                             });
        for (int i = 0; i < 500 && !called; ++i)
            QTest::qWait(10);
        ASSERT_TRUE(called) << r.Head;
        EXPECT_EQ(got.Ok, r.Ok) << r.Head;
        if (r.Ok)
            EXPECT_EQ(got.Body, body);
    }
}

TEST(DiskSearch, TheMaskLosesItsExtensionAndMatchesInAnyCase)
{
    EXPECT_EQ(ScanMaskOf("abc.mid", 0), "abc.TSN");
    EXPECT_EQ(ScanMaskOf("*", 3), "*.MID");
    EXPECT_EQ(ScanMaskOf("x", 9), "x.TSN");
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "unter");
    { std::ofstream(dir.file("unter/Song.TSN")) << "x"; }
    { std::ofstream(dir.file("Other.mid")) << "x"; }
    // A link back to the top folder is not walked.
    std::filesystem::create_directory_symlink(dir.path(), dir.path() / "unter" / "zurueck");
    const std::vector<std::string> any = ScanForFiles(dir.path().string(), ScanMaskOf("*", 0));
    ASSERT_EQ(any.size(), 1u);
    EXPECT_NE(any[0].find("Song.TSN"), std::string::npos);
    EXPECT_EQ(ScanForFiles(dir.path().string(), ScanMaskOf("song*", 0)).size(), 1u);
    EXPECT_TRUE(ScanForFiles(dir.path().string(), ScanMaskOf("abc.mid", 0)).empty());
}

// From the start window: a search in the home folder, A then B chosen: B
// ends on top of the recent files; the settings are stored only on OK.
TEST_F(StartWindowTest, TheDiskSearchAddsTheChosenFilesOnOk)
{
    const std::string a = songFile("A.tsn"), b = songFile("B.tsn");
    MainSettings->SetString(TScanForFilesDlg::SettingMask, "q");
    TAuswahlForm& s = start();
    bool cancel = true;
    std::string maskShown;
    orv->OnDialog = [&](plat::Form& f) {
        auto* d = dynamic_cast<TScanForFilesDlg*>(&f);
        if (!d)
            return;
        QTimer::singleShot(0, d, [d, &cancel, &maskShown, this] {
            d->SetFolder(home.path().string());
            d->MaskEdit->setText(QStringLiteral("*.mid"));
            d->ScanBttnClick();
            maskShown = d->MaskEdit->text().toStdString();
            if (cancel) {
                d->AbortBttn->click();
                return;
            }
            ASSERT_EQ(d->ListBox->count(), 2);
            d->ListBox->item(0)->setSelected(true);
            d->ListBox->item(1)->setSelected(true);
            EXPECT_TRUE(d->OkBttn->isEnabled());
            d->OkBttn->click();
        });
    };
    QTest::mouseClick(s.ScanForTSNBttn, Qt::LeftButton);
    EXPECT_EQ(maskShown, "*");
    EXPECT_EQ(MainSettings->GetString(TScanForFilesDlg::SettingMask, "none"), "q");
    cancel = false;
    QTest::mouseClick(s.ScanForTSNBttn, Qt::LeftButton);
    ASSERT_GE(FileHistory->Count(), 2);
    EXPECT_EQ(FileHistory->GetFileName(0), b);
    EXPECT_EQ(FileHistory->GetFileName(1), a);
    EXPECT_EQ(s.LastFileListBox->count(), FileHistory->Count());
    EXPECT_EQ(MainSettings->GetString(TScanForFilesDlg::SettingMask, "none"), "*");
    EXPECT_EQ(MainSettings->GetString(TScanForFilesDlg::SettingFolder, ""), home.path().string());
}

} // namespace test_start_window
} // namespace
