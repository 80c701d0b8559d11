// The MIDI event list on the main road: building, inserting, searching,
// tempo time and the memory of a stored note.
#include <malloc.h>

#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/u_MidiCounterColl.h"

namespace {

// A list of n entries at ticks 0, 10, 20 ..., one controller each.
TMidiCounterColl makeList(int n)
{
    TMidiCounterColl l;
    for (int i = 0; i < n; ++i)
        l.AddMsg(i * 10, 176, 7, static_cast<std::uint8_t>(i & 127));
    return l;
}

// Heap bytes per stored note (note-on and note-off, no attributes), for
// notes one after another, measured from the allocator's own count. It runs
// first, while the entry pool is still empty, so the pool's blocks count.
void BM_MemoryPerNote(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    double perNote = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        {
            TMidiCounterColl l;
            for (int i = 0; i < n; ++i) {
                l.AddMsg(i * 96, 144, static_cast<std::uint8_t>(36 + i % 48), 100);
                l.AddMsg(i * 96 + 90, 128, static_cast<std::uint8_t>(36 + i % 48), 0);
            }
            const std::size_t after = mallinfo2().uordblks;
            perNote = static_cast<double>(after - before) / n;
        }
    }
    state.counters["bytes_per_note"] = perNote;
}
BENCHMARK(BM_MemoryPerNote)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Building a list of 1,000,000 events in tick order (recording, import).
void BM_BuildInTickOrder(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TMidiCounterColl l;
        for (int i = 0; i < n; ++i)
            l.AddMsg(i * 4, 144, static_cast<std::uint8_t>(i & 127), 100);
        benchmark::DoNotOptimize(l.Count());
        state.PauseTiming();
        l.ClearAndFree();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildInTickOrder)->Arg(1000000)->Unit(benchmark::kMillisecond);

// 100,000 inserts at random ticks into a 100,000-event list.
void BM_RandomInserts(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> tick(0, n * 10);
    std::vector<int> ticks(static_cast<std::size_t>(n));
    for (int& t : ticks)
        t = tick(rng);
    for (auto _ : state) {
        state.PauseTiming();
        TMidiCounterColl l = makeList(n);
        state.ResumeTiming();
        for (int t : ticks)
            l.AddMsg(t, 144, 60, 100);
        benchmark::DoNotOptimize(l.Count());
        state.PauseTiming();
        l.ClearAndFree();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RandomInserts)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1,000,000 tick searches at random ticks, in a list of the given size.
void BM_TickSearches(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TMidiCounterColl l = makeList(n);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> tick(0, n * 10);
    std::vector<int> ticks(1000000);
    for (int& t : ticks)
        t = tick(rng);
    for (auto _ : state) {
        long found = 0;
        for (int t : ticks)
            found += l.FindTick(t).Result;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_TickSearches)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Milliseconds at the end of a song with a 10,000-entry tempo map.
void BM_TimeAtTick(benchmark::State& state)
{
    TGlobalCtrlColl g;
    for (int i = 0; i < 10000; ++i)
        g.AddTempo(i * 96, 60 + i % 120);
    for (auto _ : state)
        benchmark::DoNotOptimize(g.TimeAtTick(120, 10000 * 96, 96));
}
BENCHMARK(BM_TimeAtTick)->Unit(benchmark::kMicrosecond);

} // namespace
