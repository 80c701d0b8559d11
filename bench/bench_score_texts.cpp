// The texts and spanning symbols of a generated 100-bar piece (quarters on
// one staff, lyrics with hyphenated words, two verses, a chord name with a
// grip every bar, a hairpin, a trill line and a vibrato every other bar)
// laid out into systems once, then drawn bar by bar into the 96-dpi screen
// bitmap at page zoom: the share these routines add to a page's drawing
// (the whole page is to stay under 15 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "bench/bench_glyph_pages.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_GraficCollection.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TapeO.h"
#include "render/u_ScoreBase.h"
#include "bench/bench_laid_song.h"
// Last: Qt's keyword macros would clash with the model headers.
#include "bench/bench_offscreen.h"

namespace {

constexpr int Bars = 100;
// Systems of a page at page zoom: the figure per page is the figure of
// the piece times this share.
constexpr int SystemsPerPage = 10;

std::unique_ptr<TTapeSong> songPiece()
{
    TPart* part = nullptr;
    auto s = benchpages::songWithOnePart("song.tsn", "Voice", Bars, 0, part);
    TPart& p = *part;
    const char* words[] = {"Hal_", "le_", "lu_", "ja", "sing", "mit_", "ein_", "ander"};
    for (int b = 0; b < Bars; ++b) {
        const std::int32_t at = s->TaktArtList->BarToTick(b + 1);
        for (int q = 0; q < 4; ++q) {
            p.NoteList.InsertNoteEvent(at + q * 96, at + q * 96 + 90, 144, 60 + (b + q) % 12, 100, 0, 0, 0, false,
                                       nullptr, nullptr);
            s->KaraokeList.AddText(at + q * 96, 0, 0, words[(b * 4 + q) % 8]);
            for (int verse = 1; verse <= 2; ++verse)
                p.LyricsList.AddText(at + q * 96, verse, 0, std::string(words[(b * 4 + q + verse) % 8]) + "@" +
                                                                std::to_string(verse));
        }
        s->ChordList.AddText(at, 0, 0, b % 2 ? "G7" : "Am7@#\x01\x02\x01\xc3\xa7\x03\x01\xc3\xa5");
    }
    return s;
}

// A hairpin, a trill line and a vibrato every other bar.
void addSpanningSymbols(const TTapeSong& song, TGraficCollection& symbols)
{
    for (int b = 0; b < Bars; b += 2) {
        const std::int32_t at = song.TaktArtList->BarToTick(b + 1);
        symbols.InsertSymbol(at, -40, 300, 161, 0, 10, 0, 0, nullptr);
        symbols.InsertSymbol(at + 96, 160, 500, 188, 0, 10, 0, 0, nullptr);
        symbols.InsertSymbol(at + 192, 200, 150, 196, 0, 10, 0, 0, nullptr);
    }
}

struct Laid : benchpages::LaidSong {
    TGraficCollection Symbols;

    Laid()
        : LaidSong(songPiece(),
                   [](TScoreData& layout) {
                       for (auto& pt : layout.PrintTracks())
                           pt->Lyrics = pt->Chords = pt->Strophen = pt->GitCH = true;
                   })
    {
        addSpanningSymbols(*Song, Symbols);
        addBarSymbols();
        layOut();
    }

    // The layout's own symbols, which the page line draws bar by bar: the
    // spanning symbols, a volta and a closing repeat every eight bars and a
    // one-bar repeat sign every fifth bar.
    void addBarSymbols()
    {
        TGraficCollection& g = Layout->GlobalGrafics;
        for (const auto& s : Symbols)
            g.InsertCopy(*s);
        for (int b = 0; b < Bars; ++b) {
            const std::int32_t at = Song->TaktArtList->BarToTick(b + 1);
            if (b % 8 == 6)
                g.InsertSymbol(at, 0, 0, 132, 0, 10, 0, 0, nullptr);
            if (b % 8 == 7)
                g.InsertSymbol(at + 10, 0, 0, 127, 0, 10, 0, 0, nullptr);
            if (b % 5 == 4)
                g.InsertSymbol(at, 0, 0, 113, 0, 10, 0, 0, nullptr);
        }
        for (auto& pt : Layout->PrintTracks())
            pt->Volten = true;
    }

