// Transport of the main window: buttons and menus by state, the rules of
// Play, Back to start, Record and Stop with the 500 ms wait, the engine's
// notifications, the main timer's backups and the recovery after a crash.
#include "tests/shell/main_window_fixture.h"

#include <QCursor>
#include <QLabel>
#include <QToolButton>

#include <QTimer>

#include "midi_setup/D_RecQuantise.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "sonarch/snr_Types.h"
#include "platform/plat_Message.h"

namespace {
namespace test_main_window_transport {

TEST_F(MainWindowTest, ButtonsAndMenusByTransportState)
{
    // State 0 with no song: only what opens something.
    struct Row { const char* item; bool s0, s1, s2; };
    const Row rows[] = {
        {"NewBttn", true, true, false},       {"LoadBttn", true, true, false},
        {"SaveBttn", false, true, false},     {"PlayBttn", false, true, false},
        {"StopBttn", false, false, true},     {"RecordBttn", false, true, false},
        {"BackToStartBttn", false, true, false}, {"LibraryBttn", true, true, false},
        {"TempoBttn", false, true, true},     {"StartBttn", false, true, false},
        {"Songschliessen", false, true, false}, {"SaveMenu", false, true, false},
        {"SaveAsMenu", false, true, false},   {"DateiMenu", true, true, false},
        {"MIDISetupMenu", true, true, false}, {"ExportMIDIMenu", false, true, true},
        {"BearbeitenMenu", false, true, false}, {"ToolsMenu", false, true, false},
    };
    orv->SetTransportState(0);
    for (const Row& r : rows)
        EXPECT_EQ(orv->ItemEnabled(r.item), r.s0) << "state 0 " << r.item;
    orv->NewBttnClick(); // a song shown: state 1, the song is changed
    ASSERT_EQ(orv->TransportState(), 1);
    for (const Row& r : rows)
        EXPECT_EQ(orv->ItemEnabled(r.item), r.s1) << "state 1 " << r.item;
    for (const int state : {2, 3}) {
        orv->SetTransportState(state);
        EXPECT_EQ(orv->TransportState(), state);
        for (const Row& r : rows) {
            if (std::string(r.item) != "ExportMIDIMenu") { // keeps its state while playing
                EXPECT_EQ(orv->ItemEnabled(r.item), r.s2) << "state " << state << " " << r.item;
            }
        }
    }
    // Other values change nothing.
    orv->SetTransportState(7);
    EXPECT_EQ(orv->TransportState(), 3);
    // Save in state 1 follows the song's marks.
    orv->ShownSong()->Modified = false;
    orv->SetTransportState(1);
    EXPECT_FALSE(orv->ItemEnabled("SaveBttn"));
}

TEST_F(MainWindowTest, PlayStopsWhilePlayingAndWaits500MsBeforeStartingAgain)
{
    orv->NewBttnClick();
    TSongControl& c = orv->SongWindow()->Control();
    link.Pos = 192;
    orv->PlayBttnClick();
    EXPECT_EQ(orv->TransportState(), 2);
    EXPECT_EQ(orv->GetCurrentPosition(), 192);
    EXPECT_EQ(orv->TimerInterval(), TOrv::StartDelayInterval);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "43"), 0);
    orv->TimerTimer(); // the start delay's one tick starts the player
    EXPECT_EQ(orv->TimerInterval(), TOrv::PlayInterval);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "43"), 1);
    ASSERT_TRUE(c.Playing());

    orv->PlayBttnClick(); // stops
    EXPECT_FALSE(c.Playing());
    EXPECT_TRUE(c.Stopped());
    EXPECT_TRUE(orv->PlayWaitRunning());
    EXPECT_EQ(orv->TimerInterval(), TOrv::StoppedInterval);
    orv->PlayBttnClick(); // within the 500 ms: nothing
    EXPECT_FALSE(c.Playing());
    EXPECT_EQ(orv->TimerInterval(), TOrv::StoppedInterval);
    // The play-wait timer really is 500 ms, one shot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !orv->PlayWaitRunning(); }, 2000));
    EXPECT_EQ(orv->TransportState(), 1);
    EXPECT_FALSE(c.Stopped());
    orv->PlayBttnClick();
    EXPECT_TRUE(c.Playing());
    EXPECT_EQ(orv->TransportState(), 2);
}

