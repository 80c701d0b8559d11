// Standard MIDI Files on the main road: a generated format 1 file of
// 100,000 notes on 16 tracks, imported into a new song and written back,
// beside libsmf's load and save of the same file. The run ends with the
// ratios (ours / libsmf, above 1 means slower) and the MB/s of each.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
extern "C" {
#include <smf.h>
}

#include "Zor_Lib/Zor_Midi.h"
#include "model/u_InstrLib.h"
#include "song/u_TapeO.h"
#include "song/u_SMFLoad.h"
#include "song/u_SaveSMF.h"

namespace {

// The track index also becomes the MIDI channel in the low four bits of each status byte, so more
// than 16 would spill into the event type.
constexpr int Tracks = 16;
// 100000 / 16 divides evenly to 6250; with another track count the division may round down and the
// total fall short of 100,000.
constexpr int NotesPerTrack = 100000 / Tracks;

// The directory is created once, on the first call. The path ends in a slash because callers
// append bare file names to it.
std::string folder()
{
    static const std::string f = [] {
        const auto p = std::filesystem::temp_directory_path() / "tessil_bench_smf";
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    return f;
}

void putBe32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    std::uint8_t b[4];
    WriteBigEndian32(x, b);
    v.insert(v.end(), b, b + 4);
}

// Format 1, 480 ticks a quarter: a tempo track, then 16 tracks of notes on
// their own channels (an eighth each, a quarter apart, chords every fourth).
const std::string& fileName()
{
    // Built and written on the first call only, so callers ask for the name before their timed
    // loop to keep this work out of the figures.
    static const std::string name = [] {
        // The track count is Tracks + 1 for the tempo track, and 0x01E0 is the 480 ticks a
        // quarter.
        std::vector<std::uint8_t> f{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, Tracks + 1, 0x01, 0xE0};
        // 0x07A120 is 500,000 microseconds a quarter, that is 120 quarters a minute; the time
        // signature is 4/4.
        std::vector<std::uint8_t> tempo{0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x58, 4, 4, 2, 24, 8,
                                        0, 0xFF, 0x2F, 0};
        // A chunk's length stands before its data, so events are first gathered in a vector of
        // their own and measured.
        f.insert(f.end(), {'M', 'T', 'r', 'k'});
        putBe32(f, static_cast<std::uint32_t>(tempo.size()));
        f.insert(f.end(), tempo.begin(), tempo.end());
        for (int t = 0; t < Tracks; ++t) {
            std::vector<std::uint8_t> e{0, static_cast<std::uint8_t>(0xC0 | t), static_cast<std::uint8_t>(t * 5)};
            for (int n = 0; n < NotesPerTrack; ++n) {
                // Keys stay within 36 to 95, whatever n and t are.
                const auto key = static_cast<std::uint8_t>(36 + (n * 7 + t) % 60);
                // The delta counts from the previous note's end. The first four notes start at
                // ticks 240, 720, 1200 and 1440, the fourth just as the third ends, and the
                // pattern repeats every 1680 ticks.
                AppendVarLen(e, n % 4 == 3 ? 0 : 240);
                e.insert(e.end(), {static_cast<std::uint8_t>(0x90 | t), key, 90});
                AppendVarLen(e, 240);
                e.insert(e.end(), {static_cast<std::uint8_t>(0x80 | t), key, 0});
            }
            e.insert(e.end(), {0, 0xFF, 0x2F, 0});
            f.insert(f.end(), {'M', 'T', 'r', 'k'});
            putBe32(f, static_cast<std::uint32_t>(e.size()));
            f.insert(f.end(), e.begin(), e.end());
        }
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // hand for whoever asks for its size or loads it next.
        std::ofstream(folder() + "bench.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
        return std::string("bench.mid");
    }();
    return name;
}

std::int64_t fileSize() { return static_cast<std::int64_t>(std::filesystem::file_size(folder() + fileName())); }

std::unique_ptr<TTapeSong> importOnce()
{
    auto song = std::make_unique<TTapeSong>("bench");
    TSMFLoader loader;
    loader.Prepare(folder(), fileName(), song.get());
    (void)loader.ImportFile();
    return song;
}

void BM_Import(benchmark::State& state)
{
    const std::int64_t size = fileSize();
    // Each song is destroyed within its iteration, so freeing it is timed, as smf_delete is in
    // BM_SmfLoad.
    for (auto _ : state)
        benchmark::DoNotOptimize(importOnce());
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

void BM_SmfLoad(benchmark::State& state)
{
    const std::string path = folder() + fileName();
    for (auto _ : state) {
        smf_t* smf = smf_load(path.c_str());
        benchmark::DoNotOptimize(smf);
        smf_delete(smf);
    }
    state.SetBytesProcessed(state.iterations() * fileSize());
}
BENCHMARK(BM_SmfLoad)->Unit(benchmark::kMillisecond);

// The file's bytes, as the writer makes them.
void BM_WriteBytes(benchmark::State& state)
{
    auto song = importOnce();
    TInstrLib lib("bench", 0);
    std::size_t n = 0;
    for (auto _ : state) {
        // The writer is built anew each time, so its construction counts towards the figure.
        TSaveSMFObject w(*song, lib);
        n = w.FileBytes(1, false).size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond);

// The whole save: bytes, temporary file, flush to the disk, rename.
void BM_WriteFile(benchmark::State& state)
{
    auto song = importOnce();
    TInstrLib lib("bench", 0);
    const std::string out = folder() + "out.mid";
    for (auto _ : state) {
        TSaveSMFObject w(*song, lib);
        benchmark::DoNotOptimize(w.SaveToFile(out, 1, false));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(out)));
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);

void BM_SmfSave(benchmark::State& state)
{
    smf_t* smf = smf_load((folder() + fileName()).c_str());
    const std::string out = folder() + "libsmf.mid";
    for (auto _ : state)
        benchmark::DoNotOptimize(smf_save(smf, out.c_str()));
    smf_delete(smf);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(out)));
}
BENCHMARK(BM_SmfSave)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows such as mean or median are skipped; with repetitions the last one stays
        // in the map.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                Ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // Keyed by benchmark name. The values are milliseconds only because every benchmark here is
    // registered with that unit.
    std::map<std::string, double> Ms;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.Ms;
    // The printed MB/s of every line rests on the generated file's size, while the write
    // benchmarks' own throughput uses the size of their output.
    const double mb = static_cast<double>(fileSize()) / 1e6;
    auto line = [&](const char* what, const std::string& ours, const std::string& theirs) {
        // Both names are checked first, since a benchmark left out by a filter has no entry and
        // operator[] would insert a zero to divide by.
        if (m.count(ours) && m.count(theirs))
            std::printf("%-28s %8.2f ms (%7.1f MB/s)  libsmf %8.2f ms (%7.1f MB/s)  ratio %.2f\n", what, m[ours],
                        mb / (m[ours] / 1000), m[theirs], mb / (m[theirs] / 1000), m[ours] / m[theirs]);
    };
    line("import / smf_load", "BM_Import", "BM_SmfLoad");
    // smf_save encodes and writes the file in one call, so it serves as the partner of both write
    // figures, though this one stays in memory.
    line("write bytes / smf_save", "BM_WriteBytes", "BM_SmfSave");
    line("safe file save / smf_save", "BM_WriteFile", "BM_SmfSave");
    benchmark::Shutdown();
    return 0;
}
