// The main window's data libraries and command states, offscreen with the
// engine on the capture backend:
//  - loading every data library of a fresh data folder (the default files
//    written and read back), as at a first start; target under 30 ms;
//  - the Edit and Tools item states after a selection change in the
//    sequencer (UpdateMenusForPane and UpdateToolMenus); target under 50 us
//    a call.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "Zor_Lib/u_global.h"
#include "bench/bench_home.h"
#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "editing/F_Song.h"
#include "shell/F_Orv.h"
#include "shell/u_Start.h"
#include "song/u_TapeO.h"

namespace {

using LibrariesHome = benchhome::BenchHome;

// The run with its window showing a song, every question answered No.
TOrv* startRun(TTessilRun& run, benchmark::State& state, const LibrariesHome& home)
{
    TStartOptions o;
    o.CaptureEngine = true;
    o.GuardFolder = (home.path / "run").string();
    if (!run.Start({}, o)) {
        state.SkipWithError("another instance holds the guard");
        return nullptr;
    }
    TOrv& orv = *run.MainWindow();
    orv.Ask = [](const std::string&, const std::string&, int) { return 7; };
    orv.AskRecovery = [](const std::vector<std::string>&) { return std::vector<int>{}; };
    while (!orv.ShownSong())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QApplication::processEvents();
    return &orv;
}

void BM_LoadDataLibrariesOfAFreshFolder(benchmark::State& state)
{
    LibrariesHome home;
    TTessilRun run;
    TOrv* orv = startRun(run, state, home);
    if (!orv)
        return;
    const std::filesystem::path data = UserDataFolder;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* f : {"Ventil.ini", "Styles.ini", "MidiMap.ini", "HarmonicaMap.ini", "FreeTrackText.ini",
                              "Favoriten.ini"})
            std::filesystem::remove(data / f);
        state.ResumeTiming();
        orv->LoadDataLibraries();
    }
    orv->close();
    run.Finish();
}
BENCHMARK(BM_LoadDataLibrariesOfAFreshFolder)->Unit(benchmark::kMillisecond);

void BM_MenuStatesAfterASelectionChange(benchmark::State& state)
{
    LibrariesHome home;
    const std::string path = (home.path / "Menus.tsn").string();
    {
        std::unique_ptr<TTapeSong> s = makeSong(4, 20000);
        SaveSongBinary(path, SongBinaryVersion, *s);
    }
    TTessilRun run;
    TOrv* orv = startRun(run, state, home);
    if (!orv)
        return;
    orv->OpenFile(path, false, false);
    orv->ShowTapeBttnClick();
    QApplication::processEvents();
    TSongControl& c = orv->SongWindow()->Control();
    for (auto _ : state) {
        c.UpdateMenusForPane(3);
        c.UpdateToolMenus();
    }
    orv->close();
    run.Finish();
}
BENCHMARK(BM_MenuStatesAfterASelectionChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