TEST_F(MainWindowTest, BackToStartFirstStopsThenActsAsStopThenRewinds)
{
    orv->NewBttnClick();
    TSongControl& c = orv->SongWindow()->Control();
    orv->PlayBttnClick();
    orv->TimerTimer();
    orv->BackToStartBttnClick();
    EXPECT_FALSE(c.Playing());
    EXPECT_TRUE(orv->PlayWaitRunning());
    const std::size_t writes = link.Calls.size();
    orv->SetTransportState(2);
    orv->BackToStartBttnClick(); // stopped mark set: as Stop
    EXPECT_EQ(orv->TimerInterval(), TOrv::StoppedInterval);
    orv->PlayWaitTimerTimer();
    EXPECT_EQ(orv->TransportState(), 1);
    // Acting as Stop told the engine nothing to play or where to go.
    for (std::size_t i = writes; i < link.Calls.size(); ++i)
        EXPECT_TRUE(link.Calls[i] != "42" && link.Calls[i] != "43" && !link.Calls[i].starts_with("position"))
            << link.Calls[i];
    // Then it rewinds: the engine is moved to the start, and Play plays from there.
    orv->StoreCurrentPosition(500);
    link.Pos = 500;
    orv->BackToStartBttnClick();
    EXPECT_EQ(orv->GetCurrentPosition(), 0);
    EXPECT_EQ(link.Calls.back(), "position 0");
    orv->PlayBttnClick();
    EXPECT_EQ(link.Loaded.StartTick, 0);
}

TEST_F(MainWindowTest, ARecordedTakeIsTakenIntoTheSongThenReleased)
{
    MainSettings->SetBoolean(7052, false); // no settings dialog after the take
    orv->NewBttnClick();
    ASSERT_EQ(orv->TransportState(), 1);
    QToolButton* record = orv->Button("RecordBttn");
    ASSERT_TRUE(record->isEnabled());
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "44"), 1);
    EXPECT_EQ(orv->TransportState(), 3);
    EXPECT_FALSE(record->isEnabled());
    QTest::mouseClick(orv->Button("StopBttn"), Qt::LeftButton);
    // The engine's take: one note at the start of the record range.
    link.Notes = snr::packRecordedEvents({{0x90, 62, 90, 0, 0}, {0x80, 62, 0, 0, 80}});
    link.Calls.clear();
    orv->MidiNotification(110, 0);
    // Taken (49, 50, 52), then released (51).
    const std::vector<std::string> expected = {"49", "50", "52", "51"};
    std::vector<std::string> ordinals;
    for (const std::string& c : link.Calls)
        if (c == "49" || c == "50" || c == "52" || c == "51")
            ordinals.push_back(c);
    EXPECT_EQ(ordinals, expected);
    TTapeSong* song = orv->ShownSong();
    int notes = 0;
    for (int t = 1; t <= SongTrackCount; ++t)
        for (const auto& p : song->Track(t).Parts)
            notes += p->NoteList.FindNextMsgOfKind(144, 62, 0) ? 1 : 0;
    EXPECT_EQ(notes, 1);
    std::string caption;
    EXPECT_TRUE(orv->SongWindow()->Control().GetUndoCaption(caption));
    EXPECT_EQ(orv->TransportState(), 1);
    orv->PlayWaitTimerTimer();
    EXPECT_TRUE(record->isEnabled());
}

