// The line view on the generated 500-bar piano piece (one two-staff print
// track), 1000 x 500 pixels at the default zoom:
// - a quarter note inserted in the middle of the shown bars (one record
//   handed up, the line laid out again, the view repainted); target under
//   5 ms;
// - a scroll by one bar (the line laid out again from the new start bar,
//   repainted); target under 16 ms;
// - a zoom step in and out (the line laid out again, repainted); target
//   under 16 ms per step.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_editor_host.h"
#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PageLine.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "score_editor/K_LineEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int Bars = 500;

struct TLineBench {
    TLineBench()
    {
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterEventUndoAppliers();
        RegisterScoreUndoAppliers();
        song = makePianoPiece(Bars);
        view = std::make_unique<TLineEditor>();
        view->SetOwner(&host);
        view->resize(1000, 500);
        view->show();
        benchpages::waitExposed(*view);
        view->SetSong(song.get(), 0, 0);
        // The middle of the piece at the left edge.
        view->SetStartBarFromScroll(Bars / 2 - 1);
        view->repaint();
    }
    std::unique_ptr<TTapeSong> song;
    benchhost::TKeepingHost host;
    std::unique_ptr<TLineEditor> view;
};

void BM_LineViewNoteInserted(benchmark::State& state)
{
    TLineBench b;
    TTapeSong& song = *b.song;
    TTrackHeader& track = song.Track(2);
    TPart* part = track.Parts[0];
    const std::int32_t tick = song.TaktArtList->BarToTick(Bars / 2 + 1) + 48;
    for (auto _ : state) {
        TPlayMIDIMsgInfos note;
        note.Pitch = 67;
        note.Tick = tick;
        note.Track = 2;
        b.view->InsertNote(note, 96, part, &track);
        b.view->repaint();
        state.PauseTiming();
        (void)ReplayUndoRecord(song, song, *b.host.Last, true);
        b.view->RelayoutForUndo(*b.host.Last);
        b.host.Last.reset();
        state.ResumeTiming();
    }
    state.counters["bars"] = b.view->Line()->BarCount();
}
BENCHMARK(BM_LineViewNoteInserted)->Unit(benchmark::kMillisecond);

void BM_LineViewScrollOneBar(benchmark::State& state)
{
    TLineBench b;
    int step = 0;
    for (auto _ : state) {
        // Forward and back again, so the start bar stays in the middle.
        const int position = Bars / 2 - 1 + (step++ % 2);
        b.view->SetStartBarFromScroll(position);
        b.view->repaint();
    }
    state.counters["bars"] = b.view->Line()->BarCount();
}
BENCHMARK(BM_LineViewScrollOneBar)->Unit(benchmark::kMillisecond);

void BM_LineViewZoomStep(benchmark::State& state)
{
    TLineBench b;
    int step = 0;
    for (auto _ : state) {
        if (step++ % 2 == 0)
            b.view->ZoomIn();
        else
            b.view->ZoomOut();
        b.view->repaint();
    }
    state.counters["bars"] = b.view->Line()->BarCount();
}
BENCHMARK(BM_LineViewZoomStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
