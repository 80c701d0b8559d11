// The page view (score_editor/K_ScoreEditor) on the generated 500-bar piano
// piece (one two-staff print track): all pages laid out (target under
// 100 ms); a repaint of the first page at page-fit zoom, about eight
// systems with titles, credit lines, chord names and a symbol in every bar
// (target under 16 ms); a Ctrl-wheel zoom step with its repaint (target
// under 16 ms); the play position mark moved to the next bar of the shown
// page (target under 0.5 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QWindow>

#include "editing/u_SongPanes.h"
#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCollection.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_TapeO.h"

namespace {

constexpr int Bars = 500;

// The piece with its texts and marks, shown in a page view of screen size.
struct ShownPiece {
    ShownPiece()
    {
        Song = makePianoPiece(Bars);
        TScoreData& layout = *Song->GetScoreData(0);
        layout.PrintSection->Ti1 = "Sonate";
        layout.PrintSection->Ti2 = "in C";
        layout.PrintSection->TeL1 = "Text: Anonym";
        layout.PrintSection->TeR1 = "Musik: Tessil";
        const char* chords[] = {"C", "Am7", "F", "G7"};
        TPart* part = nullptr;
        for (int t = 1; t <= 64 && !part; ++t)
            if (Song->Track(t).Parts.Count() > 0)
                part = Song->Track(t).Parts[0];
        for (int b = 1; b <= Bars; ++b) {
            const std::int32_t at = Song->TaktArtList->BarToTick(b);
            Song->ChordList.AddText(at, 0, 0, chords[b % 4]);
            if (part)
                part->GraficList.InsertSymbol(at - part->StartTick, 20, 0, b % 2 ? 143 : 144, 0, 10, 0, 43, nullptr);
        }
        View = std::make_unique<TScoreEditor>(nullptr, 4960, 7016);
        View->resize(1000, 1300);
        View->SetSong(Song.get(), 0, nullptr);
        View->ApplyLayout(1);
        View->show();
        // Painting needs the window exposed.
        for (int i = 0; i < 200 && !(View->windowHandle() && View->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        View->ZoomToFit(0, false);
        View->Refresh();
    }
    std::unique_ptr<TTapeSong> Song;
    std::unique_ptr<TScoreEditor> View;
};

void BM_LayoutAllPages(benchmark::State& state)
{
    ShownPiece p;
    int pages = 0;
    for (auto _ : state) {
        pages = p.View->LayoutAllPages();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutAllPages)->Unit(benchmark::kMillisecond);

void BM_RepaintAtPageFit(benchmark::State& state)
{
    ShownPiece p;
    for (auto _ : state)
        p.View->Refresh();
    state.counters["systems"] = p.View->GetScoreData()->Pages[0]->Lines.Count();

}
BENCHMARK(BM_RepaintAtPageFit)->Unit(benchmark::kMillisecond);

void BM_CtrlWheelZoomStepWithRepaint(benchmark::State& state)
{
    ShownPiece p;
    int delta = 120;
    for (auto _ : state) {
        p.View->DoMouseWheel(keyshift::Ctrl, delta, 0, 0);
        p.View->Refresh();
        delta = -delta;
    }
    state.counters["factor"] = p.View->FZoomFactor;
}
BENCHMARK(BM_CtrlWheelZoomStepWithRepaint)->Unit(benchmark::kMillisecond);

void BM_ShowTickWithinAPage(benchmark::State& state)
{
    ShownPiece p;
    const TPageObject& page = *p.View->GetScoreData()->Pages[0];
    std::vector<std::int32_t> ticks;
    for (const auto& s : page.Lines)
        for (const auto& b : *s->Bars)
            ticks.push_back(p.Song->TaktArtList->BarToTick(b->BarNumber) + 96);
    std::size_t i = 0;
    for (auto _ : state) {
        p.View->ShowTick(ticks[i]);
        i = (i + 1) % ticks.size();
    }
    state.counters["bars"] = static_cast<double>(ticks.size());
    state.counters["page"] = p.View->PlayMark().Page;
}
BENCHMARK(BM_ShowTickWithinAPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
