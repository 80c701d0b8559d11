// The main window's lifecycle and its open songs: placement, minimum size,
// the window menu, switching and closing songs, the open limit, the
// question to save and the closing of the program.
#include "tests/shell/main_window_fixture.h"

#include "shell/D_Auswahl.h"

#include "song/u_Undo.h"

#include <fstream>

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_HintWindow.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_InstrLib.h"
#include "model/u_MetaLib.h"

namespace {
namespace test_main_window {

TEST(MainWindowPlacement, StoredBoundsOnlyWhereAMonitorHoldsThem)
{
    const std::vector<TMonitorRect> one{{0, 0, 1920, 1080}};
    const std::vector<TMonitorRect> two{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
    struct Case {
        TWindowBounds stored;
        std::vector<TMonitorRect> monitors;
        bool kept;
        const char* why;
    };
    const Case cases[] = {
        {{100, 50, 1200, 700, false}, one, true, "on the monitor"},
        {{100, 50, 1200, 700, true}, one, false, "stored maximised"},
        {{2000, 50, 1200, 700, false}, one, false, "on a monitor since removed"},
        {{100, 50, 2000, 700, false}, one, false, "wider than any monitor"},
        {{-5, 50, 1200, 700, false}, one, false, "left of the monitor"},
        {{100, 50, 1200, 1200, false}, one, false, "higher than the monitor"},
        // The second monitor's own width decides: left 2000 is not less
        // than... 2560, so it fits there.
        {{2000, 50, 1200, 700, false}, two, true, "on the second monitor"},
    };
    for (const Case& c : cases) {
        const TWindowBounds b = PlaceMainWindow(c.stored, c.monitors);
        if (c.kept) {
            EXPECT_FALSE(b.Maximised) << c.why;
            EXPECT_EQ(b.Left, c.stored.Left) << c.why;
            EXPECT_EQ(b.Width, c.stored.Width) << c.why;
        } else {
            EXPECT_TRUE(b.Maximised) << c.why;
            EXPECT_EQ(b.Left, 0) << c.why;
            EXPECT_EQ(b.Top, 0) << c.why;
            EXPECT_EQ(b.Width, 1250) << c.why;
            EXPECT_EQ(b.Height, 760) << c.why;
        }
    }
}

TEST_F(MainWindowTest, StartsWithTheLibraryAndShowsTheStartWindowAtTheFirstResize)
{
    ASSERT_NE(orv->Library(), nullptr);
    EXPECT_TRUE(orv->StartFlag());
    EXPECT_EQ(orv->TimerInterval(), TOrv::IdleInterval);
    EXPECT_FALSE(orv->PlayWaitRunning());
    EXPECT_EQ(orv->Title(), "Korvane");
    orv->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    EXPECT_EQ(orv->SongWindow(), nullptr);
    ASSERT_NE(orv->StartWindow(), nullptr);
    EXPECT_TRUE(orv->StartWindow()->isVisible());
    EXPECT_FALSE(orv->StartFlag());
    EXPECT_EQ(songCount(), 0);
    EXPECT_EQ(orv->TransportState(), 0);
    EXPECT_EQ(orv->Title(), "Korvane");
    EXPECT_FALSE(orv->ItemEnabled("BearbeitenMenu"));
    EXPECT_FALSE(orv->ItemEnabled("AnsichtMenu"));
    EXPECT_TRUE(orv->Action("StartFenster")->isChecked());
    // The window never gets smaller than 900 by 500.
    orv->showNormal();
    orv->resize(600, 300);
    QApplication::processEvents();
    EXPECT_GE(orv->width(), 900);
    EXPECT_GE(orv->height(), 500);
}

// Meta templates whose type or value is no number are skipped at the start,
// and the file is named once; the good ones are offered.
TEST_F(MainWindowTest, TemplateLinesThatAreNoNumbersAreReportedOnce)
{
    crash();
    const std::string path = UserDataFolder + MetaLibraryFileName;
    {
        std::ofstream f(path, std::ios::binary);
        f << "Good=1,FF[a]01[b]00[c]\r\nBad=x,FF[a]\r\nWorse=2,FF[a]GG[b]\r\n";
    }
    asked.clear();
    makeWindow();
    ASSERT_NE(MetaLibrary, nullptr);
    ASSERT_EQ(MetaLibrary->Count(), 1);
    EXPECT_EQ(MetaLibrary->First()->Name, "Good");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].Text.find(path), std::string::npos);
    EXPECT_EQ(asked[0].Text.rfind(GetLangTextE(15200), 0), 0u);
}

// A song opened from the start window replaces it; closing the last song
// brings the start window back, with the song among the recent files.
TEST_F(MainWindowTest, TheStartWindowGivesWayToASongAndComesBackAfterTheLast)
{
    orv->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    ASSERT_NE(orv->StartWindow(), nullptr);
    EXPECT_FALSE(orv->ItemEnabled("SaveBttn"));
    EXPECT_FALSE(orv->Action("File1")->isVisible());
    const std::string path = songFile("Lied.tsn");
    for (int round = 0; round < 2; ++round) {
        asked.clear();
        orv->OpenFile(path, false, false);
        EXPECT_TRUE(asked.empty()) << round;
        ASSERT_EQ(songCount(), 1) << round;
        EXPECT_EQ(orv->ShownSong()->SongName, path);
        EXPECT_EQ(orv->StartWindow(), nullptr) << round;
        orv->CloseBttnClick();
        ASSERT_EQ(songCount(), 0) << round;
        ASSERT_NE(orv->StartWindow(), nullptr) << round;
    }
    EXPECT_TRUE(orv->FormCloseQuery());
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(FileHistory);
    EXPECT_EQ(FileHistory->Count(), 1);
    EXPECT_EQ(FileHistory->GetFileName(0), path);
}

TEST_F(MainWindowTest, AFileOnTheCommandLineOpensInsteadOfTheEmptySong)
{
    const std::string path = songFile("Lied.tsn");
    crash();
    makeWindow({path});
    orv->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    ASSERT_NE(orv->ShownSong(), nullptr);
    EXPECT_EQ(orv->ShownSong()->SongName, path);
    EXPECT_EQ(songCount(), 1);
    // A later instance's file comes to the front the same way.
    const std::string other = songFile("Zweites.tsn");
    orv->OpenHandedOver(other);
    EXPECT_EQ(orv->ShownSong()->SongName, other);
    EXPECT_EQ(songCount(), 2);
}

TEST_F(MainWindowTest, TheWindowMenuListsTheFirstFiveOfSixSongs)
{
    for (int i = 0; i < 6; ++i)
        orv->NewBttnClick();
    ASSERT_EQ(songCount(), 6);
    const QList<QAction*> items = orv->WindowMenu()->actions();
    ASSERT_EQ(items.size(), 6); // "Start Fenster" and five songs
    EXPECT_EQ(items[0]->objectName(), "StartFenster");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i + 1]->objectName().toStdString(), "SongFenster" + std::to_string(i));
        EXPECT_EQ(items[i + 1]->text().toStdString(), OpenSongs().Items(i)->SongName);
    }
    // The sixth song is the shown one; no song item is checked, the start item is.
    EXPECT_EQ(orv->ShownSong(), OpenSongs().Items(5));
    EXPECT_TRUE(items[0]->isChecked());
    items[2]->trigger();
    EXPECT_EQ(orv->ShownSong(), OpenSongs().Items(1));
}

