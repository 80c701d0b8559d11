// The program options dialog: created with every page frame and the three
// copies (settings, hot keys, note maps) and shown on the general page
// offscreen (target under 150 ms); a page switch, which stores the page
// left, loads the page shown and paints it (target under 16 ms).
#include "bench/bench_offscreen.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "options/D_Optionen.h"

namespace {

void setUpOptionsGlobals()
{
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    HotKeys = std::make_unique<THotKeys>();
}

void BM_CreateProgramOptions(benchmark::State& state)
{
    setUpOptionsGlobals();
    for (auto _ : state) {
        TOptionenDialog d;
        d.ShowPage(2);
        d.show();
        benchpages::waitExposed(d);
        d.repaint();
        benchmark::DoNotOptimize(d.CurrentPage);
    }
}
BENCHMARK(BM_CreateProgramOptions)->Unit(benchmark::kMillisecond);

void BM_SwitchOptionsPage(benchmark::State& state)
{
    setUpOptionsGlobals();
    TOptionenDialog d;
    d.ShowPage(2);
    d.show();
    benchpages::waitExposed(d);
    bool general = true;
    for (auto _ : state) {
        general = !general;
        d.ShowPage(general ? 2 : 40);
        d.repaint();
    }
}
BENCHMARK(BM_SwitchOptionsPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
