// The part roll and the track list of the sequencer window on the offscreen
// platform over the generated song (64 tracks, 6,400 parts, 1,000,000
// events), transparent drawing, 40 bars and 20 rows in view: repainting
// both (target under 16 ms) and scrolling by one bar with the repaint
// (target under 16 ms); a part move through the sequencer window, from the
// release to the record pushed and both rolls repainted where the move
// changed them (target under 5 ms); one move of the volume increment
// scroller, every track's volume at the play position raised and sent on
// its device's "Volume" controller with its fader redrawn (64 tracks, 64
// sends; target under 2 ms).

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "bench/song_generator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QWindow>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "bench/bench_offscreen.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_InstrLib.h"
#include "model/u_TrackHeader.h"
#include "model/u_Part.h"
#include "sequencer/F_Sequenzer.h"
#include "song/u_Undo.h"
#include "tests/editing/song_test_support.h"
#include "sequencer/k_PartWin.h"
#include "sequencer/k_TrackWin.h"
#include "Zor_Lib/zor_scl.h"

namespace {

constexpr int kBarPixels = 40, kRow = 19, kRows = 20, kBars = 40;

struct ArrangeView {
    ArrangeView()
    {
        song = makeSong();
        roll.resize(kBars * kBarPixels, kRows * kRow);
        roll.SetZoom(384.0 / kBarPixels);
        roll.SetSong(song.get());
        roll.SetTransparent(true);
        list.PlaceRows(0, 0, kRows * kRow, 252);
        list.SetSong(song.get());
        roll.show();
        list.show();
        // until the platform has exposed the windows, repaints do nothing
        for (int i = 0; i < 100 && !(roll.windowHandle()->isExposed() && list.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        roll.SetStartBar(100);
        roll.SetTopRow(20);
        list.SetTopRow(20);
        roll.Refresh();
        list.Refresh();
    }
    std::unique_ptr<TTapeSong> song;
    TPartRoll roll{nullptr};
    TTrackRoll list{nullptr};
};

void BM_ArrangeRepaint(benchmark::State& state)
{
    ArrangeView v;
    for (auto _ : state) {
        v.roll.Invalidate();
        v.roll.Refresh();
        v.list.Invalidate();
        v.list.Refresh();
    }
}
BENCHMARK(BM_ArrangeRepaint)->Unit(benchmark::kMillisecond);

void BM_ArrangeScrollOneBar(benchmark::State& state)
{
    ArrangeView v;
    std::int32_t bar = 100;
    for (auto _ : state) {
        bar = bar >= 300 ? 100 : bar + 1;
        v.roll.SetStartBar(bar);
        v.roll.Refresh();
    }
}
BENCHMARK(BM_ArrangeScrollOneBar)->Unit(benchmark::kMillisecond);

// The tape pane's logic with the real sequencer window and least other
// panes, bound to the generated song.
class SequencerPanes : public THostedPaneFactory {
public:
    std::unique_ptr<TArrangePane> CreateArrangePane(TTapeControl& tape) override
    {
        return std::make_unique<TSequenzerForm>(nullptr, tape);
    }
    std::unique_ptr<TEventPane> CreateEventPane() override { return std::make_unique<TEventPane>(); }
    std::unique_ptr<TGlobalPane> CreateGlobalPane() override { return std::make_unique<TGlobalPane>(); }
    std::unique_ptr<TEditorPane> CreateEditorPane() override { return std::make_unique<TEditorPane>(); }
    std::unique_ptr<TBandPane> CreateBandPane() override { return std::make_unique<TBandPane>(); }
    std::unique_ptr<TScorePane> CreateLineScorePane() override
    {
        return std::make_unique<songtest::TStubScore>(log, LowerPaneLineScore);
    }
    songtest::Log log;
};

class SequencerTapes : public TPaneFactory {
public:
    explicit SequencerTapes(SequencerPanes& panes) : m_panes(panes) {}
    TSongControl* Window = nullptr;
    TTapeControl* Last = nullptr;
    std::unique_ptr<TTapePane> CreateTapePane() override
    {
        auto p = std::make_unique<TTapeControl>(*Window, m_panes);
        Last = p.get();
        return p;
    }
    std::unique_ptr<TScorePane> CreateScorePane(int kind) override
    {
        return std::make_unique<songtest::TStubScore>(m_panes.log, kind);
    }

private:
    SequencerPanes& m_panes;
};

// The song window with the sequencer on the generated song, shown with the
// view at bar 100 (the library given goes to the window).
struct SequencerOnSong {
    explicit SequencerOnSong(TInstrLib* lib = nullptr)
        : tapes(panes), window(tapes, host, environment(lib)), song(makeSong())
    {
        tapes.Window = &window;
        TSongViewRecord::ViewKind(*song) = songview::Sequencer;
        TSongViewRecord::LowerPaneOpen(*song) = false;
        TSongViewRecord::EventListOpen(*song) = false;
        window.Resize(kBars * kBarPixels + 274, kRows * kRow + 57);
        window.SetSong("bench.tsn", "", false, song.get());
        seq = dynamic_cast<TSequenzerForm*>(tapes.Last->Arrangement());
        seq->AskUser = [](int, int, int) { return 2; };
        seq->resize(kBars * kBarPixels + 274, kRows * kRow + 57);
        seq->show();
        for (int i = 0; i < 100 && !(seq->windowHandle() && seq->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        seq->SetZoom(384.0 / kBarPixels);
        seq->ScrollToBar(100);
        seq->ScrollToTrackRow(20);
    }
    ~SequencerOnSong() { window.SetViewKind(songview::NoPane, true); }
    static TSongEnvironment environment(TInstrLib* lib)
    {
        TSongEnvironment env;
        env.Library = lib;
        return env;
    }
    SequencerPanes panes;
    SequencerTapes tapes;
    songtest::TStubHost host;
    TSongControl window;
    std::unique_ptr<TTapeSong> song;
    TSequenzerForm* seq = nullptr;
};

void BM_ArrangePartMove(benchmark::State& state)
{
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    RegisterPartUndoAppliers();
    RegisterGlobalUndoAppliers();
    {
        SequencerOnSong v;
        TSequenzerForm* seq = v.seq;
        // A gap after one part of a shown track, so that it moves one bar
        // right and back again.
        TTapeSong& s = *v.song;
        const int track = 25, index = 26;
        for (int k = 0; k < 2; ++k)
            (void)PartTrackAction_UnlinkPart(s, track, s.GetPart(track, index + 1));
        s.GetPart(track, index)->Selected = true;
        // The paints the edit asked for, as the event loop delivers them.
        auto paintPending = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); };
        seq->PartRoll()->Refresh();
        seq->TrackList()->Refresh();
        const QImage before = seq->PartRoll()->backingImage().copy();
        seq->MoveOrCopyParts(0, 1, false);
        paintPending();
        if (seq->PartRoll()->backingImage() == before)
            state.SkipWithError("the move was not painted");
        int direction = -1;
        for (auto _ : state) {
            seq->MoveOrCopyParts(0, direction, false);
            paintPending();
            direction = -direction;
        }
        state.counters["records"] = s.Undo->UndoCount();
    }
    MainSettings.reset();
}
BENCHMARK(BM_ArrangePartMove)->Unit(benchmark::kMillisecond);

void BM_VolumeIncrementScroll(benchmark::State& state)
{
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    songtest::TOrdinalLink link;
    SetEngineLink(&link);
    {
        std::unique_ptr<TInstrLib> lib;
        CreateDefaultInstrLib("/data", "Bench.lbr", lib);
        SequencerOnSong v(lib.get());
        // The play position in the middle of the song.
        link.Pos = v.song->TaktArtList->BarToTick(150);
        int used = 0;
        for (int t = 1; t <= SongTrackCount; ++t)
            used += !v.song->Track(t).IsUnused();
        int value = 20;
        for (auto _ : state) {
            value = value == 20 ? 21 : 20;
            v.seq->VolumeIncScroller->SetValue(value);
            v.seq->VolumeIncScrollerMouseMove();
        }
        state.counters["tracks"] = used;
        state.counters["sends"] = static_cast<double>(link.ControllerSends.size()) /
                                  static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    }
    SetEngineLink(nullptr);
    MainSettings.reset();
}
BENCHMARK(BM_VolumeIncrementScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
