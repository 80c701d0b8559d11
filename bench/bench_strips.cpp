// The mixer's refresh while a song plays: 64 strips, each with a horizontal
// and a vertical level meter (rising, then falling), a fader with its LED
// box and a knob, painted on one bitmap. Reports the time per strip.
#include <benchmark/benchmark.h>

#include "Zor_Lib/zor_Fader.h"
#include "Zor_Lib/zor_scl_2.h"
#include "bench/bench_offscreen.h"
#include "platform/plat_Bitmap.h"

namespace {

constexpr int kStrips = 64;

struct Strip {
    int lastH = 0;
    int lastV = 0;
};

void BM_MixerRefresh64Strips(benchmark::State& state)
{
    plat::Bitmap sheet(kStrips * 70, 140);
    plat::Canvas& c = sheet.GetCanvas();
    Strip strips[kStrips];
    for (int i = 0; i < kStrips; ++i) {
        DrawSunkenBox(c, i * 70, 0, 26, 19);
        DrawMeterVBack(c, i * 70 + 40, 20);
    }
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < kStrips; ++i) {
            Strip& s = strips[i];
            const int x = i * 70;
            const int level = (frame * 7 + i * 13) % 128;   // a different level on every strip
            const int fall = level / 2;
            DrawMeterH(c, x, 0, true, level, s.lastH);
            DrawMeterV(c, x + 40, 20, true, level, s.lastV);
            ClearMeterH(c, x, 0, fall, s.lastH);
            ClearMeterV(c, x + 40, 20, fall, s.lastV);
            DrawFader(c, x, 80, 63, 18, level, true, false, 0x808000);
            DrawRotaryKnob(c, x, 20, 1, level, false, false, false, plat::clAqua);
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kStrips);
    // Time per strip: the strip count over the time, inverted (printed with
    // its SI prefix, "20u" meaning 20 microseconds).
    state.counters["time_per_strip"] = benchmark::Counter(static_cast<double>(state.iterations()) * kStrips,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerRefresh64Strips)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
