// The piano roll on the offscreen platform, with a part of 500 bars and
// 20,000 notes (chords, keys struck again where they ended) and 16 bars in
// view: painting the whole roll (target under 16 ms), scrolling by one bar
// with its repaint (target under 16 ms), and drawing a note from the press
// to the hand-over plus the grid's repaint (target under 5 ms).

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>
#include <QWindow>

#include "bench/bench_offscreen.h"
#include "sequencer/k_Orv.h"

namespace {

constexpr int kBars = 500;
constexpr std::int32_t kQuarter = 96;

// An owner that drops what it is handed.
class DroppingOwner : public TGridOwner {
public:
    int HandOvers = 0;
    void ReplaceNotes(std::uint8_t, std::int32_t, std::unique_ptr<TNoteMsgList>, std::unique_ptr<TNoteMsgList>,
                      TPart*) override
    {
        ++HandOvers;
    }
    void NoteEdit(std::uint8_t, std::uint8_t, const TInstrObj*, std::unique_ptr<TNoteMsgList>, TPart*,
                  std::int32_t) override
    {
        ++HandOvers;
    }
    void UpdateInfo() override {}
    void MarksCleared() override {}
    void ShowKeyInKeyRoll(int, bool) override {}
    void ScrollToBar(std::int32_t) override {}
    void ScrollToRow(std::int32_t) override {}
    void SwitchPart(TPart*, std::int32_t, std::int32_t) override {}
    void ShowPopup(int, int) override {}
    void SetPlayMarkerFromRuler(std::int32_t) override {}
    void SetRangeFromRuler(std::int32_t, std::int32_t) override {}
    void RulerDoubleClick(std::int32_t, int, int) override {}
    void ZorFarbverlaufClick() override {}
};

class BenchRoll : public TMultiGrid {
public:
    BenchRoll() : TMultiGrid(nullptr, 8) {}
    void drawNote(int x1, int x2, int y)
    {
        MouseDown(Qt::LeftButton, Qt::NoModifier, x1, y);
        MouseMove(Qt::NoModifier, x2, y);
        MouseUp(Qt::LeftButton, Qt::NoModifier, x2, y);
    }
};

void addBenchNote(TPart& p, std::int32_t on, std::int32_t off, int key)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 90);
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// The song with its part of 500 bars: per bar 4 beats of a triad struck
// twice (the second where the first ended) and 16 sixteenths of one key.
struct BenchSong {
    BenchSong()
    {
        const std::int32_t bar = 4 * kQuarter;
        int index = 0;
        part = song.Track(2).AddPart("long", 0, kBars * bar - 1, 2, kBars, 0, index);
        for (int b = 0; b < kBars; ++b) {
            const std::int32_t t = b * bar;
            for (int beat = 0; beat < 4; ++beat)
                for (int half = 0; half < 2; ++half)
                    for (int key : {60, 64, 67}) {
                        const std::int32_t on = t + beat * kQuarter + half * kQuarter / 2;
                        addBenchNote(*part, on, on + kQuarter / 2, key);
                    }
            for (int s = 0; s < 16; ++s)
                addBenchNote(*part, t + s * kQuarter / 4, t + (s + 1) * kQuarter / 4, 48 + b % 12);
        }
    }
    TTapeSong song{"bench"};
    TPart* part = nullptr;
};

struct BenchView {
    BenchView()
    {
        roll.resize(16 * 4 * 16, 400); // 16 bars at a 64th per pixel
        roll.SetOwner(&owner);
        roll.SetPart(&data.song, 2, 127, 57, kQuarter / 16.0, data.part);
        roll.show();
        benchpages::waitExposed(roll);
        roll.Refresh();
    }
    BenchSong data;
    DroppingOwner owner;
    BenchRoll roll;
};

void BM_PianoRollPaint(benchmark::State& state)
{
    BenchView v;
    v.roll.SetStartBar(200);
    for (auto _ : state) {
        v.roll.Invalidate();
        v.roll.Refresh();
    }
    state.counters["painted"] = v.roll.backingImage().isNull() ? 0 : 1;
}
BENCHMARK(BM_PianoRollPaint)->Unit(benchmark::kMillisecond);

void BM_PianoRollScrollOneBar(benchmark::State& state)
{
    BenchView v;
    std::int32_t bar = 100;
    for (auto _ : state) {
        bar = bar >= 480 ? 100 : bar + 1;
        v.roll.SetStartBar(bar);
        v.roll.Refresh();
    }
}
BENCHMARK(BM_PianoRollScrollOneBar)->Unit(benchmark::kMillisecond);

void BM_PianoRollDrawNote(benchmark::State& state)
{
    BenchView v;
    v.roll.SetStartBar(200);
    v.roll.Refresh();
    for (auto _ : state) {
        v.roll.drawNote(100, 140, 4); // key 70, above the part's notes
        v.roll.Refresh();
    }
    state.counters["handovers"] = v.owner.HandOvers;
}
BENCHMARK(BM_PianoRollDrawNote)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
