// The program from start to end: started offscreen in a temporary home with
// the engine on the capture backend, it opens a song named on its command
// line, plays the first bar on the engine's port at the bar's times, and
// closes in order, leaving its settings written and no backup behind.
#include <gtest/gtest.h>

// The model's headers before Qt's.
#include "song/u_TapeO.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "model/u_Part.h"
#include "model/u_NotenMap.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_RecQuantise.h"
#include "shell/D_Auswahl.h"
#include "shell/D_StartSettings.h"
#include "shell/F_Orv.h"
#include "shell/u_Start.h"
#include "sonarch/snr_Capture.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_tessil_e2e {

namespace {

// Environment of one run: a fresh home, nothing of the user's.
struct HomeScope {
    TempFolder home;
    HomeScope()
    {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        // The start window's news page fails at once: no test goes to the
        // network.
        NewsFetcher() = [](const std::string&, std::function<void(const TNewsAnswer&)> done) { done({}); };
        // The first-start settings close at once.
        FirstStartDialogHook() = [](plat::Form& d) { QTimer::singleShot(0, &d, [&d] { d.close(); }); };
    }
};

// The first bar: C, E, G and the upper C, one quarter each, on channel 1;
// stored at the given ticks per quarter.
void writeFixture(const std::string& path, int ppq = 96, int bars = 2)
{
    TTapeSong s(path);
    TTrackHeader& t = s.Track(2);
    t.Setup("Melodie", 2, 0, 0, 100, 0, nullptr, true);
    int index = 0;
    TPart* p = t.AddPart("A", 0, s.TaktArtList->BarToTick(bars + 1) - 1, 2, bars, 0, index);
    const int keys[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        p->NoteList.AddMsg(i * 96, 144, static_cast<std::uint8_t>(keys[i]), 100);
        p->NoteList.AddMsg(i * 96 + 90, 128, static_cast<std::uint8_t>(keys[i]), 0);
    }
    if (ppq != 96)
        s.SetResolution(ppq);
    SaveSongBinary(path, SongBinaryVersion, s);
}

// The note-ons sent since the capture was last cleared: key and time.
std::vector<std::pair<int, std::int64_t>> noteOns(const snr::TCaptureBackend& capture)
{
    std::vector<std::pair<int, std::int64_t>> ons;
    for (const snr::TCapturedMessage& m : capture.messages())
        if (m.Bytes.size() == 3 && (m.Bytes[0] & 0xF0) == 0x90 && m.Bytes[2] > 0)
            ons.emplace_back(m.Bytes[1], m.TimeNs);
    return ons;
}

} // namespace

