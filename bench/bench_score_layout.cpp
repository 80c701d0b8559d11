// The score layout on the editor's main road: one mouse position tested on
// a page of 10 systems of 4 staffs (page area, bar and staff, bar edges,
// distance marks and notes, as the score editor asks on every mouse move;
// target under 20 microseconds), and a binary and a text round trip of a
// 500-bar layout with 10 print tracks, 20 pages with free drawings and 120
// stored system layouts (target under 10 ms each).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_TaktArt.h"

namespace {

// The number serves twice: as the stored track number, which is narrowed to one byte, and as the
// suffix of the title. Both callers pass their loop index plus 2, so the first print track is
// number 2.
std::unique_ptr<TPrintTrackObject> printTrack(int number, std::uint8_t kind)
{
    auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, kind);
    p->TrackNr = static_cast<std::uint8_t>(number);
    p->TrackTitle = "Stimme " + std::to_string(number);
    return p;
}

// A page of 10 systems of 4 staffs; every system holds 4 bars with four
// quarter notes in the first voice of every staff.
std::unique_ptr<TScoreData> pageOfSystems()
{
    // Set before anything is built, since the tick constants below count on 96 ticks to the
    // quarter: a note starts every 96 ticks and a 4/4 bar takes 4 * 96 = 384.
    TickerRes.SetResolution(96);
    auto l = std::make_unique<TScoreData>(5, TPrintInfos());
    for (int t = 0; t < 4; ++t)
        l->PrintTracks().Add(printTrack(t + 2, t == 1 ? 1 : 0));
    // The end tick is inclusive: 40 bars end at 40 * 384 - 1 = 15359.
    TPageObject* page = l->AddPage(1, 40, 0, 40 * 384 - 1);
    for (int s = 0; s < 10; ++s) {
        auto bars = std::make_unique<TBarInfoColl>(false);
        for (int b = 0; b < 4; ++b) {
            // Bars are numbered from 1 through the whole page while ticks count from 0: system 6,
            // bar 1 of the loops gives bar number 26, starting at tick 25 * 384 = 9600.
            auto bar = std::make_unique<TBarInfoObject>(s * 4 + b + 1, s * 4 + b + 1);
            bar->SetupBar(40, -9, 0, 0, false, false, -1, -1, MakeMeterStyle(4, 4), (s * 4 + b) * 384, false, false,
                          false, false);
            // Counted from the left edge of the system, not of the page; the mouse test adds the
            // 236 given to the line below to reach page coordinates.
            bar->X = 1100 * b;
            bar->TotalWidth = 1100;
            bars->Add(std::move(bar));
        }
        const std::int32_t top = 700 + 640 * s;
        auto line = std::make_unique<TPageLineObject>(s * 4 + 1, s * 4 * 384, std::move(bars), l->PrintTracks(),
                                                      nullptr, 236, top, 600, 1.0);
        line->StartTick = s * 4 * 384;
        line->EndTick = (s + 1) * 4 * 384 - 1;
        line->LayoutStaffs(nullptr, 0, false);
        line->MoveTo(top, 600, 1.0, 0);
        for (const auto& staff : line->Staffs)
            for (int b = 0; b < 4; ++b) {
                const std::int32_t start = (s * 4 + b) * 384;
                // The bar's end is exclusive here (start + 384), while the notes below end on
                // their last tick, the fourth one at start + 383.
                auto notes = std::make_unique<TBarNoteObject>(nullptr, start, start + 384, s * 4 + b + 1);
                for (int n = 0; n < 4; ++n) {
                    auto item = std::make_unique<TNoteItem>(60 + n, start + 96 * n, start + 96 * n,
                                                            start + 96 * n + 95, 8, 0, 0, 0);
                    item->Step = static_cast<std::uint8_t>(28 + n);
                    notes->Add(std::move(item));
                }
                // One note object is added per bar in bar order, so the index in Notes equals the
                // bar's index in the system. The mouse test relies on this when it takes Notes[1]
                // for the second bar.
                staff->Layer(1).Notes.Add(std::move(notes));
            }
        page->Lines.Add(std::move(line));
    }
    l->CurrentPage = page;
    return l;
}