TEST_F(MainWindowTest, TheOpenLimitAsksThenRefusesTheSeventhSong)
{
    for (int i = 0; i < 6; ++i)
        orv->NewBttnClick();
    // Each opening after the first asked whether to close the open songs (No).
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked.back().Text, GetLangTextE(12171));
    asked.clear();
    orv->NewBttnClick();
    EXPECT_EQ(songCount(), 6);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Text, GetLangTextE(12170));
    EXPECT_EQ(asked[1].Kind, 0);
    // Yes closes every song (each changed one is asked about first).
    asked.clear();
    answers = {1, 7, 7, 7, 7, 7, 7};
    orv->NewBttnClick();
    EXPECT_EQ(songCount(), 1);
    EXPECT_EQ(asked.size(), 7u);
}

TEST_F(MainWindowTest, TheQuestionToSaveNamesTheSongAndCancelKeepsItOpen)
{
    orv->NewBttnClick();
    TTapeSong* song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(song->Modified);
    answers = {3}; // Cancel
    orv->CloseBttnClick();
    ASSERT_EQ(asked.size(), 1u);
    const std::string expected = InsertAtMarker(GetLangTextE(12183), "<" + song->SongName + ">");
    EXPECT_EQ(asked[0].Text, expected);
    EXPECT_NE(asked[0].Text.find("<" + song->SongName + ">"), std::string::npos);
    EXPECT_EQ(asked[0].Kind, 3);
    EXPECT_EQ(orv->ShownSong(), song);
    EXPECT_EQ(songCount(), 1);
    // Closed without an answer is Cancel too; No closes.
    answers = {2};
    orv->CloseBttnClick();
    EXPECT_EQ(songCount(), 1);
    answers = {7};
    orv->CloseBttnClick();
    EXPECT_EQ(asked.size(), 3u);
    // The last song closed: the start window comes back.
    EXPECT_EQ(songCount(), 0);
    EXPECT_NE(orv->StartWindow(), nullptr);
}

