// Edits in the page view of the generated 500-bar piano piece (one
// two-staff print track) at the page-fit zoom:
// - a quarter note inserted in the middle of the piece through the page
//   view (one record handed up, the pages laid out again, the view
//   repainted), and the undo of it (the record replayed, the pages laid
//   out again, repainted); target under 5 ms each;
// - one pointer step of a drag of 200 marked notes through the view's mouse
//   handler (the marks narrowed on the first step, the anchor set, the
//   frames of the marks drawn at the travel and shown); target
//   under 2 ms;
// - one page drawn onto a 600-dpi PDF canvas (PaintPageToCanvas, a new PDF
//   page each time); target under 30 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include "bench/bench_editor_host.h"
#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_Page.h"
#include "platform/plat_Documents.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int Bars = 500;

struct TPageBench {
    TPageBench()
    {
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterEventUndoAppliers();
        RegisterScoreUndoAppliers();
        song = makePianoPiece(Bars);
        view = std::make_unique<TScoreEditor>(nullptr, 4960, 7016);
        view->SetOwner(&host);
        view->resize(800, 1000);
        view->SetSong(song.get(), 0, nullptr);
        view->ApplyLayout(1);
        view->show();
        // Painting needs the window exposed.
        for (int i = 0; i < 200 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        view->ZoomToFit(0, false);
        view->Refresh();
    }
    std::unique_ptr<TTapeSong> song;
    benchhost::TKeepingHost host;
    std::unique_ptr<TScoreEditor> view;
};

void BM_NoteInsertedInTheMiddleAndUndone(benchmark::State& state)
{
    TPageBench b;
    TTapeSong& song = *b.song;
    TTrackHeader& track = song.Track(2);
    TPart* part = track.Parts[0];
    const std::int32_t tick = song.TaktArtList->BarToTick(Bars / 2) + 96;
    const bool undoOnly = state.range(0) == 1;
    for (auto _ : state) {
        if (undoOnly)
            state.PauseTiming();
        TPlayMIDIMsgInfos note;
        note.Pitch = 67;
        note.Velocity = 90;
        note.Tick = tick;
        note.Track = 2;
        b.view->InsertNote(note, 96, part, &track);
        b.view->Refresh();
        if (undoOnly)
            state.ResumeTiming();
        else
            state.PauseTiming();
        (void)ReplayUndoRecord(song, song, *b.host.Last, true);
        b.view->RelayoutForUndo(*b.host.Last);
        b.view->Refresh();
        b.host.Last.reset();
        if (!undoOnly)
            state.ResumeTiming();
    }
}
BENCHMARK(BM_NoteInsertedInTheMiddleAndUndone)->Arg(0)->Arg(1)->ArgNames({"undo"})->Unit(benchmark::kMillisecond);

void BM_DragStepWith200MarkedNotes(benchmark::State& state)
{
    TPageBench b;
    TScoreEditor& v = *b.view;
    const TPageObject& page = *v.GetScoreData()->Pages[0];
    const TPageLineObject& line = *page.Lines[0];
    int x0 = 0, y0 = 0;
    v.GetPageScreenOrigin(0, x0, y0);
    const auto client = [&](std::int32_t px, std::int32_t py) {
        return QPoint(x0 + static_cast<int>(std::lround(px * v.ViewZoom())),
                      y0 + static_cast<int>(std::lround(py * v.ViewZoom())));
    };
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, v.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&v, &e);
    };
    // The press on the first system; then 200 notes marked and a part
    // symbol taken as grabbed, which keeps every mark on the drag.
    const std::int32_t y = line.Staffs[0]->Top + 20;
    const QPoint press = client(line.Left + 200, y);
    send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    int pressPage = -1;
    std::int32_t downX = 0, downY = 0;
    if (!v.ClientToPage(press.x(), press.y(), pressPage, downX, downY) || pressPage != 0) {
        state.SkipWithError("the press missed the first page");
        return;
    }
    v.FDownX = 0;
    v.FDownY = 0;
    v.FRubberX = 4960;
    v.FRubberY = 7016;
    v.FinishFrameSelection(0);
    while (v.FMarkedList.Count() > 200)
        v.FMarkedList.UnmarkAt(v.FMarkedList.Count() - 1);
    v.FDownX = downX;
    v.FDownY = downY;
    v.FScreenSubSelectMode = ssm_PartSymbol;
    v.FScreenWorkMode = swm_MoveMode;
    v.FSubMoveMode = TScoreEditorBase::MarksMove;
    v.FClickOnly = true;
    v.FMarkedList.Anchor.Entry = v.FMarkedList[0];
    // Each step is one pointer move through the view's mouse handler: the
    // marks carried, the anchor set, the frames of the marks redrawn at the
    // travel; then the events it posted run, as the event loop would run
    // them before the next move (the frames reach the screen).
    std::int32_t step = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, client(line.Left + 400 + (step++ % 20) * 40, y), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    state.counters["marks"] = v.FMarkedList.Count();
    state.counters["started"] = v.FDragStarted ? 1 : 0;
    state.counters["travel"] = v.FDragDX;
}
BENCHMARK(BM_DragStepWith200MarkedNotes)->Unit(benchmark::kMillisecond);

void BM_PaintPageToThePdfCanvas(benchmark::State& state)
{
    TPageBench b;
    TScoreEditor& v = *b.view;
    const std::string out = (std::filesystem::temp_directory_path() / "tessil_bench_page.pdf").string();
    plat::PdfDocument pdf(out, 4960, 7016);
    if (!pdf.BeginDoc()) {
        state.SkipWithError("cannot write the PDF");
        return;
    }
    TPDF_Canvas canvas(pdf);
    bool first = true;
    for (auto _ : state) {
        if (!first)
            pdf.NewPage(4960, 7016);
        first = false;
        benchmark::DoNotOptimize(v.PaintPageToCanvas(canvas, 1, {}));
    }
    (void)pdf.EndDoc();
    std::filesystem::remove(out);
    state.counters["pages"] = v.PageCount();
}
BENCHMARK(BM_PaintPageToThePdfCanvas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
