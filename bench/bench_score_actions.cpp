// Score actions on the main road: the bar range the song window asks of
// every replayed record (a record of 10,000 note items), and the relinking
// of 1,000 marked objects (free drawings, part symbols and lyrics) that runs
// after every edit on a layout of 100 pages.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Zor_Lib/zor_SVG.h"
#include "bench/bench_laid_song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_SymbolAction.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "song_generator.h"

namespace {

void BM_UndoBarRangeOfTenThousandNoteItems(benchmark::State& state)
{
    TPart* part = nullptr;
    auto song = songWithOnePart("range.tsn", "Piano", 400, 1, part);
    TUndoBasisObject record(13312, 0, ukind::Compound);
    for (int i = 0; i < 10000; ++i) {
        auto item = std::make_unique<TUndoNotenObject>(13312, uop::Inserted, ukind::Notes);
        item->TrackNr = 2;
        item->PartIndex = 0;
        item->Saved.Add(std::make_unique<TUndoCopy<TNoteMsg>>(
            std::make_unique<TNoteMsg>(static_cast<std::uint8_t>(40 + i % 40), 90, 0, i * 48, 40, 0, nullptr)));
        record.Saved.Add(std::move(item));
    }
    // The road the song window takes: the replay's query, installed with
    // the score appliers.
    RegisterScoreUndoAppliers();
    for (auto _ : state) {
        const TUndoBarRange r = ScoreAction_GetUndoBarRange(*song, record);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_UndoBarRangeOfTenThousandNoteItems)->Unit(benchmark::kMillisecond);

void BM_RelinkThousandMarkedObjects(benchmark::State& state)
{
    TPart* part = nullptr;
    benchpages::LaidSong laid(songWithOnePart("relink.tsn", "Piano", 400, 1, part));
    laid.layOut();
    TScoreData& layout = *laid.Layout;
    // The marked symbols and lyrics stand in the first laid-out system, the
    // one the editor passes, so every lyric found is placed and measured.
    TPageLineObject& system = *laid.Systems.front();
    const std::int32_t step = std::max<std::int32_t>(1, (system.EndTick - system.StartTick) / 250);
    const std::int32_t bar = 4 * laid.Song->ppQTickerRes;
    std::vector<TFreeDrawMainObject*> objects;
    for (int p = 0; p < 100; ++p) {
        TPageObject* page = layout.AddPage(1 + 4 * p, 4 + 4 * p, 4 * p * bar, 4 * (p + 1) * bar - 1);
        for (int k = 0; k < 5; ++k)
            objects.push_back(
                layout.GetPage(p)->FreeDraws[page->FreeDraws.AddObject(
                    std::make_unique<TFreeDrawLineObject>(100 * k, 200, 300, 0, ""))]);
    }
    const auto tickOf = [&](int i) { return system.StartTick + i * step - part->StartTick; };
    for (int i = 0; i < 250; ++i) {
        part->GraficList.InsertSymbol(tickOf(i), 10, 0, 'p', 0, 0, 0, 0, nullptr);
        part->LyricsList.AddText(tickOf(i), 1, 0, "la" + std::to_string(i));
    }
    for (auto _ : state) {
        state.PauseTiming();
        TMarkedList marked;
        for (TFreeDrawMainObject* o : objects)
            marked.Add(std::make_unique<TMarkedFreeGlobalObj>(o));
        for (int i = 0; i < 250; ++i) {
            TSymbolMsgInfos infos;
            infos.Tick = part->StartTick + tickOf(i);
            infos.Text = "p";
            infos.Info = 10;
            auto e = std::make_unique<TMarkedSymbolObj>(infos);
            e->TrackNo = 2;
            e->PartIndex = 0;
            marked.Add(std::move(e));
            TSymbolMsgInfos lyric;
            lyric.Tick = part->StartTick + tickOf(i);
            lyric.Text = "la" + std::to_string(i);
            lyric.Verse = 1;
            auto l = std::make_unique<TMarkedStringObj>(mk::Lyric, lyric);
            l->TrackNo = 2;
            l->PartIndex = 0;
            marked.Add(std::move(l));
        }
        state.ResumeTiming();
        RelinkMarkedObjects(*laid.Song, laid.Canvas, layout, 1.0, &system, false, marked);
        benchmark::DoNotOptimize(marked.Count());
    }
    // Every lyric found must have been placed in the system.
    TMarkedList check;
    TSymbolMsgInfos last;
    last.Tick = part->StartTick + tickOf(249);
    last.Text = "la249";
    auto l = std::make_unique<TMarkedStringObj>(mk::Lyric, last);
    l->TrackNo = 2;
    l->PartIndex = 0;
    TMarkedStringObj* probe = l.get();
    check.Add(std::move(l));
    RelinkMarkedObjects(*laid.Song, laid.Canvas, layout, 1.0, &system, false, check);
    if (check.Count() != 1 || !probe->FrameValid)
        state.SkipWithError("the lyrics were not placed in the system");
}
BENCHMARK(BM_RelinkThousandMarkedObjects)->Unit(benchmark::kMillisecond);

} // namespace
