// The drum grid on the offscreen platform: a full repaint of a drum part of
// 4,000 hits on sixteen drum rows with its sixteen bars in view, at 480
// ticks a quarter (target under 16 ms).
// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWindow>

#include "Zor_Lib/Zor_Midi.h"
#include "bench/bench_offscreen.h"
#include "sequencer/k_Orv.h"

namespace {

constexpr std::int32_t kDrumQuarter = 480;
constexpr int kDrumBars = 16, kDrumRows = 16, kDrumHits = 4000;

void BM_DrumGridRepaint(benchmark::State& state)
{
    TTapeSong song("bench");
    song.SetResolution(kDrumQuarter);
    TickerRes.SetResolution(kDrumQuarter);
    const std::int32_t bar = 4 * kDrumQuarter, step = kDrumQuarter / 4;
    int index = 0;
    TTrackHeader& t = song.Track(3);
    t.Setup("Drums", 1, 9, 0, 100, 0, nullptr, true);
    TPart* part = t.AddPart("beat", 0, kDrumBars * bar - 1, 2, kDrumBars, 0, index);
    // every sixteenth of every row, the first ones left out to make the count
    int hits = 0;
    for (std::int32_t tick = kDrumBars * bar - step; tick >= 0 && hits < kDrumHits; tick -= step)
        for (int row = 0; row < kDrumRows && hits < kDrumHits; ++row, ++hits) {
            part->NoteList.AddMsg(tick, 144, static_cast<std::uint8_t>(35 + row), 90);
            part->NoteList.AddMsg(tick + kDrumQuarter / 16, 128, static_cast<std::uint8_t>(35 + row), 0);
        }
    std::vector<int> keys;
    for (int k = 0; k < 128; ++k)
        keys.push_back(k < 35 ? k + 93 : k - 35); // the sixteen rows first
    TDrumGrid grid(nullptr, 14);
    grid.SetRowKeys(keys);
    grid.resize(1200, kDrumRows * 14 + 5);
    grid.show();
    for (int i = 0; i < 100 && !grid.windowHandle()->isExposed(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    grid.SetPart(&song, 3, 127, 0, static_cast<double>(kDrumBars * bar) / 1200, part);
    grid.SetGridResolution(3);
    for (auto _ : state)
        grid.Refresh();
    state.counters["hits"] = hits;
}
BENCHMARK(BM_DrumGridRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