TEST_F(MainWindowTest, ClosingShowsTheSongAtTheRecordedPosition)
{
    const std::string a = songFile("A.tsn"), b = songFile("B.tsn"), c = songFile("C.tsn");
    for (const std::string& p : {a, b, c})
        orv->OpenFile(p, false, false);
    ASSERT_EQ(songCount(), 3);
    orv->ChangeToSong(2); // C
    orv->ChangeToSong(0); // A: the position of C (2) is recorded
    EXPECT_EQ(orv->ShownSong()->SongName, a);
    asked.clear();
    orv->CloseBttnClick(); // A unchanged: no question
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(songCount(), 2);
    // Position 2 is past the end now: the song at 0, B, is shown.
    EXPECT_EQ(orv->ShownSong()->SongName, b);
}

TEST_F(MainWindowTest, ClosingWhilePlayingOnlyStops)
{
    orv->NewBttnClick();
    orv->PlayBttnClick();
    orv->TimerTimer(); // the start delay
    ASSERT_TRUE(orv->SongWindow()->Control().Playing());
    EXPECT_FALSE(orv->FormCloseQuery());
    EXPECT_FALSE(orv->SongWindow()->Control().Playing());
    EXPECT_EQ(songCount(), 1);
    EXPECT_TRUE(asked.empty());
    // The close button while playing also only stops.
    orv->PlayWaitTimerTimer();
    orv->PlayBttnClick();
    orv->TimerTimer();
    orv->CloseBttnClick();
    EXPECT_FALSE(orv->SongWindow()->Control().Playing());
    EXPECT_EQ(songCount(), 1);
}

TEST_F(MainWindowTest, CancelAtTheLibraryQuestionKeepsTheProgramAndEveryBackup)
{
    orv->NewBttnClick();
    TTapeSong* song = orv->ShownSong();
    orv->WriteBackups();
    const std::string backup = song->TempFileName;
    ASSERT_TRUE(std::filesystem::exists(backup));
    orv->Library()->Modified = true;
    answers = {3, 7}; // Cancel the library; No for the song
    EXPECT_FALSE(orv->FormCloseQuery());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12175));
    EXPECT_EQ(asked[1].Text.find(GetLangTextE(12183).substr(0, 5)), 0u); // the song is still asked about
    // Both save questions carry the question caption of the language table.
    for (const Question& q : asked)
        EXPECT_EQ(q.Caption, "Frage") << q.Text;
    EXPECT_TRUE(orv->Library()->Modified);
    EXPECT_EQ(songCount(), 1);
    // A refused close deletes no backup.
    EXPECT_TRUE(std::filesystem::exists(backup));
    // No to both: the program closes, and only now the backup goes.
    answers = {7, 7};
    EXPECT_TRUE(orv->FormCloseQuery());
    orv->FormClose();
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_EQ(songCount(), 0);
}

