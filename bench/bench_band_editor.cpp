// The band editor on a 500-bar band song (4/4, a chord on beats 1 and 3 of
// every bar), 1000 x 700 pixels:
// - a chord committed in the edit box (one band record handed up, the
//   structure relaid, the page redrawn); target under 5 ms;
// - a page turn (the next page drawn, then back); target under 16 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include <QLineEdit>

#include "Zor_Lib/Zor_Midi.h"
#include "accompaniment/K_BandEditor.h"
#include "accompaniment/u_do_BandAction.h"
#include "bench/bench_offscreen.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_Chorddat.h"

namespace {

constexpr int BandBenchBars = 500;

struct TBandBench {
    TBandBench()
    {
        RegisterBandUndoApplier();
        song = std::make_unique<TTapeSong>("band.bsn");
        song->IsBandSong = true;
        song->BandSong = std::make_unique<TBandSong>(0);
        TBandSong& band = *song->BandSong;
        band.Bars.ClearAndFree();
        const char* chords[] = {"C", "Am7", "Dm7", "G7"};
        for (int n = 1; n <= BandBenchBars; ++n) {
            band.Bars.Add(std::make_unique<TBandBar>(n, 0));
            band.Bars.Last()->Slot(1).Name = chords[n % 4];
            band.Bars.Last()->Slot(3).Name = chords[(n + 1) % 4];
        }
        band.Bars.Last()->EndMarks = bandendmark::Fine;
        editor = std::make_unique<TBandEditor>();
        editor->resize(1000, 700);
        editor->show();
        benchpages::waitExposed(*editor);
        editor->OnRecord = [](std::unique_ptr<TUndoBasisObject>) {};
        editor->SetSong(song.get(), 0);
        editor->repaint();
    }
    std::unique_ptr<TTapeSong> song;
    std::unique_ptr<TBandEditor> editor;
};

void BM_BandChordCommit(benchmark::State& state)
{
    TBandBench b;
    const std::int32_t at = b.song->TaktArtList->BarToTick(5);
    int i = 0;
    const char* texts[] = {"F", "Bb7"};
    for (auto _ : state) {
        b.editor->EditChordAt(at);
        b.editor->EditBox()->setText(texts[i++ % 2]);
        b.editor->CommitChordEdit();
        b.editor->repaint();
    }
    state.counters["pages"] = b.editor->PageCount();
}
BENCHMARK(BM_BandChordCommit)->Unit(benchmark::kMillisecond);

void BM_BandPageTurn(benchmark::State& state)
{
    TBandBench b;
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            b.editor->NextPage();
        else
            b.editor->PreviousPage();
        forward = !forward;
        b.editor->repaint();
    }
}
BENCHMARK(BM_BandPageTurn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