TEST_F(MainWindowTest, AfterATakeTheRecordingSettingsDialogDecides)
{
    // Settings 7052 on: the dialog comes after the take. "_löschen" throws
    // the take away; Escape keeps it as recorded.
    MainSettings->SetBoolean(7052, true);
    MainSettings->SetBoolean(7053, true);
    orv->NewBttnClick();
    orv->RecordBttnClick();
    orv->StopBttnClick();
    link.Notes = snr::packRecordedEvents({{0x90, 62, 90, 0, 50}, {0x80, 62, 0, 0, 80}});
    auto notesOf62 = [&] {
        std::vector<std::int32_t> ticks;
        for (int t = 1; t <= SongTrackCount; ++t)
            for (const auto& p : orv->ShownSong()->Track(t).Parts)
                if (const TMsgFind f = p->NoteList.FindNextMsgOfKind(144, 62, 0))
                    ticks.push_back(p->StartTick + f.Tick);
        return ticks;
    };
    const std::int32_t start = orv->ShownSong()->PlayParams.RecordStart;
    int shown = 0;
    orv->OnDialog = [&](plat::Form& f) {
        ++shown;
        auto* dlg = dynamic_cast<TRecQuantiseDlg*>(&f);
        ASSERT_NE(dlg, nullptr);
        QTimer::singleShot(0, dlg, [dlg] { QTest::mouseClick(dlg->DeleteBtn, Qt::LeftButton); });
    };
    orv->MidiNotification(110, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(notesOf62().empty());
    orv->OnDialog = [&](plat::Form& f) {
        QTimer::singleShot(0, &f, [&f] { QTest::keyClick(&f, Qt::Key_Escape); });
    };
    orv->MidiNotification(110, 0);
    EXPECT_EQ(notesOf62(), (std::vector<std::int32_t>{start + 50}));
}

TEST_F(MainWindowTest, RecordRulesAndARefusedStartReturnsToIdle)
{
    orv->NewBttnClick();
    TSongControl& c = orv->SongWindow()->Control();
    // While the warning about the record start is shown: nothing.
    orv->SetMessageShown(true);
    orv->RecordBttnClick();
    EXPECT_EQ(orv->TransportState(), 1);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "44"), 0);
    orv->SetMessageShown(false);
    // The engine refuses: the user is told, the window stands idle.
    link.RecordAnswer = 2;
    orv->RecordBttnClick();
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "44"), 1);
    EXPECT_EQ(orv->TransportState(), 1);
    EXPECT_EQ(orv->TimerInterval(), TOrv::IdleInterval);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12908));
    EXPECT_TRUE(orv->ItemEnabled("PlayBttn"));
    // Accepted: recording at 180 ms; Record again stops.
    link.RecordAnswer = 0;
    orv->RecordBttnClick();
    EXPECT_EQ(orv->TransportState(), 3);
    EXPECT_EQ(orv->TimerInterval(), TOrv::PlayInterval);
    EXPECT_EQ(c.RecordingState(), RecordingOn);
    orv->RecordBttnClick();
    EXPECT_EQ(c.RecordingState(), RecordingNone);
    EXPECT_EQ(orv->TimerInterval(), TOrv::StoppedInterval);
    // Nothing while playing.
    orv->PlayWaitTimerTimer();
    orv->PlayBttnClick();
    const auto prepared = std::count(link.Calls.begin(), link.Calls.end(), "44");
    orv->RecordBttnClick();
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "44"), prepared);
}