TEST(TessilProgram, StartsPlaysTheFirstBarAndClosesInOrder)
{
    HomeScope scope;
    const std::string fixture = scope.home.file("Erster Takt.tsn");
    writeFixture(fixture);

    TTessilRun run;
    TStartOptions options;
    options.CaptureEngine = true;
    options.GuardFolder = scope.home.dir() + "run";
    ASSERT_TRUE(run.Start({fixture}, options));
    TOrv& orv = *run.MainWindow();
    std::vector<std::string> asked;
    orv.Ask = [&](const std::string&, const std::string& text, int) {
        asked.push_back(text);
        return 7; // No
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&orv));
    ASSERT_TRUE(QTest::qWaitFor([&] { return orv.ShownSong() != nullptr; }, 3000));
    EXPECT_EQ(orv.ShownSong()->SongName, fixture);
    EXPECT_EQ(orv.TransportState(), 1);
    EXPECT_EQ(orv.TimerInterval(), TOrv::IdleInterval);

    run.Capture()->clear();
    QTest::mouseClick(orv.Button("PlayBttn"), Qt::LeftButton);
    EXPECT_EQ(orv.TransportState(), 2);
    EXPECT_EQ(orv.TimerInterval(), TOrv::StartDelayInterval);
    // The start delay, then the bar (2 s at 120 beats a minute) and a margin.
    QTest::qWait(540 + 2000 + 400);
    EXPECT_EQ(orv.TimerInterval(), TOrv::PlayInterval);

    std::vector<std::pair<int, std::int64_t>> ons; // key, time
    for (const snr::TCapturedMessage& m : run.Capture()->messages())
        if (m.Bytes.size() == 3 && (m.Bytes[0] & 0xF0) == 0x90 && m.Bytes[2] > 0)
            ons.emplace_back(m.Bytes[1], m.TimeNs);
    ASSERT_GE(ons.size(), 4u);
    const int keys[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ons[static_cast<std::size_t>(i)].first, keys[i]);
        const double ms = static_cast<double>(ons[static_cast<std::size_t>(i)].second - ons[0].second) / 1e6;
        EXPECT_NEAR(ms, 500.0 * i, 40.0) << "note " << i;
    }

    // Stop, then close: the program stops first and stays open, then ends.
    QTest::mouseClick(orv.Button("StopBttn"), Qt::LeftButton);
    EXPECT_EQ(orv.TimerInterval(), TOrv::StoppedInterval);
    EXPECT_TRUE(orv.PlayWaitRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return orv.TransportState() == 1; }, 2000));
    EXPECT_TRUE(orv.close());
    EXPECT_TRUE(asked.empty()); // nothing was changed
    const std::string settingsFolder = SettingsFolder;
    const std::string guardSocket = options.GuardFolder + "/XYZ";
    EXPECT_TRUE(std::filesystem::exists(guardSocket));
    run.Finish();
    EXPECT_FALSE(std::filesystem::exists(guardSocket));
    // The settings were written with the library's path and the placement.
    std::unique_ptr<TConfigFile> stored;
    (void)OpenConfigFile(stored, 998, settingsFolder, "Orv7", ".cfd", true);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->GetString(7000, "...."), "....");
    // No backup of the run is left.
    EXPECT_TRUE(CollectBackupFiles(scope.home.dir() + ".local/share/Tessil").empty());
}

// Started in a fresh home, the program writes the default map file into its
// data folder and loads it: drum tracks of imported songs find the General
// MIDI drum map.
TEST(TessilProgram, LoadsTheNoteMapsOfItsDataFolderAtStartUp)
{
    HomeScope scope;
    TTessilRun run;
    TStartOptions options;
    options.CaptureEngine = true;
    options.GuardFolder = scope.home.dir() + "run";
    ASSERT_TRUE(run.Start({}, options));
    EXPECT_TRUE(std::filesystem::exists(UserDataFolder + MidiMapFileName));
    const TNotenMapList* maps = ProgramNoteMaps();
    ASSERT_NE(maps, nullptr);
    ASSERT_FALSE(maps->Empty());
    EXPECT_NE(KeyTableLine(maps->Get(0)->KeyTable, 36), 254); // the bass drum has a line
}

// A second start of the program hands its file to the running one and ends
// without a window; without a file it just ends.
TEST(TessilProgram, ASecondInstanceHandsItsFileOver)
{
    HomeScope scope;
    const std::string runtime = scope.home.dir() + "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string fixture = scope.home.file("Zweiter Start.tsn");
    writeFixture(fixture);

    TTessilRun run;
    TStartOptions options;
    options.CaptureEngine = true;
    options.GuardFolder = runtime;
    ASSERT_TRUE(run.Start({}, options));
    TOrv& orv = *run.MainWindow();
    orv.Ask = [](const std::string&, const std::string&, int) { return 7; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return orv.StartWindow() != nullptr; }, 3000));

    auto second = [&](const QStringList& args, const QString& folder = QString()) {
        QProcess p;
        if (!folder.isEmpty())
            p.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QString(TESSIL_BINARY_DIR) + "/bin/Tessil", args);
        EXPECT_TRUE(p.waitForStarted(5000));
        // The running instance keeps serving its event loop meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    };
    second({});
    QTest::qWait(100);
    EXPECT_NE(orv.StartWindow(), nullptr);
    EXPECT_EQ(OpenSongs().Count(), 0);
    second({QString::fromStdString(fixture), QStringLiteral("/only/the/first.tsn")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return orv.ShownSong() && orv.ShownSong()->SongName == fixture; }, 3000));
    EXPECT_EQ(OpenSongs().Count(), 1); // in place of the start window
    EXPECT_EQ(orv.StartWindow(), nullptr);
    // A name relative to the second start's folder opens the same file.
    const std::string other = scope.home.file("Dritter Start.tsn");
    writeFixture(other);
    second({QStringLiteral("Dritter Start.tsn")}, QString::fromStdString(scope.home.dir()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return orv.ShownSong() && orv.ShownSong()->SongName == other; }, 3000));
    orv.close();
    run.Finish();
}

