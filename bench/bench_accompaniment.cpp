// The accompaniment generators on the main road: BuildBandSong of a 64-bar
// band song (intro, a repeat with a first ending, al Coda, Coda, Fine) in
// arrangement 3 ("A-B-A") with a five-instrument style, its undo record
// included (target under 30 ms); HarmonisePart adding three voices to a
// melody of 5,000 notes with a chord in every bar (target under 10 ms).
#include <benchmark/benchmark.h>

#include "Zor_Lib/zor_Random.h"
#include "accompaniment/u_BandGenerator.h"
#include "accompaniment/u_Harmoniser.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"

namespace {

// Times the two generators on inputs built in memory. The style and song builders feed the band
// benchmark, which prepares both once outside the timed loop and then generates into the same song
// on each iteration. The harmony benchmark lays out its own melody and chords, and puts the melody
// back before each timed call. Ticks run at 96 to a quarter note and 384 to a 4/4 bar, and the
// counters are filled in after the loops.
const char* const kChords[] = {"C", "Am7", "Dm", "G7", "Fmaj7", "E7", "Am", "C/G"};

// Writes a note as a note-on (144) and note-off (128) pair; the flags go on the note-on alone.
void addNote(TPattern& p, std::int32_t on, std::int32_t off, int key, std::uint16_t flags = 0)
{
    p.Notes.AddMsg(on, 144, static_cast<std::uint8_t>(key), 100, flags);
    p.Notes.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// Drums, bass, a single line and two chord instruments, each with patterns
// for every area and rhythm the generator asks.
std::unique_ptr<TStyleObject> fiveInstrumentStyle()
{
    auto style = std::make_unique<TStyleObject>("Bench", 4, 1);
    // Emptied first so that the style holds exactly the five instruments added below, whatever the
    // constructor put in.
    style->Instruments.ClearAndFree();
    const std::uint8_t kinds[] = {stylekind::Drums, stylekind::Bass, stylekind::SingleLine, stylekind::Chords,
                                  stylekind::Chords};
    for (int i = 0; i < 5; ++i) {
        const std::uint8_t kind = kinds[i];
        auto instr = std::make_unique<TStyleInstr>(kind == stylekind::Drums ? 1 : 2, "I" + std::to_string(i), kind,
                                                   "General Midi", "Piano", "acoustic Grand Piano", true, 0, 100,
                                                   static_cast<std::uint8_t>(i == 0 ? 9 : i), 0);
        instr->Patterns.ClearAndFree();
        if (kind == stylekind::Drums) {
            for (int area : {0, 1, 2})
                for (int rhythm = 0; rhythm <= 11; ++rhythm) {
                    auto p = std::make_unique<TPattern>(1, area, rhythm, 0, 10);
                    // Eight notes 48 ticks apart fill one bar: e = 3 sounds key 42 from tick 144
                    // to 150.
                    for (int e = 0; e < 8; ++e)
                        addNote(*p, e * 48, e * 48 + 6, e % 2 ? 42 : 36);
                    instr->Patterns.Add(std::move(p));
                }
        } else {
            // 48 areas times 6 values of c give 288 patterns for each pitched instrument, against
            // 36 for the drums.
            for (int area = 0; area < 48; ++area)
                for (int c = 0; c <= 5; ++c) {
                    auto p = std::make_unique<TPattern>(2, area, c, 0, 10);
                    for (int beat = 0; beat < 4; ++beat)
                        addNote(*p, beat * 96, beat * 96 + 80, beat % 2 ? 40 : 36,
                                kind == stylekind::Chords ? 1u << 10 : 0);
                    instr->Patterns.Add(std::move(p));
                }
        }
        style->Instruments.Add(std::move(instr));
    }
    return style;
}

std::unique_ptr<TTapeSong> bandSong64()
{
    auto song = std::make_unique<TTapeSong>("Band");
    song->BandSong = std::make_unique<TBandSong>(0);
    song->BandSong->Bars.ClearAndFree();
    for (int i = 1; i <= 64; ++i) {
        auto bar = std::make_unique<TBandBar>(i, 0);
        // Cleared so that only the marks set after the loop shape the song's structure.
        bar->Marks = 0;
        // The second chord runs three table entries ahead: bar 1 gets Am7 and Fmaj7, bar 8 gets C
        // and G7.
        bar->Slot(1).Name = kChords[i % 8];
        bar->Slot(3).Name = kChords[(i + 3) % 8];
        song->BandSong->Bars.Add(std::move(bar));
    }
    auto bar = [&](int n) -> TBandBar& { return *song->BandSong->GetBar(n); };
    bar(1).Marks = bandmark::Intro;
    bar(2).Marks = bandmark::PartStart | bandmark::RepeatBegin;
    bar(9).Marks = bandmark::FirstEnding;
    bar(9).EndMarks = bandendmark::RepeatEnd;
    bar(10).Marks = bandmark::PartStart;
    bar(30).EndMarks = bandendmark::AlCoda;
    bar(31).Marks = bandmark::PartStart;
    bar(56).Marks = bandmark::Coda;
    bar(64).EndMarks = bandendmark::Fine;
    return song;
}

void BM_BuildBandSong(benchmark::State& state)
{
    // A fixed seed keeps random choices the same from run to run, so timings can be compared.
    zor::RandomSeed(1);
    const std::unique_ptr<TStyleObject> style = fiveInstrumentStyle();
    const std::unique_ptr<TTapeSong> song = bandSong64();
    std::int64_t notes = 0;
    for (auto _ : state) {
        // Declared inside the loop, so freeing the record is part of the measured time.
        std::unique_ptr<TUndoBasisObject> record;
        const int e = BuildBandSong(*song, *style, 3, record);
        if (e != 0)
            state.SkipWithError("structure error");
        benchmark::DoNotOptimize(record.get());
    }
    for (int t = 2; t <= 6; ++t)
        for (const auto& p : song->Track(t).Parts)
            notes += p->NoteList.Count();
    state.counters["note_ticks"] = static_cast<double>(notes);
}
BENCHMARK(BM_BuildBandSong)->Unit(benchmark::kMillisecond);

void BM_HarmonisePart(benchmark::State& state)
{
    TTapeSong song("Melody");
    constexpr int kNotes = 5000, kBars = kNotes / 4;
    int index = 0;
    // The part ends at tick 479,999 (1,250 bars of 384), just past the last note-off at 479,994.
    TPart& part = *song.Track(2).AddPart("M", 0, kBars * 384 - 1, 1, kBars, 0, index);
    const int keys[] = {64, 67, 72, 71, 69, 65, 62, 60};
    for (int i = 0; i < kNotes; ++i)
        part.NoteList.InsertNoteEvent(i * 96, i * 96 + 90, 144, keys[i % 8], 100, 0, 0, 0, false, nullptr, nullptr,
                                      96);
    for (int b = 0; b < kBars; ++b)
        song.ChordList.AddText(b * 384, 0, 0, kChords[b % 8]);
    const TNoteCounterColl melody(part.NoteList);
    int added = 0;
    for (auto _ : state) {
        // Restoring the melody is kept out of the timing; without it each run would harmonise the
        // voices added by the one before.
        state.PauseTiming();
        part.NoteList = TNoteCounterColl(melody);
        state.ResumeTiming();
        // Overwritten on each pass, so the counter shows the last run's result and not a sum.
        added = HarmonisePart(song, part, 3, 2, 0, kBars - 1);
    }
    state.counters["harmony_notes"] = added;
}
BENCHMARK(BM_HarmonisePart)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
