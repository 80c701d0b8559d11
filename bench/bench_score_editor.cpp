// The editing view's pointer step: the generated 500-bar piano piece (one
// two-staff print track) laid out on the first page of the test view at
// screen zoom; each step locates the system, staff and bar under the next
// point (walking the bars of every system of the page, alternating the
// grand staff's two staves) and moves the inverted bar frame there: the
// old frame erased, the new one drawn on the backing image; the second
// figure also runs the paint event that copies the touched rectangles to
// the screen. Target under 0.2 ms a step.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include <QCoreApplication>

#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "tests/score_editor/editor_test_view.h"

namespace {

constexpr int Bars = 500;

// withPaint: the paint event that copies the touched rectangles to the
// screen is run after every step as well.
void pointerSteps(benchmark::State& state, bool withPaint)
{
    auto song = makePianoPiece(Bars);
    editortest::TRecordingHost host;
    editortest::TTestEditorView view(*song, 0.15);
    view.SetOwner(&host);
    view.resize(760, 1080);
    view.show();
    view.repaint();
    // The points: the middle of each bar's upper and lower staff.
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    for (const auto& s : view.CurrentPage()->Lines)
        for (const auto& b : *s->Bars)
            for (const auto& staff : s->Staffs) {
                const std::int32_t top = staff->Top + static_cast<std::int32_t>(view.FLineScale * staff->FirstDist);
                points.emplace_back((b->Left + b->Right) / 2, top + 40);
                points.emplace_back((b->Left + b->Right) / 2, staff->Bottom - 60);
            }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto [x, y] = points[i];
        if (view.LocateAt(x, y, 0, false, 3, nullptr) && view.HideBarFrame(true))
            view.ShowBarFrame(0, 0);
        if (withPaint)
            QCoreApplication::processEvents();
        i = (i + 1) % points.size();
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["systems"] = view.CurrentPage()->Lines.Count();
}
void BM_PointerStepOverAPage(benchmark::State& state) { pointerSteps(state, false); }
BENCHMARK(BM_PointerStepOverAPage)->Unit(benchmark::kMicrosecond);
void BM_PointerStepOverAPageWithPaint(benchmark::State& state) { pointerSteps(state, true); }
BENCHMARK(BM_PointerStepOverAPageWithPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
