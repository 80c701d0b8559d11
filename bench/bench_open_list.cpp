// The open dialog's list: reading a folder of 5,000 song and MIDI files by
// path (with 500 other files and 40 folders) and sorting the rows, as every folder change and header click does.
// Target: under 100 ms for the listing and sorting together.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/D_Laden.h"

namespace {

struct Folder {
    std::filesystem::path path;
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessil_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
        const char* const ext[] = {".tsn", ".mid", ".TSN", ".kar", ".bsn", ".sty", ".xml", ".tsnv", ".MID", ".tsn"};
        for (int i = 0; i < 5000; ++i) {
            std::ofstream f(path / ("Song " + std::to_string((i * 7919) % 5000) + ext[i % 10]));
            f << std::string(static_cast<std::size_t>(i % 97) * 13, 'x');
        }
        // Files the list leaves out are read and skipped too.
        for (int i = 0; i < 500; ++i)
            std::ofstream(path / ("Note " + std::to_string(i) + ".txt")) << "x";
        for (int i = 0; i < 40; ++i)
            std::filesystem::create_directory(path / ("Folder " + std::to_string(i)));
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

Folder& folder()
{
    static Folder f;
    return f;
}

void BM_ListAndSort(benchmark::State& state)
{
    const std::string dir = folder().path.string();
    const int column = static_cast<int>(state.range(0));
    TZorList<TMyShellItem> rows;
    for (auto _ : state) {
        ListShellItems(dir, rows);
        SortShellItems(rows, column, true);
        benchmark::DoNotOptimize(rows.Count());
    }
    state.counters["rows"] = rows.Count();
}
BENCHMARK(BM_ListAndSort)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_SortOnly(benchmark::State& state)
{
    TZorList<TMyShellItem> rows;
    ListShellItems(folder().path.string(), rows);
    int column = 1;
    for (auto _ : state) {
        SortShellItems(rows, column, column % 2 == 0);
        column = column % 4 + 1;
    }
}
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMillisecond);

} // namespace