// Songs at 96, 120, 192 and 480 ticks a quarter all play their quarters
// 500 ms apart at 120 beats a minute, each from its start; Play after Stop
// goes on where it stopped, and Play after the song's end starts again.
TEST(TessilProgram, PlaysEverySongAtItsOwnResolutionFromWhereItShould)
{
    HomeScope scope;
    const int resolutions[] = {96, 120, 192, 480};
    std::vector<std::string> files;
    for (const int ppq : resolutions) {
        files.push_back(scope.home.file("Takt " + std::to_string(ppq) + ".tsn"));
        writeFixture(files.back(), ppq, 1);
    }
    TTessilRun run;
    TStartOptions options;
    options.CaptureEngine = true;
    options.GuardFolder = scope.home.dir() + "run";
    ASSERT_TRUE(run.Start({}, options));
    TOrv& orv = *run.MainWindow();
    orv.Ask = [](const std::string&, const std::string&, int) { return 7; };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&orv));
    snr::TCaptureBackend& capture = *run.Capture();
    const int keys[] = {60, 64, 67, 72};

    auto playUntil = [&](std::size_t count) {
        capture.clear();
        QTest::mouseClick(orv.Button("PlayBttn"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return noteOns(capture).size() >= count; }, 4000));
        return noteOns(capture);
    };
    // Idle, and past the 500 ms after a stop in which Play does nothing.
    auto waitIdle = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return orv.TransportState() == 1 && !orv.PlayWaitRunning(); }, 4000));
    };

    for (std::size_t n = 0; n < files.size(); ++n) {
        orv.OpenFile(files[n], false, false);
        ASSERT_TRUE(orv.ShownSong() && orv.ShownSong()->SongName == files[n]);
        const auto ons = playUntil(3);
        QTest::mouseClick(orv.Button("StopBttn"), Qt::LeftButton);
        ASSERT_GE(ons.size(), 3u) << resolutions[n];
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(ons[i].first, keys[i]) << resolutions[n] << " note " << i;
            const double ms = static_cast<double>(ons[i].second - ons[0].second) / 1e6;
            EXPECT_NEAR(ms, 500.0 * static_cast<double>(i), 40.0) << resolutions[n] << " note " << i;
        }
        waitIdle();
    }
    // Play after Stop goes on after the notes already played.
    const auto more = playUntil(1);
    ASSERT_FALSE(more.empty());
    EXPECT_TRUE(more[0].first == 67 || more[0].first == 72) << "went on with " << more[0].first;
    // The last song plays to its end; the next Play starts from its start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !orv.SongWindow()->Control().Playing(); }, 4000));
    waitIdle();
    const auto again = playUntil(1);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].first, 60);
    QTest::mouseClick(orv.Button("StopBttn"), Qt::LeftButton);
    waitIdle();
    orv.close();
    run.Finish();
}

// Started on the capture engine with the fixture under the name, every
// question answered No; true once the song is shown.
bool startOnFixture(TTessilRun& run, HomeScope& scope, const std::string& name)
{
    const std::string fixture = scope.home.file(name);
    writeFixture(fixture);
    TStartOptions options;
    options.CaptureEngine = true;
    options.GuardFolder = scope.home.dir() + "run";
    if (!run.Start({fixture}, options))
        return false;
    TOrv& orv = *run.MainWindow();
    orv.Ask = [](const std::string&, const std::string&, int) { return 7; };
    return QTest::qWaitForWindowExposed(&orv) && QTest::qWaitFor([&] { return orv.ShownSong() != nullptr; }, 3000);
}

