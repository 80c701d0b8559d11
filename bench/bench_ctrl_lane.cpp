// The controller lane on the offscreen platform at 480 ticks a quarter: a
// repaint of a controller lane over a part of 10,000 controller messages
// with 16 bars in view (target under 16 ms), and one freehand drawing move
// over 20 columns, which repaints only those columns (target under 1 ms).

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"

#include <benchmark/benchmark.h>


#include "Zor_Lib/Zor_Midi.h"
#include "bench/bench_offscreen.h"
#include "sequencer/k_Orv.h"

namespace {

constexpr std::int32_t kQuarter = 480;
constexpr int kBars = 40;
constexpr int kMessages = 10000;

class BenchLane : public TCtrlRoll {
public:
    BenchLane() : TCtrlRoll(nullptr) {}
    void press(int x, int y) { MouseDown(Qt::LeftButton, Qt::NoModifier, x, y); }
    void move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void release(int x, int y) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
};

// A part of 40 bars whose volume changes 10,000 times, a rising and
// falling wave.
struct BenchData {
    BenchData()
    {
        song.SetResolution(kQuarter);
        TickerRes.SetResolution(kQuarter);
        const std::int32_t bar = 4 * kQuarter;
        int index = 0;
        part = song.Track(2).AddPart("wave", 0, kBars * bar - 1, 2, kBars, 0, index);
        const std::int32_t step = kBars * bar / kMessages;
        for (int i = 0; i < kMessages; ++i)
            part->CtrlList.AddMsg(i * step, 176, 7, static_cast<std::uint8_t>(i % 254 < 127 ? i % 127 : 127 - i % 127));
    }
    TTapeSong song{"bench"};
    TPart* part = nullptr;
};

struct BenchView {
    BenchView()
    {
        // 16 bars at 30 ticks a pixel.
        lane.resize(16 * 4 * kQuarter / 30, 200);
        lane.SetPart(&data.song, 2, 1, 0, 30.0, data.part);
        lane.SetLane(7, -1, 1);
        lane.UpdateLayout();
        lane.show();
        benchpages::waitExposed(lane);
        lane.Refresh();
    }
    BenchData data;
    BenchLane lane;
};

void BM_CtrlLanePaint(benchmark::State& state)
{
    BenchView v;
    v.lane.SetStartBar(9);
    for (auto _ : state) {
        v.lane.Invalidate();
        v.lane.Refresh();
    }
    state.counters["painted"] = v.lane.backingImage().isNull() ? 0 : 1;
}
BENCHMARK(BM_CtrlLanePaint)->Unit(benchmark::kMillisecond);

void BM_CtrlLaneDrawingMove(benchmark::State& state)
{
    BenchView v;
    int x = 300;
    v.lane.press(x, 100);
    int direction = 1;
    for (auto _ : state) {
        x += 20 * direction;
        if (x >= 900 || x <= 100)
            direction = -direction;
        v.lane.move(x, 60 + x % 80);
    }
    v.lane.release(x, 100);
}
BENCHMARK(BM_CtrlLaneDrawingMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
