// Rhythm analysis and chord spelling of a 500-bar two-staff piano part as a
// layout pass runs them: per bar and staff the marks are reset and every
// event tick of the bar classified (right hand: eighth pairs, a triplet,
// three-note chords; left hand: half notes tied over every other bar line),
// then every chord column of the right hand is spelled against the running
// accidentals (chords with accidentals, a new bar restoring the key).
// Reported for the whole part, with the notes as a counter.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PrintTrack.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "layout/u_BarNotes.h"
#include "render/u_ChordSpelling.h"
#include "render/u_RhythmAnalysis.h"

namespace {

constexpr int Bars = 500;

struct Piece {
    TMidiCounterColl right, left;
    std::vector<std::unique_ptr<TBarInfoObject>> bars;
    int notes = 0;
};

Piece makePiece()
{
    Piece p;
    const std::int32_t q = TickerRes.Quarter, e = TickerRes.Eighth, t = TickerRes.EighthTriplet;
    const std::int32_t bar = 4 * q;
    auto note = [&p](TMidiCounterColl& l, std::int32_t on, std::int32_t off, int key) {
        l.AddMsg(on, 144, static_cast<std::uint8_t>(key), 90);
        l.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
        ++p.notes;
    };
    for (int b = 0; b < Bars; ++b) {
        const std::int32_t s = b * bar;
        auto info = std::make_unique<TBarInfoObject>(b + 1, b + 1);
        info->SetupBar(0, 0, 0, 0, false, false, -1, -1, MakeMeterStyle(4, 4), s, false, false, false, false);
        p.bars.push_back(std::move(info));
        note(p.right, s, s + e, 72);
        note(p.right, s + e, s + q, 74);
        for (int k = 0; k < 3; ++k)
            note(p.right, s + q + k * t, s + q + (k + 1) * t, 75 + k);
        for (int c = 0; c < 2; ++c)
            for (int key : {66, 70, 73})
                note(p.right, s + 2 * q + c * q, s + 3 * q + c * q, key + (b % 3));
        if (b % 2 == 0)
            note(p.left, s + 2 * q, s + 2 * bar, 43 + b % 5);
        else
            note(p.left, s + bar / 2, s + bar, 38);
    }
    return p;
}

void BM_AnalyseBars(benchmark::State& state)
{
    Piece p = makePiece();
    TBarStructObject marks;
    for (auto _ : state) {
        for (const TMidiCounterColl* part : {&p.right, &p.left})
            for (int b = 0; b < Bars; ++b) {
                const TBarInfoObject& info = *p.bars[static_cast<std::size_t>(b)];
                TRhythmBar r;
                r.BarInfo = &info;
                r.BarStruct = &marks;
                r.Events = part;
                r.BarStart = info.StartTick;
                r.BarEnd = info.StartTick + info.BarLength;
                ResetBarMarks(marks);
                AnalyseBar(r, TickerRes.Sixteenth);
            }
        benchmark::DoNotOptimize(marks.BeatMarks[1]);
    }
    state.counters["notes"] = p.notes;
}
BENCHMARK(BM_AnalyseBars)->Unit(benchmark::kMillisecond);

void BM_SpellColumns(benchmark::State& state)
{
    // Eight columns a bar: a single note and three-note chords with sharps.
    std::vector<std::unique_ptr<TNoteItem>> items;
    std::vector<std::vector<TNoteItem*>> columns;
    for (int b = 0; b < Bars; ++b)
        for (int c = 0; c < 8; ++c) {
            std::vector<TNoteItem*> col;
            const int n = c % 2 == 0 ? 1 : 3;
            for (int k = 0; k < n; ++k) {
                items.push_back(std::make_unique<TNoteItem>(static_cast<std::uint8_t>(80 - 4 * k - c - b % 5), 0, 0,
                                                            0, 13, nif::Sounding, 0, 0));
                col.push_back(items.back().get());
            }
            columns.push_back(std::move(col));
        }
    TPrintTrackObject track;
    TTonartListe keys;
    keys.SetFirstKey(3);
    TSpellContext ctx;
    ctx.Track = &track;
    ctx.KeyMap = &keys;
    TStaffStepTable key{}, running{};
    FillKeySignatureTable(key, StaffKeyCode(ctx), false);
    TChordColumn column;
    for (auto _ : state) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i % 8 == 0)
                running = key;
            column.Reset();
            for (TNoteItem* it : columns[i])
                (void)column.Add(it);
            SpellChordColumn(ctx, column, running, nullptr);
        }
        benchmark::DoNotOptimize(running[30]);
    }
    state.counters["notes"] = static_cast<double>(items.size());
}
BENCHMARK(BM_SpellColumns)->Unit(benchmark::kMillisecond);

} // namespace
