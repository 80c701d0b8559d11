// The score editor window (score_editor/F_ScoreEditor) showing the page view
// of the generated 500-bar two-staff piano piece: a resize of the window,
// its zoom table computed again, the scroll ranges fitted and the view
// repainted (target under 16 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include <QWindow>

#include "bench/bench_offscreen.h"
#include "bench/bench_score_window.h"
#include "bench/song_generator.h"
#include "layout/u_ScoreData.h"
#include "score_editor/F_ScoreEditor.h"
#include "song/u_TapeO.h"

namespace {

constexpr int WindowBars = 500;

struct WindowPiece {
    WindowPiece()
    {
        Song = makePianoPiece(WindowBars);
        Window = benchpages::showPageViewWindow(*Song, nullptr);
    }
    std::unique_ptr<TTapeSong> Song;
    std::unique_ptr<TScoreEditorForm> Window;
};

void BM_ResizePageViewWindow(benchmark::State& state)
{
    WindowPiece p;
    TScoreEditorForm& w = *p.Window;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        w.resize(wide ? 1240 : 1200, wide ? 940 : 900);
        w.LayoutPanels();
        w.UpdatePageScrollBars(false);
        w.PageView()->Refresh();
    }
    state.counters["pages"] = w.GetPageCount();
    state.counters["zoom"] = w.PageView()->ViewZoom();
    state.counters["exposed"] = w.windowHandle() && w.windowHandle()->isExposed() ? 1 : 0;
}
BENCHMARK(BM_ResizePageViewWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
