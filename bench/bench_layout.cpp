// Bar spacing of a 500-bar song: four staffs (sixteenths with accidentals,
// chords, eighths with grace notes, half notes) and two lyric lines; every
// bar gets its columns, widths and text room, is placed, and every line of
// four bars is justified. Reported per line and for the whole song; then
// TickToX and XToTick on a placed bar, per call.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "layout/u_BarInfoColl.h"
#include "layout/u_Spacing.h"
#include "model/u_TaktArt.h"

namespace {

// 500 bars make exactly 125 lines of four. The line counts below use this division, so keep Bars a
// multiple of BarsPerLine.
constexpr int Bars = 500, BarsPerLine = 4, LineWidth = 3000;
// One 4/4 bar: a quarter is 96 ticks and a sixteenth 24, and 16 * 24 = 384.
constexpr std::int32_t BarTicks = 384;

// One note to be measured. The tick counts from the start of the song, not of the bar, and a
// sixteenth of 24 ticks is held as lengthMinusOne 23.
struct Item {
    std::int32_t tick;
    int code;
    int graceKind;
    std::uint8_t acc;
    std::int32_t lengthMinusOne;
};
struct Text {
    std::int32_t tick, width;
};
struct Bar {
    std::int32_t start;
    std::vector<Item> items;             // every staff, staff by staff
    std::vector<Text> lyrics[2];
};

// The fixed seed gives the same song on each call, so runs can be compared. Accidentals and text
// widths draw from one generator, and an added or removed draw changes everything after it.
std::vector<Bar> song()
{
    std::mt19937 rng(500);
    std::uniform_int_distribution<int> acc(0, 5), width(24, 90);
    std::vector<Bar> bars(Bars);
    for (int b = 0; b < Bars; ++b) {
        Bar& bar = bars[static_cast<std::size_t>(b)];
        bar.start = b * BarTicks;
        // acc gives 0 to 5 and only 4 and 5 pass, so about one sixteenth in three has an
        // accidental.
        for (int i = 0; i < 16; ++i) // sixteenths
            bar.items.push_back({bar.start + i * 24, 19, 0, static_cast<std::uint8_t>(acc(rng) > 3 ? 1 : 0), 23});
        // The remainder maps 0 to 5 onto 0, 1, 2, 3, 0, 1, so the values 0 and 1 come up twice as
        // often as 2 and 3.
        for (int i = 0; i < 4; ++i) // chords on the beats
            bar.items.push_back({bar.start + i * 96, 8, 0, static_cast<std::uint8_t>(acc(rng) % 4), 95});
        for (int i = 0; i < 8; ++i) // eighths, a grace note before every other bar's first
            bar.items.push_back({bar.start + i * 48, 13, i == 0 && b % 2 ? 22 : 0, 0, 47});
        for (int i = 0; i < 2; ++i) // half notes
            bar.items.push_back({bar.start + i * 192, 4, 0, 0, 191});
        for (auto& line : bar.lyrics)
            for (int i = 0; i < 8; ++i)
                line.push_back({bar.start + i * 48, width(rng)});
    }
    return bars;
}

// Fills a newly added bar in a fixed order: all note columns, then their widths, then the text
// lines fitted to them.
void measure(TBarInfoObject& b, const Bar& bar)
{
    // Ticks start again at the bar's beginning with each staff, so the 30 notes of a bar arrive
    // unsorted, on only 16 different ticks.
    for (const Item& it : bar.items)
        b.AddNoteColumn(it.tick, it.code, 0, 0, 0, it.graceKind, it.acc, it.lengthMinusOne);
    b.ComputeColumnWidths(0);
    for (const auto& line : bar.lyrics) {
        // Each lyric line is fitted by itself, so the first line's texts are dropped before the
        // second; afterwards the bar holds only the second line's.
        b.Texts.ClearAndFree();
        for (const Text& t : line)
            b.AddTextColumn(t.tick, t.width, 50);
        b.FitTextColumns();
    }
}

// Builds, places and justifies one line from nothing. The collection is local, so no spacing
// carries over to the next call.
void spaceLine(const std::vector<Bar>& bars, int first)
{
    TBarInfoColl line(false);
    const int last = std::min(first + BarsPerLine, Bars);
    for (int i = first; i < last; ++i) {
        const Bar& bar = bars[static_cast<std::size_t>(i)];
        // The first bar of a line differs from the rest: it gets 200 where the others get 38, and
        // both of its flags are true.
        TBarInfoObject* b = line.AddBar(i + 1, i + 1, i + 2, i, i == first, MakeMeterStyle(4, 4), i == first,
                                        false, bar.start, i == first ? 200 : 38, -9, false, 0, 0);
        measure(*b, bar);
        std::int32_t right = 0, moved = 0;
        // Count() is the one-based number of the bar just added, so each bar is placed after those
        // to its left.
        line.PlaceBar(line.Count(), 0, 0, 100, 1.0, right, moved);
    }
    // Justifying comes last, once all bars of the line have been placed.
    line.JustifyLine(LineWidth, 0, 1.0, 100, 0);
    benchmark::DoNotOptimize(line.LastBarRight());
}

void BM_SpaceLine(benchmark::State& state)
{
    resetSpacingState();
    const auto bars = song();
    int first = 0;
    for (auto _ : state) {
        spaceLine(bars, first);
        // Moves on a line per iteration and wraps from bar 496 to 0, so the time is an average
        // over different lines.
        first = (first + BarsPerLine) % Bars;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bars"] = BarsPerLine;
}
BENCHMARK(BM_SpaceLine)->Unit(benchmark::kMicrosecond);

void BM_SpaceSong(benchmark::State& state)
{
    resetSpacingState();
    const auto bars = song();
    for (auto _ : state)
        for (int first = 0; first < Bars; first += BarsPerLine)
            spaceLine(bars, first);
    state.counters["lines"] = Bars / BarsPerLine;
    // The flags multiply 125 by the iterations, divide by the time and invert, which gives seconds
    // per line: a pass of 25 ms yields 0.0002 s, or 200 microseconds.
    state.counters["per_line_us"] = benchmark::Counter(
        static_cast<double>(Bars / BarsPerLine), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpaceSong)->Unit(benchmark::kMillisecond);

// A measured and placed bar of the song, with random ticks and positions.
struct PlacedBar {
    // bar points to the object that AddBar returned for line, so use it only while this struct
    // lives.
    TBarInfoColl line{false};
    TBarInfoObject* bar = nullptr;
    std::vector<std::int32_t> ticks, xs;

    PlacedBar()
    {
        resetSpacingState();
        const auto bars = song();
        bar = line.AddBar(1, 1, 2, -1, true, MakeMeterStyle(4, 4), true, false, 0, 200, -9, false, 0, 0);
        measure(*bar, bars[0]);
        std::int32_t right = 0, moved = 0;
        line.PlaceBar(1, 0, 0, 100, 1.0, right, moved);
        std::mt19937 rng(7);
        // The upper limit for x is the bar's right edge, so this must follow PlaceBar. The bar
        // starts at tick 0, so ticks 0 to 383 cover it.
        std::uniform_int_distribution<std::int32_t> t(0, BarTicks - 1), x(0, bar->X + bar->TotalWidth);
        // 4096 is a power of two, which lets the loops wrap their index with & 4095; change the
        // count and the masks together.
        for (int i = 0; i < 4096; ++i) {
            ticks.push_back(t(rng));
            xs.push_back(x(rng));
        }
    }
};

void BM_TickToX(benchmark::State& state)
{
    PlacedBar p;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.bar->TickToX(p.ticks[i++ & 4095], false));
    state.SetItemsProcessed(state.iterations());
    state.counters["columns"] = p.bar->Columns.Count();
}
BENCHMARK(BM_TickToX)->Unit(benchmark::kNanosecond);

void BM_XToTick(benchmark::State& state)
{
    PlacedBar p;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 4095;
        // Odd entries pass 999 and even ones 24, so the two cases share the measured time equally.
        benchmark::DoNotOptimize(p.bar->XToTick(p.xs[k], k & 1 ? 999 : 24));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["columns"] = p.bar->Columns.Count();
}
BENCHMARK(BM_XToTick)->Unit(benchmark::kNanosecond);

} // namespace