TEST_F(MainWindowTest, TheLibraryIsWrittenBackInTheFormItWasReadIn)
{
    // The text form stores a name of its own; a file copied or moved keeps
    // the old one, which is never where the library is written.
    const std::string elsewhere = home.file("Anderswo.lbr");
    for (const int form : {5, 3}) {
        const std::string path = home.file("Lib" + std::to_string(form) + ".lbr");
        orv->Library()->LibName = form == 5 ? elsewhere : path;
        SaveInstrLib(path, form, *orv->Library());
        MainSettings->SetString(7000, path);
        crash();
        makeWindow();
        EXPECT_EQ(orv->LibraryForm(), form);
        orv->Library()->Modified = true;
        answers = {1};
        ASSERT_TRUE(orv->FormCloseQuery());
        const std::vector<std::uint8_t> head = readBytes(path);
        ASSERT_GE(head.size(), 2u);
        const bool binary = (head[0] | (head[1] << 8)) == 400;
        EXPECT_EQ(binary, form != 5) << form;
        EXPECT_EQ(orv->Library()->LibName, path) << form;
        EXPECT_FALSE(std::filesystem::exists(elsewhere)) << form;
        crash();
        makeWindow();
    }
    // An old binary file is written back in the binary form the program
    // writes, version 3.
    const std::string path = home.file("Lib2.lbr");
    WriteDocumentFile(path, 8, 2, [&](TWriter& w) { orv->Library()->WriteToWriter(w); });
    MainSettings->SetString(7000, path);
    crash();
    makeWindow();
    EXPECT_EQ(orv->LibraryForm(), 3);
    orv->Library()->Modified = true;
    answers = {1};
    ASSERT_TRUE(orv->FormCloseQuery());
    const std::vector<std::uint8_t> head = readBytes(path);
    ASSERT_GE(head.size(), 2u);
    ASSERT_GE(head.size(), 5u);
    EXPECT_EQ(head[0] | (head[1] << 8), 400);
    EXPECT_EQ(head[3] | (head[4] << 8), 3); // the header's version
}

TEST_F(MainWindowTest, AShownSongShowsItsTempoAtTheStart)
{
    const std::string path = home.file("Langsam.tsn");
    {
        TTapeSong s(path);
        s.GlobalCtrlColl.AddTempo(0, 72);
        s.GlobalCtrlColl.AddTempo(s.TaktArtList->BarToTick(3), 140);
        SaveSongBinary(path, SongBinaryVersion, s);
    }
    orv->OpenFile(path, false, false);
    ASSERT_NE(orv->ShownSong(), nullptr);
    EXPECT_EQ(orv->ShownTempo(), 72);
}

TEST_F(MainWindowTest, TheWindowsOwnMessagesBreakTheLineAtTheHash)
{
    // A window with its own message dialog, not the answers of the fixture.
    TOrv plain(std::vector<std::string>{});
    QString first, second;
    bool secondShown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(CurrentMessageDlg, nullptr);
        first = CurrentMessageDlg->Text1->text();
        second = CurrentMessageDlg->Text2->text();
        secondShown = !CurrentMessageDlg->Text2->isHidden();
        CurrentMessageDlg->done(1);
    });
    plain.ShowInformation("Record", "Aufnahmestart ist nicht bestimmt !#Takt bei Aufnahmestart selektieren.");
    EXPECT_EQ(first.toStdString(), "Aufnahmestart ist nicht bestimmt !");
    EXPECT_EQ(second.toStdString(), "Takt bei Aufnahmestart selektieren.");
    EXPECT_TRUE(secondShown);
}

TEST_F(MainWindowTest, YesToSavingKeepsTheSongWhenTheSaveDoesNotHappen)
{
    orv->NewBttnClick();
    TTapeSong* song = orv->ShownSong();
    std::string answer; // the name asked for: none, i.e. cancelled
    orv->AskSavePath = [&](const std::string&, const std::string&, const std::string&) { return answer; };
    answers = {1};
    orv->CloseBttnClick();
    EXPECT_EQ(songCount(), 1);
    EXPECT_EQ(orv->ShownSong(), song);
    EXPECT_TRUE(song->Modified);
    answers = {1};
    EXPECT_FALSE(orv->FormCloseQuery());
    EXPECT_EQ(songCount(), 1);
    // With a name the song is written and then closed.
    answer = home.file("Gerettet.tsn");
    answers = {1};
    orv->CloseBttnClick();
    EXPECT_EQ(OpenSongs().IndexOfFile(answer), -1);
    EXPECT_TRUE(std::filesystem::exists(answer));
}

