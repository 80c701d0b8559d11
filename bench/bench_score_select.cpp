// The page view's rubber band over a full page: the generated 500-bar piano
// piece (one two-staff print track) laid out into pages in a page view at
// the page-fit zoom; each step frames the whole first page, collects the
// objects of its systems and marks them, then drops the marks again.
// Target under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "layout/u_Page.h"
#include "layout/u_ScoreData.h"
#include "score_editor/K_ScoreEditor.h"

namespace {

constexpr int Bars = 500;

void BM_RubberBandOverAFullPage(benchmark::State& state)
{
    auto song = makePianoPiece(Bars);
    TScoreEditor view(nullptr, 4960, 7016);
    view.resize(800, 1000);
    view.SetSong(song.get(), 0, nullptr);
    view.ApplyLayout(1);
    view.ZoomToFit(0, false);
    view.show();
    view.repaint();
    TScoreData& layout = *view.GetScoreData();
    const TPageObject& page = *layout.Pages[0];
    int marks = 0;
    for (auto _ : state) {
        view.FDownX = 0;
        view.FDownY = 0;
        view.FRubberX = page.PageWidth > 0 ? page.PageWidth : 4960;
        view.FRubberY = page.PageHeight > 0 ? page.PageHeight : 7016;
        view.FinishFrameSelection(0);
        marks = view.FMarkedList.Count();
        view.ClearMarks(false);
    }
    state.counters["marks"] = marks;
    state.counters["systems"] = page.Lines.Count();
}
BENCHMARK(BM_RubberBandOverAFullPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
