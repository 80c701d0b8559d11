// Note actions on the main road: deleting 10,000 notes of a part of
// 100,000 notes (a selection deleted in the editors), then undoing and
// redoing it. Each step is timed on its own (manual time).
#include <chrono>
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "song_generator.h"

namespace {

constexpr int PartNotes = 100000, DeletedNotes = 10000;

// One part of 100,000 notes: chords of three keys every eighth note, the
// keys moving so that notes of one key follow each other.
std::unique_ptr<TTapeSong> makeNoteSong(TPart*& part)
{
    const int chords = PartNotes / 3 + 1;
    const int bars = chords / 8 + 1;
    auto s = songWithOnePart("edit.tsn", "Piano", bars, 1, part);
    int made = 0;
    for (int c = 0; made < PartNotes; ++c) {
        const std::int32_t tick = c * 48;
        for (int k = 0; k < 3 && made < PartNotes; ++k, ++made) {
            const auto key = static_cast<std::uint8_t>(36 + (c % 12) + 12 * k);
            part->NoteList.AddMsg(tick, 144, key, 90);
            part->NoteList.AddMsg(tick + 40, 128, key, 0);
        }
    }
    return s;
}

// Every tenth note of the part, as a selection hands them to the action.
std::unique_ptr<TNoteMsgList> everyTenthNote(const TPart& part)
{
    auto list = std::make_unique<TNoteMsgList>();
    int n = 0;
    for (const auto& e : part.NoteList)
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144 && n++ % 10 == 0 && list->Count() < DeletedNotes)
                list->Add(std::make_unique<TNoteMsg>(m.Data1, m.Data2, 0, e->Tick, 40, 0, nullptr));
    return list;
}

// Argument 0: the deletion, 1: its undo, 2: the redo.
void BM_DeleteTenThousandNotes(benchmark::State& state)
{
    RegisterEventUndoAppliers();
    const int step = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        TPart* part = nullptr;
        auto song = makeNoteSong(part);
        auto notes = everyTenthNote(*part);
        auto t0 = Clock::now();
        auto record = BuildNoteListUndo(*song, 2, 0, notes, part, 2);
        auto t1 = Clock::now();
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        if (step >= 1) {
            t0 = Clock::now();
            (void)ReplayUndoRecord(*song, *song, *record, true);
            t1 = Clock::now();
            seconds = std::chrono::duration<double>(t1 - t0).count();
        }
        if (step >= 2) {
            t0 = Clock::now();
            (void)ReplayUndoRecord(*song, *song, *record, false);
            t1 = Clock::now();
            seconds = std::chrono::duration<double>(t1 - t0).count();
        }
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(part->NoteList.Count());
    }
}
BENCHMARK(BM_DeleteTenThousandNotes)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