    // One page of ten systems through the page line: the bar contents with
    // lyrics, verses, chord names and symbols, then the notes.
    void drawPage(TZor_Canvas& c, double z)
    {
        View.Scale = z;
        View.ResetLineState();
        for (std::size_t i = 0; i < Systems.size() && i < SystemsPerPage; ++i)
            View.DrawPageLine(c, 40, nullptr, *Systems[i], true, true, i == 0, 2000000000, 0);
    }

    // Every bar of every system: chord names, lyrics, verses and the
    // spanning symbols that start in it.
    void draw(TZor_Canvas& c, double z)
    {
        View.Scale = z;
        const TPart& part = *Song->Track(2).Parts[0];
        View.PartStart = part.StartTick;
        int top = 40;
        for (auto& system : Systems) {
            View.CurrentSystem = system.get();
            TPageLineTrackObject* staff = system->Staffs[0];
            for (int i = 0; i < system->BarCount(); ++i) {
                TBarInfoObject* bar = (*system->Bars)[i];
                const TStaffTextFrame f{&c, 0, top, z, staff, bar, i + 1 == system->BarCount()};
                View.DrawTextLine(f, Song->ChordList, 42, -120, 1);
                View.DrawTextLine(f, Song->KaraokeList, 30, 100, 0);
                View.DrawVerses(f, part.LyricsList, 140);
                const std::int32_t end = bar->StartTick + bar->BarLength;
                for (const auto& s : Symbols)
                    if (s->Tick >= bar->StartTick && s->Tick < end)
                        View.DrawArticulationSymbol(
                            c, 0, static_cast<int>(bar->TickToX(s->Tick, false) * z), top, 0, *s, z);
            }
            top = (top + 110) % 1100;
        }
        View.CurrentSystem = nullptr;
    }
};

void BM_TextsAndSpanningSymbolsBitmap96(benchmark::State& state)
{
    Laid l;
    benchpages::onBitmap96(state, Bars, [&](TZor_Canvas& c, double z, int, int) { l.draw(c, z); });
    state.counters["systems"] = static_cast<double>(l.Systems.size());
    state.counters["pages"] = static_cast<double>(l.Systems.size()) / SystemsPerPage;
}
BENCHMARK(BM_TextsAndSpanningSymbolsBitmap96)->Unit(benchmark::kMillisecond);

// The neighbour look-ups that drawing a line of lyrics makes for every
// syllable (the syllable before and the one after, of its own verse), over
// a song of the given number of syllables in two verses.
void BM_LyricsNeighbourLookups(benchmark::State& state)
{
    const auto syllables = static_cast<std::int32_t>(state.range(0));
    TStrCounterColl list;
    for (std::int32_t i = 0; i < syllables; ++i)
        list.AddText(i * 48, 1 + i % 2, 0, "la");
    for (auto _ : state) {
        int found = 0;
        for (const auto& e : list) {
            found += list.FindLastAtOrBefore(e->Tick - 1, e->Code) != nullptr;
            found += list.FindFirstAtOrAfter(e->Tick + 1, e->Code) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(syllables);
}
BENCHMARK(BM_LyricsNeighbourLookups)->RangeMultiplier(4)->Range(256, 16384)->Complexity();
void BM_PageWithTextsAndBarSymbolsBitmap96(benchmark::State& state)
{
    Laid l;
    benchpages::onBitmap96(state, SystemsPerPage, [&](TZor_Canvas& c, double z, int, int) { l.drawPage(c, z); });
}
BENCHMARK(BM_PageWithTextsAndBarSymbolsBitmap96)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
