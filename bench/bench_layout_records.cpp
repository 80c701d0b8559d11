// Round trips of the layout records that every song load and save runs: a
// print section of 64 print tracks (each with a drum map, 200 symbols and
// 200 free texts) and 1,000 stored system layouts of 8 staffs, in the binary
// and the tagged text form.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "layout/u_LineInfo.h"
#include "layout/u_PrintSection.h"

namespace {

// Two builders make the records once, ahead of the timed loops, and four benchmarks then send them
// through a writer and a reader. The binary pair goes through bytesOf and a memory stream; the
// text pair goes through a vector of lines framed by an opening and a closing tag. Each pass
// builds its copy inside the loop, so allocating and freeing that copy is part of the measured
// time.
std::unique_ptr<TPrintSectionData> bigSection()
{
    auto s = std::make_unique<TPrintSectionData>("Main");
    s->PrintTracks = std::make_unique<TPrintTrackList>();
    for (int t = 1; t <= 64; ++t) {
        auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, 8);
        p->TrackNr = static_cast<std::uint8_t>(t);
        p->TrackTitle = "Staff " + std::to_string(t);
        auto map = TNotenMap::Create("Kit", "ColorDrum", 5, 0, 0, 0, 0, 0, 0);
        for (int k = 35; k <= 82; ++k) {
            auto e = std::make_unique<TMapValue>();
            e->Key = k;
            // Keys 35 to 82 fold onto 60 to 79, so several share a target: 35, 55 and 75 all give
            // 75.
            e->MapKey = 60 + k % 20;
            e->Value = k % 6;
            e->Name = "Drum " + std::to_string(k);
            map->Maps.Add(std::move(e));
        }
        // The entries went straight into Maps, so the key table is rebuilt once, after the last of
        // them.
        map->RebuildKeyTable();
        // Type has to be read before the move on the next line, which leaves map null.
        p->MapTyp = map->Type;
        p->NoteMap = std::move(map);
        for (int i = 0; i < 200; ++i) {
            p->TrackGraficList.InsertSymbol(i * 96, 10, 0, static_cast<std::uint8_t>(40 + i % 50), 0, 0, 0, 0,
                                            nullptr);
            // Texts sit halfway between symbols: symbols at 0, 96, 192, texts at 48, 144, 240.
            p->FreeTrackTextList.AddText(i * 96 + 48, 0, 0, "text " + std::to_string(i));
        }
        s->PrintTracks->Add(std::move(p));
    }
    return s;
}

TLineInfoList bigLineList()
{
    TLineInfoList l;
    for (int i = 0; i < 1000; ++i) {
        auto o = std::make_unique<TLineInfoObject>();
        o->xLeft = i % 7;
        for (int t = 1; t <= 8; ++t) {
            auto s = std::make_unique<TSingleLineInfoObject>(t);
            // Mixes set and zero values: for i = 0 staffs 3 and 6 get 20, for i = 1 staffs 2, 5
            // and 8.
            s->yNext = (i + t) % 3 == 0 ? 20 : 0;
            o->Staffs.Add(std::move(s));
        }
        l.Add(std::move(o));
    }
    return l;
}

template <class T>
std::vector<std::uint8_t> bytesOf(const T& object)
{
    TMemoryStream s;
    {
        TWriter w(s);
        object.WriteToStream(w);
        // Whatever the writer still buffers must reach the stream before Bytes() is read below.
        w.FlushBuffer();
    }
    return s.Bytes();
}

void BM_PrintSectionBinaryRoundTrip(benchmark::State& state)
{
    const auto section = bigSection();
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = bytesOf(*section);
        TMemoryStream in(bytes);
        TReader r(in);
        // The bytes come from this same build, so the current object versions are the matching
        // ones; they must be set before the first read.
        r.LoadedObjectVersions = DefaultCurrentObjectVersions();
        auto back = TPrintSectionData::CreateFromReader(r);
        size = bytes.size();
        benchmark::DoNotOptimize(back.get());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PrintSectionBinaryRoundTrip)->Unit(benchmark::kMillisecond);

void BM_PrintSectionTextRoundTrip(benchmark::State& state)
{
    const auto section = bigSection();
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<std::string> lines{"<PrintSection>"};
        section->WriteToText(lines, " ");
        lines.push_back("</PrintSection>");
        TPrintSectionData back("Main");
        // Reading starts at index 0, the opening tag, and is given the closing tag as its end
        // mark.
        int i = 0;
        back.ReadFromText(lines, i, "</PrintSection>");
        // Includes the two tag lines added here.
        count = lines.size();
        benchmark::DoNotOptimize(back.PrintTracks.get());
    }
    state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_PrintSectionTextRoundTrip)->Unit(benchmark::kMillisecond);

void BM_LineInfoBinaryRoundTrip(benchmark::State& state)
{
    const TLineInfoList list = bigLineList();
    for (auto _ : state) {
        const auto bytes = bytesOf(list);
        TMemoryStream in(bytes);
        TReader r(in);
        r.LoadedObjectVersions = DefaultCurrentObjectVersions();
        auto back = TLineInfoList::CreateFromReader(r);
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_LineInfoBinaryRoundTrip)->Unit(benchmark::kMillisecond);

void BM_LineInfoTextRoundTrip(benchmark::State& state)
{
    const TLineInfoList list = bigLineList();
    for (auto _ : state) {
        std::vector<std::string> lines{"<LineList>"};
        list.WriteToText(lines, " ");
        lines.push_back("</LineList>");
        TLineInfoList back;
        int i = 0;
        back.ReadFromText(lines, i, "</LineList>");
        // Using the count keeps the compiler from dropping the read as unused work.
        benchmark::DoNotOptimize(back.Count());
    }
}
BENCHMARK(BM_LineInfoTextRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
