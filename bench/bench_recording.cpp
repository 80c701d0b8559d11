// Taking a recording into a song: a three-channel take of 100,000 notes and
// 20,000 controllers merged after the end of a 64-track song of 1,000,000
// events (each channel onto its own track), and the quantisation of 5,000
// recorded notes with eighth triplets and length quantisation (also by the
// plain walk over one list, for comparison). The merge is timed alone
// (manual time); its undo runs untimed between iterations.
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
#include "song_generator.h"
#include "sonarch/snr_Types.h"
#include "tests/editing/song_test_support.h"

namespace {

constexpr int TakeNotes = 100000, TakeControllers = 20000;

class TSplitDialogs : public TRecordDialogs {
public:
    int ShowRecordSettings(int, bool) override { return 1; }
    int ShowMultiChannel(int, int& mode, int& layout) override
    {
        mode = 1;
        layout = 0;
        return 1;
    }
};

// Notes on channels 0 to 2 in turn, every 4 ticks, 30 ticks long; the
// controllers every 20 ticks.
void fillTake(songtest::TOrdinalLink& link)
{
    std::vector<snr::TRecordedEvent> notes, ctrls;
    notes.reserve(2 * TakeNotes);
    for (int i = 0; i < TakeNotes; ++i) {
        const auto ch = static_cast<std::uint8_t>(i % 3);
        const auto key = static_cast<std::uint8_t>(40 + i % 48);
        notes.push_back({static_cast<std::uint8_t>(0x90 | ch), key, 90, 0, i * 4});
        notes.push_back({static_cast<std::uint8_t>(0x80 | ch), key, 0, 0, i * 4 + 30});
    }
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.Tick < b.Tick; });
    for (int i = 0; i < TakeControllers; ++i)
        ctrls.push_back({static_cast<std::uint8_t>(0xB0 | (i % 3)), 1, static_cast<std::uint8_t>(i % 128), 0, i * 20});
    link.Notes = snr::packRecordedEvents(notes);
    link.Ctrls = snr::packRecordedEvents(ctrls);
}

void BM_MergeThreeChannelTake(benchmark::State& state)
{
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    MainSettings->SetBoolean(7052, false);
    RegisterPartUndoAppliers();
    RegisterGlobalUndoAppliers();
    auto song = makeSong();
    songtest::Log log;
    songtest::TStubFactory factory(log);
    songtest::TStubHost host;
    TSongControl control(factory, host, {});
    TSplitDialogs dialogs;
    control.SetRecordDialogs(&dialogs);
    TSongViewRecord::ViewKind(*song) = songview::NoPane;
    control.SetSong("bench.tsn", "", false, song.get());
    TSongViewRecord::CurrentTrack(*song) = 1;
    songtest::TOrdinalLink link;
    songtest::TLinkScope scope(&link);
    fillTake(link);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // After the song's last bar.
        song->PlayParams.RecordStart = song->GetLastPartEnd() + 1;
        const auto t0 = Clock::now();
        const TTakeReport r = control.TakeRecording();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (!r.ChannelsNotTaken.empty())
            state.SkipWithError("channels not taken");
        control.UndoRedo(true);
    }
    MainSettings.reset();
}
BENCHMARK(BM_MergeThreeChannelTake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// 5,000 notes: beats of three triplet eighths and beats of two straight
// eighths in turn, a few ticks off the grid, keys struck again where they
// ended.
TMidiCounterColl tripletTake()
{
    TMidiCounterColl l;
    std::int32_t beat = 0;
    int made = 0;
    for (int b = 0; made < 5000; ++b, beat += 96) {
        const bool triplets = b % 2 == 0;
        const int n = triplets ? 3 : 2;
        for (int k = 0; k < n && made < 5000; ++k, ++made) {
            const std::int32_t t = beat + (triplets ? 32 : 48) * k + (made % 5) - 2;
            const auto key = static_cast<std::uint8_t>(60 + made % 7);
            l.AddMsg(std::max(0, t), 144, key, 90);
            l.AddMsg(std::max(0, t) + (triplets ? 28 : 40), 128, key, 0);
        }
    }
    return l;
}

void BM_QuantiseFiveThousandNotes(benchmark::State& state)
{
    TTapeSong song("q.tsn");
    const TMidiCounterColl take = tripletTake();
    TRecordQuantise o;
    o.Mode = 0;
    o.Triplets = true;
    o.QuantiseLengths = true;
    o.Staccato = true;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        TMidiCounterColl notes(take);
        const auto t0 = Clock::now();
        TSongControl::QuantiseRecordedNotes(song, 0, notes, o, static_cast<int>(state.range(0)));
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        benchmark::DoNotOptimize(notes.Count());
    }
}
// Argument: the walk's working window (the program's; 0 is the plain walk
// over one list, for comparison).
BENCHMARK(BM_QuantiseFiveThousandNotes)
    ->Arg(TSongControl::QuantiseWindow)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
