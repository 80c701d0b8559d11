// The program options dialog: created with every page frame and the three
// copies (settings, hot keys, note maps) and shown on the general page
// offscreen (target under 150 ms); a page switch, which stores the page
// left, loads the page shown and paints it (target under 16 ms); the score
// options' comparison on a 64-staff score after one title change (target
// under 1 ms; the working copy is made outside the timing); switches to each
// settings and score layout page and back (16 ms each); opening the font
// dialog with the installed faces (100 ms); the arrangement page's two lists
// filled and painted (target under 16 ms) and a staff moved with 1,000
// stored system layouts (target under 5 ms).
#include "bench/bench_offscreen.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_ScoreData.h"
#include "options/D_FontV6.h"
#include "options/D_Optionen.h"
#include "options/D_ScoreOptions.h"
#include "options/F_ScoreOption_Arrainge_Frame.h"
#include "song/u_TapeO.h"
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

// The arrangement page on a song of 63 tracks and a score of 64 staves:
// filling both lists and painting them (target under 16 ms).
void BM_FillArrangeLists(benchmark::State& state)
{
    setUpOptionsGlobals();
    TTapeSong song("bench.tsn");
    for (int n = 2; n <= 64; ++n)
        song.Track(n).Setup("Spur " + std::to_string(n), 2, static_cast<std::uint8_t>(n % 16), 0, 100, 0, nullptr,
                            true);
    TScoreData score(5, TPrintInfos());
    for (int i = 0; i < 64; ++i) {
        auto t = TPrintTrackObject::Create(90, 140, 145, 132, 79, 0);
        t->TrackNr = static_cast<std::uint8_t>(i % 63 + 2);
        t->TrackTitle = "Spur " + std::to_string(t->TrackNr);
        score.PrintTracks().Add(std::move(t));
    }
    TScoreOptionsDlg d;
    d.LoadFromScore(&song, "Bench", &score, 0, 0, false, false, false);
    d.show();
    benchpages::waitExposed(d);
    TScoreOption_Arrange_Frame& f = *d.ScoreOption_Arrange_Frame;
    for (auto _ : state) {
        f.ApplyTexts();
        f.ArrangeSpurListe->viewport()->repaint();
        f.AlleSpurenListe->viewport()->repaint();
    }
    state.counters["tracks"] = d.Tracks.Count();
}
BENCHMARK(BM_FillArrangeLists)->Unit(benchmark::kMillisecond);

// Moving a staff of 64 in a score with 1,000 stored system layouts (target
// under 5 ms).
void BM_MoveStaffWithStoredLayouts(benchmark::State& state)
{
    setUpOptionsGlobals();
    TTapeSong song("bench.tsn");
    for (int n = 2; n <= 64; ++n)
        song.Track(n).Setup("Spur", 2, 0, 0, 100, 0, nullptr, true);
    TScoreData score(5, TPrintInfos());
    for (int i = 0; i < 64; ++i) {
        auto t = TPrintTrackObject::Create(90, 140, 145, 132, 79, 0);
        t->TrackNr = static_cast<std::uint8_t>(i % 63 + 2);
        score.PrintTracks().Add(std::move(t));
    }
    for (int k = 0; k < 1000; ++k) {
        auto line = std::make_unique<TLineInfoObject>();
        for (int i = 0; i < 64; ++i)
            line->Staffs.Add(std::make_unique<TSingleLineInfoObject>(i % 63 + 2));
        score.LineInfos.Add(std::move(line));
    }
    TScoreOptionsDlg d;
    d.LoadFromScore(&song, "Bench", &score, 0, 0, false, false, false);
    d.show();
    benchpages::waitExposed(d);
    TScoreOption_Arrange_Frame& f = *d.ScoreOption_Arrange_Frame;
    bool down = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(down ? f.MoveStaff(0, 63) : f.MoveStaff(63, 0));
        down = !down;
    }
    state.counters["layouts"] = d.Data.LineInfos->Count();
}
BENCHMARK(BM_MoveStaffWithStoredLayouts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