// Played in the sequencer view, the notes the engine sends light the
// activity meter of their track in the track list.
TEST(TessilProgram, PlayedNotesLightTheirTracksMeter)
{
    HomeScope scope;
    TTessilRun run;
    ASSERT_TRUE(startOnFixture(run, scope, "Lampen.tsn"));
    TOrv& orv = *run.MainWindow();
    TTapeSong& song = *orv.ShownSong();
    QTest::mouseClick(orv.Button("ShowTapeBttn"), Qt::LeftButton);
    ASSERT_EQ(song.Track(2).Levels[0], 0);
    QTest::mouseClick(orv.Button("PlayBttn"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return song.Track(2).Levels[0] > 0; }, 3000));
    EXPECT_EQ(song.Track(3).Levels[0], 0) << "a silent track stays dark";
    QTest::mouseClick(orv.Button("StopBttn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orv.TransportState() == 1; }, 2000));
    EXPECT_TRUE(orv.close());
    run.Finish();
}

// A take played into the engine's input while the program records lands in
// the song as one undoable edit.
TEST(TessilProgram, ARecordingLandsInTheSong)
{
    HomeScope scope;
    TTessilRun run;
    ASSERT_TRUE(startOnFixture(run, scope, "Aufnahme.tsn"));
    TOrv& orv = *run.MainWindow();
    // The settings dialog after the take: taken as it is set.
    orv.OnDialog = [](plat::Form& f) {
        if (auto* d = dynamic_cast<TRecQuantiseDlg*>(&f))
            QTimer::singleShot(0, d, [d] { QTest::mouseClick(d->TakeNormalBtn, Qt::LeftButton); });
    };
    MainSettings->SetBoolean(7053, false);
    TTapeSong& song = *orv.ShownSong();

    // Recorded from the sequencer: the score view would ask for the bar
    // the take starts at.
    QTest::mouseClick(orv.Button("ShowTapeBttn"), Qt::LeftButton);
    QToolButton* record = orv.Button("RecordBttn");
    ASSERT_TRUE(record->isEnabled());
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_EQ(orv.TransportState(), 3);
    QTest::qWait(300);
    run.Capture()->inject(0, {0x90, 65, 100});
    QTest::qWait(250);
    run.Capture()->inject(0, {0x80, 65, 0});
    QTest::qWait(100);
    QTest::mouseClick(orv.Button("StopBttn"), Qt::LeftButton);

    // The engine's report (code 110) has the take merged, then released.
    auto takenNote = [&]() -> const TPart* {
        for (int t = 1; t <= SongTrackCount; ++t)
            for (const auto& p : song.Track(t).Parts)
                if (p->NoteList.FindNextMsgOfKind(144, 65, 0))
                    return p.get();
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return takenNote() != nullptr; }, 3000));
    const TPart* part = takenNote();
    const TMsgFind on = part->NoteList.FindNextMsgOfKind(144, 65, 0);
    const TMsgFind off = part->NoteList.FindNextMsgOfKind(128, 65, on.Tick + 1);
    ASSERT_TRUE(off);
    // 300 ms and 250 ms at 120 beats a minute, 96 ticks a quarter: about 58
    // and 48 ticks.
    EXPECT_NEAR(part->StartTick + on.Tick, 58, 12);
    EXPECT_NEAR(off.Tick - on.Tick, 48, 12);
    EXPECT_TRUE(song.Modified);
    std::string caption;
    ASSERT_TRUE(orv.SongWindow()->Control().GetUndoCaption(caption));
    // Undone, the take is gone.
    orv.SongWindow()->Control().UndoRedo(true);
    EXPECT_EQ(takenNote(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orv.TransportState() == 1; }, 2000));
    EXPECT_TRUE(record->isEnabled());
    EXPECT_TRUE(orv.close());
    run.Finish();
}


} // namespace test_tessil_e2e
} // namespace
