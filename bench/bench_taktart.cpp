// Meter-map conversions on a song of 2,000 bars with 500 meter changes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/u_TaktArt.h"

namespace {

TTaktArtListe bigMap()
{
    static const std::uint16_t meters[] = {MakeMeterStyle(4, 4), MakeMeterStyle(3, 4), MakeMeterStyle(7, 8),
                                           MakeMeterStyle(5, 4), MakeMeterStyle(6, 8)};
    TTaktArtListe map;
    // The changes fall on bars 4, 8 and so on up to 2000, each to a meter other than the one
    // before. They are set in rising order because BarToTick counts with the meters entered so
    // far; a change entered later but lying earlier in the song would shift the bar starts already
    // used.
    for (int k = 1; k <= 500; ++k)
        map.SetMeter(map.BarToTick(k * 4), meters[k % 5]);
    return map;
}

std::vector<std::int32_t> ticks(const TTaktArtListe& map)
{
    // The fixed seed makes runs with the same standard library look up the same ticks.
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> d(0, map.BarToTick(2000));
    std::vector<std::int32_t> t(4096);
    for (auto& v : t)
        v = d(rng);
    return t;
}

void BM_TickToBarBeatTick(benchmark::State& state)
{
    const TTaktArtListe map = bigMap();
    const auto t = ticks(map);
    std::size_t i = 0;
    for (auto _ : state) {
        std::int32_t bar, beat, in;
        // The table size is a power of two, so the mask wraps the index: after entry 4095, 4096 &
        // 4095 gives 0 again.
        map.TickToBarBeatTick(t[i++ & 4095], bar, beat, in);
        benchmark::DoNotOptimize(bar + beat + in);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fields"] = map.Count();
}
BENCHMARK(BM_TickToBarBeatTick);

void BM_TickToBar(benchmark::State& state)
{
    const TTaktArtListe map = bigMap();
    const auto t = ticks(map);
    std::size_t i = 0;
    for (auto _ : state) {
        std::int32_t bar, start;
        map.TickToBar(t[i++ & 4095], bar, start);
        benchmark::DoNotOptimize(bar + start);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickToBar);

void BM_BarToTick(benchmark::State& state)
{
    const TTaktArtListe map = bigMap();
    std::int32_t bar = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.BarToTick(bar));
        // Cycles through bars 1 to 2000: 1999 gives 2000, and 2000 gives 1.
        bar = bar % 2000 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarToTick);

void BM_WalkBars(benchmark::State& state)
{
    const TTaktArtListe map = bigMap();
    for (auto _ : state) {
        std::uint16_t style;
        std::int32_t tick, bar;
        map.GetBarStart(1, style, tick);
        // Bar 1 is already fetched, so 1,999 steps complete the 2,000 bars counted as items below.
        for (int k = 1; k < 2000; ++k)
            map.NextBar(bar, style, tick);
        benchmark::DoNotOptimize(tick);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_WalkBars);

} // namespace
