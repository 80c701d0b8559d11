// The texts and symbols of a generated 100-bar sung piece (song_generator.h:
// quarters on one staff, lyrics with hyphenated words, two verses, a chord
// name with a guitar grip every bar, hairpins, trill lines, vibrato,
// repeats, voltas, one-bar repeat signs and a multi-bar rest) laid out into
// systems once, then drawn into the 96-dpi screen bitmap at page zoom: bar
// by bar (the share these routines add to a page's drawing), ten systems
// through the page line, and every A4 page through the page drawing (the
// whole page is to stay under 15 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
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
#include "song/u_TapeO.h"
#include "platform/plat_Bitmap.h"
#include "render/u_ScoreBase.h"
#include "tests/support/recorded_ops.h"
#include "render/u_ScorePages.h"
#include "bench/bench_laid_song.h"
// Last: Qt's keyword macros would clash with the model headers.
#include "bench/bench_offscreen.h"

namespace {

constexpr int Bars = 100;
// Systems of a page at page zoom: the figure per page is the figure of
// the piece times this share.
constexpr int SystemsPerPage = 10;

struct Laid : benchpages::LaidSong {
    TGraficCollection Symbols;

    Laid()
        : LaidSong(makeSungPiece(Bars), showSungTexts)
    {
        addSungSpanningSymbols(*Song, Symbols, Bars);
        addBarSymbols();
        layOut();
    }

    // The layout's own symbols, which the page line draws bar by bar: the
    // spanning symbols and the bar symbols (repeats, voltas, one-bar repeat
    // signs, the multi-bar rest).
    void addBarSymbols()
    {
        TGraficCollection& g = Layout->GlobalGrafics;
        for (const auto& s : Symbols)
            g.InsertCopy(*s);
        addSungBarSymbols(*Song, g, Bars);
        for (auto& pt : Layout->PrintTracks())
            pt->Volten = true;
    }

    // One page of ten systems through the page line: the bar contents with
    // lyrics, verses, chord names and symbols, then the notes.
    void drawPage(TZor_Canvas& c, double z)
    {
        View.Scale = View.Zoom = z; // notes take their glyph size from Zoom
        View.ResetLineState();
        for (std::size_t i = 0; i < Systems.size() && i < SystemsPerPage; ++i)
            View.DrawPageLine(c, 40, nullptr, *Systems[i], true, true, i == 0, 2000000000, 0);
    }

    // Every bar of every system: chord names, lyrics, verses and the
    // spanning symbols that start in it.
    void draw(TZor_Canvas& c, double z)
    {
        View.Scale = View.Zoom = z; // notes take their glyph size from Zoom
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

// The sung piece with all its symbols as the page view prints it: the
// score layout of the song (register 0) with lyrics, verses, chord names,
// grips and voltas shown on its staff.
std::unique_ptr<TTapeSong> sungPieceToPrint()
{
    auto song = makeSungPiece(Bars);
    TScoreData& layout = *song->GetScoreData(0);
    showSungTexts(layout);
    addSungSpanningSymbols(*song, layout.GlobalGrafics, Bars);
    addSungBarSymbols(*song, layout.GlobalGrafics, Bars);
    return song;
}

// The drawing operations (state changes left out) of every page.
std::size_t drawnOps(scoredraw::TScorePages& pages)
{
    TRecord_Canvas rec(1, 96);
    pages.DrawAll(rec, [] {});
    return static_cast<std::size_t>(std::count_if(rec.Lines().begin(), rec.Lines().end(), isDrawingOp));
}

// The first kind of text or symbol of the laid-out piece that adds nothing
// to the drawing of its pages when shown (empty when every kind draws): a
// kind is hidden by its staff's switch or by giving its symbols a code of
// no drawing (137), on the same layout.
std::string undrawnKind(scoredraw::TScorePages& pages)
{
    TScoreData& layout = *pages.Layout();
    TPrintTrackObject& track = *layout.PrintTracks()[0];
    auto codes = [&layout](std::initializer_list<int> list) {
        std::vector<std::pair<TGraficCharCounter*, std::uint8_t>> held;
        for (const auto& s : layout.GlobalGrafics)
            if (std::find(list.begin(), list.end(), s->Char) != list.end())
                held.emplace_back(s.get(), s->Char);
        return [held](bool show) {
            for (auto [s, code] : held)
                s->Char = show ? code : std::uint8_t{137};
        };
    };
    auto flag = [](bool& f) { return [&f](bool show) { f = show; }; };
    const std::pair<const char*, std::function<void(bool)>> kinds[] = {
        {"lyrics", flag(track.Lyrics)},
        {"verses", flag(track.Strophen)},
        {"chord names", flag(track.Chords)},
        {"guitar grips", flag(track.GitCH)},
        {"voltas", flag(track.Volten)},
        {"hairpins", codes({161, 162})},
        {"trills", codes({186, 188})},
        {"vibrato", codes({196})},
        {"repeat signs", codes({126, 127})},
        {"one-bar repeat signs", codes({113})},
        {"multi-bar rest", codes({110, 111})},
    };
    const std::size_t all = drawnOps(pages);
    for (const auto& [name, show] : kinds) {
        show(false);
        const std::size_t without = drawnOps(pages);
        show(true);
        if (without >= all)
            return name;
    }
    return {};
}

// The sung piece laid out once as the page view prints it (A4 pages,
// systems stacked between the margins), then drawn through the page
// drawing into the 96-dpi screen bitmap at page zoom (target under 15 ms a
// page). Argument -1: every page, time_per_page the figure per page;
// otherwise the one page of that number (0-based).
void BM_SungPiecePagesBitmap96(benchmark::State& state)
{
    constexpr double PageZoom = 96.0 / 600.0;
    resetSpacingState();
    auto song = sungPieceToPrint();
    scoredraw::TScorePages pages(*song, 96, PageZoom);
    const auto page = static_cast<int>(state.range(0));
    if (pages.PageCount == 0 || page >= pages.PageCount) {
        state.SkipWithError("no such page laid out");
        return;
    }
    // Once per run: every kind of text and symbol shows on the pages.
    static const std::string undrawn = undrawnKind(pages);
    if (!undrawn.empty()) {
        state.SkipWithError(("the " + undrawn + " of the piece draw nothing").c_str());
        return;
    }
    plat::Bitmap bitmap(static_cast<int>(scoredraw::A4Width * PageZoom) + 1,
                        static_cast<int>(scoredraw::A4Height * PageZoom) + 1);
    TBitmap_Canvas canvas(bitmap);
    const int drawn = page < 0 ? pages.PageCount : 1;
    for (auto _ : state) {
        if (page < 0)
            pages.DrawAll(canvas, [] {});
        else
            pages.DrawPage(canvas, page);
    }
    int systems = 0;
    for (const auto& place : pages.Places)
        systems += page < 0 || place.first == page ? 1 : 0;
    state.counters["pages"] = drawn;
    state.counters["systems"] = systems;
    state.counters["time_per_page"] = benchmark::Counter(
        drawn, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SungPiecePagesBitmap96)->DenseRange(-1, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
