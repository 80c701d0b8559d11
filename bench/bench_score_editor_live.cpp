// The editing view's live note and its commands on marked notes, on the
// generated 500-bar piano piece (one two-staff print track):
// - BM_LiveNoteStep: one pointer step while a note is placed: the live note
//   taken out of its part and put in again one step higher or lower
//   (TrackInsertNote, sounding the chord at its tick on the recording
//   engine link), then the two-staff system holding it measured again (the
//   bars of the system filled and its staffs laid out). Target under 1 ms.
// - BM_DeleteMarkedNotes: DeleteMarkedObjects of 1,000 marked notes, every
//   second one tied or slurred to the next (argument 0), and the undo of
//   that record (argument 1), each timed on its own. Target under 20 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "tests/model/instr_test_support.h"
#include "tests/score_editor/editor_test_view.h"

namespace {

constexpr int Bars = 500;

// An engine link that only counts what it is sent.
class TCountingLink : public instrtest::TFakeLink {
public:
    void SendShort(int, std::uint8_t, std::uint8_t, std::uint8_t) override { ++Sent; }
    void PlayNote(int, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t) override { ++Sent; }
    long Sent = 0;
};

void BM_LiveNoteStep(benchmark::State& state)
{
    auto song = makePianoPiece(Bars);
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/nonexistent/", "bench.lbr", lib);
    song->PlayParams.Library = lib.get();
    TCountingLink link;
    SetEngineLink(&link);
    {
        editortest::TRecordingHost host;
        editortest::TTestEditorView view(*song, 0.15);
        view.SetOwner(&host);
        view.resize(760, 1080);
        view.show();
        view.SetInsertNoteValue(8, false);
        TPageLineObject& line = *view.CurrentPage()->Lines[1];
        const TBarInfoObject& bar = *(*line.Bars)[1];
        const TPageLineTrackObject& staff = *line.Staffs[0];
        const std::int32_t x = bar.Left + (bar.Right - bar.Left) * 7 / 8;
        const std::int32_t top = staff.Top + static_cast<std::int32_t>(view.FLineScale * staff.FirstDist);
        view.LocateAt(x, top, 0, false, 3, nullptr);
        view.FMouseDown = true;
        TStateCanvas measure(1, 96, nullptr);
        int step = 0;
        for (auto _ : state) {
            const std::int32_t y = top + static_cast<std::int32_t>(view.FLineScale * 10 * (step % 4));
            view.TrackInsertNote(x, y, view.FLineScale, false);
            // The system holding the live note measured again.
            TPageLineObject again(line.FirstBar, 0, std::make_unique<TBarInfoColl>(false),
                                  view.GetScoreData()->PrintTracks(), nullptr, view.GetScoreData()->LM, 0, 600, 1.0);
            {
                TScoreBase::TLayoutCall call(view);
                view.FillPageLine(measure, line.FirstBar, line.FirstBar + line.BarCount() - 1, again, nullptr, 0,
                                  true, false);
                again.LayoutStaffs(nullptr, 0, false);
            }
            benchmark::DoNotOptimize(again.BarCount());
            ++step;
        }
        view.RemoveAllPreviews();
        state.counters["sent"] = static_cast<double>(link.Sent);
        state.counters["bars"] = line.BarCount();
    }
    SetEngineLink(nullptr);
    song->PlayParams.Library = nullptr;
}
BENCHMARK(BM_LiveNoteStep)->Unit(benchmark::kMicrosecond);

// The first count right-hand notes (keys above 59 on the first beat
// eighths) marked; every second one tied or slurred to the next.
void markNotes(editortest::TTestEditorView& view, TTapeSong& song, TPart& part, int count, bool bows)
{
    view.FMarkedList.UnmarkAll();
    std::vector<std::pair<std::int32_t, int>> notes;
    for (const auto& e : part.NoteList)
        for (TMidiMsg& m : e->Messages)
            if ((m.Status & 0xF0) == 144 && m.Data2 > 0 && m.Data1 >= 72 && static_cast<int>(notes.size()) < count &&
                e->Tick % 384 < 192)
                notes.emplace_back(e->Tick, m.Data1);
    const int track = 2;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (bows && i % 2 == 0 && i + 1 < notes.size()) {
            TNoteFind a = part.NoteList.FindNoteAt(notes[i].first, notes[i].second);
            TNoteFind b = part.NoteList.FindNoteAt(notes[i + 1].first, notes[i + 1].second);
            const std::int32_t d = notes[i + 1].first - notes[i].first;
            const int kind = notes[i].second == notes[i + 1].second ? 0 : 1;
            a.On.Msg->EnsureAttributes().SetBow(0, -1, d, notes[i + 1].second, kind, true, static_cast<std::uint8_t>(kind));
            b.On.Msg->EnsureAttributes().SetBow(0, -1, d, notes[i].second, kind, false, static_cast<std::uint8_t>(kind));
        }
        TSymbolMsgInfos in;
        ClearHitRecord(in);
        in.Tick = part.StartTick + notes[i].first;
        in.Track = track;
        in.NoteList = &part.NoteList;
        TMarkedNotenObj* entry = view.FMarkedList.MarkNote(in, false);
        entry->Key = notes[i].second;
        entry->TrackNo = track;
        entry->PartIndex = 0;
    }
    (void)song;
}

void BM_DeleteMarkedNotes(benchmark::State& state)
{
    const bool undo = state.range(0) == 1;
    RegisterEventUndoAppliers();
    RegisterGlobalUndoAppliers();
    RegisterPartUndoAppliers();
    RegisterScoreUndoAppliers();
    auto song = makePianoPiece(Bars);
    editortest::TRecordingHost host;
    editortest::TTestEditorView view(*song, 0.15);
    view.SetOwner(&host);
    TPart& part = *song->Track(2).Parts[0];
    markNotes(view, *song, part, 1000, true);
    long deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        markNotes(view, *song, part, 1000, false);
        deleted = view.FMarkedList.Count();
        bool changed = false;
        if (undo) {
            auto record = view.DeleteMarkedObjects(0, changed);
            state.ResumeTiming();
            (void)ReplayUndoRecord(*song, *song, *record, true);
        } else {
            state.ResumeTiming();
            auto record = view.DeleteMarkedObjects(0, changed);
            state.PauseTiming();
            // The notes back for the next round.
            (void)ReplayUndoRecord(*song, *song, *record, true);
            state.ResumeTiming();
        }
    }
    state.counters["marked"] = static_cast<double>(deleted);
}
BENCHMARK(BM_DeleteMarkedNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