// The page and the target note's rectangle are prepared once, outside the timing. Each iteration
// then chains the queries: the page lookup yields the bar, staff and line that the later tests
// work on.
void BM_MousePositionOnPage(benchmark::State& state)
{
    auto l = pageOfSystems();
    const TPageObject& page = *l->CurrentPage;
    // The third note of the second bar of the 7th system's third staff.
    const TPageLineObject& system = *page.Lines[6];
    // x is the system's left edge 236, one whole bar of 1100 and 600 into the second bar, 1936 in
    // all.
    const std::int32_t x = 236 + 1100 + 600, y = system.Staffs[2]->Top + 95;
    // The note test takes the point the way its rectangles are given.
    plat::TRect r;
    std::int32_t hx = 0, hy = 0;
    const TNoteItem& target = *system.Staffs[2]->Layer(1).Notes[1]->Items(2);
    system.GetNoteRect(*(*system.Bars)[1], target, r, 1.0, hy, hx, system.Top, *system.Staffs[2], 0);
    int hits = 0;
    for (auto _ : state) {
        int staffIndex = -1, code = 0, edge = 0, mark = 0;
        benchmark::DoNotOptimize(l->HitTestPage(x, y, staffIndex));
        TPageLineTrackObject* staff = nullptr;
        TPageLineObject* line = nullptr;
        // Staff and line are filled in by this call and dereferenced right after it, so the point
        // must lie inside a bar of the page. Keep x and y in step with the geometry in
        // pageOfSystems.
        TBarInfoObject* bar = page.FindAt(x, y, 3, 1.0, code, staff, line);
        benchmark::DoNotOptimize(line->FindBarEdgeAt(x, 1.0, edge));
        benchmark::DoNotOptimize(line->FindStaffMarkAt(y, 1.0, mark));
        TSymbolMsgInfos info;
        benchmark::DoNotOptimize(line->HitTestNotes(r.Left + 3, r.Top + 3, 1.0, line->Bars->IndexOf(bar),
                                                    *staff, nullptr, info));
        if (info.Note) {
            // Clears the mark on the note found, so that each iteration starts from the same
            // state.
            info.Note->Marked = 0;
            ++hits;
        }
        benchmark::ClobberMemory();
    }
    // Shows 1 if at least one iteration found a note, which tells that the note test ran through
    // to a hit.
    state.counters["noteHit"] = hits > 0 ? 1 : 0;
}
BENCHMARK(BM_MousePositionOnPage)->Unit(benchmark::kMicrosecond);

// 500 bars, 10 print tracks, 20 pages with free drawings, 120 stored
// system layouts.
std::unique_ptr<TScoreData> bigLayout()
{
    auto l = std::make_unique<TScoreData>(5, TPrintInfos());
    for (int t = 0; t < 10; ++t) {
        auto p = printTrack(t + 2, static_cast<std::uint8_t>(t % 3));
        // A symbol every ten bars (3840 / 384); the last, at tick 188160, still falls within the
        // 500 bars.
        for (int i = 0; i < 50; ++i)
            p->TrackGraficList.InsertSymbol(i * 3840, 10, 0, static_cast<std::uint8_t>(40 + i % 50), 0, 0, 0, 0,
                                            nullptr);
        l->PrintTracks().Add(std::move(p));
    }
    l->Fields.SetSingleRange(0, 500);
    for (int i = 0; i < 100; ++i)
        l->GlobalGrafics.InsertSymbol(i * 1920, 20, 0, 111, 0, 0, 0, 0, nullptr);
    for (int p = 0; p < 20; ++p) {
        TPageObject* page = l->AddPage(p * 25 + 1, p * 25 + 25, p * 25 * 384, (p + 1) * 25 * 384 - 1);
        page->FreeDraws.AddObject(
            std::make_unique<TFreeDrawTextObject>(400, 300, 2000, 200, "Seite " + std::to_string(p + 1)));
        page->FreeDraws.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(300, 6000, 4000, 400, ""));
    }
    // Called for its effect on the list, not its result: the loop below indexes LineInfos up to
    // 119 and needs those entries to exist.
    l->GetLineInfo(l->Pages[0], 119);
    // Changes every seventh entry, 18 in all, on a staff that varies with the index: entry 7 on
    // staff 7, entry 14 on staff 4.
    for (int i = 0; i < 120; i += 7)
        l->LineInfos[i]->Staffs[i % 10]->yFirst = 20;
    return l;
}

void BM_BinaryRoundTrip(benchmark::State& state)
{
    auto l = bigLayout();
    std::size_t bytes = 0;
    for (auto _ : state) {
        TMemoryStream ms;
        {
            TWriter w(ms);
            l->WriteToStream(w);
            // The buffered bytes must reach the stream before its size is taken and it is read
            // back.
            w.FlushBuffer();
        }
        bytes = ms.Bytes().size();
        ms.Seek(0);
        TReader r(ms);
        // The versions are set by hand because only the layout itself is written to the stream
        // here.
        r.LoadedObjectVersions = DefaultCurrentObjectVersions();
        r.LoadedHeaderVersion = 5;
        auto read = TScoreData::CreateFromStream(r);
        benchmark::DoNotOptimize(read.get());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BinaryRoundTrip)->Unit(benchmark::kMillisecond);

void BM_TextRoundTrip(benchmark::State& state)
{
    auto l = bigLayout();
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<std::string> lines;
        l->WriteToText(lines, " ");
        // The closing tag is added by the caller; the same string is handed to ReadFromText as its
        // end mark, so the two must match.
        lines.push_back("</ScoreData>");
        count = lines.size();
        // A fresh layout for each round, so its construction counts towards the measured time.
        auto read = std::make_unique<TScoreData>(5, TPrintInfos());
        read->SetDefaultPage();
        int index = 0;
        read->ReadFromText(lines, index, "</ScoreData>");
        benchmark::DoNotOptimize(read.get());
    }
    state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_TextRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
