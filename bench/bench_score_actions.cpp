// Score actions on the main road: the bar range the song window asks of
// every replayed record (a record of 10,000 note items), and the relinking
// of 1,000 marked objects (free drawings, part symbols and lyrics) that runs
// after every edit on a layout of 100 pages.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Zor_Lib/zor_SVG.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_SymbolAction.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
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
    auto song = songWithOnePart("relink.tsn", "Piano", 400, 1, part);
    TScoreData& layout = *song->GetScoreData(0);
    const std::int32_t bar = 4 * song->ppQTickerRes;
    std::vector<TFreeDrawMainObject*> objects;
    for (int p = 0; p < 100; ++p) {
        TPageObject* page = layout.AddPage(1 + 4 * p, 4 + 4 * p, 4 * p * bar, 4 * (p + 1) * bar - 1);
        for (int k = 0; k < 5; ++k)
            objects.push_back(
                layout.GetPage(p)->FreeDraws[page->FreeDraws.AddObject(
                    std::make_unique<TFreeDrawLineObject>(100 * k, 200, 300, 0, ""))]);
    }
    for (int i = 0; i < 250; ++i) {
        part->GraficList.InsertSymbol(i * 96, 10, 0, 'p', 0, 0, 0, 0, nullptr);
        part->LyricsList.AddText(i * 96 + 48, 1, 0, "la" + std::to_string(i));
    }
    TStateCanvas measure(1, 96, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        TMarkedList marked;
        for (TFreeDrawMainObject* o : objects)
            marked.Add(std::make_unique<TMarkedFreeGlobalObj>(o));
        for (int i = 0; i < 250; ++i) {
            TSymbolMsgInfos infos;
            infos.Tick = part->StartTick + i * 96;
            infos.Text = "p";
            infos.Info = 10;
            auto e = std::make_unique<TMarkedSymbolObj>(infos);
            e->TrackNo = 2;
            e->PartIndex = 0;
            marked.Add(std::move(e));
            TSymbolMsgInfos lyric;
            lyric.Tick = part->StartTick + i * 96 + 48;
            lyric.Text = "la" + std::to_string(i);
            auto l = std::make_unique<TMarkedStringObj>(mk::Lyric, lyric);
            l->TrackNo = 2;
            l->PartIndex = 0;
            marked.Add(std::move(l));
        }
        state.ResumeTiming();
        RelinkMarkedObjects(*song, measure, layout, 1.0, nullptr, false, marked);
        benchmark::DoNotOptimize(marked.Count());
    }
}
BENCHMARK(BM_RelinkThousandMarkedObjects)->Unit(benchmark::kMillisecond);

} // namespace
