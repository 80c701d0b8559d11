// The part editor on the offscreen platform with a two-hand part of 500 bars
// and about 10,000 notes at 480 ticks a quarter: a note drawn in the piano
// roll, handed up, applied and pushed as an undo record and redrawn with
// the velocity lane (target under 5 ms); a Ctrl+wheel zoom step and a
// one-bar scroll with the repaint of grid, ruler and lane (target under
// 16 ms); a drawn controller line of 2,000 points turned into thinned
// events (target under 1 ms).

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_NoteAction.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_Undo.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "bench/bench_offscreen.h"
#include "sequencer/F_Editor.h"
#include "sequencer/F_GraficCtrl.h"
#include "sequencer/F_MultiGrid.h"
#include "sequencer/k_Orv.h"
#include "sequencer/u_GraficCtrl.h"

namespace {

constexpr int kBars = 500;
constexpr std::int32_t kQuarter = 480;

// A host that applies every hand-up to the song and pushes its record, as
// the tape pane does, then lets the editor refresh.
class ApplyingHost : public TEditorTapeHost {
public:
    TTapeSong* Song = nullptr;
    TEditorForm* Editor = nullptr;
    int Pushed = 0;
    std::int32_t EditorPlayPosition() const override { return 0; }
    const TInstrLib* EditorLibrary() const override { return nullptr; }
    const TMidiCmdInterpreter* EditorRemoteCommands() const override { return nullptr; }
    void ActivateEditorPane() override {}
    void SetPlayMarkerNoEditor(std::int32_t) override {}
    void SetRangeFromEditor(std::int32_t, std::int32_t) override {}
    void SelectTrackPart(int, TPart*) override {}
    void UnselectTrackPart(int, TPart*) override {}
    void EditorTrackCommand(int, int) override {}
    void SetEditorStepInput(bool) override {}
    void PlayFromEditor() override {}
    void ClearEventSelection() override {}
    void SelectMarkedEvents() override {}
    void MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                      TPart* part) override
    {
        auto record = BuildNoteListUndo(*Song, 2, code, removed, part, track);
        if (record)
            AppendNoteListUndo(*Song, *record, 1, added, part, track);
        push(std::move(record), code);
    }
    void MakeNoteUndo(int operation, int code, int, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                      int track) override
    {
        push(BuildNoteListUndo(*Song, operation, code, notes, part, track), code);
    }
    void ReplacePartNotes(int, int, std::unique_ptr<TCtrlMsgList>, int, TPart*, int) override {}

private:
    void push(std::unique_ptr<TUndoBasisObject> record, int code)
    {
        if (!record)
            return;
        Song->Undo->Push(std::move(record));
        ++Pushed;
        Editor->RefreshViews(code == 9 ? 0 : code);
    }
};

void addBenchNote(TPart& p, std::int32_t on, std::int32_t off, int key)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 90);
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// Per bar the right hand's eight eighths and the left hand's four chords
// of three keys: 20 notes a bar.
struct BenchEditor {
    BenchEditor()
    {
        song.SetResolution(kQuarter);
        TickerRes.SetResolution(kQuarter);
        const std::int32_t bar = 4 * kQuarter;
        int index = 0;
        TTrackHeader& t = song.Track(2);
        t.Setup("Piano", 2, 0, 0, 100, 0, nullptr, true);
        part = t.AddPart("long", 0, kBars * bar - 1, 2, kBars, 0, index);
        for (int b = 0; b < kBars; ++b) {
            const std::int32_t s = b * bar;
            for (int e = 0; e < 8; ++e)
                addBenchNote(*part, s + e * kQuarter / 2, s + (e + 1) * kQuarter / 2, 72 + (b + e) % 12);
            for (int beat = 0; beat < 4; ++beat)
                for (int key : {48, 52, 55})
                    addBenchNote(*part, s + beat * kQuarter, s + (beat + 1) * kQuarter, key);
        }
        part->Selected = true;
        TSongViewRecord::SetCurrentPart(song, part);
        TSongViewRecord::CurrentTrack(song) = 2;
        editor = std::make_unique<TEditorForm>(nullptr, &host);
        host.Song = &song;
        host.Editor = editor.get();
        editor->resize(1400, 700);
        editor->show();
        for (int i = 0; i < 100 && !editor->windowHandle()->isExposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        editor->Load(&song, 0, -1, -1);
        grid()->ScrollToBar(200);
        repaint();
    }
    TMultiGridForm* grid() const { return editor->GridForm(); }
    void repaint()
    {
        grid()->KeyGrid()->Refresh();
        grid()->BarRoll()->Refresh();
        editor->CtrlEditor()->Lane()->Refresh();
    }
    TTapeSong song{"bench"};
    TPart* part = nullptr;
    ApplyingHost host;
    std::unique_ptr<TEditorForm> editor;
};

// A mouse event on the widget, as the platform delivers it.
void mouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButtons held)
{
    const QPointF p(x, y);
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void BM_PartEditorDrawNote(benchmark::State& state)
{
    BenchEditor b;
    TMultiGrid* roll = b.grid()->KeyGrid();
    b.grid()->ScrollToRow(0); // keys 127 down: free of the part's notes
    const int rows = roll->RowHeight();
    int n = 0;
    for (auto _ : state) {
        // A fresh key and place each time, above the part's notes.
        const int key = 126 - (n / 24) % 27;
        const int x = 20 + (n % 24) * 45;
        const int y = (127 - key - roll->TopRow()) * rows + rows / 2;
        ++n;
        mouse(roll, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
        mouse(roll, QEvent::MouseMove, x + 20, y, Qt::LeftButton);
        mouse(roll, QEvent::MouseButtonRelease, x + 20, y, Qt::NoButton);
        b.repaint();
    }
    state.counters["pushed"] = b.host.Pushed;
}
BENCHMARK(BM_PartEditorDrawNote)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_PartEditorZoomStep(benchmark::State& state)
{
    BenchEditor b;
    TMultiGridForm* g = b.grid();
    const int x = 210 + 400, y = 60;
    bool in = true;
    for (auto _ : state) {
        g->DoMouseWheel(in ? 120 : -120, x, y, Qt::ControlModifier);
        in = !in;
        b.repaint();
    }
}
BENCHMARK(BM_PartEditorZoomStep)->Unit(benchmark::kMillisecond);

void BM_PartEditorScrollOneBar(benchmark::State& state)
{
    BenchEditor b;
    TMultiGridForm* g = b.grid();
    int position = 100;
    for (auto _ : state) {
        position = position >= 480 ? 100 : position + 1;
        g->HorzScrollbar->SetPosition(position);
        g->HorzScrollbarScroll(position);
        b.repaint();
    }
}
BENCHMARK(BM_PartEditorScrollOneBar)->Unit(benchmark::kMillisecond);

void BM_DrawnControllerLine(benchmark::State& state)
{
    std::vector<grafic::TLanePoint> points;
    for (int i = 0; i < 2000; ++i)
        points.push_back({i, 50 + (i / 7) % 60});
    const grafic::TLaneMapping map{0, 0, 4 * kBars * kQuarter, 2.0, 0.75};
    std::size_t events = 0;
    for (auto _ : state) {
        const auto list = grafic::DrawnCurveToControllers(points, map, 7, 1, {4, 1});
        events = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_DrawnControllerLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
