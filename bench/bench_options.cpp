// The program options dialog: created with every page frame and the three
// copies (settings, hot keys, note maps) and shown on the general page
// offscreen (target under 150 ms); a page switch, which stores the page
// left, loads the page shown and paints it (target under 16 ms); the score
// options' comparison on a 64-staff score after one title change (target
// under 1 ms; the working copy is made outside the timing); switches to each
// settings and score layout page and back (16 ms each); opening the font
// dialog with the installed faces (100 ms).
#include "bench/bench_offscreen.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_ScoreData.h"
#include "options/D_FontV6.h"
#include "options/D_Optionen.h"
#include "options/u_ScoreOptionsApply.h"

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

// A switch between the general page and one settings or score layout page
// (the argument), both ways in one iteration: target under 16 ms for each
// switch.
void BM_SwitchPageAndBack(benchmark::State& state)
{
    setUpOptionsGlobals();
    TOptionenDialog d;
    d.ShowPage(2);
    d.show();
    benchpages::waitExposed(d);
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        d.ShowPage(page);
        d.repaint();
        d.ShowPage(2);
        d.repaint();
    }
}
BENCHMARK(BM_SwitchPageAndBack)
    ->Arg(11)->Arg(12)->Arg(21)->Arg(24)->Arg(30)->Arg(31)
    ->Arg(22)->Arg(23)->Arg(25)->Arg(26)->Arg(27)->Arg(29)
    ->Unit(benchmark::kMillisecond);

// The font dialog with its list of the installed faces, created and shown
// offscreen (target under 100 ms).
void BM_OpenFontDialog(benchmark::State& state)
{
    setUpOptionsGlobals();
    for (auto _ : state) {
        TFontV6Dlg dlg;
        dlg.FontName = "Times New Roman";
        dlg.FontSize = 168;
        dlg.show();
        benchpages::waitExposed(dlg);
        dlg.repaint();
        benchmark::DoNotOptimize(dlg.FontComboBox2);
    }
}
BENCHMARK(BM_OpenFontDialog)->Unit(benchmark::kMillisecond);

void BM_ApplyScoreOptions(benchmark::State& state)
{
    setUpOptionsGlobals();
    TScoreData score(5, TPrintInfos());
    for (int i = 0; i < 64; ++i) {
        auto t = TPrintTrackObject::Create(90, 140, 145, 132, 79, 0);
        t->TrackNr = static_cast<std::uint8_t>(i + 1);
        score.PrintTracks().Add(std::move(t));
    }
    std::vector<TVoiceAssignment> voices;
    for (auto _ : state) {
        state.PauseTiming();
        TScoreOptionsData work;
        work.LoadFromScore(score, 0, 0);
        work.PrintSection->Ti1 = state.iterations() % 2 == 0 ? "Title" : "Other";
        state.ResumeTiming();
        benchmark::DoNotOptimize(work.ApplyToScore(0, score, voices));
    }
}
BENCHMARK(BM_ApplyScoreOptions)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
