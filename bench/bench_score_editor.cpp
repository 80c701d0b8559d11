// The editing view's pointer step: the generated 500-bar piano piece (one
// two-staff print track) laid out on the first page of the test view at
// screen zoom; each step locates the system, staff and bar under the next
// point (walking the bars of every system of the page, alternating the
// grand staff's two staves) and moves the inverted bar frame there: the
// old frame erased, the new one drawn on the backing image. Target under
// 0.2 ms a step.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "tests/score_editor/editor_test_view.h"

namespace {

constexpr int Bars = 500;

void BM_PointerStepOverAPage(benchmark::State& state)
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
        i = (i + 1) % points.size();
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["systems"] = view.CurrentPage()->Lines.Count();
}
BENCHMARK(BM_PointerStepOverAPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