TEST_F(MainWindowTest, EveryNotificationCode)
{
    // Without a song window only the state and the timer follow.
    orv->MidiNotification(101, 0);
    EXPECT_EQ(orv->TransportState(), 0);
    EXPECT_EQ(orv->TimerInterval(), TOrv::IdleInterval);

    orv->NewBttnClick();
    TSongControl& c = orv->SongWindow()->Control();
    for (const std::uint32_t end : {101u, 102u, 307u, 0x10000u | 307u}) {
        orv->PlayWaitTimerTimer();
        orv->PlayBttnClick();
        orv->TimerTimer();
        ASSERT_TRUE(c.Playing());
        orv->MidiNotification(end, 0);
        EXPECT_FALSE(c.Playing()) << end;
        EXPECT_EQ(orv->TransportState(), 1) << end;
        EXPECT_EQ(orv->TimerInterval(), TOrv::IdleInterval) << end;
    }
    link.Calls.clear();
    orv->MidiNotification(110, 0);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "51"), 1);
    orv->MidiNotification(111, 0);
    orv->MidiNotification(111, 5);
    orv->SetTempo(97, false);
    orv->MidiNotification(130, 0);
    EXPECT_EQ(orv->ShownTempo(), 120); // the engine's tempo
    orv->MidiNotification(131, (7 << 16) | 2);
    orv->MidiNotification(134, 0);
    EXPECT_EQ(orv->TimerInterval(), TOrv::StoppedInterval);
    link.Calls.clear();
    orv->MidiNotification(135, 0);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "83"), 1);
    orv->MidiNotification(999, 0);
    orv->MidiInput(0x7F3C90);
    // Posted from the engine's side, they arrive as messages.
    orv->MidiNotification(101, 0);
    ASSERT_EQ(orv->TimerInterval(), TOrv::IdleInterval);
    plat::postMessage(orv.get(), 99, 134, 0);
    QApplication::processEvents();
    EXPECT_EQ(orv->TimerInterval(), TOrv::StoppedInterval);
}

TEST_F(MainWindowTest, BackupsAfter250IdleTicksTwiceAsFastAfterStopAndNotWithoutASongWindow)
{
    // No song window: the backup time stands still.
    for (int i = 0; i < 300; ++i)
        orv->TimerTimer();
    EXPECT_EQ(orv->BackupTime(), 0);

    orv->NewBttnClick();
    TTapeSong& song = *orv->ShownSong();
    ASSERT_TRUE(song.Modified);
    ASSERT_FALSE(song.TempFileName.empty());
    for (int i = 0; i < 249; ++i)
        orv->TimerTimer();
    EXPECT_FALSE(std::filesystem::exists(song.TempFileName));
    orv->TimerTimer(); // 250 x 720 ms = 3 minutes
    ASSERT_TRUE(std::filesystem::exists(song.TempFileName));
    EXPECT_FALSE(song.Modified);
    EXPECT_TRUE(song.BackupWritten);
    EXPECT_EQ(orv->BackupTime(), 0);
    EXPECT_TRUE(orv->ItemEnabled("SaveBttn")); // backed up is still unsaved

    // Stop writes at once and leaves 360 ms ticks that count 720 each.
    std::filesystem::remove(song.TempFileName);
    song.Modified = true;
    orv->StopBttnClick();
    ASSERT_TRUE(std::filesystem::exists(song.TempFileName));
    EXPECT_EQ(orv->TimerInterval(), TOrv::StoppedInterval);
    std::filesystem::remove(song.TempFileName);
    song.Modified = true;
    for (int i = 0; i < 249; ++i)
        orv->TimerTimer();
    EXPECT_FALSE(std::filesystem::exists(song.TempFileName));
    orv->TimerTimer(); // 250 ticks of 360 ms: 90 s of clock
    EXPECT_TRUE(std::filesystem::exists(song.TempFileName));
    // An unchanged song is not written.
    std::filesystem::remove(song.TempFileName);
    orv->WriteBackups();
    EXPECT_FALSE(std::filesystem::exists(song.TempFileName));
}

