// The bar clipboard through the song window: copying 8 bars of every track
// of a song of 64 tracks and 500,000 events and pasting them back once at
// bar 9 in insert mode, as the Edit menu does (target under 50 ms for the
// copy and the paste together); the undo of the paste runs untimed.
#include <benchmark/benchmark.h>

#include "Zor_Lib/u_global.h"
#include "bench/song_generator.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "song/u_Undo.h"
#include "tests/editing/song_test_support.h"

namespace {

// The bars dialog answering one range.
struct TFixedBars : TBarsDialog {
    TBarsRange Range;
    void Setup(TTapeSong*, std::int32_t, int, int, TPart*, std::int32_t, std::int32_t) override {}
    int Run() override { return 1; }
    bool GetRange(TBarsRange& r) const override
    {
        r = Range;
        return true;
    }
};
struct TFixedDialogs : TBarDialogs {
    TBarsRange Next;
    std::unique_ptr<TBarsDialog> CreateBarsDialog(const TTapeClip*) override
    {
        auto d = std::make_unique<TFixedBars>();
        d->Range = Next;
        return d;
    }
};

void BM_CopyAndPasteEightBarsOfAllTracks(benchmark::State& state)
{
    RegisterEventUndoAppliers();
    RegisterGlobalUndoAppliers();
    RegisterPartUndoAppliers();
    RegisterScoreUndoAppliers();
    auto song = makeSong(PartsPerTrack, 500000);
    songtest::Log log;
    songtest::TStubFactory factory(log);
    songtest::TStubHost host;
    TTapeClip clip(SongTrackCount);
    TSongEnvironment env;
    env.SongBarClip = &clip;
    TSongControl control(factory, host, env);
    TFixedDialogs dialogs;
    control.SetBarDialogs(&dialogs);
    TSongViewRecord::ViewKind(*song) = songview::Sequencer;
    control.SetSong("bench.tsn", "", false, song.get());
    const std::int32_t bar = 384;
    for (auto _ : state) {
        dialogs.Next = {0, 8 * bar, 4, 4, 8, 1};
        control.CopyBars();
        dialogs.Next = {8 * bar, 0, 4, 4, 1, 9};
        control.PasteBars();
        state.PauseTiming();
        if (song->Undo->UndoCount() != 1 || clip.Length != 8 * bar)
            state.SkipWithError("the paste did not happen");
        control.UndoRedo(true);
        song->Undo->Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndPasteEightBarsOfAllTracks)->Unit(benchmark::kMillisecond);

} // namespace
