// Commands of the score editor window (score_editor/F_ScoreEditor) in the
// page view of the generated 500-bar two-staff piano piece, the window's
// records pushed on the song's undo list as the notation pane does:
// - a marked eighth note moved by the Right hot key's command (half the
//   insert length, one record), the changed bars laid out again and the
//   view repainted; the next step moves it back by the Left command;
//   target under 5 ms a step;
// - the notes of 100 selected bars (bars 201 to 300, both staffs)
//   transposed by a semitone with the record pushed and the views laid
//   out again and repainted; the next step transposes back; target under
//   20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench_offscreen.h"
#include "bench/bench_score_window.h"
#include "bench/song_generator.h"
#include "editing/u_ScoreTranspose.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int CommandBars = 500;

// The notation pane's part of the window's records: pushed on the song's
// undo list, the views laid out again when the window asks.
class TPushingPane : public TScoreEditorOwner {
public:
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override
    {
        if (record && Song && Song->Undo)
            Song->Undo->Push(std::move(record));
    }
    void RefreshPartDisplay() override {}
    void BarSelectionChanged(bool) override {}
    void RebuildViews() override
    {
        if (Window)
            Window->RebuildViews();
    }
    TTapeSong* Song = nullptr;
    TScoreEditorForm* Window = nullptr;
};

struct TCommandPiece {
    TCommandPiece()
    {
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterEventUndoAppliers();
        RegisterScoreUndoAppliers();
        Song = makePianoPiece(CommandBars);
        Pane.Song = Song.get();
        Window = benchpages::showPageViewWindow(*Song, &Pane);
        Pane.Window = Window.get();
    }
    std::unique_ptr<TTapeSong> Song;
    TPushingPane Pane;
    std::unique_ptr<TScoreEditorForm> Window;
};

void BM_MarkedNoteMovedByTheRightKey(benchmark::State& state)
{
    TCommandPiece p;
    TScoreEditorForm& w = *p.Window;
    TScoreEditor& view = *w.PageView();
    view.SetWorkMode(swm_SelectMode);
    const TPart& part = *p.Song->GetPart(2, 0);
    // The second eighth of bar 3 (the scale's fourth step an octave up), on
    // the first page.
    std::int32_t at = p.Song->TaktArtList->BarToTick(3) + 48;
    const int key = 77;
    const std::int32_t half = std::max<std::int32_t>(1, view.GetInsertNoteLength() / 2);
    int moved = 0;
    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (!view.MarkStoredNote(2, 0, at, key, true)) {
            state.SkipWithError("the note is not laid out");
            break;
        }
        state.ResumeTiming();
        w.ExecuteToolCommand(right ? TScoreEditorForm::CmdRight : TScoreEditorForm::CmdLeft, 0);
        view.Refresh();
        state.PauseTiming();
        const std::int32_t next = right ? at + half : at - half;
        if (part.NoteList.FindNoteAt(next - part.StartTick, key)) {
            ++moved;
            at = next;
        }
        right = !right;
        state.ResumeTiming();
    }
    state.counters["moved"] = moved;
    state.counters["pages"] = w.GetPageCount();
}
BENCHMARK(BM_MarkedNoteMovedByTheRightKey)->Unit(benchmark::kMillisecond);

void BM_HundredBarsTransposed(benchmark::State& state)
{
    TCommandPiece p;
    TScoreEditorForm& w = *p.Window;
    TTapeSong& song = *p.Song;
    const std::int32_t from = song.TaktArtList->BarToTick(201);
    const std::int32_t to = song.TaktArtList->BarToTick(301);
    const std::vector<int> tracks = {2};
    const int notes = ScoreTransposeCountNotes(song, from, to, tracks);
    std::int32_t semitones = 1;
    for (auto _ : state) {
        if (auto record = ScoreTransposeRange(song, from, to, tracks, semitones, true)) {
            record->Song = &song;
            w.ExecuteUndoable(std::move(record));
            w.RefreshAfterUndo();
        }
        w.PageView()->Refresh();
        semitones = -semitones;
    }
    state.counters["notes"] = notes;
    state.counters["undos"] = song.Undo->UndoCount();
}
BENCHMARK(BM_HundredBarsTransposed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