TEST_F(MainWindowTest, RecoveryAfterACrashReopensTheChosenBackupsMarkedChanged)
{
    const std::string saved = songFile("Gespeichert.tsn");
    orv->OpenFile(saved, false, false);
    orv->ShownSong()->Track(2).Name = "neu";
    orv->ShownSong()->Modified = true;
    orv->NewBttnClick(); // never saved
    const std::string noname = orv->ShownSong()->SongName;
    orv->WriteBackups();
    const std::string folder = backupFolder();
    const std::vector<std::string> backups = CollectBackupFiles(folder);
    ASSERT_EQ(backups.size(), 2u);
    // What recovery leaves alone: a template in a subfolder, a folder named
    // like a backup, another file.
    std::filesystem::create_directories(folder + "/Vorlagen");
    std::ofstream(folder + "/Vorlagen/template.tsn") << "x";
    std::filesystem::create_directories(folder + "/Temp1.tsn");
    std::ofstream(folder + "/temp-notes.tsn") << "x";
    crash();

    makeWindow();
    std::vector<std::string> lines;
    orv->AskRecovery = [&](const std::vector<std::string>& l) {
        lines = l;
        return std::vector<int>{0, 1};
    };
    asked.clear();
    EXPECT_FALSE(orv->OfferRecovery());
    EXPECT_TRUE(asked.empty()); // the second backup does not ask to close the first
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find('%'), std::string::npos);
    ASSERT_EQ(songCount(), 2);
    std::vector<std::string> names;
    for (const auto& s : OpenSongs()) {
        names.push_back(s->SongName);
        EXPECT_TRUE(s->Modified) << s->SongName; // closing asks before the work is lost
    }
    EXPECT_NE(std::find(names.begin(), names.end(), saved), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), noname), names.end());
    for (const auto& s : OpenSongs()) {
        if (s->SongName == saved) {
            EXPECT_EQ(s->Track(2).Name, "neu");
        }
    }
    // The backups reopened stay until the songs' own backups are written.
    for (const std::string& b : backups)
        EXPECT_TRUE(std::filesystem::exists(b)) << b;
    orv->WriteBackups();
    for (const std::string& b : backups)
        EXPECT_FALSE(std::filesystem::exists(b)) << b;
    for (const auto& s : OpenSongs())
        EXPECT_TRUE(std::filesystem::exists(s->TempFileName)) << s->SongName;
    EXPECT_TRUE(std::filesystem::exists(folder + "/Vorlagen/template.tsn"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/Temp1.tsn"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/temp-notes.tsn"));
}

TEST_F(MainWindowTest, AtStartRecoveryComesBeforeTheEmptySong)
{
    const std::string saved = songFile("Gespeichert.tsn");
    orv->OpenFile(saved, false, false);
    orv->ShownSong()->Modified = true;
    orv->WriteBackups();
    crash();
    makeWindow();
    int offers = 0;
    orv->AskRecovery = [&](const std::vector<std::string>&) {
        ++offers;
        return std::vector<int>{0};
    };
    orv->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
    QApplication::processEvents();
    EXPECT_EQ(offers, 1);
    EXPECT_FALSE(orv->StartFlag());
    ASSERT_EQ(songCount(), 1); // the recovered song, no new empty one
    EXPECT_EQ(orv->ShownSong()->SongName, saved);
    EXPECT_TRUE(orv->ShownSong()->Modified);
    orv->FormActivate();
    EXPECT_EQ(offers, 1);
}

TEST_F(MainWindowTest, DeclinedBackupsAreDeletedAndNothingOpens)
{
    orv->NewBttnClick();
    orv->WriteBackups();
    const std::string folder = backupFolder();
    ASSERT_EQ(CollectBackupFiles(folder).size(), 1u);
    crash();
    makeWindow();
    EXPECT_TRUE(orv->OfferRecovery());
    EXPECT_EQ(songCount(), 0);
    EXPECT_TRUE(CollectBackupFiles(folder).empty());
    // Nothing left: no question at all.
    bool askedRecovery = false;
    orv->AskRecovery = [&](const std::vector<std::string>&) {
        askedRecovery = true;
        return std::vector<int>{};
    };
    EXPECT_TRUE(orv->OfferRecovery());
    EXPECT_FALSE(askedRecovery);
}

