// Key-to-tablature conversions (AccordionKeyToNotation), which notation
// drawing runs for every accordion note, on a full five-row layout with 16
// buttons per row in both directions. Target: 10 million conversions a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "accordion/zor_Harmonica.h"

namespace {

THarmonicaLayout fullLayout()
{
    THarmonicaLayout l("Five rows");
    l.nDiskantRow = 5;
    for (int r = 1; r <= HarmTrebleRows; ++r)
        for (int j = 1; j <= HarmTrebleKeys; ++j) {
            l.Druck[r][j] = AccordionStaffPitches[r][j] + r % 2;
            l.Zug[r][j] = std::min(127, AccordionStaffPitches[r][j] + 2);
        }
    l.ShowSpezHeader = true;
    l.CountButtons();
    return l;
}

struct Query {
    std::uint8_t key, row;
    bool push;
};

// Notes as a score holds them: mostly keys of the row and direction asked
// for, some found only in another row or the other direction, a few with no
// button at all.
std::vector<Query> queries(const THarmonicaLayout& l)
{
    std::mt19937 rng(16);
    std::vector<Query> q(4096);
    for (auto& e : q) {
        const int r = 1 + static_cast<int>(rng() % 5), j = 1 + static_cast<int>(rng() % 16);
        const bool push = rng() % 2;
        const int kind = static_cast<int>(rng() % 10);
        const int key = kind < 7 ? (push ? l.Druck[r][j] : l.Zug[r][j]) : (kind < 9 ? l.Zug[r][j] : 20);
        e = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(kind == 8 ? (r % 5) : r - 1), push};
    }
    return q;
}

void BM_AccordionKeyToNotation(benchmark::State& state)
{
    const THarmonicaLayout l = fullLayout();
    const auto q = queries(l);
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& e = q[i++ & 4095];
        std::uint8_t row = e.row, head = 0;
        bool push = e.push;
        const std::uint8_t pitch = AccordionKeyToNotation(&l, e.key, row, push, head);
        benchmark::DoNotOptimize(pitch + row + head + push);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["target_per_s"] = 10e6;
}
BENCHMARK(BM_AccordionKeyToNotation);

// The way back, as the score editor asks it.
void BM_AccordionNotationToKey(benchmark::State& state)
{
    const THarmonicaLayout l = fullLayout();
    const auto q = queries(l);
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& e = q[i++ & 4095];
        std::uint8_t row = e.row, code = 0;
        const std::uint8_t key =
            AccordionNotationToKey(&l, static_cast<std::uint8_t>(48 + (e.key % 60)), row, code, e.push, false);
        benchmark::DoNotOptimize(key + row + code);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccordionNotationToKey);

} // namespace
