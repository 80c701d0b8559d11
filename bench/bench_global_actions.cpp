// The global actions on the main road: the whole-song transposition of the
// generated song (64 tracks, 6,400 parts, 1,000,000 events) with its undo
// record, and the record's undo replayed; target under 300 ms for the
// transposition with its undo.
#include <benchmark/benchmark.h>

#include "bench/song_generator.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_GlobalUndo.h"

namespace {

TTapeSong& benchSong()
{
    static std::unique_ptr<TTapeSong> song = [] {
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        auto s = makeSong();
        s->TuneList.SetKeyAtBar(1, 0, 0);
        for (int bar = 0; bar < 400; bar += 2)
            s->ChordList.AddText(bar * 384, 0, 0, bar % 4 ? "G7@320001" : "C");
        return s;
    }();
    return *song;
}

// Transposing by a whole step with the record, then undoing it: the song
// is as it was after each iteration.
void BM_TransposeSongWithUndo(benchmark::State& state)
{
    TTapeSong& s = benchSong();
    for (auto _ : state) {
        std::unique_ptr<TUndoBasisObject> record = GlobalAction_TransposeSong(s, 2, true);
        const TReplayResult r = ReplayUndoRecord(s, s, *record, true);
        benchmark::DoNotOptimize(r.Flags);
    }
}
BENCHMARK(BM_TransposeSongWithUndo)->Unit(benchmark::kMillisecond);

// The two halves apart: the action, and the undo of its record.
void BM_TransposeSong(benchmark::State& state)
{
    TTapeSong& s = benchSong();
    for (auto _ : state) {
        std::unique_ptr<TUndoBasisObject> record = GlobalAction_TransposeSong(s, 2, true);
        state.PauseTiming();
        (void)ReplayUndoRecord(s, s, *record, true);
        record.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TransposeSong)->Unit(benchmark::kMillisecond);

void BM_UndoTransposeSong(benchmark::State& state)
{
    TTapeSong& s = benchSong();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TUndoBasisObject> record = GlobalAction_TransposeSong(s, 2, true);
        state.ResumeTiming();
        const TReplayResult r = ReplayUndoRecord(s, s, *record, true);
        benchmark::DoNotOptimize(r.Flags);
        state.PauseTiming();
        record.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoTransposeSong)->Unit(benchmark::kMillisecond);

} // namespace