// The placement is stored maximised unless the window is normal.
TEST_F(MainWindowTest, ThePlacementIsStoredMaximisedUnlessTheWindowIsNormal)
{
    struct Case {
        Qt::WindowStates state;
        bool maximised;
    };
    const Case cases[] = {{Qt::WindowNoState, false},
                          {Qt::WindowMinimized, true},
                          {Qt::WindowMaximized, true},
                          {Qt::WindowMinimized | Qt::WindowMaximized, true}};
    for (const Case& c : cases) {
        orv->setWindowState(c.state);
        orv->FormClose();
        TConfigWindow* w = MainSettings->GetWindow(1001, 0, 0, 1250, 760, !c.maximised);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Maximised, c.maximised) << static_cast<int>(c.state);
        crash();
        makeWindow();
    }
}

// The button bar: Close and Start at its right edge, clear of every other
// control; Undo, Redo, the view and zoom buttons and the Undo and Redo menu
// items act on the song window.
TEST_F(MainWindowTest, TheButtonBarKeepsCloseAndStartRightAndItsButtonsAct)
{
    orv->showNormal();
    orv->resize(1250, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    QApplication::processEvents();
    const QRect close = orv->Button("CloseBttn")->geometry();
    const QRect start = orv->Button("StartBttn")->geometry();
    EXPECT_EQ(close.x(), orv->width() - close.width() - 1);
    EXPECT_EQ(start.x(), close.x() - start.width() - 1);
    for (QWidget* w : orv->findChild<QWidget*>("MainPanel")->findChildren<QWidget*>()) {
        if (w == orv->Button("CloseBttn") || w == orv->Button("StartBttn") || w->isHidden())
            continue;
        EXPECT_FALSE(w->geometry().intersects(close)) << w->objectName().toStdString();
        EXPECT_FALSE(w->geometry().intersects(start)) << w->objectName().toStdString();
    }
    orv->resize(1400, 800);
    QApplication::processEvents();
    EXPECT_EQ(orv->Button("CloseBttn")->geometry().right(), orv->width() - 2);

    orv->NewBttnClick();
    ASSERT_NE(orv->ShownSong(), nullptr);
    TTapeSong& song = *orv->ShownSong();
    TSongControl& c = orv->SongWindow()->Control();
    ASSERT_NE(orv->Action("UndoMenu"), nullptr);
    ASSERT_NE(orv->Action("RedoMenu"), nullptr);
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
    c.AddUndoRecord(&song, std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound));
    EXPECT_TRUE(orv->ItemEnabled("UndoMenu"));
    EXPECT_TRUE(orv->ItemEnabled("UndoBttn"));
    QTest::mouseClick(orv->Button("UndoBttn"), Qt::LeftButton);
    EXPECT_EQ(song.Undo->UndoCount(), 0);
    EXPECT_EQ(song.Undo->RedoCount(), 1);
    EXPECT_TRUE(orv->ItemEnabled("RedoMenu"));
    orv->Action("RedoMenu")->trigger();
    EXPECT_EQ(song.Undo->UndoCount(), 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(song.Undo->RedoCount(), 1);
    QTest::mouseClick(orv->Button("RedoBttn"), Qt::LeftButton);
    EXPECT_EQ(song.Undo->RedoCount(), 0);

    showScorePage();
    EXPECT_EQ(TSongViewRecord::ViewKind(song), songview::Score);
    EXPECT_TRUE(orv->ItemEnabled("ZoomInBttn"));
    orv->ShowTapeBttnClick();
    EXPECT_EQ(TSongViewRecord::ViewKind(song), songview::Sequencer);
    EXPECT_FALSE(orv->ItemEnabled("ZoomInBttn"));
}

// The main window shows the buttons' hints in the program's hint window.
TEST_F(MainWindowTest, TheButtonsHintsShowInTheProgramsHintWindow)
{
    orv->showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    QWidget* close = orv->Button("CloseBttn");
    ASSERT_FALSE(close->toolTip().isEmpty());
    QHelpEvent e(QEvent::ToolTip, QPoint(3, 3), close->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(close, &e);
    TMyHintWindow* hint = ApplicationHintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), close->toolTip());
    EXPECT_EQ(hint->window()->parentWidget(), orv.get());
}

} // namespace test_main_window
} // namespace
