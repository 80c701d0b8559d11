#pragma once
// The main window in a fresh home: the globals and settings of a run, an
// engine link that logs the ordinals, and the window's questions answered
// from a queue (No when the queue is empty) and logged.

// The model's headers before Qt's.
#include "tests/editing/song_test_support.h"
#include "tests/editing/part_global_test_util.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "editing/F_Song.h"
#include "editing/u_SongControl.h"
#include "model/u_InstrLib.h"
#include "song/u_TapeO.h"
#include "platform/plat_Form.h"
#include "Zor_Lib/zor_scl_2.h"
#include "shell/D_Auswahl.h"
#include "shell/D_StartSettings.h"
#include "shell/D_SongWizzard.h"
#include "shell/F_Orv.h"
#include "shell/u_StartVar.h"
#include "tests/support/temp_folder.h"

class MainWindowTest : public ::testing::Test {
protected:
    TempFolder home;
    songtest::TOrdinalLink link;
    std::unique_ptr<songtest::TLinkScope> linkScope;
    std::unique_ptr<TOrv> orv;
    struct Question {
        std::string Caption, Text;
        int Kind;
    };
    std::vector<Question> asked;
    std::deque<int> answers;
    // The default device names are program-wide: a test that chooses
    // other devices must not hand them to the next test.
    std::string savedOutDeviceName, savedInDeviceName;

    void SetUp() override
    {
        savedOutDeviceName = DefaultOutDeviceName;
        savedInDeviceName = DefaultInDeviceName;
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() / ".local/share").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        InitGlobals();
        OpenMainSettings();
        linkScope = std::make_unique<songtest::TLinkScope>(&link);
        // No test goes to the network: the news page fails at once unless a
        // test gives its own answer.
        NewsFetcher() = [](const std::string&, std::function<void(const TNewsAnswer&)> done) { done({}); };
        // The first-start settings close at once unless a test answers them.
        FirstStartDialogHook() = [](plat::Form& d) { QTimer::singleShot(0, &d, [&d] { d.close(); }); };
        makeWindow();
    }
    void TearDown() override
    {
        if (orv)
            orv->FormClose();
        orv.reset();
        OpenSongs().ClearAndFree();
        OpenSongs().Current = -1;
        OpenSongs().NextBackupNumber = 0;
        linkScope.reset();
        FinalizeGlobals();
        DefaultOutDeviceName = savedOutDeviceName;
        DefaultInDeviceName = savedInDeviceName;
    }
    // The shown song's notation view in the page view: the song's page-view
    // flag is set and the notation view opened again when the song opened
    // in it without the flag.
    void showScorePage()
    {
        if (TTapeSong* shown = orv->ShownSong())
            TSongViewRecord::PageView(*shown) = true;
        if (orv->SongWindow() && orv->SongWindow()->Control().ScorePane() &&
            !orv->SongWindow()->Control().IsScorePageMode())
            orv->ShowTapeBttnClick();
        orv->ShowScoreButtonClick();
    }
    void makeWindow(std::vector<std::string> args = {})
    {
        orv = std::make_unique<TOrv>(std::move(args));
        orv->Ask = [this](const std::string& caption, const std::string& text, int kind) {
            asked.push_back({caption, text, kind});
            if (answers.empty())
                return 7;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        orv->Monitors = [] { return std::vector<TMonitorRect>{{0, 0, 1920, 1080}}; };
        orv->AskRecovery = [](const std::vector<std::string>&) { return std::vector<int>{}; };
        // New runs the wizard: unless a test says otherwise it is finished
        // at once with its defaults, page by page.
        orv->OnNewSongDialog = [](QWidget& w) { finishWizard(w); };
        // The output device list (shown after a library is opened) is
        // cancelled at once unless a test drives it.
        orv->OnMidiOutDialog = [](QWidget& w) {
            QTimer::singleShot(0, &w, [&w] { dynamic_cast<plat::Form&>(w).SetModalResult(plat::mrCancel); });
        };
        // Without a notation pane unless a test asks for the page view's
        // (MakeScorePane reset) or a stand-in.
        orv->MakeScorePane = [](int) { return std::unique_ptr<TScorePane>(); };
        orv->FormCreate();
    }
    // Clicks Next on every page of the new-song wizard once it is up.
    static void finishWizard(QWidget& w)
    {
        auto& wizard = dynamic_cast<TSongWizardDlg&>(w);
        for (int i = 0; i < 3; ++i)
            QTimer::singleShot(0, &w, [&wizard] { wizard.NextBtn->Click(); });
    }
    // A crash: the window and the open songs go without any closing step.
    void crash()
    {
        orv.reset();
        OpenSongs().ClearAndFree();
        OpenSongs().Current = -1;
        OpenSongs().NextBackupNumber = 0;
    }
    // A song file with one note on track 2, at 96 ticks a quarter unless
    // told otherwise.
    std::string songFile(const std::string& name, bool text = false, int ppq = 96)
    {
        const std::string path = home.file(name);
        TTapeSong s(path);
        TTrackHeader& t = s.Track(2);
        t.Setup("Melodie", 2, 0, 0, 100, 0, nullptr, true);
        int index = 0;
        TPart* p = t.AddPart("A", 0, s.TaktArtList->BarToTick(2) - 1, 2, 1, 0, index);
        p->NoteList.AddMsg(0, 144, 60, 100);
        p->NoteList.AddMsg(96, 128, 60, 0);
        if (ppq != 96)
            s.SetResolution(ppq);
        if (text)
            SaveSongAsText(path, s, name.ends_with(".tsnv") ? TemplateSaveKind : 1);
        else
            SaveSongBinary(path, SongBinaryVersion, s);
        return path;
    }
    [[nodiscard]] int songCount() const { return OpenSongs().Count(); }
    [[nodiscard]] std::string backupFolder() const { return OpenSongs().BackupFolder; }
};

// The main window with the start variables (the undo appliers among them)
// and a notation pane that only notes its calls: for the sequencer side's
// windows, which need no page view.
class StubScoreWindowTest : public MainWindowTest {
protected:
    songtest::Log paneLog;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitStartVars();
        orv->MakeScorePane = [this](int kind) { return std::make_unique<songtest::TStubScore>(paneLog, kind); };
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        FinalizeStartVars();
    }
    // One record more after an edit of the song, and Undo restores it
    // exactly.
    void expectOneRecordUndone(TTapeSong& song, const partglobal::TSongForms& before, int records)
    {
        EXPECT_EQ(song.Undo->UndoCount(), records + 1);
        EXPECT_FALSE(partglobal::songForms(song) == before);
        orv->Action("UndoMenu")->trigger();
        const partglobal::TSongForms after = partglobal::songForms(song);
        EXPECT_TRUE(after == before) << partglobal::firstDifference(after, before);
    }
};
