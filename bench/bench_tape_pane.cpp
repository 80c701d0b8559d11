// The tape pane's track commands and tempo list on large songs: solo
// (command 4) on the generated song of 64 tracks and 1,000,000 events with
// the player in the middle of the song, which sets every used track's
// volume at the player's position; and the replacement of 1,000 entries of
// a tempo list of 10,000 (mode 1) with its undo.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_InstrLib.h"
#include "sequencer/u_TapeControl.h"
#include "song_generator.h"
#include "tests/editing/song_test_support.h"

namespace {

// The hosted panes as least panes.
class TBenchPanes : public THostedPaneFactory {
public:
    std::unique_ptr<TArrangePane> CreateArrangePane(TTapeControl& tape) override
    {
        return std::make_unique<TArrangePane>(tape);
    }
    std::unique_ptr<TEventPane> CreateEventPane() override { return std::make_unique<TEventPane>(); }
    std::unique_ptr<TGlobalPane> CreateGlobalPane() override { return std::make_unique<TGlobalPane>(); }
    std::unique_ptr<TEditorPane> CreateEditorPane() override { return std::make_unique<TEditorPane>(); }
    std::unique_ptr<TBandPane> CreateBandPane() override { return std::make_unique<TBandPane>(); }
    std::unique_ptr<TScorePane> CreateLineScorePane() override { return nullptr; }
};

class TBenchFactory : public TPaneFactory {
public:
    TSongControl* Window = nullptr;
    TTapeControl* Tape = nullptr;
    TBenchPanes Panes;
    std::unique_ptr<TTapePane> CreateTapePane() override
    {
        auto p = std::make_unique<TTapeControl>(*Window, Panes);
        Tape = p.get();
        return p;
    }
    std::unique_ptr<TScorePane> CreateScorePane(int) override { return nullptr; }
};

// The song window showing the song in the sequencer view.
struct TBench {
    explicit TBench(std::unique_ptr<TTapeSong> s) : song(std::move(s))
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        RegisterPartUndoAppliers();
        RegisterGlobalUndoAppliers();
        factory.Window = &control;
        TSongViewRecord::ViewKind(*song) = songview::Sequencer;
        TSongViewRecord::LowerPaneOpen(*song) = true;
        TSongViewRecord::LowerPaneKind(*song) = lowerpane::Global;
        control.Resize(1200, 700);
        control.SetSong("bench.tsn", "", false, song.get());
    }
    ~TBench() { MainSettings.reset(); }
    std::unique_ptr<TTapeSong> song;
    songtest::TStubHost host;
    TBenchFactory factory;
    TSongControl control{factory, host, {}};
    songtest::TOrdinalLink link;
    songtest::TLinkScope scope{&link};
};

void BM_SoloOnALargeSong(benchmark::State& state)
{
    TBench b(makeSong());
    std::unique_ptr<TInstrLib> lib;
    CreateFirstInstrLib("/nonexistent/", "bench.lbr", lib, 1);
    b.control.SetLibrary(lib.get());
    // The player in the middle of the song, playing.
    const std::int32_t middle = b.song->GetLastPartEnd() / 2;
    b.control.PreparePlayback(middle);
    b.control.StartPlayer();
    b.link.Pos = middle;
    int track = 1;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        b.factory.Tape->TrackHeaderCommand(trackcmd::Solo, track, true);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (b.song->SoloTrack != track)
            state.SkipWithError("no solo");
        track = track % SongTrackCount + 1;
    }
    b.control.StopPlayback();
}
BENCHMARK(BM_SoloOnALargeSong)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int TempoEntries = 10000, ReplacedEntries = 1000;

// A song whose tempo list holds 10,000 entries, one every quarter.
std::unique_ptr<TTapeSong> tempoSong()
{
    auto s = std::make_unique<TTapeSong>("tempo.tsn");
    for (int i = 0; i < TempoEntries; ++i)
        s->GlobalCtrlColl.AddTempo(i * 96, 60 + i % 120);
    return s;
}

// 1,000 entries over the middle thousand quarters, two a quarter.
std::vector<TTapeControl::TTempoEntry> replacement()
{
    std::vector<TTapeControl::TTempoEntry> e;
    const std::int32_t from = (TempoEntries / 2) * 96;
    for (int i = 0; i < ReplacedEntries; ++i)
        e.push_back({from + i * 48, 0, 100 + i % 50, 0});
    return e;
}

// Argument 0: the change timed (undone untimed); 1: its undo timed (redone
// untimed).
void BM_ReplaceThousandTempoEntries(benchmark::State& state)
{
    TBench b(tempoSong());
    const auto entries = replacement();
    const bool timeUndo = state.range(0) == 1;
    using Clock = std::chrono::steady_clock;
    if (timeUndo)
        b.factory.Tape->ChangeTempoList(1, entries);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (timeUndo)
            b.control.UndoRedo(true);
        else
            b.factory.Tape->ChangeTempoList(1, entries);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (timeUndo)
            b.control.UndoRedo(false);
        else
            b.control.UndoRedo(true);
    }
}
BENCHMARK(BM_ReplaceThousandTempoEntries)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
