// Chord symbols on the main road: every chord the score draws and every XF
// chord event of a MIDI file is parsed and written again.
#include <array>
#include <string>

#include <benchmark/benchmark.h>

#include "model/u_ChordSymbol.h"

namespace {

// A mixed list as songs hold it: plain triads, sevenths, alterations,
// suspensions, basses, the long spellings and a few that do not parse.
const std::array<std::string, 24> Symbols = {
    "C",     "Am7",    "F#7b9",  "Bb/D",    "Hmoll",  "Gmaj7",   "Dm7b5", "E7#9",
    "Gsus4", "C6/9",   "Ebj7#11", "Abm6",   "F/C",    "D7sus4",  "G07",   "Cadd9",
    "A7b13", "Bbaug",  "Fdim",   "C#m9",    "G#5",    "Em 7",    "x",     "Q7"};

// Parse and format in the default notation.
void BM_ChordParseFormat(benchmark::State& state)
{
    const TChordNotation notation;
    RChordRec rec;
    std::string text;
    std::int64_t n = 0;
    for (auto _ : state) {
        for (const auto& s : Symbols) {
            text = s;
            if (ParseChordSymbol(rec, text, true))
                FormatChordSuffix(rec, text, false, notation);
            benchmark::DoNotOptimize(text.data());
        }
        n += static_cast<std::int64_t>(Symbols.size());
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_ChordParseFormat);

// XF chord-name data both ways.
void BM_ChordXFBothWays(benchmark::State& state)
{
    std::int64_t n = 0;
    for (auto _ : state) {
        for (const auto& s : Symbols) {
            const std::string data = ChordToXFEvent(s, true);
            if (data.size() == 7)
                benchmark::DoNotOptimize(ChordSymbolText(std::string_view(data).substr(3)));
        }
        n += static_cast<std::int64_t>(Symbols.size());
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_ChordXFBothWays);

} // namespace
