// The part roll and the track list of the sequencer window on the offscreen
// platform over the generated song (64 tracks, 6,400 parts, 1,000,000
// events), transparent drawing, 40 bars and 20 rows in view: repainting
// both (target under 16 ms) and scrolling by one bar with the repaint
// (target under 16 ms).

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "bench/song_generator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWindow>

#include "bench/bench_offscreen.h"
#include "sequencer/k_PartWin.h"
#include "sequencer/k_TrackWin.h"

namespace {

constexpr int kBarPixels = 40, kRow = 19, kRows = 20, kBars = 40;

struct ArrangeView {
    ArrangeView()
    {
        song = makeSong();
        roll.resize(kBars * kBarPixels, kRows * kRow);
        roll.SetZoom(384.0 / kBarPixels);
        roll.SetSong(song.get());
        roll.SetTransparent(true);
        list.PlaceRows(0, 0, kRows * kRow, 252);
        list.SetSong(song.get());
        roll.show();
        list.show();
        // until the platform has exposed the windows, repaints do nothing
        for (int i = 0; i < 100 && !(roll.windowHandle()->isExposed() && list.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        roll.SetStartBar(100);
        roll.SetTopRow(20);
        list.SetTopRow(20);
        roll.Refresh();
        list.Refresh();
    }
    std::unique_ptr<TTapeSong> song;
    TPartRoll roll{nullptr};
    TTrackRoll list{nullptr};
};

void BM_ArrangeRepaint(benchmark::State& state)
{
    ArrangeView v;
    for (auto _ : state) {
        v.roll.Invalidate();
        v.roll.Refresh();
        v.list.Invalidate();
        v.list.Refresh();
    }
}
BENCHMARK(BM_ArrangeRepaint)->Unit(benchmark::kMillisecond);

void BM_ArrangeScrollOneBar(benchmark::State& state)
{
    ArrangeView v;
    std::int32_t bar = 100;
    for (auto _ : state) {
        bar = bar >= 300 ? 100 : bar + 1;
        v.roll.SetStartBar(bar);
        v.roll.Refresh();
    }
}
BENCHMARK(BM_ArrangeScrollOneBar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