TEST_F(MainWindowTest, PlayAfterOpeningALibraryPlaysWithTheNewLibrary)
{
    orv->OpenFile(songFile("Lied.tsn"), false, false);
    const std::string lbr = home.file("Andere.lbr");
    orv->Library()->LibName = lbr;
    SaveInstrLib(lbr, 3, *orv->Library());
    orv->OpenFile(lbr, false, false);
    ASSERT_NE(orv->Library(), nullptr);
    TSongControl& c = orv->SongWindow()->Control();
    EXPECT_EQ(c.Library(), orv->Library());
    orv->PlayBttnClick();
    ASSERT_TRUE(c.Playing());
    EXPECT_EQ(link.Loaded.Library, orv->Library());
}

// The engine plays a song at the song's own ticks per quarter: it is told
// the resolution whenever a song is opened or shown again and at every start.
TEST_F(MainWindowTest, EveryLoadSwitchAndPlayTellsTheEngineTheSongsResolution)
{
    auto lastResolution = [&] {
        for (auto it = link.Calls.rbegin(); it != link.Calls.rend(); ++it)
            if (it->starts_with("4 "))
                return std::stoi(it->substr(2));
        return 0;
    };
    const int resolutions[] = {96, 120, 192, 480};
    for (const int ppq : resolutions) {
        link.Calls.clear();
        orv->OpenFile(songFile("Lied" + std::to_string(ppq) + ".tsn", false, ppq), false, false);
        ASSERT_EQ(orv->ShownSong()->ppQTickerRes, ppq);
        EXPECT_EQ(lastResolution(), ppq) << "opened at " << ppq;
    }
    ASSERT_EQ(songCount(), 4);
    for (const int i : {1, 0, 3, 2}) {
        link.Calls.clear();
        orv->ChangeToSong(i);
        EXPECT_EQ(lastResolution(), resolutions[i]) << "switched to " << resolutions[i];
        orv->PlayWaitTimerTimer();
        link.Calls.clear();
        orv->PlayBttnClick();
        const auto load = std::find(link.Calls.begin(), link.Calls.end(), "42");
        ASSERT_NE(load, link.Calls.end());
        const auto told = std::find(link.Calls.begin(), load, "4 " + std::to_string(resolutions[i]));
        EXPECT_NE(told, load) << "played at " << resolutions[i];
        orv->StopBttnClick();
    }
}

// Where the next Play starts: after Stop where it stopped; after the song's
// end, after Back to start and in a newly shown song at the start.
TEST_F(MainWindowTest, PlayStartsAtTheStopTheStartAfterTheEndAndInANewSong)
{
    orv->OpenFile(songFile("Erstes.tsn"), false, false);
    TSongControl* c = &orv->SongWindow()->Control();
    orv->PlayBttnClick();
    orv->TimerTimer();
    link.Pos = 250; // the engine stops there
    orv->StopBttnClick();
    EXPECT_EQ(link.Pos, 250);
    orv->PlayWaitTimerTimer();
    orv->PlayBttnClick();
    EXPECT_EQ(link.Loaded.StartTick, 250);
    orv->TimerTimer();
    // Played to the end: the engine is moved back to the start.
    link.Pos = 384;
    orv->MidiNotification(101, 0);
    EXPECT_FALSE(c->Playing());
    EXPECT_EQ(link.Pos, 0);
    EXPECT_EQ(orv->GetCurrentPosition(), 0);
    orv->PlayWaitTimerTimer();
    orv->PlayBttnClick();
    EXPECT_EQ(link.Loaded.StartTick, 0);
    orv->TimerTimer();
    link.Pos = 300;
    orv->StopBttnClick();
    // A song opened next starts at its start, not where this one stopped.
    orv->OpenFile(songFile("Zweites.tsn"), false, false);
    c = &orv->SongWindow()->Control();
    EXPECT_EQ(link.Pos, 0);
    orv->PlayWaitTimerTimer();
    orv->PlayBttnClick();
    ASSERT_TRUE(c->Playing());
    EXPECT_EQ(link.Loaded.StartTick, 0);
    orv->TimerTimer();
    link.Pos = 100;
    orv->StopBttnClick();
    // And so does a song switched to.
    orv->ChangeToSong(0);
    EXPECT_EQ(link.Pos, 0);
}

