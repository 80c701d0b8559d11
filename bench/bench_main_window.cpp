// The program as the user meets it, offscreen with the engine on the
// capture backend: the start up to a usable window (the song shown, the
// event loop idle) and the end of the run; and the opening of a binary song
// of 1,000,000 events until it is shown. And the start as a process, with
// the engine the program uses (built-in synth and system ports): this
// program started again as a child that runs the program's start, in a
// fresh home folder, timed from the launch until the child's window is shown
// and its event loop idle.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "bench/bench_home.h"
#include "bench/song_generator.h"
#include "platform/plat_app.h"
#include "Zor_Lib/u_global.h"
#include "shell/D_Auswahl.h"
#include "shell/D_ScanForFiles.h"
#include "shell/D_StartSettings.h"
#include "shell/F_Orv.h"
#include "song/u_TapeO.h"
#include "shell/u_Start.h"

namespace {

using benchhome::BenchHome;

BenchHome& home()
{
    static BenchHome h;
    return h;
}

// The first-start dialog closes at once and the news page fails at once:
// a bench measures the start, not a person or the network.
void quietStart()
{
    FirstStartDialogHook() = [](plat::Form& d) { QTimer::singleShot(0, &d, [&d] { d.close(); }); };
    NewsFetcher() = [](const std::string&, std::function<void(const TNewsAnswer&)> done) { done({}); };
}

TStartOptions captureOptions()
{
    quietStart();
    TStartOptions o;
    o.CaptureEngine = true;
    o.GuardFolder = (home().path / "run").string();
    return o;
}

// Answers every question of the window with No.
void answerNo(TOrv& orv)
{
    orv.Ask = [](const std::string&, const std::string&, int) { return 7; };
    orv.AskRecovery = [](const std::vector<std::string>&) { return std::vector<int>{}; };
}

// Starts the run and waits until its window shows a song or the start
// window; null when another
// instance holds the guard.
TOrv* startToShownSong(TTessilRun& run, benchmark::State& state)
{
    if (!run.Start({}, captureOptions())) {
        state.SkipWithError("another instance holds the guard");
        return nullptr;
    }
    TOrv& orv = *run.MainWindow();
    answerNo(orv);
    while (!orv.ShownSong() && !orv.StartWindow())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QApplication::processEvents();
    return &orv;
}

void BM_StartToUsableWindow(benchmark::State& state)
{
    (void)home();
    for (auto _ : state) {
        TTessilRun run;
        TOrv* orv = startToShownSong(run, state);
        if (!orv)
            return;
        state.PauseTiming();
        orv->close();
        run.Finish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToUsableWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenMillionEventSong(benchmark::State& state)
{
    const std::string path = (home().path / "Million.tsn").string();
    {
        std::unique_ptr<TTapeSong> s = makeSong();
        SaveSongBinary(path, SongBinaryVersion, *s);
    }
    TTessilRun run;
    TOrv* started = startToShownSong(run, state);
    if (!started)
        return;
    TOrv& orv = *started;
    for (auto _ : state) {
        orv.OpenFile(path, false, false);
        QApplication::processEvents();
        if (!orv.ShownSong() || orv.ShownSong()->SongName != path)
            state.SkipWithError("the song was not shown");
        state.PauseTiming();
        orv.CloseBttnClick();
        state.ResumeTiming();
    }
    orv.close();
    run.Finish();
}
BENCHMARK(BM_OpenMillionEventSong)->Unit(benchmark::kMillisecond)->Iterations(3);

// Building the main window and showing the start window with 100 recent
// files.
void BM_StartWindowWith100RecentFiles(benchmark::State& state)
{
    (void)home();
    InitGlobals();
    OpenMainSettings();
    quietStart();
    FileHistory->ClearAndFree();
    for (int i = 0; i < 100; ++i)
        FileHistory->AddRecent((home().path / ("Lied" + std::to_string(i) + ".tsn")).string());
    for (auto _ : state) {
        TOrv orv;
        answerNo(orv);
        orv.FormCreate();
        orv.show();
        while (!orv.StartWindow())
            QApplication::processEvents();
        QApplication::processEvents();
        state.PauseTiming();
        orv.FormClose();
        state.ResumeTiming();
    }
    OpenSongs().ClearAndFree();
    FinalizeGlobals();
}
BENCHMARK(BM_StartWindowWith100RecentFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

// The disk search over a tree of 20,000 files.
void BM_DiskSearch20000Files(benchmark::State& state)
{
    const std::filesystem::path root = home().path / "Suche";
    for (int d = 0; d < 100; ++d) {
        const std::filesystem::path dir = root / ("Ordner" + std::to_string(d));
        std::filesystem::create_directories(dir);
        for (int f = 0; f < 200; ++f)
            std::ofstream(dir / ("Lied" + std::to_string(f) + (f % 4 == 0 ? ".TSN" : ".mid")));
    }
    std::size_t found = 0;
    for (auto _ : state)
        found = ScanForFiles(root.string(), ScanMaskOf("*", 0)).size();
    if (found != 5000)
        state.SkipWithError("the search found the wrong number of files");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_DiskSearch20000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr const char* StartChildSwitch = "--start-child";

// The processor time this process has used so far, in milliseconds.
long cpuMs()
{
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return 0;
    unsigned long user = 0, system = 0;
    // Fields 14 and 15 (after the name in parentheses, which has no blank here).
    const int got = std::fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system);
    std::fclose(f);
    return got == 2 ? static_cast<long>((user + system) * 1000 / static_cast<unsigned long>(sysconf(_SC_CLK_TCK))) : 0;
}

// The resident memory of this process in kilobytes (0 when unknown).
long residentKb()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// The child: the program's start with its own engine; once the window is
// shown and the event loop has nothing left to do, it says so on its
// standard output with its resident memory, and ends.
int runStartChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    plat::registerProgramFonts();
    TTessilRun run;
    quietStart();
    if (!run.Start({}))
        return 2;
    answerNo(*run.MainWindow());
    QTimer::singleShot(0, &app, [] {
        std::printf("shown %ld %ld\n", residentKb(), cpuMs());
        std::fflush(stdout);
        QApplication::quit();
    });
    const int code = QApplication::exec();
    run.Finish();
    return code;
}

void BM_StartAsProcess(benchmark::State& state)
{
    long kb = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir fresh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", fresh.path());
        env.insert("XDG_DATA_HOME", fresh.path() + "/.local/share");
        env.insert("XDG_CONFIG_HOME", fresh.path() + "/.config");
        env.insert("XDG_RUNTIME_DIR", fresh.path());
        env.remove("XDG_DOCUMENTS_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        state.ResumeTiming();
        child.start(QCoreApplication::applicationFilePath(), {StartChildSwitch});
        QByteArray out;
        while (!out.contains('\n') && child.waitForReadyRead(20000))
            out += child.readAllStandardOutput();
        state.PauseTiming();
        if (!out.startsWith("shown ")) {
            state.SkipWithError("the child did not show its window");
            child.kill();
            child.waitForFinished();
            return;
        }
        const QList<QByteArray> fields = out.mid(6).trimmed().split(' ');
        kb = fields.value(0).toLong();
        cpu = fields.value(1).toLong();
        child.waitForFinished(20000);
        state.ResumeTiming();
    }
    // The child's own processor time: what the start costs on an idle machine.
    state.counters["resident_MB"] = static_cast<double>(kb) / 1024.0;
    state.counters["child_cpu_ms"] = static_cast<double>(cpu);
}
BENCHMARK(BM_StartAsProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == StartChildSwitch)
        return runStartChild(argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    plat::registerProgramFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
