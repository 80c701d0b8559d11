// The bar commands on the main road: on the generated song (64 tracks,
// 6,400 parts, 1,000,000 events) with three score layouts, inserting 2 bars
// at bar 5 and its undo (target under 100 ms each), and pasting an 8-bar
// range clip 4 times in insert mode and its undo (target under 250 ms each).
#include <benchmark/benchmark.h>

#include "bench/song_generator.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_ScoreData.h"
#include "model/u_TaktArt.h"

namespace {

TTapeSong& timeSong()
{
    static std::unique_ptr<TTapeSong> song = [] {
        RegisterEventUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterScoreUndoAppliers();
        auto s = makeSong();
        for (int bar = 0; bar < 400; bar += 2)
            s->ChordList.AddText(bar * 384, 0, 0, bar % 4 ? "G7" : "C");
        s->TuneList.SetKeyAtBar(9, 8 * 384, 3);
        s->BuildScoreLayout(false);
        for (int k = 1; k < 3; ++k)
            s->ArrangeList.Add(std::make_unique<TRegisterObject>("Auszug " + std::to_string(k), ScoreRegister,
                                                                 TScoreData::CreateCopy(*s->GetScoreData(0))));
        return s;
    }();
    return *song;
}

std::int32_t barTicks(const TTapeSong& s, int bar, int bars)
{
    return s.TaktArtList->BarToTick(bar + bars) - s.TaktArtList->BarToTick(bar);
}

// Each iteration makes the record and replays its undo, so the song is
// the same again; only the action or only the undo is timed.
template <class F>
void actionOrUndo(benchmark::State& state, F make, bool timeUndo)
{
    TTapeSong& s = timeSong();
    for (auto _ : state) {
        if (timeUndo)
            state.PauseTiming();
        std::unique_ptr<TUndoBasisObject> record = make(s);
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        const TReplayResult r = ReplayUndoRecord(s, s, *record, true);
        benchmark::DoNotOptimize(r.Flags);
        if (timeUndo)
            state.PauseTiming();
        record.reset();
        state.ResumeTiming();
    }
}

std::unique_ptr<TUndoBasisObject> insertTwoBars(TTapeSong& s)
{
    return GlobalAction_InsertBars(s, 5, 2, MakeMeterStyle(4, 4), barTicks(s, 5, 2));
}

// The range clip of bars 9-16 with every track's events.
const TTapeClip& eightBarClip()
{
    static std::unique_ptr<TTapeClip> clip = [] {
        auto c = std::make_unique<TTapeClip>(SongTrackCount);
        timeSong().CopyToTapeClip(9, 8, *c, false, 0);
        return c;
    }();
    return *clip;
}

std::unique_ptr<TUndoBasisObject> pasteEightBars(TTapeSong& s)
{
    return GlobalAction_PasteClipGlobals(s, nullptr, 0, eightBarClip(), 4, 17, 0);
}

void BM_InsertTwoBarsAtBarFive(benchmark::State& state) { actionOrUndo(state, insertTwoBars, false); }
BENCHMARK(BM_InsertTwoBarsAtBarFive)->Unit(benchmark::kMillisecond);

void BM_UndoInsertTwoBarsAtBarFive(benchmark::State& state) { actionOrUndo(state, insertTwoBars, true); }
BENCHMARK(BM_UndoInsertTwoBarsAtBarFive)->Unit(benchmark::kMillisecond);

void BM_PasteEightBarClipFourTimes(benchmark::State& state) { actionOrUndo(state, pasteEightBars, false); }
BENCHMARK(BM_PasteEightBarClipFourTimes)->Unit(benchmark::kMillisecond);

void BM_UndoPasteEightBarClipFourTimes(benchmark::State& state) { actionOrUndo(state, pasteEightBars, true); }
BENCHMARK(BM_UndoPasteEightBarClipFourTimes)->Unit(benchmark::kMillisecond);

} // namespace