// A second crash before the recovered song's own backup is written loses
// nothing: the backup it came from is offered again.
TEST_F(MainWindowTest, ASecondCrashAfterRecoveryLosesNothing)
{
    const std::string saved = songFile("Gespeichert.tsn");
    orv->OpenFile(saved, false, false);
    orv->ShownSong()->Track(2).Name = "neu";
    orv->ShownSong()->Modified = true;
    orv->WriteBackups();
    for (int run = 0; run < 3; ++run) {
        crash();
        makeWindow();
        std::vector<std::string> offered;
        orv->AskRecovery = [&](const std::vector<std::string>& l) {
            offered = l;
            return std::vector<int>{0};
        };
        EXPECT_FALSE(orv->OfferRecovery()) << run;
        ASSERT_EQ(offered.size(), 1u) << run;
        ASSERT_EQ(songCount(), 1) << run;
        EXPECT_EQ(orv->ShownSong()->SongName, saved);
        EXPECT_EQ(orv->ShownSong()->Track(2).Name, "neu") << run;
        if (run == 1) {
            // Its own backup replaces the one it came from.
            orv->WriteBackups();
            EXPECT_EQ(CollectBackupFiles(backupFolder()), std::vector<std::string>{orv->ShownSong()->TempFileName});
        }
    }
    // Closed normally, the program leaves no backup behind.
    orv->ShownSong()->Modified = false;
    orv->ShownSong()->BackupWritten = false;
    orv->FormClose();
    EXPECT_TRUE(CollectBackupFiles(backupFolder()).empty());
}

// A song kept as text comes back from its (binary) backup as a text song,
// and Save writes its file as text again.
TEST_F(MainWindowTest, ARecoveredTextSongIsSavedAsTextAgain)
{
    const std::string path = songFile("Text.tsn", true);
    orv->OpenFile(path, false, false);
    ASSERT_EQ(orv->ShownSong()->FileKind, 5);
    orv->ShownSong()->Track(2).Name = "neu";
    orv->ShownSong()->Modified = true;
    orv->WriteBackups();
    crash();
    makeWindow();
    orv->AskRecovery = [](const std::vector<std::string>&) { return std::vector<int>{0}; };
    EXPECT_FALSE(orv->OfferRecovery());
    ASSERT_EQ(songCount(), 1);
    TTapeSong& song = *orv->ShownSong();
    EXPECT_EQ(song.SongName, path);
    EXPECT_EQ(song.FileKind, 5);
    orv->SaveMenuClick();
    EXPECT_FALSE(song.Modified);
    const std::vector<std::uint8_t> head = ReadFileBytes(path, 1);
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0], '<'); // the text form
    EXPECT_EQ(ProbeSongFileVersion(path), TextSongVersionText);
}

// A backup that cannot be reopened is reported once, then kept under
// another name and not offered again.
TEST_F(MainWindowTest, AnUnreadableBackupIsReportedOnceAndPutAside)
{
    const std::string saved = songFile("Gespeichert.tsn");
    orv->OpenFile(saved, false, false);
    orv->ShownSong()->Modified = true;
    orv->WriteBackups();
    const std::string backup = orv->ShownSong()->TempFileName;
    crash();
    // Cut short behind its name: listed, but not readable.
    std::filesystem::resize_file(backup, std::filesystem::file_size(backup) / 2);
    makeWindow();
    std::vector<std::string> offered;
    orv->AskRecovery = [&](const std::vector<std::string>& l) {
        offered = l;
        return std::vector<int>{0};
    };
    asked.clear();
    EXPECT_TRUE(orv->OfferRecovery());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(songCount(), 0);
    EXPECT_EQ(asked.size(), 1u); // the error, with the file's name
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_TRUE(std::filesystem::exists(backup + ".unreadable"));
    offered.clear();
    asked.clear();
    EXPECT_TRUE(orv->OfferRecovery());
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(std::filesystem::exists(backup + ".unreadable"));
}

