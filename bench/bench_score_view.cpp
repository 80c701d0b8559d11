// The notation view's main road: a generated 500-bar piano piece on one
// two-staff print track (right hand eighths and quarter chords, left hand
// a bass line and chords, a tie over every fourth bar line) laid out into
// systems in flow mode through FillPageLine and MeasureBar (target under
// 100 ms); the same piece of 2,000 bars (target under 4 times the 500-bar
// figure: the layout grows with the piece), and RemeasureLine of a four-bar two-staff system as an edit
// that keeps the line breaks asks for (target under 0.5 ms); and the notes
// of the laid-out piece drawn by the view's note drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "layout/u_NoteFont.h"
#include "render/u_ScoreBase.h"
#include "tests/support/staff_walk.h"
#include "bench/bench_laid_song.h"

namespace {

constexpr int Bars = 500;

std::unique_ptr<TTapeSong> pianoPiece(int bars = Bars) { return makePianoPiece(bars); }

struct Laid : benchpages::LaidSong {
    explicit Laid(int bars = Bars) : LaidSong(pianoPiece(bars)) {}
};

void BM_LayOutPianoPiece(benchmark::State& state)
{
    Laid l(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        l.layOut();
        benchmark::DoNotOptimize(l.Systems.back().get());
    }
    state.counters["systems"] = static_cast<double>(l.Systems.size());
    state.counters["bars"] = l.View.PrintedBarCount;
}
BENCHMARK(BM_LayOutPianoPiece)->Arg(Bars)->Arg(4 * Bars)->Unit(benchmark::kMillisecond);

void BM_RemeasureFourBarSystem(benchmark::State& state)
{
    Laid l;
    TPageLineObject system(1, 0, std::make_unique<TBarInfoColl>(false), l.Layout->PrintTracks(), nullptr, 0, 0, 600,
                           1.0);
    l.View.FillPageLine(l.Canvas, 101, 104, system, nullptr, 0, false, false);
    for (auto _ : state) {
        l.View.RemeasureLine(l.Canvas, system);
        benchmark::DoNotOptimize(system.Bars->Last()->TotalWidth);
    }
    state.counters["bars"] = system.BarCount();
}
BENCHMARK(BM_RemeasureFourBarSystem)->Unit(benchmark::kMicrosecond);

// The notes of every bar, staff and voice layer of the laid-out piece
// drawn through the view's note drawing (rests, chords, beamed groups,
// ties) onto a canvas that only keeps its state: the engine's own cost.
void BM_DrawNotesOfPianoPiece(benchmark::State& state)
{
    Laid l;
    l.layOut();
    InitNoteFontMetrics(43, 115, 600, 1.0);
    TStateCanvas out(1, 600, nullptr);
    const TPrintSectionData* section = l.Layout->PrintSection.get();
    for (auto _ : state) {
        for (const auto& sys : l.Systems) {
            l.View.CurrentSystem = sys.get();
            for (int si = 0; si < sys->StaffCount(); ++si) {
                TPageLineTrackObject& staff = *sys->Staffs[si];
                for (int layer = 1; layer <= VoiceLayerCount; ++layer)
                    for (int b = 0; b < staff.Layer(layer).Notes.Count() && b < sys->BarCount(); ++b) {
                        TScoreBase::TStaffWalk w;
                        w.Canvas = &out;
                        w.Staff = &staff;
                        w.Bar = (*sys->Bars)[b];
                        w.Notes = staff.Layer(layer).Notes[b];
                        if (b + 1 < sys->BarCount())
                            w.NextBar = (*sys->Bars)[b + 1];
                        w.StaffKind = layer >= 5 ? 2 : 0;
                        w.FirstLayerCode = layer >= 5 ? 4 : 0;
                        w.LayerCode = layer - 1;
                        w.FirstOfSystem = b == 0;
                        DrawLayerBar(l.View, section, w);
                    }
                staff.Ties.ClearAndFree();
            }
        }
    }
    state.counters["bars"] = l.View.PrintedBarCount;
}
BENCHMARK(BM_DrawNotesOfPianoPiece)->Unit(benchmark::kMillisecond);

} // namespace
