// The program as the user meets it, offscreen with the engine on the
// capture backend: the start up to a usable window (the song shown, the
// event loop idle) and the end of the run; and the opening of a binary song
// of 1,000,000 events until it is shown.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/song_generator.h"
#include "platform/plat_app.h"
#include "shell/F_Orv.h"
#include "shell/u_Start.h"

namespace {

// A home of its own for the whole run, so no user's settings are touched.
struct BenchHome {
    std::filesystem::path path;
    BenchHome()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessil_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (path / ".local/share").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~BenchHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

BenchHome& home()
{
    static BenchHome h;
    return h;
}

TStartOptions captureOptions()
{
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

// Starts the run and waits until its window shows a song; null when another
// instance holds the guard.
TOrv* startToShownSong(TTessilRun& run, benchmark::State& state)
{
    if (!run.Start({}, captureOptions())) {
        state.SkipWithError("another instance holds the guard");
        return nullptr;
    }
    TOrv& orv = *run.MainWindow();
    answerNo(orv);
    while (!orv.ShownSong())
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

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    plat::registerProgramFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