// Recovery never throws work away unseen: a backup whose header cannot be
// read is kept aside, and readable backups refused because too many songs
// are open stay for the next start.
TEST_F(MainWindowTest, RecoveryKeepsBackupsItCannotOpenNow)
{
    std::vector<std::string> backups;
    for (int i = 0; i < 7; ++i) {
        orv->OpenFile(songFile("Lied" + std::to_string(i) + ".tsn"), false, false);
        orv->ShownSong()->Modified = true;
    }
    orv->WriteBackups();
    for (int i = 0; i < songCount(); ++i)
        backups.push_back(OpenSongs().Items(i)->TempFileName);
    ASSERT_GE(backups.size(), 6u);
    crash();
    const std::string headless = backupFolder() + "/Temp99.tsn";
    writeText(headless, "xy");
    makeWindow();
    // Two songs open already, so not every backup finds room.
    orv->OpenFile(songFile("Extra0.tsn"), false, false);
    orv->OpenFile(songFile("Extra1.tsn"), false, false);
    const int before = songCount();
    orv->AskRecovery = [](const std::vector<std::string>& l) {
        std::vector<int> all;
        for (int i = 0; i < static_cast<int>(l.size()); ++i)
            all.push_back(i);
        return all;
    };
    (void)orv->OfferRecovery();
    EXPECT_FALSE(std::filesystem::exists(headless));
    EXPECT_TRUE(std::filesystem::exists(headless + ".unreadable"));
    int open = 0, waiting = 0;
    for (const std::string& b : backups) {
        EXPECT_FALSE(std::filesystem::exists(b + ".unreadable")) << b;
        waiting += std::filesystem::exists(b);
    }
    open = songCount() - before;
    EXPECT_GT(open, 0);
    EXPECT_LT(open, static_cast<int>(backups.size()));
    // Every backup is still there: the reopened ones until their songs'
    // own backups replace them, the others for the next start.
    EXPECT_EQ(waiting, static_cast<int>(backups.size()));
}

// While the synth still loads its sound font, Play waits for it with the
// busy cursor; once the outputs are ready a missing sound device is told
// once, in the status line.
TEST_F(MainWindowTest, PlayWaitsForTheOutputsAndAMissingSoundDeviceIsToldOnce)
{
    link.Ready = false;
    link.Silent = true;
    orv->NewBttnClick();
    orv->TimerTimer();
    EXPECT_EQ(orv->StatusText(), ""); // not known while loading
    bool busy = false;
    link.OnWait = [&] { busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; };
    link.Calls.clear();
    orv->PlayBttnClick();
    ASSERT_FALSE(link.Calls.empty());
    EXPECT_EQ(link.Calls.front(), "wait");
    EXPECT_NE(std::find(link.Calls.begin(), link.Calls.end(), "42"), link.Calls.end());
    EXPECT_TRUE(busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    orv->StopBttnClick();
    orv->TimerTimer();
    EXPECT_EQ(orv->StatusText(), GetLangText(12909, ""));
    EXPECT_FALSE(orv->StatusText().empty());
    // Once: cleared, it does not come back.
    orv->findChild<QLabel*>("StatusLabel")->hide();
    orv->TimerTimer();
    EXPECT_EQ(orv->StatusText(), "");
    // Ready outputs that sound: no wait, no notice.
    link.Calls.clear();
    orv->PlayWaitTimerTimer();
    orv->PlayBttnClick();
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "wait"), 0);
}

} // namespace test_main_window_transport
} // namespace
