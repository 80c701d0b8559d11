// The song analyser on the generated song of 64 tracks and 1,000,000
// events: the key from the first 16 bars, then the chords of every bar
// (three windows a bar over tracks 1 to 20). Target: under 100 ms a run.
#include <benchmark/benchmark.h>

#include "accordion/u_SongAnalyser.h"
#include "editing/u_do_GlobalAction.h"
#include "model/u_Tonart.h"
#include "song_generator.h"

namespace {

void BM_AnalyseSong(benchmark::State& state)
{
    auto song = makeSong();
    song->TuneList.Add(std::make_unique<TTonartObj>(1, 0, 0));
    const TAnalyserSong view = GlobalAction_AnalyserView(*song);
    for (auto _ : state) {
        AnalyseSong(view, {}, 1, true);
        benchmark::DoNotOptimize(song->ChordList.Count());
    }
    state.counters["chords"] = song->ChordList.Count();
}
BENCHMARK(BM_AnalyseSong)->Unit(benchmark::kMillisecond);

} // namespace
